// Decoding speed of the logger readers over files held in memory: a 50 MB LOG flow file
// of mode 3 and a 50 MB HED pair of mode 3. The "memory" counter is the bytes the loaded
// file's arrays hold (capacity) plus its set objects, over the bytes of the readings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/files/Builders.h"
#include "core/files/HedFile.h"
#include "core/files/LogFile.h"

namespace {

using vorn::test::TBytes;
using vorn::test::TFlowSetSpec;

constexpr std::size_t TargetBytes = 50u << 20;
constexpr std::size_t ReadingsPerSet = 100000;

// Depths and velocities that wander slowly, as a survey's do.
TFlowSetSpec SurveySet(std::mt19937& random, int day) {
  TFlowSetSpec s;
  s.Mode = 3;
  s.Day = static_cast<std::uint8_t>(1 + day % 28);
  s.Month = static_cast<std::uint8_t>(1 + day / 28 % 12);
  s.YearByte = static_cast<std::uint8_t>(20 + day / 336);
  s.IntervalCode = 0x82; // 2 seconds
  std::uniform_int_distribution<int> step(-3, 3);
  int d = 400, v = 80;
  for (std::size_t i = 0; i < ReadingsPerSet; ++i) {
    d = std::clamp(d + step(random), 0, 8191);
    v = std::clamp(v + step(random), 0, 8191);
    s.Depths.push_back(static_cast<std::uint16_t>(d));
    s.Velocities.push_back(static_cast<std::uint16_t>(v));
  }
  return s;
}

const TBytes& LogFile() {
  static const TBytes bytes = [] {
    std::mt19937 random(11);
    TBytes b{0, 0, 'L', 'G', 'A'};
    for (int day = 0; b.size() < TargetBytes; ++day) {
      const TBytes set = vorn::test::LogFlowSetBytes(SurveySet(random, day));
      b.insert(b.end(), set.begin(), set.end());
    }
    return b;
  }();
  return bytes;
}

struct THedPair {
  TBytes Header, Data;
};

const THedPair& HedPair() {
  static const THedPair pair = [] {
    std::mt19937 random(12);
    vorn::test::THedBuilder b;
    std::size_t size = 0;
    for (int day = 0; size < TargetBytes; ++day) {
      b.Add(SurveySet(random, day));
      size += 4 * ReadingsPerSet + 2;
    }
    return THedPair{b.Header(), b.Data()};
  }();
  return pair;
}

double MemoryRatio(const vorn::TReadingFile& f) {
  double held = 0, readings = 0;
  for (int i = 0; i < f.SetCount(); ++i) {
    const auto& s = *f.SetAt(i);
    held += static_cast<double>(s.Depths.capacity() * 2 + s.Velocities.capacity() * 8 +
                                s.TipRecords.capacity() * sizeof(vorn::TipRecord) +
                                s.TimeStamps.capacity() * 8 + sizeof(vorn::TLogSet));
    readings += static_cast<double>(s.Depths.size() * 2 + s.Velocities.size() * 8 +
                                    s.TipRecords.size() * sizeof(vorn::TipRecord) +
                                    s.TimeStamps.size() * 8);
  }
  return readings > 0 ? held / readings : 0;
}

void BM_LogFlowMode3(benchmark::State& state) {
  const TBytes& bytes = LogFile();
  double ratio = 0;
  std::int64_t readings = 0;
  for (auto _ : state) {
    vorn::TLogFile f;
    f.Parse(bytes, "BENCH.LOG");
    readings = f.TotalReadings();
    ratio = MemoryRatio(f);
    benchmark::DoNotOptimize(f.SetAt(0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["readings"] = static_cast<double>(readings);
  state.counters["memory"] = ratio;
}
BENCHMARK(BM_LogFlowMode3)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HedPairMode3(benchmark::State& state) {
  const THedPair& pair = HedPair();
  double ratio = 0;
  std::int64_t readings = 0;
  for (auto _ : state) {
    vorn::THedFile f;
    f.Parse(pair.Header, pair.Data, "BENCH.HED", "BENCH.DAT");
    readings = f.TotalReadings();
    ratio = MemoryRatio(f);
    benchmark::DoNotOptimize(f.SetAt(0));
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * (pair.Header.size() + pair.Data.size())));
  state.counters["readings"] = static_cast<double>(readings);
  state.counters["memory"] = ratio;
}
BENCHMARK(BM_HedPairMode3)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
