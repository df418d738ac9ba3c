// vorn receive --port DEVICE [--baud N] [--dir DIR]: ZMODEM over a direct serial link.
#include <ostream>

#include "cli/CommsCli.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/comms/TransferLoop.h"
#include "core/comms/ZmodemReceiver.h"
#include "core/platform/Paths.h"

namespace vorn::cli {
namespace {

int RunReceive(TCommandContext& ctx) {
  auto args = ctx.Args;
  TCommsCliOptions o = TakeCommsOptions(args);
  auto dir = TakeOption(args, "--dir");
  RejectUnknownOptions(args);
  if (!args.empty()) throw EUsage("unexpected argument: " + args[0]);
  const std::filesystem::path dest = dir ? std::filesystem::path(*dir) : WorkingDirectory();
  if (!DirectoryExists(dest)) {
    ctx.Err << ZmodemCodeText(zcFileOpen) << ": " << dest.string() << "\n";
    return 1;
  }

  TSerialPort port;
  if (!OpenCommsPort(port, o, ctx.Err)) return 1;

  TProgressLine progress(ctx.Err, ctx.ErrIsTerminal);
  int failures = 0;
  TZmodemEvents ev = ReportingEvents(ctx, progress, failures);
  ev.Accept = [](const std::string&) { return true; };
  TZmodemReceiver receiver(o.Protocol, ev, dest);
  TInterruptGuard interrupt;
  TTransferLoopOptions lo;
  lo.ReadFd = lo.WriteFd = port.Descriptor();
  lo.Interrupt = &TInterruptGuard::Flag;
  lo.Tick = [&] { progress.Show(); };
  const int code = RunTransferLoop(receiver, lo);
  progress.Clear();
  if (code == zcOk && failures == 0) {
    ctx.Err << Text("_4TRANSFERCOMPLETE") << "\n";
    return 0;
  }
  if (code != zcOk && failures == 0) ctx.Err << ProtocolErrorText(code, "") << "\n";
  return 1;
}

const TCommandRegistrar Registrar({
    "receive",
    "receive files with ZMODEM over a serial device (direct link)",
    std::string("vorn receive --port DEVICE [--baud N] [--dir DIR] [--escape] [--crc16] [--resume] "
                "[--timeout S]\n\n") +
        CommsOptionsUsage +
        "  --dir DIR       where received files go (default: the working directory)\n"
        "\nEach file received is listed on standard output; progress is shown on a terminal.\n"
        "Exit status 1 when the transfer failed or a file was refused.",
    RunReceive,
});

} // namespace
} // namespace vorn::cli
