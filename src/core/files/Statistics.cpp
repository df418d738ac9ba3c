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

bool IsRainKind(int kind) { return kind == 4 || kind == 7 || kind == 8 || kind == 9; }

// Does the set hold the readings a kind is made from?
bool HoldsKind(const TReadingSet& set, int kind) {
  switch (kind) {
  case 0: return DepthsOf(set) != nullptr;
  case 1: return VelocitiesOf(set) != nullptr;
  case 2: return FlowsOf(set) != nullptr;
  case 4: case 7: case 8: case 9: return TipRecordsOf(set) != nullptr;
  default: return true; // kinds without values: they count as 0 over the set's time
  }
}

// The value of reading i for the time integral.
struct TIntegralValue {
  const TReadingSet& Set;
  int Kind;
  const std::uint16_t* Depths = DepthsOf(Set);
  const double* Velocities = VelocitiesOf(Set);
  const double* Flows = FlowsOf(Set);
  long double operator()(int i) const {
    switch (Kind) {
    case 0: return Depths[i];
    case 1: return Velocities[i];
    case 2: return Flows[i];
    case 4: return Set.Tips(i);
    case 7: case 8: return Set.RainDepth(i);
    case 9: return Set.RainIntensity(i);
    default: return 0;
    }
  }
};

// Index of the first segment i (from 0 to count - 2) whose end lies after lower,
// computed from the regular times and corrected so that it agrees exactly with testing
// every segment in turn.
int FirstSegment(int count, double start, double interval, double lower) {
  auto t1 = [&](int i) { return start + i * interval + interval; };
  const int lastSeg = count - 2;
  double guess = std::floor((lower - start) / interval) - 1;
  int i = !(guess > 0) ? 0 : guess > lastSeg ? lastSeg : static_cast<int>(guess);
  while (i > 0 && t1(i - 1) > lower) --i;
  while (i <= lastSeg && !(t1(i) > lower)) ++i;
  return i;
}

} // namespace

double Integral(const TReadingSet& set, int kind, long double& integral, TDateTime upper,
                TDateTime lower) {
  integral = 0;
  double duration = 0;
  if (lower == upper || lower > set.EndTime || upper < set.StartTime) return 0;
  if (!HoldsKind(set, kind)) return 0;
  const int count = set.Count();
  double interval = set.Interval;
  if (IsRainKind(kind) && interval == 0) interval = 1.0 / 24;
  const TIntegralValue y{set, kind};
  const double start = set.StartTime;
  if (count == 1) {
    if (lower <= start && start <= upper) {
      integral = y(0) * static_cast<long double>(interval);
      duration = interval;
    }
    return duration;
  }
  if (count < 2 || !(interval > 0) || !(upper > lower)) return 0;
  for (int i = FirstSegment(count, start, interval, lower); i <= count - 2; ++i) {
    const double t0 = start + i * interval;
    const double t1 = t0 + interval;
    if (!(t0 < upper)) break; // every later segment starts later still
    const double a = std::max(t0, lower);
    const double b = std::min(t1, upper);
    if (!(b > a)) continue;
    const long double y0 = y(i), y1 = y(i + 1);
    const double d = b - a;
    if (a == t0 && b == t1) {
      integral += (y0 + y1) / 2 * static_cast<long double>(interval);
    } else {
      const long double ya = y0 + (y1 - y0) * static_cast<long double>(a - t0) / interval;
      const long double yb = y0 + (y1 - y0) * static_cast<long double>(b - t0) / interval;
      integral += static_cast<long double>(d) * (ya + yb) / 2;
    }
    duration += d;
  }
  return duration;
}

