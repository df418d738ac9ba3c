// vorn ls [DIR]: the data file browser's list of a directory, one line per recognised
// data file: name, extension, site, logger and mode letters, tab-separated.
#include <ostream>

#include "cli/AdsCommands.h"
#include "cli/Command.h"
#include "cli/TerminalProgress.h"
#include "core/app/Projects.h"
#include "core/files/FileBrowser.h"
#include "core/files/Filer.h"
#include "core/platform/Paths.h"
#include "core/platform/TextGrid.h"

namespace vorn::cli {
namespace {

int RunLs(TCommandContext& ctx) {
  auto args = ctx.Args;
  RejectUnknownOptions(args);
  if (args.size() > 1) throw EUsage("at most one directory");
  const std::filesystem::path dir =
      args.empty() ? WorkingDirectory() : std::filesystem::path(args[0]);
  if (!DirectoryExists(dir)) {
    ctx.Err << "vorn ls: not a directory: " << dir.string() << "\n";
    return 1;
  }
  TBatchPrompts prompts(ctx.Err, ctx.Name);
  std::vector<std::string> names;
  for (const auto& name : ListFiles(dir, DataFileMasks()[0]))
    if (Filer().FileKind((dir / name).string()) != 0) names.push_back(name);
  TextGrid grid;
  FillFileGrid(dir, names, grid, CommandProgress());
  for (int r = 1; r <= static_cast<int>(names.size()); ++r) {
    for (int c = 0; c < 5; ++c)
      ctx.Out << (c ? "\t" : "") << grid.Cell(c, r);
    ctx.Out << "\n";
  }
  return prompts.Messages ? 1 : 0;
}

const TCommandRegistrar Registrar({
    "ls",
    "list the recognised data files of a directory with site, logger and mode",
    "vorn ls [DIR]\n\n"
    "One line per recognised data file of DIR (default: the working directory), sorted by\n"
    "name without regard to case: name, extension, site, logger, mode letters (D, V, DV,\n"
    "R, V*, V+F, DV+F), tab-separated.",
    RunLs,
});

} // namespace
} // namespace vorn::cli
