// The windows of a data file on a year of 2-minute readings (262,800 rows), offscreen:
// from choosing the file to the table window's first page painted; scrolling the table
// to its last row and repainting; the graph window's repaint after a pan and after a zoom
// at 1,000,000 points; the memory resident with the year open in a table and a graph
// window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SurveyYear.h"
#include "core/files/AdsFile.h"
#include "core/files/Filer.h"
#include "core/graphs/FastGraph.h"
#include "core/platform/Prompts.h"
#include "ui/files/ViewDataWindow.h"
#include "ui/graphs/FastGraphWidget.h"
#include "ui/graphs/GraphWindow.h"
#include "ui/platform/TableModel.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_ui_datafiles";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

// The survey year saved once as a dataset, as a user would choose it in the browser.
const std::string& YearDataset() {
  static const std::string path = [] {
    const fs::path p = fs::temp_directory_path() / "vorn_bench_year.ads";
    fs::remove(p);
    auto f = bench::SurveyYearFile(1, 0);
    TDefaultPrompts quiet;
    TPromptsGuard guard(quiet);
    SaveAs(*f, p.string(), false);
    return p.string();
  }();
  return path;
}

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
double StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field)));
  return 0;
}

void BM_TableFirstPage(benchmark::State& state) {
  App();
  const std::string& path = YearDataset();
  for (auto _ : state) {
    TReadingFileRef file = Filer().CreateReadingFile(path);
    auto window = std::make_unique<TfrmViewData>(file);
    window->resize(1000, 700);
    const QImage page = window->grab().toImage();
    benchmark::DoNotOptimize(page.constBits());
  }
}
BENCHMARK(BM_TableFirstPage)->Unit(benchmark::kMillisecond);

void BM_TableScrollToLastRow(benchmark::State& state) {
  App();
  TReadingFileRef file = Filer().CreateReadingFile(YearDataset());
  TfrmViewData window(file);
  window.resize(1000, 700);
  window.grab();
  QTableView* view = window.ReadingsTable();
  for (auto _ : state) {
    state.PauseTiming();
    view->scrollToTop();
    view->viewport()->grab();
    state.ResumeTiming();
    view->scrollToBottom();
    const QImage shown = view->viewport()->grab().toImage();
    benchmark::DoNotOptimize(shown.constBits());
  }
  if (view->verticalScrollBar()->value() != view->verticalScrollBar()->maximum())
    state.SkipWithError("the table did not reach its last row");
}
BENCHMARK(BM_TableScrollToLastRow)->Unit(benchmark::kMillisecond);

// A depth-only file of 1,000,000 one-minute readings: one series of 1,000,000 points.
TReadingFileRef MillionPoints() {
  constexpr int n = 1'000'000;
  TReadingFileRef f = MakeReadingFile<TFlowFile>();
  f->Mode = 2;
  f->SiteId = "1";
  auto s = std::make_unique<TFlowSet>(f.get());
  s->Mode = 2;
  s->StartTime = EncodeDateTime(2024, 1, 1, 0, 0, 0);
  s->Interval = 1.0 / 1440;
  s->FCount = n;
  s->EndTime = s->StartTime + (n - 1) * s->Interval;
  s->Depths.resize(n);
  for (int i = 0; i < n; ++i)
    s->Depths[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>(300 + 200 * std::sin(i / 700.0) + (i * 7919) % 37);
  f->AddSet(std::move(s));
  f->UpdateSummary();
  return f;
}

void GraphRepaint(benchmark::State& state, bool zoom) {
  App();
  TReadingFileRef file = MillionPoints();
  {
    TfrmViewGraph window(file);
    window.resize(1200, 700);
    window.BuildAndShow();
    ui::TFastGraphWidget* control = window.GraphControl();
    control->grab();
    bool there = false;
    for (auto _ : state) {
      if (zoom)
        there ? window.Model().ZoomPrevious() : window.Model().ZoomOut();
      else
        there ? window.Model().PanLeft() : window.Model().PanRight();
      there = !there;
      const QImage shown = control->grab().toImage();
      benchmark::DoNotOptimize(shown.constBits());
    }
    state.counters["points"] = control->Graph().Series(0)->Count();
  }
}
void BM_GraphPanRepaint(benchmark::State& state) { GraphRepaint(state, false); }
void BM_GraphZoomRepaint(benchmark::State& state) { GraphRepaint(state, true); }
BENCHMARK(BM_GraphPanRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphZoomRepaint)->Unit(benchmark::kMillisecond);

// Run last: the resident memory with the year open in a table and a graph window, both
// painted (the process holds what VornA holds for them, plus the benchmark library).
void BM_ResidentWithTableAndGraph(benchmark::State& state) {
  App();
  for (auto _ : state) {
    TReadingFileRef file = Filer().CreateReadingFile(YearDataset());
    TfrmViewData table(file);
    table.resize(1000, 700);
    table.grab();
    TfrmViewGraph graph(file);
    graph.resize(1200, 700);
    graph.BuildAndShow();
    graph.grab();
    table.ReadingsTable()->scrollToBottom();
    table.grab();
    state.counters["rss_MB"] = StatusKb("VmRSS:") / 1024;
    state.counters["peak_rss_MB"] = StatusKb("VmHWM:") / 1024;
  }
}
BENCHMARK(BM_ResidentWithTableAndGraph)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
