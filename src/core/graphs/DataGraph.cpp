#include "core/graphs/DataGraph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/app/StringTable.h"
#include "core/files/ReadingFile.h"
#include "core/files/Statistics.h"
#include "core/graphs/FastGraph.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "core/platform/Format.h"

namespace vorn {

namespace {

constexpr double OneSecond = 1.0 / 86400;
constexpr double TwoMinutes = 2.0 / 1440;

std::int32_t CapacityOf(std::int64_t readings, int factor) {
  const std::int64_t c = readings * factor;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(c, 0, 200'000'000));
}

double Display(TUnitKind kind, long double value) {
  return static_cast<double>(CurrentUnits().ToDisplay(kind, value));
}

std::string FixedText(double t) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed, 5);
  return std::string(buf, r.ptr);
}

// One series of a flow file: each set's first reading starts a piece.
template <class F> void FillFlowSeries(TFastSeries& s, const TReadingFile& file, F value) {
  for (std::int32_t k = 0; k < file.SetCount(); ++k) {
    const TReadingSet* set = file.SetAt(k);
    if (!set || set->Count() <= 0) continue; // an empty set adds no points
    s.AddFirstPoint(set->Time(0), value(*set, 0));
    for (std::int32_t i = 1; i < set->Count(); ++i)
      s.AddPoint(0, set->Time(i), value(*set, i));
  }
}

} // namespace

std::string DepthSeriesName() {
  return Text("_LGDEPTH") + " (" + CurrentUnits().UnitLabel(ukLength) + ")";
}

// "_VDVEL" is a format taking the unit label; a text without a place for it gets the
// label in brackets, as the other series names have it.
std::string VelocitySeriesName() {
  const std::string f = Text("_VDVEL"), unit = CurrentUnits().UnitLabel(ukVelocity);
  if (f.find("%s") != std::string::npos) return Format(f, unit);
  return f + " (" + unit + ")";
}

std::string FlowSeriesName() {
  return Text("_VDFLOWRATE") + " (" + CurrentUnits().UnitLabel(ukFlow) + ")";
}

std::string RainIntensitySeriesName() {
  return Text("_LONGRAININTENSITY") + " (" + Text("_4MILLIMETRE") + "/" + Text("_CPHOUR") + ")";
}

bool ShowsDepth(const TReadingFile& file) { return file.Mode == 2 || file.Mode == 3; }
bool ShowsVelocity(const TReadingFile& file) {
  return file.Mode == 1 || file.Mode == 3 || file.Mode == 5 || file.Mode == 6 || file.Mode == 7;
}
bool ShowsFlow(const TReadingFile& file) {
  return file.Mode == 7 || (file.Mode == 3 && file.Channel().IsDefined());
}

