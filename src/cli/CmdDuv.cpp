// vorn duv FILE [-o OUT] [--from T] [--to T]: the DUV export of a data file over a range
// (the whole file by default), to standard output or OUT.
#include <ostream>

#include "cli/AdsCommands.h"
#include "cli/Command.h"
#include "cli/DuvOutput.h"
#include "cli/FileOptions.h"
#include "cli/Results.h"
#include "cli/TerminalProgress.h"
#include "core/app/StringTable.h"
#include "core/platform/Paths.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/WRC.h"

namespace vorn::cli {
namespace {

int NoFields(TCommandContext& ctx) {
  std::string text = Text("ASTR_DUVNOFIELDS");
  if (text.empty() || text == "ASTR_DUVNOFIELDS") text = "No exportable fields";
  Say(ctx, text);
  return 1;
}

// Says once each that values were held to their fields or readings left out (the file is
// still written).
void ClampedNote(TCommandContext& ctx, const TDuvNotes& notes) {
  const auto say = [&](int count, const char* key) {
    if (count == 0) return;
    const std::string text = Text(key);
    Say(ctx, text.empty() ? std::string(key) : text);
  };
  say(notes.Clamped, "DUV_CLAMPED");
  say(notes.Dropped, "DUV_DROPPED");
}

int RunDuv(TCommandContext& ctx) {
  auto args = ctx.Args;
  const std::string out = TakeOption(args, "--output", "-o").value_or("-");
  const auto from = TakeTimeOption(args, "--from");
  const auto to = TakeTimeOption(args, "--to");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("expected one data file");
  const TFileOptions options = TFileOptions::From(ctx.Common);
  TReadResult read;
  TReadingFileRef file = OpenInput(ctx, args[0], options, read);
  if (!read.Ok() || IsAnInput(ctx, out, FilesReadFor(args[0]))) return 1;
  const TDateTime start = from ? *from : file->Start();
  const TDateTime end = to ? *to : file->End();
  TDuvNotes notes;
  const auto text = WRC().DuvText(*file, nullptr, start, end, &notes, CommandProgress());
  if (!text) return NoFields(ctx);
  ClampedNote(ctx, notes);
  return WriteOutput(ctx, out, *text) ? 0 : 1;
}

const TCommandRegistrar Registrar({
    "duv",
    "export a data file in the DUV exchange format",
    "vorn duv FILE [-o OUT] [--from T] [--to T] [--channel SPEC] [--bucket MM]\n\n"
    "Writes the DUV export of the data file (lines ending CR LF) to standard output, or to\n"
    "OUT crash-safely: flow files give FLOW (with a defined channel or in velocity-and-flow\n"
    "mode), DEPTH and VELOCITY records; rain files give intensities over 2-minute\n"
    "intervals. The range (T is dd/mm/yyyy HH:MM[:SS] or yyyy-mm-ddTHH:MM[:SS]) is the\n"
    "whole file by default. Values are in mm, m/s and l/s whatever the display units.\n"
    "Exit status 1 when the file cannot be read or written, or holds no field to export.",
    RunDuv,
});

} // namespace

int WriteSheetDuv(TCommandContext& ctx, const TColumnInspector& sheet, const std::string& out) {
  std::string text;
  TDuvResult result;
  TDuvNotes notes;
  try {
    result = WRC().SheetDuvText(sheet, sheet.TimebaseStart, sheet.TimebaseEnd, text, &notes,
                                CommandProgress());
  } catch (const std::exception& e) {
    Say(ctx, e.what());
    return 1;
  }
  if (result == TDuvResult::NoSource) {
    Say(ctx, "no column of the sheet draws on a data file");
    return 1;
  }
  if (result == TDuvResult::NoFields) return NoFields(ctx);
  ClampedNote(ctx, notes);
  return WriteOutput(ctx, out, text) ? 0 : 1;
}

} // namespace vorn::cli
