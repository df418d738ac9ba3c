// Statistics and CSV export on the standard case: one year of 2-minute depth and velocity
// readings (262,800 of each) with flows through a 450 mm circular channel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "SurveyYear.h"
#include "core/files/CsvExport.h"
#include "core/files/ReadingFile.h"
#include "core/files/Statistics.h"
#include "core/measure/Channel.h"
#include "core/measure/DateTime.h"

namespace {

using namespace vorn;

TFlowFile& YearFile() {
  static std::unique_ptr<TFlowFile> file = bench::SurveyYearFile(1, 0);
  return *file;
}

// Every 15-minute window of the year, for depth, velocity and flow.
void BM_StatisticsAllWindows(benchmark::State& state) {
  TFlowFile& f = YearFile();
  const double window = 15.0 / 1440.0;
  const int windows = 35040;
  for (auto _ : state) {
    long double sum = 0;
    for (int kind = 0; kind <= 2; ++kind) {
      for (int w = 0; w < windows; ++w) {
        const double lower = f.StartTime + w * window;
        ReadingStats st;
        Statistics(f, kind, st, lower + window, lower);
        sum += st.Avg;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_StatisticsAllWindows)->Unit(benchmark::kMillisecond);

// The CSV text of the year in memory.
void BM_CsvText(benchmark::State& state) {
  TFlowFile& f = YearFile();
  for (auto _ : state) {
    std::string text = CsvText(f);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_CsvText)->Unit(benchmark::kMillisecond);

// ExportCsv to a file: the text plus the crash-safe write (flushed to disk).
void BM_ExportCsv(benchmark::State& state) {
  TFlowFile& f = YearFile();
  const auto path = std::filesystem::temp_directory_path() /
                    ("vorn-bench-" + std::to_string(::getpid()) + ".csv");
  for (auto _ : state)
    benchmark::DoNotOptimize(ExportCsv(f, path.string()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

} // namespace
