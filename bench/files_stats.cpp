// Statistics and CSV export on the standard case: one year of 2-minute depth and velocity
// readings (262,800 of each) with flows through a 450 mm circular channel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "core/files/CsvExport.h"
#include "core/files/ReadingFile.h"
#include "core/files/Statistics.h"
#include "core/measure/Channel.h"
#include "core/measure/DateTime.h"

namespace {

using namespace vorn;

constexpr int Readings = 262800;
constexpr double Interval = 2.0 / 1440.0;

TFlowFile& YearFile() {
  static std::unique_ptr<TFlowFile> file = [] {
    auto f = std::make_unique<TFlowFile>();
    f->Mode = 3;
    f->SiteId = "101";
    f->LoggerId = "LG1";
    f->Channel.SetShape(csCircular);
    f->Channel.SetDims(450, 0, 0);
    auto s = std::make_unique<TFlowSet>(f.get());
    s->Mode = 3;
    s->StartTime = EncodeDateTime(2024, 1, 1, 0, 0, 0);
    s->Interval = Interval;
    s->FCount = Readings;
    s->EndTime = s->StartTime + (Readings - 1) * Interval;
    s->Depths.resize(Readings);
    s->Velocities.resize(Readings);
    for (int i = 0; i < Readings; ++i) {
      const double day = std::fmod(i * Interval, 1.0);
      const double diurnal = 0.5 + 0.5 * std::sin(2 * M_PI * (day - 0.3));
      s->Depths[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(80 + 120 * diurnal + (i % 7));
      s->Velocities[static_cast<std::size_t>(i)] = 25 + 40 * diurnal + (i % 5) * 0.25;
    }
    f->AddSet(std::move(s));
    f->UpdateSummary();
    f->ComputeFlows();
    return f;
  }();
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
  for (auto _ : state) benchmark::DoNotOptimize(ExportCsv(f, path.string()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

} // namespace
