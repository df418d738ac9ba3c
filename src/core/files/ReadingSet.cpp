#include "core/files/ReadingSet.h"

#include <cmath>

#include "core/files/ReadingFile.h"
#include "core/measure/Channel.h"

namespace vorn {

std::uint16_t TReadingSet::Depth(std::int64_t i) const {
  if (i < 0 || i >= FCount || static_cast<std::size_t>(i) >= Depths.size()) return MissingValue;
  return Depths[static_cast<std::size_t>(i)];
}

void TReadingSet::SetDepth(std::int64_t i, std::uint16_t value) {
  if (i < 0 || i >= FCount || static_cast<std::size_t>(i) >= Depths.size()) return;
  Depths[static_cast<std::size_t>(i)] = value;
}

double TReadingSet::Velocity(std::int64_t i) const {
  if (i < 0 || i >= FCount || static_cast<std::size_t>(i) >= Velocities.size()) return MissingValue;
  return Velocities[static_cast<std::size_t>(i)];
}

void TReadingSet::SetVelocity(std::int64_t i, double value) {
  if (i < 0 || i >= FCount || static_cast<std::size_t>(i) >= Velocities.size()) return;
  Velocities[static_cast<std::size_t>(i)] = value;
}

double TReadingSet::Flow(std::int64_t i) const {
  if (i < 0 || i >= FCount || static_cast<std::size_t>(i) >= Flows.size()) return MissingValue;
  return Flows[static_cast<std::size_t>(i)];
}

double TReadingSet::Volume(std::int64_t i) const {
  if (i < 0 || i >= FCount || static_cast<std::size_t>(i) >= Volumes.size()) return MissingValue;
  return Volumes[static_cast<std::size_t>(i)];
}

void TReadingSet::ReadHeader(const std::uint8_t*, std::size_t&, std::size_t) {}
void TReadingSet::ReadData(const std::uint8_t*, std::size_t&, std::size_t) {}

double TReadingSet::ComputeFlows(const TChannel& channel, double previous) {
  const auto n = static_cast<std::size_t>(FCount > 0 ? FCount : 0);
  if (Flows.empty() && Volumes.empty()) {
    Flows.assign(n, 0.0);
    Volumes.assign(n, 0.0);
  }
  if (n == 0) return 0;
  // Arrays made before a change of Count are never resized; only the readings they hold
  // are computed.
  const std::size_t m = std::min({n, Flows.size(), Volumes.size()});
  const double seconds = Interval * SecsPerDay;
  double volume = previous;
  for (std::size_t i = 0; i < m; ++i) {
    const double depth = i < Depths.size() ? Depths[i] : 0.0;
    const double velocity = i < Velocities.size() ? Velocities[i] : 0.0;
    const double flow = static_cast<double>(FlowOf(channel, Mode, PipeDiameter, velocity, depth));
    Flows[i] = flow;
    volume = flow * seconds + volume;
    Volumes[i] = volume;
  }
  return Volumes[m - 1];
}

TDateTime TFlowSet::Time(std::int64_t i) const {
  if (i < 0 || i >= FCount) return 0;
  if (Mode == lmSpotInstant || Mode == lmSpotAverage)
    return static_cast<std::size_t>(i) < TimeStamps.size() ? TimeStamps[static_cast<std::size_t>(i)]
                                                           : 0;
  return StartTime + static_cast<double>(i) * Interval;
}

TDateTime TRainSet::Time(std::int64_t i) const {
  if (i < 0 || i >= FCount || static_cast<std::size_t>(i) >= TimeStamps.size()) return 0;
  const double t = TimeStamps[static_cast<std::size_t>(i)];
  return t > 50000 ? 0 : t;
}

std::uint16_t TRainSet::Tips(std::int64_t i) const {
  if (i < 0 || i >= FCount || static_cast<std::size_t>(i) >= TipRecords.size()) return 0;
  return TipRecords[static_cast<std::size_t>(i)].Tips;
}

long double TRainSet::RainDepth(std::int64_t i) const {
  const long double bucket = Owner ? Owner->BucketSize : 0.2L;
  return static_cast<long double>(Tips(i)) * bucket;
}

long double TRainSet::RainIntensity(std::int64_t i) const {
  if (i == 0) return 0;
  return HourlyRate(RainDepth(i), Time(i - 1), Time(i));
}

TDateTime TRainSet::Start() const {
  if (Interval > 0) return StepsIn(StartTime, Interval) * Interval;
  return StartTime;
}

TDateTime TRainSet::End() const {
  if (Interval > 0) return (StepsIn(EndTime, Interval) + 1) * Interval;
  return EndTime;
}

} // namespace vorn
