// vorn sheet: open and recalculate an analysis sheet and print its value table or write
// its CSV; or make a new sheet from data files, added as the sheet window adds them
// (default choices, no questions), periodic or averaged.
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "cli/AdsCommands.h"
#include "cli/Command.h"
#include "cli/DuvOutput.h"
#include "cli/FileOptions.h"
#include "cli/TerminalProgress.h"
#include "core/files/AdsFile.h"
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

  TBatchPrompts prompts(ctx.Err, ctx.Name);
  TColumnInspector sheet;
  sheet.OnFileLoaded = [&](TReadingFile& f) { options.Apply(f); };
  int status = 0;
  for (const auto& path : args) {
    const int before = prompts.Messages;
    try {
      if (!sheet.AddFile(path, false) && prompts.Messages == before)
        prompts.PlainMessage(path + ": no columns were made from this file");
    } catch (const std::exception& e) {
      prompts.PlainMessage(e.what());
    }
    if (prompts.Messages != before) status = 1;
  }
  sheet.TimebaseInterval = period;
  sheet.Recalculate(CommandProgress());
  if (!sheet.SaveSheetAs(*out)) return 1;
  return status;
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

  TBatchPrompts prompts(ctx.Err, ctx.Name);
  TColumnInspector sheet;
  sheet.OnFileLoaded = [&](TReadingFile& f) { options.Apply(f); };
  try {
    if (!FileExists(path)) throw EFileNotExists("FL_FILENOTFOUND", path);
    sheet.LoadSheet(path);
  } catch (const std::exception& e) {
    prompts.PlainMessage(e.what());
    return 1;
  }
  // A data file the sheet names that cannot be read was reported while loading.
  int status = prompts.Messages > 0 ? 1 : 0;
  sheet.Recalculate(CommandProgress());
  if (table) ctx.Out << sheet.TableText();
  if (csv) {
    std::string error;
    if (!WriteFileAtomic(*csv, sheet.CsvText(CommandProgress(), *csv), &error)) {
      prompts.PlainMessage(*csv + ": " + error);
      status = 1;
    }
  }
  if (duv && WriteSheetDuv(sheet, *duv, ctx.Out, ctx.Err, ctx.Name) != 0) status = 1;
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
    "Exit status 1 when a file could not be read or written, or a data file made no\n"
    "columns (its message goes to standard error).",
    RunSheet,
});

} // namespace
} // namespace vorn::cli
