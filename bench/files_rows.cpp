// The readings table served on demand over the standard case (one year of 2-minute
// readings): opening the table, and drawing one screen of 40 rows at places spread over
// the year, with and without running totals to carry (velocity-and-flow volumes).
#include <benchmark/benchmark.h>

#include <memory>

#include "SurveyYear.h"
#include "core/files/ReadingSet.h"
#include "core/files/ReadingsRows.h"

namespace {

using namespace vorn;

TFlowFile& YearFile(int mode) {
  static std::unique_ptr<TFlowFile> depthVelocity = bench::SurveyYearFile(1, 0);
  static std::unique_ptr<TFlowFile> velocityFlow = [] {
    auto f = bench::SurveyYearFile(2, 0.1);
    f->Mode = 7;
    f->SetAt(0)->Mode = 7;
    f->SetAt(0)->PipeDiameter = 450;
    f->ComputeFlows();
    return f;
  }();
  return mode == 7 ? *velocityFlow : *depthVelocity;
}

void BM_ReadingsRowsOpen(benchmark::State& state) {
  TFlowFile& f = YearFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TReadingsRows rows(f);
    benchmark::DoNotOptimize(rows.RowCount());
  }
}
BENCHMARK(BM_ReadingsRowsOpen)->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond);

// One screen of 40 rows at each of 50 places, jumping about the year as a scroll bar
// dragged to and fro would; a new table each time, so that the volume checkpoints are
// made as the jumps reach them.
void BM_ReadingsScreens(benchmark::State& state) {
  TFlowFile& f = YearFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TReadingsRows rows(f);
    std::size_t length = 0;
    for (int place = 0; place < 50; ++place) {
      const int top = static_cast<int>((place * 7919L) % 50 * (rows.RowCount() - 40) / 49);
      for (int r = top; r < top + 40; ++r)
        for (int c = 0; c < rows.ColCount(); ++c)
          length += rows.Cell(c, r).size();
    }
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_ReadingsScreens)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

} // namespace