double Statistics(const TReadingSet& set, int kind, ReadingStats& stats, TDateTime upper,
                  TDateTime lower) {
  stats = ReadingStats{};
  if (lower > set.EndTime || upper < set.StartTime) return 0;
  if (!HoldsKind(set, kind)) return 0;
  const int count = set.Count();
  int first = 0, last = 0;
  if (kind >= 0 && kind <= 2) {
    const double interval = set.Interval;
    if (!(interval > 0)) {
      // Sets without an interval (spot readings) have no positions to compute: take all.
      first = 0;
      last = count - 1;
    } else {
      auto index = [&](double t) {
        const double x = std::trunc((t - set.StartTime) / interval);
        return x < 0 ? 0 : x > count ? count : static_cast<int>(x);
      };
      first = lower >= set.StartTime ? index(lower) : 0;
      last = upper > set.EndTime ? count - 1 : std::min(index(upper), count - 1);
    }
  } else if (IsRainKind(kind)) {
    // Tip times do not decrease within a set: binary searches find the range.
    const TTipRecord* tips = TipRecordsOf(set);
    const TTipRecord* end = tips + count;
    const TTipRecord* upto =
        std::upper_bound(tips, end, upper, [](double t, const TTipRecord& r) { return t < r.Time; });
    last = static_cast<int>(upto - tips) - 1;
    const TTipRecord* from = std::upper_bound(
        tips, tips + std::max(last + 1, 0), lower, [](double t, const TTipRecord& r) { return t < r.Time; });
    first = std::max(static_cast<int>(from - tips) - 1, 0);
  }
  if (last < first || count == 0) return 0;

  std::optional<long double> lo, hi;
  long double total = 0, value = 0;
  const std::uint16_t* depths = DepthsOf(set);
  const double* velocities = VelocitiesOf(set);
  const double* flows = FlowsOf(set);
  for (int i = first; i <= last; ++i) {
    switch (kind) {
    case 0: value = depths[i]; break;
    case 1: value = velocities[i]; break;
    case 2: value = flows[i]; break;
    case 4: value = set.Tips(i); break;
    case 7: value = set.RainDepth(i); break;
    case 8: value = set.Tips(i) + (lo ? *lo : 0); break;
    default: break; // no value of its own: the previous one again
    }
    if (!lo || value < *lo) lo = value;
    if (!hi || value > *hi) hi = value;
    total += value;
  }
  stats.Min = lo.value_or(0);
  stats.Max = hi.value_or(0);
  stats.Total = total;
  long double integral = 0;
  const double w = Integral(set, kind, integral, upper, lower);
  if (w > 0) stats.Avg = integral / w;
  return w;
}

double Statistics(const TReadingFile& file, int kind, ReadingStats& stats, TDateTime upper,
                  TDateTime lower) {
  stats = ReadingStats{};
  const int sets = file.SetCount();
  if (sets == 0 || lower > file.EndTime || upper < file.StartTime) return 0;
  std::optional<long double> lo, hi;
  double duration = 0;
  if (file.Mode == 5) {
    long double total = 0;
    int n = 0;
    for (int s = 0; s < sets; ++s) {
      const TReadingSet& set = *file.SetAt(s);
      if (!(set.Start() <= upper && set.End() >= lower)) continue;
      if (VelocitiesOf(set) == nullptr) continue;
      for (int i = 0; i < set.Count(); ++i) {
        const double t = set.Time(i);
        if (t < lower || t > upper) continue;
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
    long double weighted = 0;
    for (int s = 0; s < sets; ++s) {
      ReadingStats one;
      const double w = Statistics(*file.SetAt(s), kind, one, upper, lower);
      if (!(w > 0)) continue;
      if (!lo || one.Min < *lo) lo = one.Min;
      if (!hi || one.Max > *hi) hi = one.Max;
      stats.Total += one.Total;
      duration += w;
      weighted += w * one.Avg;
    }
    if (duration > 0) stats.Avg = weighted / duration;
  }
  stats.Min = lo.value_or(0);
  stats.Max = hi.value_or(0);
  return duration;
}

void FillStatisticsGrid(const TReadingFile& file, TextGrid& grid, TDateTime upper,
                        TDateTime lower) {
  if (upper == 0) upper = file.EndTime;
  if (lower == 0) lower = file.StartTime;
  const TUnits& units = CurrentUnits();
  const bool rain = IsRainFile(file);
  if (grid.ColCount() < 7) grid.SetColCount(7);
  if (grid.RowCount() < 1) grid.SetRowCount(1);
  for (int c = 0; c < grid.ColCount(); ++c) grid.SetCell(c, 0, "");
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
    for (int c = 5; c < grid.ColCount(); ++c) grid.SetCell(c, row, "");
    ++row;
    return s;
  };
  auto line = [&](const std::string& text) {
    if (grid.RowCount() <= row) grid.SetRowCount(row + 1);
    for (int c = 0; c < grid.ColCount(); ++c) grid.SetCell(c, row, "");
    grid.SetCell(0, row, text);
    ++row;
  };
  if (rain) {
    put(Text("_4LONGTIPS"), 4, ukNone, Text("_MMPERHOUR"));
  } else {
    const int mode = file.Mode;
    if (mode == 2 || mode == 3) put(Text("_DEPTHS"), 0, ukLength, units.UnitLabel(ukLength));
    if (mode == 1 || mode == 3 || mode == 5 || mode == 7)
      put(Text("_VELOCITIES"), 1, ukVelocity, units.UnitLabel(ukVelocity));
    if (FileChannelDefined(file) || mode == 7) {
      const ReadingStats s = put(Text("_FLOWRATES"), 2, ukFlow, units.UnitLabel(ukFlow));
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
