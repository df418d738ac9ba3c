#pragma once
// The vorn command frame. Each command lives in its own file and registers itself with a
// static TCommandRegistrar; the frame parses the common options, enters the working
// directory, installs the prompts of a batch run, dispatches, checks that standard output
// was written, and maps failures to exit statuses (0 every file processed, 1 a file could
// not be read or written, 2 usage error).
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::cli {

// Options every command takes (CLI.md); empty when not given.
struct TCommonOptions {
  std::string Units;   // --units L,V,FV,FP,VOL
  std::string Channel; // --channel SPEC
  std::string Bucket;  // --bucket MM
  std::string Lang;    // --lang NAME
  std::string Project; // --project NAME
};

class TCliPrompts;

struct TCommandContext {
  std::string Name;              // the command name
  std::vector<std::string> Args; // arguments after the command, common options removed
  TCommonOptions Common;
  std::ostream& Out;              // standard output
  std::ostream& Err;              // standard error (messages)
  bool ErrIsTerminal = false;     // progress only when standard error is a terminal
  TCliPrompts* Prompts = nullptr; // the run's prompts (installed by the frame)
};

// Thrown by a command for a usage error: the frame prints the message and the command's
// usage to standard error and exits 2.
class EUsage : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TCommandInfo {
  std::string Name;
  std::string Summary; // one line for `vorn --help`
  std::string Usage;   // the synopsis and option list for `vorn COMMAND --help`
  std::function<int(TCommandContext&)> Run; // returns the exit status
};

void RegisterCommand(TCommandInfo info);
const std::vector<TCommandInfo>& Commands();

struct TCommandRegistrar {
  explicit TCommandRegistrar(TCommandInfo info) { RegisterCommand(std::move(info)); }
};

// Runs after the common options are parsed and before the command (units, language and
// channel handling register hooks here). A hook throws EUsage for a bad option value.
void RegisterOptionHook(std::function<void(const TCommonOptions&)> hook);
struct TOptionHookRegistrar {
  explicit TOptionHookRegistrar(std::function<void(const TCommonOptions&)> hook) {
    RegisterOptionHook(std::move(hook));
  }
};

// Small argument helpers for commands. TakeOption removes "--name VALUE" (or
// "--name=VALUE", or "-o VALUE" when alias is given) from args and returns the value;
// throws EUsage when the value is missing. TakeFlag removes "--name".
std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& name,
                                      const std::string& alias = "");
bool TakeFlag(std::vector<std::string>& args, const std::string& name);
// Throws EUsage when an argument starting with "-" is left (an unknown option).
void RejectUnknownOptions(const std::vector<std::string>& args);

// The program's version text.
std::string VersionText();

// The whole frame: `vorn ARGS...`. Returns the exit status.
int RunVorn(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace vorn::cli
