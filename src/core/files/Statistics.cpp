#include "core/files/Statistics.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/app/StringTable.h"
#include "core/files/SetArrays.h"
#include "core/measure/Units.h"
#include "core/platform/TextGrid.h"

namespace vorn {

namespace {

// Does the set hold the readings a kind is made from?
bool HoldsKind(const TReadingSet& set, int kind) {
  switch (kind) {
  case rkDepth:
    return DepthsOf(set) != nullptr;
  case rkVelocity:
    return VelocitiesOf(set) != nullptr;
  case rkFlowRate:
    return FlowsOf(set) != nullptr;
  case rkRainTips:
  case rkRainDepth:
  case rkRainTotal:
  case rkRainIntensity:
    return TipRecordsOf(set) != nullptr;
  default:
    return true; // kinds without values: they count as 0 over the set's time
  }
}

// Readers of one kind's values, so that the loops below are compiled per kind without a
// switch for every reading.
struct TDepthValues {
  const std::uint16_t* P;
  long double operator()(int i) const { return P[i]; }
};
struct TRealValues {
  const double* P;
  long double operator()(int i) const { return P[i]; }
};
struct TRainValues {
  const TReadingSet& Set;
  int Kind;
  long double operator()(int i) const {
    switch (Kind) {
    case rkRainTips:
      return Set.Tips(i);
    case rkRainDepth:
    case rkRainTotal:
      return Set.RainDepth(i);
    case rkRainIntensity:
      return Set.RainIntensity(i);
    default:
      return 0;
    }
  }
};

// Calls fn with the integral value reader of the kind.
template <typename Fn> auto WithValues(const TReadingSet& set, int kind, Fn&& fn) {
  switch (kind) {
  case rkDepth:
    return fn(TDepthValues{DepthsOf(set)});
  case rkVelocity:
    return fn(TRealValues{VelocitiesOf(set)});
  case rkFlowRate:
    return fn(TRealValues{FlowsOf(set)});
  default:
    return fn(TRainValues{set, kind});
  }
}

// Index of the first segment i (from 0 to count - 2) whose end lies after lower (to the
// millisecond), computed from the regular times and corrected so that it agrees exactly
// with testing every segment in turn. hint, when not negative, is a guess close to the
// answer.
int FirstSegment(int count, double start, double interval, double lower, std::int64_t lowerMs,
                 int hint) {
  auto endMs = [&](int i) { return TimeMs(start + i * interval + interval); };
  const int lastSeg = count - 2;
  const double guess = hint >= 0 ? hint - 1.0 : std::floor((lower - start) / interval) - 1;
  int i = !(guess > 0) ? 0 : guess > lastSeg ? lastSeg : static_cast<int>(guess);
  while (i > 0 && endMs(i - 1) > lowerMs)
    --i;
  while (i <= lastSeg && !(endMs(i) > lowerMs))
    ++i;
  return i;
}

// The segments that overlap [lower, upper], in the order of a loop over every pair.
// Segment ends are compared with the range to the millisecond: a segment that ends
// within a millisecond of lower adds nothing, one that reaches upper counts whole.
template <typename Y>
long double IntegralOf(const Y& y, int count, double start, double interval, double& duration,
                       double upper, double lower, int hint = -1) {
  // The integral goes back in a register and the duration through memory: an 80-bit
  // value stored and loaded again costs more than the loop over a window's readings.
  duration = 0;
  const std::int64_t lowerMs = TimeMs(lower), upperMs = TimeMs(upper);
  if (count == 1) {
    const std::int64_t startMs = TimeMs(start);
    if (!(lowerMs <= startMs && startMs <= upperMs)) return 0;
    duration = interval;
    return y(0) * static_cast<long double>(interval);
  }
  if (count < 2 || !(interval > 0) || !(upperMs > lowerMs)) return 0;
  long double integral = 0;
  double covered = 0;
  const int from = FirstSegment(count, start, interval, lower, lowerMs, hint);
  long double y1 = from <= count - 2 ? y(from) : 0;
  for (int i = from; i <= count - 2; ++i) {
    const long double y0 = y1; // the end of one segment starts the next
    y1 = y(i + 1);
    const double t0 = start + i * interval;
    const double t1 = t0 + interval;
    if (t0 >= lower && t1 <= upper && t1 > t0) {
      // A whole segment inside the range (most of them): the same sums as below.
      integral += (y0 + y1) / 2 * static_cast<long double>(interval);
      covered += interval; // as the integral counts it, exact
      continue;
    }
    const std::int64_t m0 = TimeMs(t0), m1 = TimeMs(t1);
    if (m0 >= upperMs) break; // every later segment starts later still
    if (m1 <= lowerMs) continue;
    if (m0 >= lowerMs && m1 <= upperMs) {
      integral += (y0 + y1) / 2 * static_cast<long double>(interval);
      covered += interval; // as the integral counts it, exact
      continue;
    }
    const double a = m0 < lowerMs ? lower : t0;
    const double b = m1 > upperMs ? upper : t1;
    if (!(b > a)) continue;
    const double d = b - a;
    const long double ya = y0 + (y1 - y0) * static_cast<long double>(a - t0) / interval;
    const long double yb = y0 + (y1 - y0) * static_cast<long double>(b - t0) / interval;
    integral += static_cast<long double>(d) * (ya + yb) / 2;
    covered += d;
  }
  duration = covered;
  return integral;
}

// The last of count readings at start + k x interval whose time is at or before t (to
// the millisecond); -1 when none is.
int ReadingAtOrBefore(double t, double start, double interval, int count) {
  const std::int64_t tMs = TimeMs(t);
  int k = std::min(ReadingIndexAt(t - start, interval, count), count - 1); // a close guess
  while (k >= 0 && TimeMs(start + k * interval) > tMs)
    --k;
  while (k + 1 < count && TimeMs(start + (k + 1) * interval) <= tMs)
    ++k;
  return k;
}

// Rain: the tip records whose own times lie in [lower, upper). A record holds the tips of
// the minute that starts at its time, so one on the boundary between two ranges counts
// in the later range only, and consecutive ranges share out the rain exactly.
struct TRainTally {
  int Kind = rkRainTips;
  bool Any = false;
  long double Min = 0, Max = 0, Tips = 0, Depth = 0;

