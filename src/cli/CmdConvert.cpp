// vorn convert FILE... -o OUT.ads [--append]: save data files as one analysis dataset.
#include <ostream>

#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/Results.h"
#include "core/files/AdsFile.h"
#include "core/platform/Paths.h"

namespace vorn::cli {
namespace {

int RunConvert(TCommandContext& ctx) {
  auto args = ctx.Args;
  const auto out = TakeOption(args, "--output", "-o");
  const bool append = TakeFlag(args, "--append");
  RejectUnknownOptions(args);
  if (args.empty()) throw EUsage("no data files given");
  if (!out) throw EUsage("-o OUT.ads is required");
  if (!EqualsNoCase(std::filesystem::path(*out).extension().string(), ".ads"))
    throw EUsage("the output must have the extension .ads: " + *out);
  const TFileOptions options = TFileOptions::From(ctx.Common);
  int status = 0;
  bool first = true;
  for (const auto& path : args) {
    TReadResult read;
    TReadingFileRef file = OpenInput(ctx, path, options, read);
    // A file that could not be read whole adds nothing: the dataset stays as it was.
    if (!read.Ok() || IsAnInput(ctx, *out, FilesReadFor(path))) {
      status = 1;
      continue;
    }
    // The first file replaces OUT unless --append; the others add their newer readings.
    const TAdsSaveMode mode = append || !first ? TAdsSaveMode::Append : TAdsSaveMode::Overwrite;
    const TSaveResult saved = SaveAds(*file, *out, mode);
    ReportSave(ctx, saved);
    if (!saved.Saved()) status = 1;
    if (saved.Saved() || saved.Status == TSaveStatus::Partial) first = false;
  }
  return status;
}

const TCommandRegistrar Registrar({
    "convert",
    "save data files as an analysis dataset (.ads)",
    "vorn convert FILE... -o OUT.ads [--append] [--channel SPEC] [--bucket MM]\n\n"
    "Saves each data file into OUT.ads. Without --append an existing OUT is replaced by the\n"
    "first file; every further file (and, with --append, every file) is appended: only its\n"
    "readings after the dataset's end are added, and a file of another site or logging\n"
    "mode is refused. The file is written crash-safely. A file that cannot be read whole\n"
    "(missing, unreadable, damaged) adds nothing and the status is 1; the others are still\n"
    "saved.",
    RunConvert,
});

} // namespace
} // namespace vorn::cli