bool BuildSeries(TFastGraph& graph, const TReadingFile& file, std::string* error) {
  graph.Clear();
  const std::int64_t total = file.TotalReadings();
  const int level = graph.CurrentLevel();

  if (file.Mode == 4) {
    auto& depth = graph.AddSeries(CapacityOf(total, 5), skNonNegative, clBlue, DepthSeriesName());
    auto& intensity =
        graph.AddSeries(CapacityOf(total, 5), skNonNegative, clRed, RainIntensitySeriesName());
    bool ok = true;
    for (std::int32_t k = 0; k < file.SetCount() && ok; ++k) {
      const TReadingSet* set = file.SetAt(k);
      if (!set) continue;
      double p = 0, d = 0, q = 0;
      // Only the first point a set adds to a series starts a piece, so that the rise from
      // the zero point before the first reading is drawn.
      bool depthFirst = true, intensityFirst = true;
      const auto addDepth = [&](double t, double v) {
        depth.AddPoint(depthFirst ? 1 : 0, t, v);
        depthFirst = false;
      };
      const auto addIntensity = [&](double t, double v) {
        intensity.AddPoint(intensityFirst ? 1 : 0, t, v);
        intensityFirst = false;
      };
      for (std::int32_t i = 0; i < set->Count(); ++i) {
        double t = 0;
        try {
          t = set->Time(i);
          const long double mm = set->RainDepth(i);
          const double r = Display(ukLength, mm);
          if (t >= 50000) {
            addDepth(p, r);
            continue;
          }
          if (p != 0 && t > p + TwoMinutes) {
            addDepth(p + OneSecond, 0);
            addIntensity(p + OneSecond, 0);
            d = 0;
          }
          if (d == 0) {
            addDepth(t - OneSecond, 0);
            addIntensity(t - OneSecond, 0);
          }
          addDepth(t, r);
          // Intensity in mm per hour, as its axis is labelled, whatever the length unit.
          const double rate = q != 0 && t != 0 ? static_cast<double>(HourlyRate(mm, q, t)) : 0.0;
          if (!std::isfinite(rate)) throw std::runtime_error("rate");
          addIntensity(t, rate);
          q = t;
          p = t;
          d = r;
        } catch (const std::exception&) {
          if (error) *error = Text("VG_ERR_RELOAD") + FixedText(t);
          ok = false;
          break;
        }
      }
    }
    depth.SetYMin(level, 0);
    depth.SetYMax(level, Display(ukLength, 5));
    intensity.SetYMin(level, 0);
    intensity.SetYMax(level, 200);
    return ok;
  }

  if (file.Mode == 2 || file.Mode == 3) {
    auto& s = graph.AddSeries(CapacityOf(total, 1), skTime, clBlue, DepthSeriesName());
    FillFlowSeries(s, file, [](const TReadingSet& set, std::int32_t i) {
      return Display(ukLength, set.Depth(i));
    });
    s.SetYMin(level, 0);
    s.SetYMax(level, Display(ukLength, 2000));
  }
  if (ShowsVelocity(file)) {
    const bool zeroFailed = file.Mode == 1 || file.Mode == 3 || file.Mode == 7;
    auto& s = graph.AddSeries(CapacityOf(total, 1), skTime, clRed, VelocitySeriesName());
    FillFlowSeries(s, file, [zeroFailed](const TReadingSet& set, std::int32_t i) {
      const double v = Display(ukVelocity, set.Velocity(i));
      return std::isfinite(v) || !zeroFailed || i == 0 ? v : 0.0;
    });
    s.SetYMin(level, 0);
    s.SetYMax(level, Display(ukVelocity, 200));
  }
  if (ShowsFlow(file)) {
    auto& s = graph.AddSeries(CapacityOf(total, 1), skTime, RGBColor(0, 128, 0), FlowSeriesName());
    FillFlowSeries(s, file, [](const TReadingSet& set, std::int32_t i) {
      return Display(ukFlow, set.Flow(i));
    });
    ReadingStats stats;
    Statistics(file, rkFlowRate, stats, file.End(), file.Start());
    double top = Display(ukFlow, stats.Max);
    if (!(top >= 1)) top = 1;
    s.SetYMin(level, 0);
    s.SetYMax(level, top);
  }
  return true;
}

TRangeLabels UpdateRangeLabels(const TFastGraph& graph, const TReadingFile& file) {
  TRangeLabels r;
  const double lo = graph.CurrentXMin(), hi = graph.CurrentXMax();
  r.Start = DateTimeText(lo);
  r.End = DateTimeText(hi);
  r.Span = DurationText(hi - lo);
  const TUnits& units = CurrentUnits();
  const auto figures = [&](int kind, TUnitKind unit) {
    ReadingStats s;
    Statistics(file, kind, s, hi, lo);
    return units.FormatValue(unit, s.Min) + " ( " + units.FormatValue(unit, s.Avg) + " ) " +
           units.FormatValue(unit, s.Max) + " " + units.UnitLabel(unit);
  };
  if (file.Mode == 2 || file.Mode == 3) r.Depths = figures(rkDepth, ukLength);
  if (file.Mode == 1 || file.Mode == 3 || file.Mode == 5 || file.Mode == 7)
    r.Velocities = figures(rkVelocity, ukVelocity);
  if (ShowsFlow(file)) r.Flows = figures(rkFlowRate, ukFlow);
  return r;
}

} // namespace vorn
