#pragma once
// Shared parts of `vorn send` and `vorn receive`: the port and protocol options, the
// progress line, interruption by Ctrl-C, and the messages of the protocol events.
#include <csignal>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "core/comms/SerialPort.h"
#include "core/comms/Zmodem.h"

namespace vorn::cli {

struct TCommsCliOptions {
  std::string Port;
  std::string Baud;
  TZmodemSettings Protocol;
};

// Takes --port, --baud, --escape, --crc16, --resume and --timeout from args.
TCommsCliOptions TakeCommsOptions(std::vector<std::string>& args);
extern const char* const CommsOptionsUsage;

// Configures the port from the serial link's settings ("Comms1"), then --port (a device
// path, or a port number 1 to 20) and --baud, and opens it. On failure writes the message
// to err and returns false.
bool OpenCommsPort(TSerialPort& port, const TCommsCliOptions& o, std::ostream& err);

// Ctrl-C and SIGTERM set the flag while the guard lives.
class TInterruptGuard {
public:
  TInterruptGuard();
  ~TInterruptGuard();
  static volatile std::sig_atomic_t Flag;

private:
  struct sigaction OldInt {
  }, OldTerm{};
};

// Progress shown on one line of a terminal.
class TProgressLine {
public:
  TProgressLine(std::ostream& err, bool enabled) : Err(err), Enabled(enabled) {}
  void Update(const std::string& name, std::int64_t pos, std::int64_t size);
  void Show();
  void Clear();

private:
  std::ostream& Err;
  bool Enabled;
  std::string Name;
  std::int64_t Pos = 0, Size = 0, StartPos = 0, StartMs = 0;
  std::size_t LastLength = 0;
};

// "Protocol error <code>: <description> <detail>"
std::string ProtocolErrorText(int code, const std::string& detail);

// The events both directions report alike: progress on the terminal line, each error on
// standard error (counted in failures), each finished file's name on standard output.
// The caller adds what only its direction needs (the next file, the accept question).
TZmodemEvents ReportingEvents(TCommandContext& ctx, TProgressLine& progress, int& failures);

} // namespace vorn::cli
