// vorn ls [DIR]: the data file browser's list of a directory, one line per recognised
// data file: name, extension, site, logger and mode letters, tab-separated.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <ostream>

#include "cli/Command.h"
#include "cli/Results.h"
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
  // A directory that cannot be listed says why.
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) {
    const int error = errno;
    Say(ctx, error == ENOTDIR || error == ENOENT
                 ? "not a directory: " + dir.string()
                 : TReadResult::SystemError(dir.string(), error).Description());
    return 1;
  }
  ::closedir(listing);
  int status = 0;
  std::vector<std::string> names;
  for (const auto& name : ListFiles(dir, DataFileMasks()[0])) {
    const std::string path = (dir / name).string();
    // A data file that cannot be read is named, not left out in silence.
    if (const TReadResult readable = CheckReadable(path); !readable.Ok()) {
      ReportRead(ctx, readable);
      status = 1;
      continue;
    }
    if (Filer().FileKind(path) != 0) names.push_back(name);
  }
  TextGrid grid;
  std::vector<TReadResult> damaged;
  FillFileGrid(dir, names, grid, CommandProgress(), &damaged);
  for (const TReadResult& r : damaged) {
    ReportRead(ctx, r);
    status = 1;
  }
  for (int r = 1; r <= static_cast<int>(names.size()); ++r) {
    for (int c = 0; c < 5; ++c)
      ctx.Out << (c ? "\t" : "") << grid.Cell(c, r);
    ctx.Out << "\n";
  }
  return status;
}

const TCommandRegistrar Registrar({
    "ls",
    "list the recognised data files of a directory with site, logger and mode",
    "vorn ls [DIR]\n\n"
    "One line per recognised data file of DIR (default: the working directory), sorted by\n"
    "name without regard to case: name, extension, site, logger, mode letters (D, V, DV,\n"
    "R, V*, V+F, DV+F), tab-separated. A data file that cannot be read or whose header is\n"
    "damaged is named on standard error and the status is 1 (a damaged one is still listed\n"
    "with what its header gave).",
    RunLs,
});

} // namespace
} // namespace vorn::cli
