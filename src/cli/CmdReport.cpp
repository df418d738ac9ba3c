// vorn report REPORT.rpt -o OUT.pdf [--cover]: a report definition rendered as PDF.
// vorn print FILE -o OUT.pdf [--summary] [--table] [--graphs]: the data-file print.
#include <filesystem>
#include <ostream>

#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "core/files/AdsFile.h"
#include "core/files/Filer.h"
#include "core/files/ReadingFile.h"
#include "core/files/ReadingsGrid.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/DataFilePrint.h"
#include "core/reports/PageSetup.h"
#include "core/reports/Renderer.h"
#include "core/reports/Report.h"
#include "render/OffscreenGui.h"
#include "render/ReportPdf.h"

namespace vorn::cli {
namespace {

// Messages of the rendering go to standard error instead of a box.
class TErrPrompts : public TDefaultPrompts {
public:
  TErrPrompts(std::ostream& err, std::string name) : Err(err), Name(std::move(name)) {}
  void PlainMessage(const std::string& text) override {
    Err << "vorn " << Name << ": " << text << "\n";
    ++Count;
  }
  int Count = 0;

private:
  std::ostream& Err;
  std::string Name;
};

bool EndsWithPdf(const std::string& p) {
  std::string ext = std::filesystem::path(p).extension().string();
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pdf";
}

int Finish(TCommandContext& ctx, TReportRenderer& renderer, const std::string& out) {
  PageSetup().Load();
  std::string error;
  if (!RenderReportPdf(renderer, out, &error)) {
    ctx.Err << "vorn " << ctx.Name << ": " << out << ": " << error << "\n";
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
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(args[0], ec);
  if (!FileExists(path)) {
    ctx.Err << "vorn report: File not found: " << path.string() << "\n";
    return 1;
  }
  TErrPrompts prompts(ctx.Err, "report");
  TPromptsGuard guard(prompts);
  TReport report;
  report.LoadReport(path);
  report.CoverSheet = cover;
  TextGrid grid;
  ToCommandGrid(report, grid);
  TOffscreenGui gui;
  TReportRenderer renderer;
  renderer.BaseDir = path.parent_path();
  renderer.SetCommandGrid(grid);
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
  TReadingFileRef file = OpenDataFile(args[0], TFileOptions::From(ctx.Common), ctx.Err, ctx.Name);
  if (!file) return 1;
  if (file->Mode == 4 && file->RainInterval == 0) file->SetRainInterval(1.0 / 24);
  TErrPrompts prompts(ctx.Err, "print");
  TPromptsGuard guard(prompts);
  TOffscreenGui gui;
  TReportRenderer renderer;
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
    "  -o, --output OUT.pdf  the PDF file written\n"
    "  --cover               print the cover sheet first\n",
    RunReport,
});

const TCommandRegistrar PrintRegistrar({
    "print",
    "the print of a data file (summary, table, graphs) as PDF",
    "vorn print FILE -o OUT.pdf [--summary] [--table] [--graphs]\n"
    "  -o, --output OUT.pdf  the PDF file written\n"
    "  --summary             the statistics summary\n"
    "  --table               the table of readings\n"
    "  --graphs              one graph per quantity\n"
    "  (none given: the summary and the graphs, as the print options dialog offers)\n",
    RunPrint,
});

} // namespace
} // namespace vorn::cli
