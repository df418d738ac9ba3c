// vorn stats FILE [--from T] [--to T]: the statistics table of a data file.
#include <ostream>

#include "cli/AdsCommands.h"
#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/Results.h"
#include "core/files/Statistics.h"
#include "core/platform/TextGrid.h"

namespace vorn::cli {
namespace {

int RunStats(TCommandContext& ctx) {
  auto args = ctx.Args;
  const auto from = TakeTimeOption(args, "--from");
  const auto to = TakeTimeOption(args, "--to");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("expected one data file");
  if (from && to && *to < *from) throw EUsage("--to is earlier than --from");
  const TFileOptions options = TFileOptions::From(ctx.Common);
  TReadResult read;
  TReadingFileRef file = OpenInput(ctx, args[0], options, read);
  if (!read.Ok()) return 1;
  TextGrid grid;
  FillStatisticsGrid(*file, grid, to.value_or(0), from.value_or(0));
  for (int r = 0; r < grid.RowCount(); ++r) {
    auto row = grid.Row(r);
    while (!row.empty() && row.back().empty())
      row.pop_back();
    for (std::size_t c = 0; c < row.size(); ++c)
      ctx.Out << (c ? "\t" : "") << row[c];
    ctx.Out << "\n";
  }
  return 0;
}

const TCommandRegistrar Registrar({
    "stats",
    "the statistics table of a data file over a time range",
    "vorn stats FILE [--from T] [--to T] [--units ...] [--channel SPEC] [--bucket MM]\n\n"
    "Prints the statistics table (minimum, maximum and average per quantity, with the\n"
    "cumulative and mean volumes when flows are known), one row per line, cells\n"
    "tab-separated. The range is the whole file by default; T is dd/mm/yyyy HH:MM[:SS] or\n"
    "yyyy-mm-ddTHH:MM[:SS].",
    RunStats,
});

} // namespace
} // namespace vorn::cli
