// vorn csv FILE [-o OUT]: the CSV export of a data file, to standard output or OUT.
#include <ostream>

#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/Results.h"
#include "cli/TerminalProgress.h"
#include "core/files/CsvExport.h"

namespace vorn::cli {
namespace {

int RunCsv(TCommandContext& ctx) {
  auto args = ctx.Args;
  const std::string out = TakeOption(args, "--output", "-o").value_or("-");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("expected one data file");
  const TFileOptions options = TFileOptions::From(ctx.Common);
  TReadResult read;
  TReadingFileRef file = OpenInput(ctx, args[0], options, read);
  if (!read.Ok() || IsAnInput(ctx, out, FilesReadFor(args[0]))) return 1;
  return WriteOutput(ctx, out, CsvText(*file, CommandProgress())) ? 0 : 1;
}

const TCommandRegistrar Registrar({
    "csv",
    "export a data file as CSV",
    "vorn csv FILE [-o OUT] [--units L,V,FV,FP,VOL] [--channel SPEC] [--bucket MM]\n\n"
    "Writes the CSV export of the data file (lines ending CR LF) to standard output, or\n"
    "to OUT crash-safely. Values are in the display units.",
    RunCsv,
});

} // namespace
} // namespace vorn::cli
