// Painting the scattergraph of a year of 2-minute readings into a 1200 x 800 image through
// the QPainter canvas, as the window repaints it (layout and drawing), at most 16 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "SurveyYear.h"
#include "core/scatter/ScatterAnalysis.h"
#include "core/scatter/ScatterPlot.h"
#include "render/OffscreenGui.h"
#include "render/QtCanvas.h"

using namespace vorn;

namespace {

void BM_ScatterWindowRepaint(benchmark::State& state) {
  static TOffscreenGui gui;
  const auto file = bench::SurveyYearFile(1, 0);
  const auto readings = ScatterReadingsOf(*file);
  TScatterOptions o;
  o.Slope = 0.004;
  o.Fits = {TCurveKind::Manning, TCurveKind::LanfearColl, TCurveKind::StevensSchutzbach};
  o.Froude = {1};
  o.Colour = TColourMode::Time;
  const TScatterResult r = AnalyseScatter(readings, file->Channel, o);
  QImage image(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    TScatterPlot plot(r, readings, {});
    plot.Layout(canvas, {0, 0, 1200, 800});
    plot.Draw(canvas);
  }
}
BENCHMARK(BM_ScatterWindowRepaint)->Unit(benchmark::kMillisecond);

} // namespace
