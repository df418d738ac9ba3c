// Painting the fast graph with a 1,000,000-point series into a 1600 x 600 image through
// the QPainter canvas: the whole range, and after zooming to 1 % of it. Also the core
// drawing alone on a canvas that draws nothing, to separate the point walk from Qt.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "core/graphs/FastGraph.h"
#include "render/OffscreenGui.h"
#include "render/QtCanvas.h"

using namespace vorn;

namespace {

constexpr int Points = 1'000'000;
constexpr double Start = 45000;
constexpr double Step = 1.0 / 1440; // one reading a minute

void Fill(TFastGraph& g, bool spiky) {
  auto& s = g.AddSeries(Points, skTime, clBlue, "Depth (mm)");
  std::uint32_t r = 12345;
  for (int k = 0; k < Points; ++k) {
    r = r * 1664525u + 1013904223u;
    double v = 500 + 300 * std::sin(k / 5000.0) + (r >> 28);
    if (spiky && (r >> 24) > 252) v += 400;
    if (k % 100000 == 0)
      s.AddFirstPoint(Start + k * Step, v);
    else
      s.AddPoint(0, Start + k * Step, v);
  }
  s.SetYMin(0, 0);
  s.SetYMax(0, 1300);
}

TFastGraph& Graph() {
  static TOffscreenGui gui;
  static TFastGraph g;
  static bool made = false;
  if (!made) {
    g.Resize(1600, 600);
    Fill(g, true);
    made = true;
  }
  return g;
}

void View(TFastGraph& g, double fraction) {
  const double span = Points * Step;
  const double from = Start + span * 0.37;
  g.SetXRange(Start, Start + span);
  if (fraction < 1) {
    // As a mouse zoom would: a new level holding 1 % of the range.
    g.SetXRange(from, from + span * fraction);
  }
}

void PaintImage(benchmark::State& state, double fraction) {
  TFastGraph& g = Graph();
  View(g, fraction);
  QImage img(1600, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&img);
    TQtCanvas c(p);
    g.Paint(c);
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Points * fraction));
}

void BM_PaintWholeRange(benchmark::State& state) { PaintImage(state, 1.0); }
void BM_PaintOnePercent(benchmark::State& state) { PaintImage(state, 0.01); }

// The core alone: series walk and column reduction on a canvas that does nothing.
class TNullCanvas : public TCanvas {
public:
  std::int64_t Lines = 0;
  void MoveTo(int, int) override {}
  void LineTo(int, int) override { ++Lines; }
  void Rectangle(const TRect&) override {}
  void FillRect(const TRect&) override {}
  void TextOut(int, int, std::string_view) override {}
  TTextExtent TextExtent(std::string_view t) override {
    return {static_cast<int>(6 * t.size()), 13};
  }
  void SetClipRect(const TRect*) override {}
};

void BM_SeriesWalkOnly(benchmark::State& state) {
  TFastGraph& g = Graph();
  View(g, 1.0);
  TNullCanvas c;
  for (auto _ : state) {
    g.DrawSeries(c, 0, g.CurrentXMin(), g.CurrentXMax(), 0, 1300);
  }
  state.counters["segments"] =
      static_cast<double>(c.Lines) / static_cast<double>(state.iterations());
}

void BM_PaintWholeRangeUnreduced(benchmark::State& state) {
  Graph().ReduceColumns = false;
  PaintImage(state, 1.0);
  Graph().ReduceColumns = true;
}

} // namespace

BENCHMARK(BM_PaintWholeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOnePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesWalkOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWholeRangeUnreduced)->Unit(benchmark::kMillisecond)->Iterations(3);
