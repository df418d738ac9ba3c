// FormatValue over a million values, as every table cell and export needs it.
#include "core/measure/Units.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<double> Values() {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> depth(0, 3000);
  std::vector<double> v;
  for (int i = 0; i < 1000000; ++i)
    v.push_back(depth(random));
  return v;
}

void Run(benchmark::State& state, vorn::TUnitKind kind, std::uint8_t length) {
  static const std::vector<double> values = Values();
  vorn::TUnits units;
  units.SetAll(length, 0, 1, 0, 1);
  for (auto _ : state) {
    std::size_t chars = 0;
    for (double v : values)
      chars += units.FormatValue(kind, v).size();
    benchmark::DoNotOptimize(chars);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// Depths in metres (3 decimals) and in millimetres (0 decimals); flows in l/s.
void BM_FormatValueMetres(benchmark::State& state) { Run(state, vorn::ukLength, 0); }
void BM_FormatValueMillimetres(benchmark::State& state) { Run(state, vorn::ukLength, 2); }
void BM_FormatValueFlow(benchmark::State& state) { Run(state, vorn::ukFlow, 0); }
BENCHMARK(BM_FormatValueMetres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatValueMillimetres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatValueFlow)->Unit(benchmark::kMillisecond);

// Values too long for the fixed form.
void BM_FormatValueScientific(benchmark::State& state) {
  vorn::TUnits units;
  units.SetAll(2, 0, 1, 0, 1);
  std::vector<double> values;
  for (int i = 0; i < 1000000; ++i)
    values.push_back(1e9 + i * 12345.678);
  for (auto _ : state) {
    std::size_t chars = 0;
    for (double v : values)
      chars += units.FormatValue(vorn::ukLength, v).size();
    benchmark::DoNotOptimize(chars);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FormatValueScientific)->Unit(benchmark::kMillisecond);

} // namespace
