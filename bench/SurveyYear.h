#pragma once
// The standard case of the benchmarks: one year of 2-minute depth and velocity readings
// (262,800 of each) with a daily cycle, flows through a 450 mm circular channel.
#include <cmath>
#include <memory>
#include <string>

#include "core/files/ReadingFile.h"
#include "core/measure/Channel.h"
#include "core/measure/DateTime.h"

namespace vorn::bench {

constexpr int YearReadings = 262800;
constexpr double YearInterval = 2.0 / 1440.0;

// Site "10" + n, logger "LG" + n; the daily cycle shifted by phase (days).
inline std::unique_ptr<TFlowFile> SurveyYearFile(int n, double phase) {
  auto f = std::make_unique<TFlowFile>();
  f->Mode = 3;
  f->SiteId = "10" + std::to_string(n);
  f->LoggerId = "LG" + std::to_string(n);
  TChannel pipe(csCircular, 0);
  pipe.SetDims(450, 0, 0);
  f->SetChannel(pipe);
  auto s = std::make_unique<TFlowSet>(f.get());
  s->Mode = 3;
  s->StartTime = EncodeDateTime(2024, 1, 1, 0, 0, 0);
  s->Interval = YearInterval;
  s->FCount = YearReadings;
  s->EndTime = s->StartTime + (YearReadings - 1) * YearInterval;
  s->Depths.resize(YearReadings);
  s->Velocities.resize(YearReadings);
  for (int i = 0; i < YearReadings; ++i) {
    const double day = std::fmod(i * YearInterval, 1.0);
    const double diurnal = 0.5 + 0.5 * std::sin(2 * M_PI * (day - 0.3 + phase));
    s->Depths[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>(80 + 120 * diurnal + (i % 7));
    s->Velocities[static_cast<std::size_t>(i)] = 25 + 40 * diurnal + (i % 5) * 0.25;
  }
  f->AddSet(std::move(s));
  f->UpdateSummary();
  f->ComputeFlows();
  return f;
}

} // namespace vorn::bench
