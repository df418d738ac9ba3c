// vorn report REPORT.rpt -o OUT.pdf [--cover]: a report definition rendered as PDF.
// vorn print FILE -o OUT.pdf [--summary] [--table] [--graphs]: the data-file print.
#include <filesystem>
#include <ostream>

#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/Results.h"
#include "cli/TerminalProgress.h"
#include "core/files/AdsFile.h"
#include "core/files/Filer.h"
#include "core/files/ReadingFile.h"
#include "core/files/ReadingsGrid.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/DataFilePrint.h"
#include "core/reports/PageSetup.h"
#include "core/reports/Report.h"
#include "core/reports/ReportRenderer.h"
#include "render/OffscreenGui.h"
#include "render/ReportPdf.h"

namespace vorn::cli {
namespace {

bool EndsWithPdf(const std::string& p) {
  if (p == "-") return true; // standard output
  std::string ext = std::filesystem::path(p).extension().string();
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pdf";
}

// Lays the pages out; writes them only when every source was read and every question
// answered. The status.
int Finish(TCommandContext& ctx, TReportRenderer& renderer, const std::string& out) {
  PageSetup().Load();
  LayOutReport(renderer, CommandProgress());
  int status = 0;
  for (const TReadResult& problem : renderer.SourceProblems) {
    ReportRead(ctx, problem);
    status = 1;
  }
  if (!ctx.Prompts->Declined.empty()) status = 1;
  if (status != 0) return status;
  std::string error;
  if (out == "-") ctx.Out.flush();
  if (!SaveReportPdf(renderer.Pages(), out == "-" ? "/dev/stdout" : out, &error,
                     CommandProgress())) {
    Say(ctx, ResultText("FL_WRITEERROR") + " " + out + (error.empty() ? "" : " (" + error + ")"));
    return 1;
  }
  return 0;
}

int RunReport(TCommandContext& ctx) {
  auto args = ctx.Args;
  const auto out = TakeOption(args, "--output", "-o");
  const bool cover = TakeFlag(args, "--cover");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("give one report file");
  if (!out || !EndsWithPdf(*out)) throw EUsage("-o OUT.pdf is required");
  const std::string path = args[0];
  const TReadResult readable = CheckReadable(path);
  if (!readable.Ok()) {
    ReportRead(ctx, readable);
    return 1;
  }
  TReport report;
  report.LoadReport(path);
  report.CoverSheet = cover;
  TextGrid grid;
  ToCommandGrid(report, grid);
  TOffscreenGui gui;
  TReportRenderer renderer;
  renderer.BaseDir = std::filesystem::absolute(path).parent_path();
  renderer.ShowSourceMessages = false;
  renderer.SetCommandGrid(grid);
  std::vector<std::string> inputs{path};
  for (int i = 1; i <= report.BodyCount(); ++i)
    if (!report.Item(i).Source.empty())
      inputs.push_back(renderer.ResolveSource(report.Item(i).Source));
  if (IsAnInput(ctx, *out, inputs)) return 1;
  return Finish(ctx, renderer, *out);
}

int RunPrint(TCommandContext& ctx) {
  auto args = ctx.Args;
  const auto out = TakeOption(args, "--output", "-o");
  TDataFilePrintChoice choice;
  choice.Summary = TakeFlag(args, "--summary");
  choice.Table = TakeFlag(args, "--table");
  choice.Graphs = TakeFlag(args, "--graphs");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("give one data file");
  if (!out || !EndsWithPdf(*out)) throw EUsage("-o OUT.pdf is required");
  if (!choice.Summary && !choice.Table && !choice.Graphs) {
    // The print options dialog opens with the summary and the graphs chosen.
    choice.Summary = choice.Graphs = true;
  }
  TReadResult read;
  TReadingFileRef file = OpenInput(ctx, args[0], TFileOptions::From(ctx.Common), read);
  if (!read.Ok() || IsAnInput(ctx, *out, FilesReadFor(args[0]))) return 1;
  if (file->Mode == 4 && file->RainInterval == 0) file->SetRainInterval(1.0 / 24);
  TOffscreenGui gui;
  TReportRenderer renderer;
  renderer.ShowSourceMessages = false;
  TextGrid readings;
  FillDataGrid(*file, readings, 0, 0);
  TextGrid grid;
  DataFileCommandRows(grid, *file, renderer.RegisterGrid(readings), choice);
  renderer.SetReadingFile(file.get());
  renderer.SetCommandGrid(grid);
  return Finish(ctx, renderer, *out);
}

const TCommandRegistrar ReportRegistrar({
    "report",
    "render a report definition (.rpt) as PDF",
    "vorn report REPORT.rpt -o OUT.pdf [--cover]\n"
    "  -o, --output OUT.pdf  the PDF file written (- for standard output)\n"
    "  --cover               print the cover sheet first\n\n"
    "Source names in the report are found beside it, then as the resolver finds names\n"
    "written on Windows. When an item's source is missing, cannot be read or is damaged,\n"
    "each such file is named on standard error, no PDF is written and the status is 1.\n",
    RunReport,
});

const TCommandRegistrar PrintRegistrar({
    "print",
    "the print of a data file (summary, table, graphs) as PDF",
    "vorn print FILE -o OUT.pdf [--summary] [--table] [--graphs]\n"
    "  -o, --output OUT.pdf  the PDF file written (- for standard output)\n"
    "  --summary             the statistics summary\n"
    "  --table               the table of readings\n"
    "  --graphs              one graph per quantity\n"
    "  (none given: the summary and the graphs, as the print options dialog offers)\n",
    RunPrint,
});

} // namespace
} // namespace vorn::cli
