// A formula column over a year of 2-minute rows (262,800), as a sheet recalculation
// evaluates it: one EvaluateRow per row over the row's twelve values, which the
// recalculation has just computed and so are in the cache. The rows cycle through a table
// of 1,024 different rows so that the figure is the formula's, not the memory's. Target: at
// most 20 ms per column.
#include "core/sheets/Expression.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

namespace {

constexpr std::size_t Rows = 262800;
constexpr std::size_t Distinct = 1024;
using TRow = std::array<long double, 12>;

// Depths (mm), velocities (cm/s), flows (l/s) and volumes (l) of three sites, with a
// missing reading now and then.
const std::vector<TRow>& Table() {
  static const std::vector<TRow> table = [] {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(0, 1500);
    std::uniform_int_distribution<int> gap(0, 499);
    std::vector<TRow> t(Distinct);
    for (TRow& row : t)
      for (long double& v : row)
        v = gap(random) == 0 ? vorn::TExpression::MissingValue : value(random);
    return t;
  }();
  return table;
}

void Run(benchmark::State& state, const char* formula) {
  const auto& table = Table();
  vorn::TExpression expression;
  expression.SetSilentExceptions(true);
  expression.SetExpression(formula);
  for (auto _ : state) {
    long double sum = 0;
    for (std::size_t i = 0; i < Rows; ++i)
      sum += expression.EvaluateRow(table[i % Distinct]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Rows));
  state.counters["ns/row"] =
      benchmark::Counter(static_cast<double>(state.iterations() * Rows),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The average of two depths.
void BM_FormulaAverage(benchmark::State& state) { Run(state, "(A+E)/2"); }
// A flow from a depth and a velocity with a scale, a root and a power.
void BM_FormulaMixed(benchmark::State& state) { Run(state, "(A+B)/2*SQRT(C)+D^2-ABS(E-F)*1.5"); }
// Every column once, with functions.
void BM_FormulaTwelveColumns(benchmark::State& state) {
  Run(state, "A+B+C+D+E+F+G+H+I+J+K+L+SIN(A)+LN(B+1)+EXP(-C/1000)");
}
BENCHMARK(BM_FormulaAverage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaTwelveColumns)->Unit(benchmark::kMillisecond);

void BM_CompileFormula(benchmark::State& state) {
  for (auto _ : state) {
    vorn::TExpression expression;
    expression.SetSilentExceptions(true);
    expression.SetExpression("(A+B)/2*SQRT(C)+D^2-ABS(E-F)*1.5");
    benchmark::DoNotOptimize(expression.Steps().size());
  }
}
BENCHMARK(BM_CompileFormula)->Unit(benchmark::kMicrosecond);

} // namespace
