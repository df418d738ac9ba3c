#include "cli/CommsCli.h"

#include <ostream>

#include "core/app/StringTable.h"
#include "core/comms/CommsSettings.h"
#include "core/comms/SerialDevices.h"
#include "core/comms/TransferLoop.h"

namespace vorn::cli {

const char* const CommsOptionsUsage =
    "  --port DEVICE   serial device (/dev/ttyUSB0, a pseudo-terminal) or port number 1..20\n"
    "                  (another number is a usage error)\n"
    "  --baud N        baud rate (default: the serial link's comms settings)\n"
    "  --escape        escape every control character (and ask the other side to)\n"
    "  --crc16         16-bit block checks instead of CRC-32\n"
    "  --resume        continue interrupted files instead of starting them again\n"
    "  --timeout S     seconds of silence before giving up (default 60)\n";

namespace {

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

} // namespace

TCommsCliOptions TakeCommsOptions(std::vector<std::string>& args) {
  TCommsCliOptions o;
  auto port = TakeOption(args, "--port");
  if (!port || port->empty()) throw EUsage("--port DEVICE is required");
  // A number names one of the serial ports 1 to 20.
  if (AllDigits(*port) && (port->size() > 2 || std::stoi(*port) < 1 || std::stoi(*port) > 20))
    throw EUsage("--port: a port number must be 1 to 20, not " + *port);
  o.Port = *port;
  if (auto b = TakeOption(args, "--baud")) {
    if (!AllDigits(*b) || b->size() > 7 || TSerialPort::SpeedCode(std::stoi(*b)) == 0)
      throw EUsage("unsupported baud rate: " + *b);
    o.Baud = *b;
  }
  o.Protocol.EscapeAllControls = TakeFlag(args, "--escape");
  o.Protocol.Crc32 = !TakeFlag(args, "--crc16");
  o.Protocol.Resume = TakeFlag(args, "--resume");
  if (auto t = TakeOption(args, "--timeout")) {
    if (!AllDigits(*t) || t->size() > 5 || std::stoi(*t) < 1) throw EUsage("bad --timeout: " + *t);
    o.Protocol.HandshakeWaitMs = std::stoi(*t) * 1000;
    o.Protocol.TimeoutMs =
        std::min(o.Protocol.TimeoutMs, std::max(1000, o.Protocol.HandshakeWaitMs / 3));
  }
  return o;
}

bool OpenCommsPort(TSerialPort& port, const TCommsCliOptions& o, std::ostream& err) {
  ApplyPortSettings(port, CommsSerialLinkDevice);
  if (AllDigits(o.Port)) {
    port.PortNumber = std::stoi(o.Port);
    port.Device.clear();
  } else {
    port.Device = o.Port;
  }
  if (!o.Baud.empty()) port.Baud = std::stoi(o.Baud);
  std::string why;
  const TPortResult r = port.Open(&why);
  if (r == TPortResult::Ok) return true;
  if (r == TPortResult::InvalidPort)
    err << Text("_4CHECKCOMMS") << "\n" << why << "\n";
  else if (r == TPortResult::NoPermission)
    err << why << "\n" << PortPermissionHelp(port.DevicePath()) << "\n";
  else
    err << why << "\n";
  return false;
}

volatile std::sig_atomic_t TInterruptGuard::Flag = 0;

namespace {
extern "C" void OnInterrupt(int) { TInterruptGuard::Flag = 1; }
} // namespace

TInterruptGuard::TInterruptGuard() {
  Flag = 0;
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &OldInt);
  sigaction(SIGTERM, &sa, &OldTerm);
}

TInterruptGuard::~TInterruptGuard() {
  sigaction(SIGINT, &OldInt, nullptr);
  sigaction(SIGTERM, &OldTerm, nullptr);
}

void TProgressLine::Update(const std::string& name, std::int64_t pos, std::int64_t size) {
  if (name != Name) {
    Name = name;
    StartPos = pos;
    StartMs = SteadyMs();
  }
  Pos = pos;
  Size = size;
}

void TProgressLine::Show() {
  if (!Enabled || Name.empty()) return;
  const std::int64_t ms = std::max<std::int64_t>(SteadyMs() - StartMs, 1);
  const std::int64_t rate = (Pos - StartPos) * 1000 / ms / 1024;
  std::string line = Name + "  " + std::to_string(Pos);
  if (Size >= 0) line += " / " + std::to_string(Size);
  line += " bytes  " + std::to_string(rate) + " KiB/s";
  std::string pad(LastLength > line.size() ? LastLength - line.size() : 0, ' ');
  Err << "\r" << line << pad << std::flush;
  LastLength = line.size();
}

void TProgressLine::Clear() {
  if (!Enabled || LastLength == 0) return;
  Err << "\r" << std::string(LastLength, ' ') << "\r" << std::flush;
  LastLength = 0;
}

std::string ProtocolErrorText(int code, const std::string& detail) {
  std::string t =
      Text("_4PROTOCOLERROR") + " " + std::to_string(code) + ": " + ZmodemCodeText(code);
  if (!detail.empty()) t += " (" + detail + ")";
  return t;
}

TZmodemEvents ReportingEvents(TCommandContext& ctx, TProgressLine& progress, int& failures) {
  TZmodemEvents ev;
  ev.Progress = [&progress](const std::string& name, std::int64_t pos, std::int64_t size) {
    progress.Update(name, pos, size);
  };
  ev.Error = [&ctx, &progress, &failures](int code, const std::string& detail) {
    progress.Clear();
    ctx.Err << ProtocolErrorText(code, detail) << "\n";
    ++failures;
  };
  ev.FileDone = [&ctx, &progress](const std::string& name) {
    progress.Clear();
    ctx.Out << name << "\n" << std::flush;
  };
  return ev;
}

} // namespace vorn::cli
