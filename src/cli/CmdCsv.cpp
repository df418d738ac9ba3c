// vorn csv FILE [-o OUT]: the CSV export of a data file, to standard output or OUT.
#include <ostream>

#include "cli/AdsCommands.h"
#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/TerminalProgress.h"
#include "core/files/CsvExport.h"

namespace vorn::cli {
namespace {

int RunCsv(TCommandContext& ctx) {
  auto args = ctx.Args;
  const auto out = TakeOption(args, "--output", "-o");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("expected one data file");
  const TFileOptions options = TFileOptions::From(ctx.Common);
  TBatchPrompts prompts(ctx.Err, ctx.Name);
  TReadingFileRef file = OpenDataFile(args[0], options, ctx.Err, ctx.Name);
  if (!file) return 1;
  if (!out) {
    ctx.Out << CsvText(*file, CommandProgress());
    return prompts.Messages ? 1 : 0;
  }
  const int code = ExportCsv(*file, *out, CommandProgress());
  if (code != 0) {
    ctx.Err << "vorn csv: cannot write " << *out << " (error " << code << ")\n";
    return 1;
  }
  return prompts.Messages ? 1 : 0;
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
