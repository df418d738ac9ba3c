// vorn sheet: open and recalculate an analysis sheet and print its value table or write
// its CSV; or make a new sheet from data files, added as the sheet window adds them
// (default choices, no questions), periodic or averaged.
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/DuvOutput.h"
#include "cli/FileOptions.h"
#include "cli/Results.h"
#include "cli/TerminalProgress.h"
#include "core/files/ReaderErrors.h"
#include "core/platform/Paths.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn::cli {
namespace {

// "15m", "1h", "1d", "90s": a positive number and a unit letter; days.
double ParsePeriod(const std::string& text) {
  if (text.size() < 2) throw EUsage("--average: expected a period such as 15m, 1h or 1d");
  const char unit = text.back();
  double perDay = 0;
  switch (unit) {
  case 's':
    perDay = 86400;
    break;
  case 'm':
    perDay = 1440;
    break;
  case 'h':
    perDay = 24;
    break;
  case 'd':
    perDay = 1;
    break;
  default:
    throw EUsage("--average: the period ends in s, m, h or d ('" + text + "')");
  }
  double n = 0;
  const char* b = text.data();
  const char* e = text.data() + text.size() - 1;
  const auto r = std::from_chars(b, e, n);
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(n) || n <= 0)
    throw EUsage("--average: '" + text + "' is not a positive period");
  return n / perDay;
}

int RunNew(TCommandContext& ctx, std::vector<std::string>& args) {
  const auto out = TakeOption(args, "--output", "-o");
  const auto average = TakeOption(args, "--average");
  RejectUnknownOptions(args);
  if (!out) throw EUsage("--new needs -o SHEET.aas");
  if (args.empty()) throw EUsage("--new needs at least one data file");
  const double period = average ? ParsePeriod(*average) : 0;
  const TFileOptions options = TFileOptions::From(ctx.Common);

  TColumnInspector sheet;
  sheet.OnFileLoaded = [&](TReadingFile& f) { options.Apply(f); };
  int status = 0;
  std::vector<std::string> inputs;
  for (const auto& path : args) {
    // The sheet stores whole names, so that it reads these files wherever it is opened.
    std::error_code ec;
    const std::string whole = std::filesystem::absolute(path, ec).lexically_normal().string();
    for (const std::string& f : FilesReadFor(whole))
      inputs.push_back(f);
    try {
      if (!sheet.AddFile(whole, false)) {
        Say(ctx, path + ": no columns were made from this file");
        status = 1;
      }
    } catch (const std::exception& e) {
      SayAbout(ctx, e.what(), whole);
      status = 1;
    }
  }
  for (const auto& f : sheet.LoadedFiles())
    if (!f.Read.Ok()) {
      ReportRead(ctx, f.Read);
      status = 1;
    }
  // A sheet without the files asked for is not written.
  if (status != 0 || IsAnInput(ctx, *out, inputs)) return 1;
  sheet.TimebaseInterval = period;
  sheet.Recalculate(CommandProgress());
  if (!ctx.Prompts->Declined.empty()) return 1;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = sheet.SheetBytes();
  } catch (const std::exception& e) {
    Say(ctx, e.what());
    return 1;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return WriteOutput(ctx, *out, text) ? 0 : 1;
}

int RunSheet(TCommandContext& ctx) {
  auto args = ctx.Args;
  if (TakeFlag(args, "--new")) return RunNew(ctx, args);
  const bool table = TakeFlag(args, "--table");
  const auto csv = TakeOption(args, "--csv");
  const auto duv = TakeOption(args, "--duv");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("expected one sheet file (or --new FILE... -o SHEET.aas)");
  const std::string& path = args[0];
  const TFileOptions options = TFileOptions::From(ctx.Common);

  TColumnInspector sheet;
  sheet.OnFileLoaded = [&](TReadingFile& f) { options.Apply(f); };
  const TReadResult readable = CheckReadable(path);
  if (!readable.Ok()) {
    ReportRead(ctx, readable);
    return 1;
  }
  std::vector<TReadResult> problems;
  try {
    problems = sheet.LoadSheet(path);
  } catch (const std::exception& e) {
    SayAbout(ctx, e.what(), path);
    return 1;
  }
  // A data file of the sheet that could not be read: said once per file, and nothing is
  // printed or written from a sheet that lacks it.
  for (const TReadResult& p : problems)
    Say(ctx, p.Status == TReadStatus::Damaged ? p.Description() : p.Message());
  if (!problems.empty()) return 1;
  std::vector<std::string> inputs{path};
  for (const auto& f : sheet.LoadedFiles())
    for (const std::string& name : FilesReadFor(f.File->FileName))
      inputs.push_back(name);
  if ((csv && IsAnInput(ctx, *csv, inputs)) || (duv && IsAnInput(ctx, *duv, inputs))) return 1;
  sheet.Recalculate(CommandProgress());
  if (!ctx.Prompts->Declined.empty()) return 1;
  int status = 0;
  if (table) ctx.Out << sheet.TableText();
  if (csv && !WriteOutput(ctx, *csv, sheet.CsvText(CommandProgress(), *csv))) status = 1;
  if (duv && WriteSheetDuv(ctx, sheet, *duv) != 0) status = 1;
  return status;
}

const TCommandRegistrar Registrar({
    "sheet",
    "open and recalculate an analysis sheet, or make a new one from data files",
    "vorn sheet SHEET.aas [--table] [--csv OUT] [--duv OUT]\n"
    "vorn sheet --new FILE... -o SHEET.aas [--average PERIOD]\n\n"
    "The first form opens the sheet, finds its data files (names written on Windows are\n"
    "resolved) and recalculates it. --table prints the value table: the title row, the unit\n"
    "row and every data row, the row number, date-time and the columns in use separated by\n"
    "tabs. --csv writes the sheet CSV as the sheet window exports it, --duv the sheet's\n"
    "DUV export over its timebase.\n"
    "The second form adds each data file as the sheet window adds it, into the next free\n"
    "columns with the default reading choices, and saves the sheet: periodic (one row per\n"
    "reading time) or averaged over PERIOD (15m, 1h, 1d, 90s ...).\n"
    "A data file that cannot be read whole (missing, unreadable, damaged) or makes no\n"
    "columns is named on standard error, once per file, and the status is 1; then nothing\n"
    "is printed or written. Names stored in the sheet are whole names; the files given to\n"
    "--new are stored so. OUT, --csv and --duv may be - for standard output.",
    RunSheet,
});

} // namespace
} // namespace vorn::cli
