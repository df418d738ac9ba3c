// vorn send --port DEVICE [--baud N] FILE...: ZMODEM over a direct serial link.
#include <ostream>

#include "cli/CommsCli.h"
#include "core/app/StringTable.h"
#include "core/comms/TransferLoop.h"
#include "core/files/ReadResult.h"
#include "core/platform/Paths.h"

namespace vorn::cli {
namespace {

int RunSend(TCommandContext& ctx) {
  auto args = ctx.Args;
  TCommsCliOptions o = TakeCommsOptions(args);
  RejectUnknownOptions(args);
  if (args.empty()) throw EUsage("no files to send");
  int status = 0;
  std::vector<std::string> files;
  for (const auto& a : args) {
    // A file that cannot be read is named with the reason (not found, permission denied).
    const TReadResult readable = CheckReadable(a);
    if (readable.Ok()) {
      files.push_back(a);
    } else {
      ctx.Err << ZmodemCodeText(zcFileOpen) << ": " << readable.Description() << "\n";
      status = 1;
    }
  }
  if (files.empty()) return 1;

  TSerialPort port;
  if (!OpenCommsPort(port, o, ctx.Err)) return 1;

  TProgressLine progress(ctx.Err, ctx.ErrIsTerminal);
  std::size_t next = 0;
  int failures = 0;
  TZmodemEvents ev = ReportingEvents(ctx, progress, failures);
  ev.NextFile = [&]() -> std::string {
    if (next >= files.size()) return {};
    return files[next++];
  };
  TZmodemSender sender(o.Protocol, ev);
  TInterruptGuard interrupt;
  TTransferLoopOptions lo;
  lo.ReadFd = lo.WriteFd = port.Descriptor();
  lo.Interrupt = &TInterruptGuard::Flag;
  lo.Tick = [&] { progress.Show(); };
  const int code = RunTransferLoop(sender, lo);
  progress.Clear();
  if (code == zcOk && failures == 0) {
    ctx.Err << Text("_4TRANSFERCOMPLETE") << "\n";
  } else {
    if (code != zcOk && failures == 0) ctx.Err << ProtocolErrorText(code, "") << "\n";
    status = 1;
  }
  return status;
}

const TCommandRegistrar Registrar({
    "send",
    "send files with ZMODEM over a serial device (direct link)",
    std::string("vorn send --port DEVICE [--baud N] [--escape] [--crc16] [--resume] [--timeout S] "
                "FILE...\n\n") +
        CommsOptionsUsage +
        "\nEach file sent is listed on standard output; progress is shown on a terminal.\n"
        "Exit status 1 when a file could not be sent.",
    RunSend,
});

} // namespace
} // namespace vorn::cli
