#include "cli/Command.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <unistd.h>

#include "cli/TerminalProgress.h"
#include "core/Version.h"
#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/platform/Paths.h"

namespace vorn::cli {
namespace {

std::vector<TCommandInfo>& Registry() {
  static std::vector<TCommandInfo> commands;
  return commands;
}

std::vector<std::function<void(const TCommonOptions&)>>& Hooks() {
  static std::vector<std::function<void(const TCommonOptions&)>> hooks;
  return hooks;
}

const char* const kCommonOptionsHelp =
    "Options every command takes:\n"
    "  --units L,V,FV,FP,VOL  display units by their labels, e.g. mm,m/s,ltr,sec,m3\n"
    "  --channel SPEC         channel for every data file: rect:WxH, trap:TxBxH, circ:D,\n"
    "                         ushape:DxH, egg1:H, egg2:H (mm) or custom:FILE.pip\n"
    "  --bucket MM            bucket size of rain files, in millimetres\n"
    "  --lang NAME            English, French or German texts\n";

void PrintHelp(std::ostream& out) {
  out << "Usage: vorn COMMAND [OPTIONS] [ARGS]\n"
         "       vorn --help | vorn COMMAND --help | vorn --version\n\n"
         "Runs the Vorn Analysis module without windows: logger data files, analysis\n"
         "sheets, exports, reports and file transfer, for scripts and surveys of many sites.\n\n"
         "Commands:\n";
  std::vector<const TCommandInfo*> sorted;
  for (const auto& c : Registry())
    sorted.push_back(&c);
  std::sort(sorted.begin(), sorted.end(),
            [](const TCommandInfo* a, const TCommandInfo* b) { return a->Name < b->Name; });
  for (const auto* c : sorted) {
    std::string name = c->Name;
    name.resize(std::max<std::size_t>(name.size() + 2, 10), ' ');
    out << "  " << name << c->Summary << "\n";
  }
  out << "\n"
      << kCommonOptionsHelp
      << "\nExit status: 0 when every file was processed, 1 when a file could not be read\n"
         "or written, 2 for a usage error.\n";
}

void PrintCommandHelp(const TCommandInfo& c, std::ostream& out) {
  out << "Usage: " << c.Usage << "\n\n" << c.Summary << "\n\n" << kCommonOptionsHelp;
}

} // namespace

void RegisterCommand(TCommandInfo info) { Registry().push_back(std::move(info)); }
const std::vector<TCommandInfo>& Commands() { return Registry(); }
void RegisterOptionHook(std::function<void(const TCommonOptions&)> hook) {
  Hooks().push_back(std::move(hook));
}

std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& name,
                                      const std::string& alias) {
  std::optional<std::string> value;
  for (std::size_t i = 0; i < args.size();) {
    const std::string& a = args[i];
    if (a == name || (!alias.empty() && a == alias)) {
      if (i + 1 >= args.size()) throw EUsage("option " + a + " needs a value");
      value = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                 args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    } else if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0) {
      value = a.substr(name.size() + 1);
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return value;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
  const auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

void RejectUnknownOptions(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.')
      throw EUsage("unknown option " + a);
}

std::string VersionText() { return std::string("vorn ") + vorn::VersionText(); }

int RunVorn(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintHelp(err);
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(out);
    return 0;
  }
  if (args[0] == "--version") {
    out << VersionText() << "\n";
    return 0;
  }
  const auto& reg = Registry();
  const auto it = std::find_if(reg.begin(), reg.end(),
                               [&](const TCommandInfo& c) { return c.Name == args[0]; });
  if (it == reg.end()) {
    err << "vorn: unknown command '" << args[0] << "'\n"
        << "Usage: vorn COMMAND [OPTIONS] [ARGS]\n"
        << "Run 'vorn --help' for the list of commands.\n";
    return 2;
  }
  TCommandContext ctx{it->Name, {args.begin() + 1, args.end()}, {}, out,
                      err,      ::isatty(STDERR_FILENO) != 0};
  TTerminalProgress progress(err, ctx.ErrIsTerminal);
  const TCommandProgressScope progressScope(progress);
  try {
    if (TakeFlag(ctx.Args, "--help") || TakeFlag(ctx.Args, "-h")) {
      PrintCommandHelp(*it, out);
      return 0;
    }
    ctx.Common.Units = TakeOption(ctx.Args, "--units").value_or("");
    ctx.Common.Channel = TakeOption(ctx.Args, "--channel").value_or("");
    ctx.Common.Bucket = TakeOption(ctx.Args, "--bucket").value_or("");
    ctx.Common.Lang = TakeOption(ctx.Args, "--lang").value_or("");
    // Texts come from the language file beside the executable, in the language asked for.
    InitStringTables();
    if (!ctx.Common.Lang.empty()) {
      if (ctx.Common.Lang != "English" && ctx.Common.Lang != "French" &&
          ctx.Common.Lang != "German")
        throw EUsage("--lang must be English, French or German");
      SetLanguage(ctx.Common.Lang);
    } else {
      SetLanguage(SettingsFile().GetText("Language", "Lang", "English"));
    }
    for (const auto& hook : Hooks())
      hook(ctx.Common);
    return it->Run(ctx);
  } catch (const EUsage& e) {
    progress.Clear();
    err << "vorn " << it->Name << ": " << e.what() << "\n"
        << "Usage: " << it->Usage << "\n";
    return 2;
  } catch (const std::exception& e) {
    progress.Clear();
    err << "vorn " << it->Name << ": " << e.what() << "\n";
    return 1;
  }
}

} // namespace vorn::cli