  void Add(const TReadingSet& set, std::int64_t lowerMs, std::int64_t upperMs) {
    const TTipRecord* records = TipRecordsOf(set);
    if (!records) return;
    const TTipRecord* end = records + set.Count();
    auto firstFrom = [&](std::int64_t ms) {
      return static_cast<int>(
          std::partition_point(records, end,
                               [ms](const TTipRecord& r) { return TimeMs(r.Time) < ms; }) -
          records);
    };
    const int from = firstFrom(lowerMs), to = firstFrom(upperMs);
    for (int i = from; i < to; ++i) {
      const long double tips = set.Tips(i);
      const long double depth = set.RainDepth(i);
      Tips += tips;
      Depth += depth;
      const long double v = Kind == rkRainTips    ? tips
                            : Kind == rkRainDepth ? depth
                            : Kind == rkRainTotal ? Depth // the rain of the range so far
                                                  : set.RainIntensity(i);
      if (!Any || v < Min) Min = v;
      if (!Any || v > Max) Max = v;
      Any = true;
    }
  }
  // The figures of the range [lowerMs, upperMs): the extremes of the records' values; the
  // total and the average are the rain of the range: tips counted (rkRainTips), depth
  // fallen (rkRainDepth, rkRainTotal), depth over the range's hours (rkRainIntensity).
  void Finish(ReadingStats& stats, std::int64_t lowerMs, std::int64_t upperMs) const {
    const long double hours = static_cast<long double>(upperMs - lowerMs) / 3600000;
    stats.Min = Min;
    stats.Max = Max;
    stats.Total = Kind == rkRainTips ? Tips : Depth;
    stats.Avg = Kind == rkRainTips        ? Tips
                : Kind == rkRainIntensity ? (hours > 0 ? Depth / hours : 0)
                                          : Depth;
  }
};

// Does a range reach a set's span of time (to the millisecond)?
bool RangeMeets(std::int64_t lowerMs, std::int64_t upperMs, TDateTime start, TDateTime end) {
  return lowerMs <= TimeMs(end) && upperMs >= TimeMs(start);
}

double IntervalForKind(const TReadingSet& set, int kind) {
  // Rain sets without an interval count as hourly, without changing the set.
  return IsRainKind(kind) && set.Interval == 0 ? 1.0 / 24 : set.Interval;
}

} // namespace

double Integral(const TReadingSet& set, int kind, long double& integral, TDateTime upper,
                TDateTime lower) {
  integral = 0;
  const std::int64_t lowerMs = TimeMs(lower), upperMs = TimeMs(upper);
  if (lowerMs == upperMs || !RangeMeets(lowerMs, upperMs, set.StartTime, set.EndTime)) return 0;
  if (!HoldsKind(set, kind)) return 0;
  if (IsRainKind(kind)) {
    if (!(upperMs > lowerMs)) return 0;
    TRainTally tally{kind};
    tally.Add(set, lowerMs, upperMs);
    ReadingStats stats;
    tally.Finish(stats, lowerMs, upperMs);
    integral = stats.Avg * static_cast<long double>(upper - lower);
    return upper - lower;
  }
  const double interval = IntervalForKind(set, kind);
  double duration = 0;
  integral = WithValues(set, kind, [&](const auto& y) {
    return IntegralOf(y, set.Count(), set.StartTime, interval, duration, upper, lower);
  });
  return duration;
}

namespace {

// The figures of one set, returned by value so that the file's loop keeps them in
// registers.
struct TSetFigures {
  double Duration = 0;
  long double Min = 0, Avg = 0, Max = 0, Total = 0;
};

inline TSetFigures SetFigures(const TReadingSet& set, int kind, TDateTime upper, TDateTime lower) {
  const std::int64_t lowerMs = TimeMs(lower), upperMs = TimeMs(upper);
  if (!RangeMeets(lowerMs, upperMs, set.StartTime, set.EndTime)) return {};
  if (!HoldsKind(set, kind)) return {};
  if (IsRainKind(kind)) {
    if (!(upperMs > lowerMs)) return {};
    TRainTally tally{kind};
    tally.Add(set, lowerMs, upperMs);
    ReadingStats stats;
    tally.Finish(stats, lowerMs, upperMs);
    return TSetFigures{upper - lower, stats.Min, stats.Avg, stats.Max, stats.Total};
  }
  const int count = set.Count();
  int first = 0, last = 0;
  int hint = -1; // where the integral's first segment lies, when known
  if (kind == rkDepth || kind == rkVelocity || kind == rkFlowRate) {
    const double interval = set.Interval;
    if (!(interval > 0)) {
      // Sets without an interval (spot readings) have no positions to compute: take all.
      first = 0;
      last = count - 1;
    } else {
      // The range starts with the reading at or before lower.
      first = std::max(ReadingAtOrBefore(lower, set.StartTime, interval, count), 0);
      last = ReadingAtOrBefore(upper, set.StartTime, interval, count);
      hint = first;
    }
  }
  if (last < first || count == 0) return {};

  long double lo = 0, hi = 0, total = 0;
  // Depths and stored reals are exact as doubles: compare them there (cheaper than in
  // 80 bits) and sum in 80 bits.
  auto minMaxDouble = [&](const auto* p) {
    double l = p[first], h = p[first];
    for (int i = first; i <= last; ++i) {
      const double v = p[i];
      l = v < l ? v : l;
      h = v > h ? v : h;
      total += v;
    }
    lo = l;
    hi = h;
  };
  switch (kind) {
  case rkDepth:
    minMaxDouble(DepthsOf(set));
    break;
  case rkVelocity:
    minMaxDouble(VelocitiesOf(set));
    break;
  case rkFlowRate:
    minMaxDouble(FlowsOf(set));
    break;
  default:
    break; // no value of its own: 0 throughout
  }
  const double interval = IntervalForKind(set, kind);
  double w = 0;
  const long double integral = lower == upper ? 0 : WithValues(set, kind, [&](const auto& y) {
    return IntegralOf(y, count, set.StartTime, interval, w, upper, lower, hint);
  });
  // Built once here: each 80-bit field stored twice costs more than the sums.
  return TSetFigures{w, lo, w > 0 ? integral / w : 0, hi, total};
}

} // namespace

double Statistics(const TReadingSet& set, int kind, ReadingStats& stats, TDateTime upper,
                  TDateTime lower) {
  const TSetFigures r = SetFigures(set, kind, upper, lower);
  stats.Min = r.Min;
  stats.Avg = r.Avg;
  stats.Max = r.Max;
  stats.Total = r.Total;
  return r.Duration;
}

double Statistics(const TReadingFile& file, int kind, ReadingStats& stats, TDateTime upper,
                  TDateTime lower) {
  const int sets = file.SetCount();
  if (sets == 0 || !RangeMeets(TimeMs(lower), TimeMs(upper), file.StartTime, file.EndTime)) {
    stats = ReadingStats{};
    return 0;
  }
  std::optional<long double> lo, hi;
  double duration = 0;
  if (IsRainKind(kind) && file.Mode != 5) {
    // The rain of the range, summed over the sets that hold tip records and reach it.
    const std::int64_t lowerMs = TimeMs(lower), upperMs = TimeMs(upper);
    TRainTally tally{kind};
    bool met = false;
    for (int s = 0; s < sets && upperMs > lowerMs; ++s) {
      const TReadingSet& set = *file.SetAt(s);
      if (!TipRecordsOf(set) || !RangeMeets(lowerMs, upperMs, set.StartTime, set.EndTime)) continue;
      met = true;
      tally.Add(set, lowerMs, upperMs);
    }
    stats = ReadingStats{};
    if (!met) return 0;
    tally.Finish(stats, lowerMs, upperMs);
    return upper - lower;
  }
  if (file.Mode == 5) {
    stats = ReadingStats{};
    long double total = 0;
    int n = 0;
    for (int s = 0; s < sets; ++s) {
      const TReadingSet& set = *file.SetAt(s);
      if (!RangeMeets(TimeMs(lower), TimeMs(upper), set.Start(), set.End())) continue;
      if (VelocitiesOf(set) == nullptr) continue;
      const std::int64_t lowerMs = TimeMs(lower), upperMs = TimeMs(upper);
      for (int i = 0; i < set.Count(); ++i) {
        const std::int64_t t = TimeMs(set.Time(i));
        if (t < lowerMs || t > upperMs) continue;
        const long double v = set.Velocity(i);
        total += v;
        ++n;
        if (!lo || v < *lo) lo = v;
        if (!hi || v > *hi) hi = v;
      }
      stats.Total = total;
      stats.Avg = n ? total / n : 0;
      duration = 1;
    }
  } else {
    long double weighted = 0, total = 0, mn = 0, mx = 0;
    bool any = false;
    for (int s = 0; s < sets; ++s) {
      const TSetFigures one = SetFigures(*file.SetAt(s), kind, upper, lower);
      const double w = one.Duration;
      if (!(w > 0)) continue;
      if (!any || one.Min < mn) mn = one.Min;
      if (!any || one.Max > mx) mx = one.Max;
      any = true;
      total += one.Total;
      duration += w;
      weighted += w * one.Avg;
    }
    stats.Total = total;
    stats.Min = mn;
    stats.Max = mx;
    stats.Avg = duration > 0 ? weighted / duration : 0;
    return duration;
  }
  stats.Min = lo.value_or(0);
  stats.Max = hi.value_or(0);
  return duration;
}

TDateTime WholeFileEnd(const TReadingFile& file) {
  if (!IsRainFile(file)) return file.EndTime;
  return std::max(file.End(), file.EndTime + 1 / MinsPerDay);
}

void FillStatisticsGrid(const TReadingFile& file, TextGrid& grid, TDateTime upper,
                        TDateTime lower) {
  if (upper == 0) upper = WholeFileEnd(file);
  if (lower == 0) lower = file.StartTime;
  const TUnits& units = CurrentUnits();
  const bool rain = IsRainFile(file);
  if (grid.ColCount() < 7) grid.SetColCount(7);
  if (grid.RowCount() < 1) grid.SetRowCount(1);
  for (int c = 0; c < grid.ColCount(); ++c)
    grid.SetCell(c, 0, "");
  grid.SetCell(1, 0, Text("_MIN"));
  grid.SetCell(2, 0, Text("_MAX"));
  grid.SetCell(3, 0, Text("_AVG"));
  grid.SetCell(4, 0, Text("_UNITS"));
  grid.SetCell(5, 0, file.SiteId);
  grid.SetCell(6, 0, rain || !file.LoggerId.empty() ? file.LoggerId : file.AltLoggerId);
  int row = 1;
  auto put = [&](const std::string& label, int kind, TUnitKind unit, const std::string& unitText) {
    if (grid.RowCount() <= row) grid.SetRowCount(row + 1);
    ReadingStats s;
    Statistics(file, kind, s, upper, lower);
    grid.SetCell(0, row, label);
    grid.SetCell(1, row, units.FormatValue(unit, s.Min));
    grid.SetCell(2, row, units.FormatValue(unit, s.Max));
    grid.SetCell(3, row, units.FormatValue(unit, s.Avg));
    grid.SetCell(4, row, unitText);
    for (int c = 5; c < grid.ColCount(); ++c)
      grid.SetCell(c, row, "");
    ++row;
    return s;
  };
  auto line = [&](const std::string& text) {
    if (grid.RowCount() <= row) grid.SetRowCount(row + 1);
    for (int c = 0; c < grid.ColCount(); ++c)
      grid.SetCell(c, row, "");
    grid.SetCell(0, row, text);
    ++row;
  };
  if (rain) {
    put(Text("_4LONGTIPS"), rkRainTips, ukNone, Text("_MMPERHOUR"));
  } else {
    const int mode = file.Mode;
    if (mode == 2 || mode == 3) put(Text("_DEPTHS"), rkDepth, ukLength, units.UnitLabel(ukLength));
    if (mode == 1 || mode == 3 || mode == 5 || mode == 7)
      put(Text("_VELOCITIES"), rkVelocity, ukVelocity, units.UnitLabel(ukVelocity));
    if (FileChannelDefined(file) || mode == 7) {
      const ReadingStats s = put(Text("_FLOWRATES"), rkFlowRate, ukFlow, units.UnitLabel(ukFlow));
      const long double span = static_cast<long double>(upper) - lower;
      const long double volume = span * 86400 * s.Avg;
      // A range of no length has no daily mean: show 0 rather than dividing by 0.
      const long double daily = span != 0 ? volume / span : 0;
      const long double hourly = daily * (1.0L / 24);
      const std::string label = " " + units.UnitLabel(ukVolume);
      line(Text("FL_CUM_FLOW") + units.FormatValue(ukVolume, volume) + label);
      line(Text("FL_MEAN_DAILY") + units.FormatValue(ukVolume, daily) + label);
      line(Text("FL_MEAN_HOURLY") + units.FormatValue(ukVolume, hourly) + label);
    }
  }
  grid.SetRowCount(row);
}

} // namespace vorn
