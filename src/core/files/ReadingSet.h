#pragma once
// Reading sets: one uninterrupted logging run each (a start time, an interval or a list of
// time stamps, a logging mode and the arrays of readings the mode produces). Readings are
// held in base units exactly as the logger stored them: depths in mm, velocities in cm/s,
// flows in l/s, volumes in litres, rain as bucket tips per minute.
//
// An array that is "absent" is an empty vector; a present array holds Count elements
// (TimeStamps of a rain set: Count + 3).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/measure/DateTime.h"

namespace vorn {

class TReadingFile;
class TChannel;

// The number that stands for a missing reading, column value or formula result.
constexpr int MissingValue = 22659;

// Logging mode codes (the same numbers in every file format).
enum TLoggingMode : std::uint8_t {
  lmUnknown = 0,
  lmVelocityOnly = 1,
  lmDepthOnly = 2,
  lmDepthAndVelocity = 3,
  lmRainTips = 4,
  lmSpotInstant = 5,
  lmSpotAverage = 6,
  lmVelocityAndFlow = 7,
};

// Bucket tips counted in one minute; 12 bytes in memory and in .ads files (Time, Tips,
// two padding bytes).
struct TipRecord {
  double Time = 0;        // date-time of the minute in which the tips fell
  std::uint16_t Tips = 0; // number of tips in that minute
  std::uint16_t Pad = 0;  // ignored
};

class TReadingSet {
public:
  // A set owned by owner (not owned by the set; may be null for a loose set).
  explicit TReadingSet(TReadingFile* owner) : Owner(owner) {}
  virtual ~TReadingSet() = default;
  TReadingSet(const TReadingSet&) = delete;
  TReadingSet& operator=(const TReadingSet&) = delete;

  TReadingFile* Owner = nullptr;
  std::string LoggerId;
  std::vector<std::uint16_t> Depths; // mm
  std::vector<double> Velocities;    // cm/s
  std::vector<double> Flows;         // l/s, filled by ComputeFlows
  std::vector<double> Volumes;       // litres, cumulative, filled by ComputeFlows
  std::vector<TipRecord> TipRecords;
  std::vector<double> TimeStamps; // date-times
  TDateTime StartTime = 0, EndTime = 0;
  double Interval = 0; // days
  std::uint8_t Mode = 0;
  long double PipeDiameter = 0; // cm, mode 7 only (cm/s x cm2 x 0.001 = l/s)
  std::uint16_t TripLevel = 0;  // mm
  std::string SiteNumber;
  std::uint8_t HeaderFlags = 0;
  std::int32_t FCount = 0; // number of readings (rain: tip records)
  std::int32_t FirstGridRow = 0;

  // Element i of Depths; MissingValue when i is out of range or Depths is absent.
  virtual std::uint16_t Depth(std::int64_t i) const;
  // Stores into Depths[i] when i < Count and Depths is present; ignores any other index.
  virtual void SetDepth(std::int64_t i, std::uint16_t value);
  virtual double Velocity(std::int64_t i) const;
  virtual void SetVelocity(std::int64_t i, double value);
  virtual double Flow(std::int64_t i) const;
  virtual double Volume(std::int64_t i) const;
  // Date-time of reading i; 0 for an index past the end.
  virtual TDateTime Time(std::int64_t i) const = 0;
  // Bucket tips of reading i (flow sets: 999).
  virtual std::uint16_t Tips(std::int64_t i) const = 0;
  // Rain in mm of reading i (flow sets: 999.999).
  virtual long double RainDepth(std::int64_t i) const = 0;
  // Rain intensity in mm/hour of reading i (flow sets: 999.999).
  virtual long double RainIntensity(std::int64_t i) const = 0;
  virtual std::int32_t Count() const { return FCount; }
  virtual std::int32_t TipRecordCount() const { return 0; }
  virtual TDateTime Start() const { return StartTime; }
  virtual TDateTime End() const { return EndTime; }
  // Decode the set header at cursor (advanced past it); raise on bad input.
  virtual void ReadHeader(const std::uint8_t* base, std::size_t& cursor, std::size_t limit);
  // Decode the set's readings from cursor up to at most limit; cursor is advanced.
  virtual void ReadData(const std::uint8_t* base, std::size_t& cursor, std::size_t limit);

  // Allocates Flows and Volumes (Count each) when absent and fills them: flow i =
  // FlowOf(channel, Mode, PipeDiameter, velocity i, depth i), volume i = flow i x the
  // interval in seconds + volume i-1 (previous for i = 0). Returns the last volume, 0 for
  // an empty set.
  double ComputeFlows(const TChannel& channel, double previous);

  // Is this a rain set (TRainSet or a subclass)?
  virtual bool IsRain() const { return false; }
};

// Flow data: depths, velocities, flows.
class TFlowSet : public TReadingSet {
public:
  using TReadingSet::TReadingSet;
  // 0 past the end; TimeStamps[i] for spot modes 5 and 6 (0 when absent); otherwise
  // StartTime + i * Interval.
  TDateTime Time(std::int64_t i) const override;
  std::uint16_t Tips(std::int64_t) const override { return 999; }
  long double RainDepth(std::int64_t) const override { return 999.999L; }
  long double RainIntensity(std::int64_t) const override { return 999.999L; }
};

// Rain data: tip records. Start() and End() round outward to Interval (one hour unless
// the file's rain interval says otherwise).
class TRainSet : public TReadingSet {
public:
  explicit TRainSet(TReadingFile* owner) : TReadingSet(owner) { Interval = 1.0 / 24.0; }
  TDateTime Time(std::int64_t i) const override;
  std::uint16_t Tips(std::int64_t i) const override;
  long double RainDepth(std::int64_t i) const override;
  long double RainIntensity(std::int64_t i) const override;
  std::int32_t TipRecordCount() const override { return FCount; }
  TDateTime Start() const override;
  TDateTime End() const override;
  bool IsRain() const override { return true; }
};

// trunc(t / step), as the rain sets and files round their start and end. A quotient within
// a tenth of a millisecond of a whole number counts as that number, so that 10:00 made up
// of hours and minutes is not taken for 09:59:59.9999.
inline double StepsIn(TDateTime t, double step) {
  double q = t / step;
  const double r = std::rint(q); // rint: nearbyint saves and restores the FP environment
  if (std::fabs(q - r) * step < 1e-9) q = r;
  return std::trunc(q);
}

// StepsIn(t, step) clamped to 0..count: the reading a time falls on, from the set's start.
// The same results as StepsIn with whole-number arithmetic in place of rint and trunc, as
// statistics call this twice for each window of a sheet. A time before the start or not a
// number gives 0.
inline int ReadingIndexAt(double t, double step, int count) {
  const double q = t / step;
  if (!(q >= 0)) return 0;
  if (!(q < count + 1.0)) return count;
  const auto k = static_cast<std::int64_t>(q);
  const double frac = q - static_cast<double>(k); // exact: k <= q < 2k, or k = 0
  // The nearest whole number, halves to the even one as rint does, and the distance to it
  // (1 - frac is exact too for frac >= 0.5).
  const bool down = frac < 0.5 || (frac == 0.5 && (k & 1) == 0);
  const std::int64_t nearest = down ? k : k + 1;
  const double distance = down ? frac : 1 - frac;
  const std::int64_t x = distance * step < 1e-9 ? nearest : k;
  return x > count ? count : static_cast<int>(x);
}

} // namespace vorn
