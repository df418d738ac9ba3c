#include "cli/Command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <ostream>
#include <unistd.h>

#include "cli/FdStream.h"
#include "cli/Results.h"
#include "cli/TerminalProgress.h"
#include "core/Version.h"
#include "core/app/General.h"
#include "core/app/Projects.h"
#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/files/ReadResult.h"
#include "core/platform/Format.h"
#include "core/platform/IniFile.h"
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
    "  --lang NAME            English, French or German texts\n"
    "  --project NAME         work in that project of the projects file: its directory is\n"
    "                         the working directory and its texts head reports\n";

const char* const kRulesHelp =
    "Working directory: the shell's current directory, or with --project the project's\n"
    "directory. Every relative name given (data files, .pip, .aas, .rpt, -o, --dir) is\n"
    "taken in it. Report headers and covers show that project's texts, or those of the\n"
    "settings' current project. Sheets and reports store whole file names; a stored name\n"
    "that no longer exists is looked for as written on Windows, without regard to case,\n"
    "then by its bare name in the project directory.\n"
    "\n"
    "Outputs: -o - is standard output; -o naming a device or FIFO writes to it; -o naming a\n"
    "symbolic link replaces the link's target; files are replaced crash-safely (a failed\n"
    "write leaves the old file whole). An output that is one of the inputs is refused.\n"
    "When an input could not be read or is damaged, no output is written and an existing\n"
    "one is left as it was.\n"
    "\n"
    "Exit status:\n"
    "  0  every file was read and every output written\n"
    "  1  a file could not be read, was damaged or could not be written, standard output\n"
    "     included (a missing, unreadable or cut file, a directory, a file of no known\n"
    "     kind, a report item or sheet column whose source is missing, an output that is\n"
    "     an input, a full disk, an unknown project directory); one line on standard error\n"
    "     names the file, and the other files are still processed\n"
    "  2  usage error: an unknown command or option, a missing or malformed argument or\n"
    "     option value (a port outside 1..20, a bad date, an unknown unit or project)\n";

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
  out << "\n" << kCommonOptionsHelp << "\n" << kRulesHelp;
}

void PrintCommandHelp(const TCommandInfo& c, std::ostream& out) {
  out << "Usage: " << c.Usage << "\n\n"
      << c.Summary << "\n\n"
      << kCommonOptionsHelp
      << "\nThe working directory, the rules of outputs and the exit statuses are in the\n"
         "general help of vorn.\n";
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

namespace {

// The working directory of the command line: the shell's, or that of the project named.
void EnterWorkingDirectory(TCommandContext& ctx) {
  TProjectList& projects = ProjectList();
  projects.LoadProjects();
  const std::string& name = ctx.Common.Project;
  if (!name.empty()) {
    bool known = false;
    for (int i = 0; i < projects.Count(); ++i)
      known = known || projects.ProjectAt(i)->Name == name;
    if (!known)
      throw EUsage("--project: no project named '" + name + "' in " +
                   General().ProjectsPath.string());
    projects.SelectByName(name);
    const std::string dir = projects.CurrentProject().Directory;
    if (dir.empty() || ::chdir(dir.c_str()) != 0)
      throw std::runtime_error("cannot work in the directory of project " + name + ": " + dir +
                               (dir.empty() ? "" : std::string(" (") + std::strerror(errno) + ")"));
  }
  std::error_code ec;
  SetCommandLineDirectory(std::filesystem::current_path(ec));
}

// Settings files that exist but could not be read: one line each; the run goes on with
// the defaults and never writes them.
void SayUnreadableSettings(TCommandContext& ctx) {
  for (const TUnreadableFile& f : TakeUnreadableFiles())
    Say(ctx, Format(ResultText("FL_SETTINGSUNREADABLE"), f.Path.string(), f.Reason));
}

// Everything written to standard output must have reached it.
int CheckOutput(TCommandContext& ctx, int status) {
  ctx.Out.flush();
  if (ctx.Out) return status;
  std::string reason = "write error";
  if (const auto* fd = dynamic_cast<const TFdStreamBuf*>(ctx.Out.rdbuf()); fd && fd->Error())
    reason = std::strerror(fd->Error());
  Say(ctx, "cannot write to standard output (" + reason + ")");
  return status == 0 ? 1 : status;
}

} // namespace

int RunVorn(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintHelp(err);
    return 2;
  }
  TCommandContext top{"", {}, {}, out, err, false};
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(out);
    return CheckOutput(top, 0);
  }
  if (args[0] == "--version") {
    out << VersionText() << "\n";
    return CheckOutput(top, 0);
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
  TCliPrompts prompts(err, it->Name);
  ctx.Prompts = &prompts;
  int status = 0;
  TTerminalProgress progress(err, ctx.ErrIsTerminal);
  const TCommandProgressScope progressScope(progress);
  try {
    if (TakeFlag(ctx.Args, "--help") || TakeFlag(ctx.Args, "-h")) {
      PrintCommandHelp(*it, out);
      return CheckOutput(ctx, 0);
    }
    ctx.Common.Units = TakeOption(ctx.Args, "--units").value_or("");
    ctx.Common.Channel = TakeOption(ctx.Args, "--channel").value_or("");
    ctx.Common.Bucket = TakeOption(ctx.Args, "--bucket").value_or("");
    ctx.Common.Lang = TakeOption(ctx.Args, "--lang").value_or("");
    ctx.Common.Project = TakeOption(ctx.Args, "--project").value_or("");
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
    EnterWorkingDirectory(ctx);
    for (const auto& hook : Hooks())
      hook(ctx.Common);
    SayUnreadableSettings(ctx);
    status = it->Run(ctx);
  } catch (const EUsage& e) {
    progress.Clear();
    err << "vorn " << it->Name << ": " << e.what() << "\n"
        << "Usage: " << it->Usage << "\n";
    status = 2;
  } catch (const std::exception& e) {
    progress.Clear();
    err << "vorn " << it->Name << ": " << e.what() << "\n";
    status = 1;
  }
  SayUnreadableSettings(ctx);
  return CheckOutput(ctx, status);
}

} // namespace vorn::cli
