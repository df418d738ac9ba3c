// The table of a one-year file of 2-minute depth and velocity readings (262,800 rows)
// laid out by the report renderer and written as PDF; the page count is reported as a
// counter. Also the layout alone, on estimated text extents and on the report font's
// metrics, and the writing alone, to tell them apart; and
// the preview of that report: from opening to its first page painted at the preview's
// zoom, and a page turn (the next page painted).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <QImage>
#include <QPainter>

#include "core/files/ReadingFile.h"
#include "core/files/ReadingSet.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/Preview.h"
#include "core/reports/ReportRenderer.h"
#include "render/OffscreenGui.h"
#include "render/ReportPdf.h"

using namespace vorn;

namespace {

constexpr int Readings = 262'800;

TFlowFile& YearFile() {
  static TFlowFile f;
  static bool made = false;
  if (!made) {
    f.Mode = 3;
    f.SiteId = "YEAR";
    f.LoggerId = "L1";
    f.FileName = "year.ads";
    auto s = std::make_unique<TFlowSet>(&f);
    s->Mode = 3;
    s->StartTime = 45292.0;
    s->Interval = 2.0 / 1440;
    s->FCount = Readings;
    for (int i = 0; i < Readings; ++i) {
      s->Depths.push_back(static_cast<std::uint16_t>(300 + 200 * std::sin(i / 60.0)));
      s->Velocities.push_back(40 + 30 * std::cos(i / 45.0));
    }
    s->EndTime = s->StartTime + (Readings - 1) * s->Interval;
    f.AddSet(std::move(s));
    f.UpdateSummary();
    made = true;
  }
  return f;
}

TextGrid TableCommands() {
  TextGrid grid = NewCommandGrid();
  grid.SetRowCount(2);
  grid.SetCell(ccBand, 1, "BAND_TABLE");
  grid.SetCell(ccGridRef, 1, std::string(NoGridRef));
  grid.SetCell(ccFile, 1, "year.ads");
  grid.SetCell(ccCaption, 1, "Table - year.ads");
  return grid;
}

void LayoutOnly(benchmark::State& state) {
  TFlowFile& f = YearFile();
  int pages = 0;
  for (auto _ : state) {
    TReportRenderer r;
    r.SetReadingFile(&f);
    r.SetCommandGrid(TableCommands());
    pages = static_cast<int>(r.Render().size());
  }
  state.counters["pages"] = pages;
}

// The layout with the report font's real metrics, as the PDF save lays it out.
void LayoutMeasured(benchmark::State& state) {
  static TOffscreenGui gui;
  TFlowFile& f = YearFile();
  int pages = 0;
  for (auto _ : state) {
    TReportRenderer r;
    r.SetReadingFile(&f);
    r.SetCommandGrid(TableCommands());
    LayOutReport(r);
    pages = r.PageCount();
  }
  state.counters["pages"] = pages;
}

void ToPdf(benchmark::State& state) {
  static TOffscreenGui gui;
  TFlowFile& f = YearFile();
  const std::string out =
      (std::filesystem::temp_directory_path() / "vorn_bench_report.pdf").string();
  int pages = 0;
  for (auto _ : state) {
    TReportRenderer r;
    r.SetReadingFile(&f);
    r.SetCommandGrid(TableCommands());
    std::string error;
    if (!RenderReportPdf(r, out, &error)) state.SkipWithError(error.c_str());
    pages = r.PageCount();
  }
  state.counters["pages"] = pages;
  std::remove(out.c_str());
}

// The PDF writing alone, of pages laid out once; the file's size is a counter.
void SavePdf(benchmark::State& state) {
  static TOffscreenGui gui;
  TReportRenderer r;
  r.SetReadingFile(&YearFile());
  r.SetCommandGrid(TableCommands());
  LayOutReport(r);
  const std::string out = (std::filesystem::temp_directory_path() / "vorn_bench_save.pdf").string();
  for (auto _ : state) {
    std::string error;
    if (!SaveReportPdf(r.Pages(), out, &error)) state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
  std::remove(out.c_str());
}

// The preview's page at its zoom, painted as its page view paints it.
void PaintShown(const TPreviewModel& model) {
  const TPage* page = model.ShownPage();
  if (!page) return;
  const double z = model.Zoom() / 100.0;
  QImage image(static_cast<int>(page->Width * z + 0.5), static_cast<int>(page->Height * z + 0.5),
               QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::white);
  p.scale(z, z);
  PaintReportPage(p, *page);
  p.end();
  benchmark::DoNotOptimize(image.constBits());
}

std::unique_ptr<TPreviewModel> OpenPreview(TReportMeasurer& measurer) {
  auto job = std::make_unique<TPrintJob>();
  job->SetReadingFile(&YearFile());
  job->Renderer().SetCommandGrid(TableCommands());
  job->Renderer().Measurer = &measurer.Canvas();
  return std::make_unique<TPreviewModel>(std::move(job));
}

void PreviewFirstPage(benchmark::State& state) {
  static TOffscreenGui gui;
  TReportMeasurer measurer;
  for (auto _ : state) {
    auto model = OpenPreview(measurer);
    model->Begin();
    while (model->PageCount() == 0 && model->Step()) {
    }
    PaintShown(*model);
    if (model->PageShown() != 1) state.SkipWithError("no first page");
  }
}

// Turns through the first 200 pages already laid out, one page painted each time.
void PreviewPageTurn(benchmark::State& state) {
  static TOffscreenGui gui;
  TReportMeasurer measurer;
  auto model = OpenPreview(measurer);
  model->Begin();
  while (model->PageCount() < 200 && model->Step()) {
  }
  for (auto _ : state) {
    if (model->PageShown() >= model->PageCount()) model->ShowPage(1);
    model->Next();
    PaintShown(*model);
  }
  state.counters["pages"] = model->PageCount();
}

} // namespace

BENCHMARK(PreviewFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewPageTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LayoutMeasured)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SavePdf)->Unit(benchmark::kMillisecond)->Iterations(1);
