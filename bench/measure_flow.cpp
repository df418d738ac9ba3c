// Flow of a million readings of a circular channel through the wetted-area table, and the
// same through the formulas for comparison.
#include "core/measure/Channel.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

struct TReadings {
  std::vector<std::int64_t> Depths;
  std::vector<double> Velocities;
  TReadings() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> depth(1, 1200);
    std::uniform_real_distribution<double> velocity(-20, 250);
    for (int i = 0; i < 1000000; ++i) {
      Depths.push_back(depth(random));
      Velocities.push_back(velocity(random));
    }
  }
};

const TReadings& Readings() {
  static const TReadings r;
  return r;
}

void BM_FlowAtCircularTable(benchmark::State& state) {
  const auto& r = Readings();
  vorn::TChannel pipe(vorn::csCircular, 0);
  pipe.SetDim(0, 1050);
  benchmark::DoNotOptimize(pipe.FlowAt(1, 1)); // the table is built once, as in a file load
  for (auto _ : state) {
    long double total = 0;
    for (std::size_t i = 0; i < r.Depths.size(); ++i)
      total += pipe.FlowAt(r.Depths[i], r.Velocities[i]);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(r.Depths.size()));
}
BENCHMARK(BM_FlowAtCircularTable)->Unit(benchmark::kMillisecond);

void BM_FlowAtCircularFormula(benchmark::State& state) {
  const auto& r = Readings();
  vorn::TChannel pipe(vorn::csCircular, 0);
  pipe.SetDim(0, 1050);
  for (auto _ : state) {
    long double total = 0;
    for (std::size_t i = 0; i < r.Depths.size(); ++i)
      total += pipe.ComputeSectionArea(r.Depths[i]) * 0.000001L * r.Velocities[i] * 10;
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(r.Depths.size()));
}
BENCHMARK(BM_FlowAtCircularFormula)->Unit(benchmark::kMillisecond);

// Building the table of the largest circular section (after any change of the channel).
void BM_AreaTableBuild(benchmark::State& state) {
  for (auto _ : state) {
    vorn::TChannel pipe(vorn::csCircular, 0);
    pipe.SetDim(0, static_cast<std::uint16_t>(state.range(0)));
    benchmark::DoNotOptimize(pipe.SectionArea(1));
  }
}
BENCHMARK(BM_AreaTableBuild)->Arg(1050)->Arg(65535)->Unit(benchmark::kMicrosecond);

} // namespace
