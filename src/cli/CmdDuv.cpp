// vorn duv FILE [-o OUT] [--from T] [--to T]: the DUV export of a data file over a range
// (the whole file by default), to standard output or OUT.
#include <ostream>

#include "cli/AdsCommands.h"
#include "cli/Command.h"
#include "cli/DuvOutput.h"
#include "cli/FileOptions.h"
#include "cli/TerminalProgress.h"
#include "core/app/StringTable.h"
#include "core/platform/Paths.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/Duv.h"

namespace vorn::cli {
namespace {

// Sends text to stdOut or writes it to out; 1 with a message when it cannot be written.
int Deliver(const std::string& text, const std::string& out, std::ostream& stdOut,
            std::ostream& err, const std::string& command) {
  if (out.empty()) {
    stdOut << text;
    return 0;
  }
  std::string reason;
  if (!WriteFileAtomic(out, text, &reason)) {
    err << "vorn " << command << ": cannot write " << out
        << (reason.empty() ? "" : " (" + reason + ")") << "\n";
    return 1;
  }
  return 0;
}

int NoFields(std::ostream& err, const std::string& command) {
  std::string text = Text("ASTR_DUVNOFIELDS");
  if (text.empty() || text == "ASTR_DUVNOFIELDS") text = "No exportable fields";
  err << "vorn " << command << ": " << text << "\n";
  return 1;
}

// Says once each that values were held to their fields or readings left out (the file is
// still written).
void ClampedNote(const TDuvNotes& notes, std::ostream& err, const std::string& command) {
  const auto say = [&](int count, const char* key) {
    if (count == 0) return;
    const std::string text = Text(key);
    err << "vorn " << command << ": " << (text.empty() ? std::string(key) : text) << "\n";
  };
  say(notes.Clamped, "DUV_CLAMPED");
  say(notes.Dropped, "DUV_DROPPED");
}

int RunDuv(TCommandContext& ctx) {
  auto args = ctx.Args;
  const auto out = TakeOption(args, "--output", "-o");
  const auto from = TakeTimeOption(args, "--from");
  const auto to = TakeTimeOption(args, "--to");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("expected one data file");
  const TFileOptions options = TFileOptions::From(ctx.Common);
  TBatchPrompts prompts(ctx.Err, ctx.Name);
  TReadingFileRef file = OpenDataFile(args[0], options, ctx.Err, ctx.Name);
  if (!file) return 1;
  const TDateTime start = from ? *from : file->Start();
  const TDateTime end = to ? *to : file->End();
  TDuvNotes notes;
  const auto text = WRC().DuvText(*file, nullptr, start, end, &notes, CommandProgress());
  if (!text) return NoFields(ctx.Err, ctx.Name);
  ClampedNote(notes, ctx.Err, ctx.Name);
  const int status = Deliver(*text, out.value_or(""), ctx.Out, ctx.Err, ctx.Name);
  return status != 0 || prompts.Messages ? 1 : 0;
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

int WriteSheetDuv(const TColumnInspector& sheet, const std::string& out, std::ostream& stdOut,
                  std::ostream& err, const std::string& command) {
  std::string text;
  TDuvResult result;
  TDuvNotes notes;
  try {
    result = WRC().SheetDuvText(sheet, sheet.TimebaseStart, sheet.TimebaseEnd, text, &notes,
                                CommandProgress());
  } catch (const std::exception& e) {
    err << "vorn " << command << ": " << e.what() << "\n";
    return 1;
  }
  if (result == TDuvResult::NoSource) {
    err << "vorn " << command << ": no column of the sheet draws on a data file\n";
    return 1;
  }
  if (result == TDuvResult::NoFields) return NoFields(err, command);
  ClampedNote(notes, err, command);
  return Deliver(text, out, stdOut, err, command);
}

} // namespace vorn::cli
