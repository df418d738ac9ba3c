// Painting the scattergraph of a year of 2-minute readings into a 1200 x 800 image through
// the QPainter canvas, as the window repaints it (layout and drawing), at most 16 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "SurveyYear.h"
#include "core/scatter/ScatterAnalysis.h"
#include "core/scatter/ScatterPlot.h"
#include "core/scatter/ScatterWindowModel.h"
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
  const TScatterResult r = AnalyseScatter(readings, file->Channel(), o);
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

// The window's choices in these benchmarks: every model curve at 1:250, Froude 1, coloured
// by time (a colour of its own for nearly every reading).
void ChooseEveryCurve(TScatterWindowModel& model) {
  model.SetSlope(0.004);
  for (const TCurveKind kind : WindowModels)
    model.SetModel(kind, true);
  model.SetFroude({1});
  model.SetColour(TColourMode::Time);
}

// The window's own paint: its model laid out and painted (plot, highlighted reading) with
// the pointer over a reading, the time slider off (arg 0) or showing one week (arg 2).
void BM_ScatterWindowModelPaint(benchmark::State& state) {
  static TOffscreenGui gui;
  const auto file = bench::SurveyYearFile(1, 0);
  TScatterWindowModel model(ScatterReadingsOf(*file), file->Channel(), "year.ads");
  ChooseEveryCurve(model);
  model.SetSliderPeriod(static_cast<int>(state.range(0)));
  model.SetSliderPosition(model.SliderSteps() / 2);
  QImage image(1200, 800, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    model.Layout(canvas, {0, 0, 1200, 800});
  }
  const auto& r = model.Readings()[model.Readings().size() / 2];
  const TPoint p = model.Plot().ToPixel(r.Velocity, r.Depth);
  model.HoverAt(p);
  for (auto _ : state) {
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    model.Layout(canvas, {0, 0, 1200, 800});
    model.Paint(canvas);
  }
}
BENCHMARK(BM_ScatterWindowModelPaint)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// What the window repaints while the pointer moves, drags or the window is uncovered: the
// plot kept as a picture since the last change, drawn out, with the highlighted reading
// (a different one each time) and the dragged rectangle over it.
void BM_ScatterWindowPointerRepaint(benchmark::State& state) {
  static TOffscreenGui gui;
  const auto file = bench::SurveyYearFile(1, 0);
  TScatterWindowModel model(ScatterReadingsOf(*file), file->Channel(), "year.ads");
  ChooseEveryCurve(model);
  QImage picture(1200, 800, QImage::Format_RGB32);
  {
    QPainter painter(&picture);
    TQtCanvas canvas(painter);
    model.Layout(canvas, {0, 0, 1200, 800});
    model.PaintBase(canvas);
  }
  model.BeginDrag({300, 200});
  model.DragTo({500, 400});
  QImage screen(1200, 800, QImage::Format_RGB32);
  std::size_t k = 0;
  for (auto _ : state) {
    const auto& r = model.Readings()[(k += 7919) % model.Readings().size()];
    model.HoverAt(model.Plot().ToPixel(r.Velocity, r.Depth));
    QPainter painter(&screen);
    painter.drawImage(QPoint(0, 0), picture);
    TQtCanvas canvas(painter);
    model.PaintOverlay(canvas);
  }
}
BENCHMARK(BM_ScatterWindowPointerRepaint)->Unit(benchmark::kMillisecond);

} // namespace
