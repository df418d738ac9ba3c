// Sheet recalculation on the standard case: one year of 2-minute readings in three files
// (depth and velocity with flows through a 450 mm circular channel), each added with its
// depth, velocity, flow rate and flow volume columns: twelve columns. The averaged
// timebase makes 35,040 rows of 15 minutes; the periodic one 262,800 rows. The formula
// benchmark evaluates (A+B)/2 over the periodic table's rows as the sheet does.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>

#include "SurveyYear.h"
#include "core/files/AdsFile.h"
#include "core/files/ReadingFile.h"
#include "core/measure/Channel.h"
#include "core/measure/DateTime.h"
#include "core/platform/Paths.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/Expression.h"

namespace {

using namespace vorn;

std::string WriteYearFile(const std::filesystem::path& dir, int n) {
  const auto f = bench::SurveyYearFile(n, 0.05 * n);
  const std::string path = (dir / ("year" + std::to_string(n) + ".ads")).string();
  std::vector<std::uint8_t> bytes;
  BuildAdsBytes(*f, path, bytes);
  WriteFileAtomic(path, bytes);
  return path;
}

TColumnInspector& Sheet() {
  static std::unique_ptr<TColumnInspector> sheet = [] {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vorn-bench-sheets-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto s = std::make_unique<TColumnInspector>();
    for (int n = 1; n <= 3; ++n)
      s->AddFile(WriteYearFile(dir, n), false);
    std::filesystem::remove_all(dir); // the files stay loaded
    return s;
  }();
  return *sheet;
}

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_AveragedRecalculate(benchmark::State& state) {
  TColumnInspector& s = Sheet();
  s.TimebaseInterval = 15.0 / 1440;
  for (auto _ : state) {
    s.Recalculate();
    benchmark::DoNotOptimize(s.DataRowCount());
  }
  state.counters["rows"] = s.DataRowCount();
}
BENCHMARK(BM_AveragedRecalculate)->Unit(benchmark::kMillisecond);

void BM_PeriodicRecalculate(benchmark::State& state) {
  TColumnInspector& s = Sheet();
  s.TimebaseInterval = 0;
  for (auto _ : state) {
    s.Recalculate();
    benchmark::DoNotOptimize(s.DataRowCount());
  }
  state.counters["rows"] = s.DataRowCount();
  state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_PeriodicRecalculate)->Unit(benchmark::kMillisecond);

void BM_FormulaColumn(benchmark::State& state) {
  TColumnInspector& s = Sheet();
  s.TimebaseInterval = 0;
  s.Recalculate();
  const int rows = s.DataRowCount();
  std::vector<long double> table(static_cast<std::size_t>(rows) * 12);
  for (int r = 0; r < rows; ++r)
    for (int c = 1; c <= 12; ++c)
      table[static_cast<std::size_t>(r) * 12 + static_cast<std::size_t>(c - 1)] = s.Value(c, r);
  TExpression e;
  e.SetSilentExceptions(true);
  e.SetExpression("(A+B)/2");
  for (auto _ : state) {
    long double sum = 0;
    for (int r = 0; r < rows; ++r)
      sum +=
          e.EvaluateRow(std::span<const long double>(&table[static_cast<std::size_t>(r) * 12], 12));
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_FormulaColumn)->Unit(benchmark::kMillisecond);

} // namespace
