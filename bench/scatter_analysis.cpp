// The scattergraph check of a year of 2-minute readings: every status, the Manning and
// Colebrook-White curves, both fits, iso lines and all diagnostics, at most 50 ms. And the
// picture's layout and drawing on a recording canvas, which a window repaint repeats.
#include <benchmark/benchmark.h>

#include "SurveyYear.h"
#include "core/scatter/ScatterAnalysis.h"
#include "core/scatter/ScatterPlot.h"

namespace {

using namespace vorn;

struct TSurvey {
  std::unique_ptr<TFlowFile> File = bench::SurveyYearFile(1, 0);
  std::vector<TScatterReading> Readings = ScatterReadingsOf(*File);
};

const TSurvey& Survey() {
  static const TSurvey s;
  return s;
}

TScatterOptions AllCurves(int bins) {
  TScatterOptions o;
  o.Slope = 0.004;
  o.N = 0.013;
  o.Ks = 1.5;
  o.Fits = {TCurveKind::Manning, TCurveKind::ColebrookWhite, TCurveKind::LanfearColl,
            TCurveKind::StevensSchutzbach};
  o.Froude = {0.5, 1, 1.5};
  o.IsoQ = {20, 50};
  o.Exclude = {{45400, 45401.5}};
  o.Colour = TColourMode::DayType;
  o.DepthBins = bins;
  return o;
}

void BM_ScatterYearAllFitsAndDiagnostics(benchmark::State& state) {
  const auto& s = Survey();
  const TScatterOptions o = AllCurves(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const TScatterResult r = AnalyseScatter(s.Readings, s.File->Channel(), o);
    benchmark::DoNotOptimize(r.Diagnostics.Rms);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.Readings.size()));
}
BENCHMARK(BM_ScatterYearAllFitsAndDiagnostics)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

// A null canvas: the cost of the plot's own work, not of a painter.
class TNullCanvas : public TCanvas {
public:
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Rectangle(const TRect&) override {}
  void FillRect(const TRect&) override {}
  void TextOut(int, int, std::string_view) override {}
  TTextExtent TextExtent(std::string_view t) override {
    return {6 * static_cast<int>(t.size()), 13};
  }
  void SetClipRect(const TRect*) override {}
};

void BM_ScatterYearPlot(benchmark::State& state) {
  const auto& s = Survey();
  const TScatterResult r = AnalyseScatter(s.Readings, s.File->Channel(), AllCurves(0));
  TNullCanvas canvas;
  for (auto _ : state) {
    TScatterPlot plot(r, s.Readings, {});
    plot.Layout(canvas, {0, 0, 1200, 800});
    plot.Draw(canvas);
  }
}
BENCHMARK(BM_ScatterYearPlot)->Unit(benchmark::kMillisecond);

} // namespace
