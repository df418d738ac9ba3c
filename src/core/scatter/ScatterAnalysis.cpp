#include "core/scatter/ScatterAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/StringTable.h"
#include "core/files/ReadingFile.h"
#include "core/files/ReadingSet.h"

namespace vorn {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool IsMissing(double v) { return !std::isfinite(v) || v == MissingValue; }

// The wetted state above the silt at every whole millimetre up to the crown, worked out
// once: logger depths are whole millimetres, and a year of readings asks for few depths
// many times.
class TWettedTable {
public:
  explicit TWettedTable(const TSectionGeometry& g) : G(g), Height(g.Height()) {
    const auto h = static_cast<std::size_t>(std::max(std::floor(Height), 0.0));
    Table.resize(h + 1);
    for (std::size_t d = 0; d <= h; ++d)
      Table[d] = g.Wetted(static_cast<double>(d));
  }
  // The state at depth, a depth above the crown counting as the crown.
  TWetted At(double depth) const {
    const double d = std::min(depth, Height);
    if (d >= 0 && d == std::floor(d) && d < static_cast<double>(Table.size()))
      return Table[static_cast<std::size_t>(d)];
    return G.Wetted(d);
  }

private:
  const TSectionGeometry& G;
  double Height;
  std::vector<TWetted> Table;
};

// The readings used by the fits, gathered by depth (to a tenth of a millimetre): the
// least-squares sums of a fit need only each depth's count and velocity sums, so a fit
// costs the number of depths, not of readings. Velocities in m/s.
struct TBucket {
  double Depth = 0;
  std::int64_t Count = 0;
  double Sum = 0, SumSq = 0;
};

struct TFitData {
  std::vector<TBucket> Buckets;       // in rising depth
  std::vector<std::int32_t> Used;     // indices of the readings used
  std::vector<std::int32_t> InBucket; // the bucket of each of them
  std::int64_t N = 0;
};

TFitData GatherFitData(std::span<const TScatterReading> readings,
                       const std::vector<TReadingStatus>& status) {
  TFitData f;
  const auto key = [](double d) { return static_cast<std::int64_t>(std::llround(d * 10)); };
  std::int64_t maxKey = -1;
  for (std::size_t i = 0; i < readings.size(); ++i)
    if (status[i] == TReadingStatus::Used) {
      f.Used.push_back(static_cast<std::int32_t>(i));
      maxKey = std::max(maxKey, key(readings[i].Depth));
    }
  f.N = static_cast<std::int64_t>(f.Used.size());
  if (maxKey < 0) return f;
  std::vector<std::int32_t> index(static_cast<std::size_t>(maxKey) + 1, -1);
  for (const auto i : f.Used)
    index[static_cast<std::size_t>(key(readings[static_cast<std::size_t>(i)].Depth))] = 0;
  for (std::size_t k = 0; k < index.size(); ++k)
    if (index[k] == 0) {
      index[k] = static_cast<std::int32_t>(f.Buckets.size());
      f.Buckets.push_back({static_cast<double>(k) / 10, 0, 0, 0});
    }
  f.InBucket.reserve(f.Used.size());
  for (const auto i : f.Used) {
    const auto& r = readings[static_cast<std::size_t>(i)];
    const auto b = index[static_cast<std::size_t>(key(r.Depth))];
    f.InBucket.push_back(b);
    auto& bucket = f.Buckets[static_cast<std::size_t>(b)];
    const double v = r.Velocity / 100;
    ++bucket.Count;
    bucket.Sum += v;
    bucket.SumSq += v * v;
  }
  return f;
}

// The depth below which the given share of the readings used lie.
double DepthQuantile(const TFitData& f, double share) {
  const auto target = static_cast<std::int64_t>(std::ceil(share * static_cast<double>(f.N)));
  std::int64_t seen = 0;
  for (const auto& b : f.Buckets) {
    seen += b.Count;
    if (seen >= std::max<std::int64_t>(target, 1)) return b.Depth;
  }
  return f.Buckets.empty() ? 0 : f.Buckets.back().Depth;
}

// C of V = C x by least squares through the origin, x per bucket (not a number: the
// bucket takes no part): through every reading, or through the mean x and mean velocity
// of each of bins depth bins of equal height.
double FitThroughOrigin(const TFitData& f, const std::vector<double>& x, int bins) {
  double num = 0, den = 0;
  if (bins <= 0) {
    for (std::size_t k = 0; k < f.Buckets.size(); ++k) {
      if (!std::isfinite(x[k])) continue;
      num += x[k] * f.Buckets[k].Sum;
      den += static_cast<double>(f.Buckets[k].Count) * x[k] * x[k];
    }
  } else {
    const double lo = f.Buckets.front().Depth, hi = f.Buckets.back().Depth;
    std::vector<double> n(static_cast<std::size_t>(bins)), sx(n.size()), sv(n.size());
    for (std::size_t k = 0; k < f.Buckets.size(); ++k) {
      if (!std::isfinite(x[k])) continue;
      const auto& b = f.Buckets[k];
      const int at =
          hi > lo ? std::min(bins - 1, static_cast<int>((b.Depth - lo) / (hi - lo) * bins)) : 0;
      const auto u = static_cast<std::size_t>(at);
      n[u] += static_cast<double>(b.Count);
      sx[u] += static_cast<double>(b.Count) * x[k];
      sv[u] += b.Sum;
    }
    for (std::size_t u = 0; u < n.size(); ++u) {
      if (n[u] == 0) continue;
      const double mx = sx[u] / n[u], mv = sv[u] / n[u];
      num += mx * mv;
      den += mx * mx;
    }
  }
  return den > 0 ? num / den : NaN;
}

struct TFitMetrics {
  double Rms = NaN, R2 = NaN, Within10 = NaN;
  std::int64_t Used = 0;
};

// The errors of predicted velocities (m/s per bucket; not a number: left out) over the
// readings used.
TFitMetrics Measure(const TFitData& f, const std::vector<double>& predicted,
                    std::span<const TScatterReading> readings, bool within = true) {
  TFitMetrics m;
  double ssRes = 0, sum = 0, sumSq = 0;
  for (std::size_t k = 0; k < f.Buckets.size(); ++k) {
    const double p = predicted[k];
    if (!std::isfinite(p)) continue;
    const auto& b = f.Buckets[k];
    const auto n = static_cast<double>(b.Count);
    ssRes += b.SumSq - 2 * p * b.Sum + n * p * p;
    sum += b.Sum;
    sumSq += b.SumSq;
    m.Used += b.Count;
  }
  if (m.Used == 0) return m;
  const auto n = static_cast<double>(m.Used);
  ssRes = std::max(ssRes, 0.0);
  m.Rms = std::sqrt(ssRes / n) * 100;
  const double ssTot = sumSq - sum * sum / n;
  m.R2 = ssTot > 0 ? 1 - ssRes / ssTot : NaN;
  if (within) {
    std::int64_t close = 0;
    for (std::size_t j = 0; j < f.Used.size(); ++j) {
      const double p = predicted[static_cast<std::size_t>(f.InBucket[j])];
      if (!std::isfinite(p)) continue;
      const double v = readings[static_cast<std::size_t>(f.Used[j])].Velocity / 100;
      if (std::fabs(v - p) <= 0.1 * std::fabs(p)) ++close;
    }
    m.Within10 = static_cast<double>(close) / n;
  }
  return m;
}

// R^(2/3) (R in m) of each bucket's depth in a section; not a number where nothing is wet.
std::vector<double> RadiusPower(const TFitData& f, const TSectionGeometry& section) {
  std::vector<double> x(f.Buckets.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    const TWetted w = section.Wetted(f.Buckets[k].Depth);
    const double r = w.HydraulicRadius() / 1000;
    x[k] = w.Area > 0 && r > 0 ? std::cbrt(r * r) : NaN;
  }
  return x;
}

std::vector<double> Predict(const TCurveSpec& spec, const TFitData& f,
                            const TSectionGeometry& section) {
  std::vector<double> p(f.Buckets.size());
  for (std::size_t k = 0; k < p.size(); ++k)
    p[k] = CurveVelocity(spec, section, f.Buckets[k].Depth) / 100;
  return p;
}

struct TOffsetFit {
  double Offset = 0, C = NaN, Rms = NaN;
};

// Stevens-Schutzbach: for an offset o above the silt, C through the origin over the
// section above silt + o (readings at or below it take no part); o minimises the RMS
// error. o runs from 0 to the depth of the lowest 5 % of the readings: a scan of 40 steps,
// then a golden-section search around the best step.
TOffsetFit FitOffset(const TFitData& f, const TSectionGeometry& section, int bins,
                     std::span<const TScatterReading> readings) {
  const auto evaluate = [&](double o) {
    const TSectionGeometry shifted = section.WithSilt(section.Silt() + o);
    const auto x = RadiusPower(f, shifted);
    TOffsetFit r{o, FitThroughOrigin(f, x, bins), NaN};
    if (!std::isfinite(r.C)) return r;
    std::vector<double> p(x.size());
    for (std::size_t k = 0; k < x.size(); ++k)
      p[k] = r.C * x[k];
    r.Rms = Measure(f, p, readings, false).Rms;
    return r;
  };
  const auto better = [](const TOffsetFit& a, const TOffsetFit& b) {
    return std::isfinite(a.Rms) && (!std::isfinite(b.Rms) || a.Rms < b.Rms);
  };
  const double top = DepthQuantile(f, 0.05) - section.Silt();
  TOffsetFit best = evaluate(0);
  if (!(top > 0)) return best;
  constexpr int Steps = 40;
  const double step = top / Steps;
  int bestStep = 0;
  for (int i = 1; i <= Steps; ++i) {
    const TOffsetFit r = evaluate(step * i);
    if (better(r, best)) {
      best = r;
      bestStep = i;
    }
  }
  double a = std::max(0.0, step * (bestStep - 1)), b = std::min(top, step * (bestStep + 1));
  const double phi = (std::sqrt(5.0) - 1) / 2;
  double c = b - phi * (b - a), d = a + phi * (b - a);
  TOffsetFit fc = evaluate(c), fd = evaluate(d);
  while (b - a > 0.05) {
    if (better(fc, fd)) {
      b = d;
      d = c;
      fd = fc;
      c = b - phi * (b - a);
      fc = evaluate(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + phi * (b - a);
      fd = evaluate(d);
    }
  }
  for (const auto& r : {fc, fd})
    if (better(r, best)) best = r;
  return best;
}

double Median(std::vector<float>::iterator first, std::vector<float>::iterator last) {
  const auto n = last - first;
  if (n <= 0) return NaN;
  const auto mid = first + n / 2;
  std::nth_element(first, mid, last);
  double m = *mid;
  if (n % 2 == 0) m = (m + *std::max_element(first, mid)) / 2;
  return m;
}

// The rising part of a velocity model: depths and velocities from its lowest wet depth up
// to its first maximum, velocities strictly rising.
void RisingPart(const TCurveSpec& spec, const TSectionGeometry& section,
                std::vector<double>& depths, std::vector<double>& velocities) {
  const double start = section.Silt(), end = section.Height();
  const double step = std::max(0.25, (end - start) / 8000);
  for (double d = start + step; d <= end; d += step) {
    const double v = CurveVelocity(spec, section, d);
    if (!std::isfinite(v)) continue;
    if (!velocities.empty() && v <= velocities.back()) break;
    depths.push_back(d);
    velocities.push_back(v);
  }
}

void DailyOffsets(const TCurveSpec& spec, const TSectionGeometry& section, const TFitData& f,
                  std::span<const TScatterReading> readings, TScatterDiagnostics& diag) {
  std::vector<double> depths, velocities;
  RisingPart(spec, section, depths, velocities);
  if (velocities.size() < 2) return;
  std::vector<std::pair<double, float>> offsets; // day, offset
  offsets.reserve(f.Used.size());
  for (const auto i : f.Used) {
    const auto& r = readings[static_cast<std::size_t>(i)];
    if (r.Velocity < velocities.front() || r.Velocity > velocities.back()) continue;
    const auto at = std::upper_bound(velocities.begin(), velocities.end(), r.Velocity);
    double curveDepth = depths.back();
    if (at != velocities.end()) {
      const auto k = static_cast<std::size_t>(at - velocities.begin());
      const double t = (r.Velocity - velocities[k - 1]) / (velocities[k] - velocities[k - 1]);
      curveDepth = depths[k - 1] + t * (depths[k] - depths[k - 1]);
    }
    offsets.emplace_back(std::floor(r.Time), static_cast<float>(r.Depth - curveDepth));
  }
  const auto byDay = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(offsets.begin(), offsets.end(), byDay))
    std::stable_sort(offsets.begin(), offsets.end(), byDay);
  std::vector<float> values;
  for (std::size_t i = 0; i < offsets.size();) {
    std::size_t j = i;
    values.clear();
    while (j < offsets.size() && offsets[j].first == offsets[i].first)
      values.push_back(offsets[j++].second);
    if (values.size() >= static_cast<std::size_t>(MinDayReadings))
      diag.Days.push_back({offsets[i].first, Median(values.begin(), values.end()),
                           static_cast<std::int32_t>(values.size())});
    i = j;
  }
  if (diag.Days.empty()) return;
  std::vector<float> medians;
  for (const auto& d : diag.Days)
    medians.push_back(static_cast<float>(d.Offset));
  diag.OffsetMedian = Median(medians.begin(), medians.end());
  const double limit = diag.OffsetLimit;
  if (diag.Days.size() >= 2) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    const double x0 = diag.Days.front().Day;
    for (const auto& d : diag.Days) {
      const double x = d.Day - x0, y = d.Offset;
      sx += x;
      sy += y;
      sxx += x * x;
      sxy += x * y;
      syy += y * y;
    }
    const auto n = static_cast<double>(diag.Days.size());
    const double vx = sxx - sx * sx / n, vy = syy - sy * sy / n, cxy = sxy - sx * sy / n;
    if (vx > 0) {
      diag.DriftPerDay = cxy / vx;
      diag.DriftChange = diag.DriftPerDay * (diag.Days.back().Day - x0);
      diag.DriftR2 = vy > 0 ? cxy * cxy / (vx * vy) : 0;
    }
  }
  diag.Drift = diag.Days.size() >= 3 && std::fabs(diag.DriftChange) >= limit && diag.DriftR2 >= 0.5;
  std::size_t raised = 0;
  for (const auto& d : diag.Days)
    raised += d.Offset >= limit / 2;
  diag.Silt = !diag.Drift && diag.OffsetMedian >= limit &&
              static_cast<double>(raised) >= 0.8 * static_cast<double>(diag.Days.size());
}

std::uint8_t DayType(TDateTime t) {
  // Day 0, 30 December 1899, was a Saturday.
  const auto day = static_cast<std::int64_t>(std::floor(t));
  const auto k = ((day % 7) + 7) % 7;
  return k == 0 ? 1 : k == 1 ? 2 : 0;
}

std::uint8_t RainClass(std::span<const TDateTime> tips, TDateTime t) {
  // The last tip at or before t.
  const auto after = std::upper_bound(tips.begin(), tips.end(), t);
  if (after == tips.begin()) return 0;
  const double since = t - *(after - 1);
  if (since <= 1.0 / 24) return 1;
  if (since <= 12.0 / 24) return 2;
  return 0;
}

} // namespace

std::vector<TScatterReading> ScatterReadingsOf(const TReadingFile& file) {
  std::vector<TScatterReading> out;
  out.reserve(static_cast<std::size_t>(file.TotalReadings()));
  for (std::int32_t s = 0; s < file.SetCount(); ++s) {
    const TReadingSet* set = file.SetAt(s);
    if (!set || set->IsRain() || set->Mode != lmDepthAndVelocity) continue;
    const std::int32_t n = set->Count();
    if (set->Depths.size() < static_cast<std::size_t>(n) ||
        set->Velocities.size() < static_cast<std::size_t>(n))
      continue;
    for (std::int32_t i = 0; i < n; ++i) {
      const TDateTime t = set->Time(i);
      double minutes = set->Interval * MinsPerDay;
      if (!(minutes > 0)) minutes = i + 1 < n ? (set->Time(i + 1) - t) * MinsPerDay : 0;
      out.push_back({t, static_cast<double>(set->Depths[static_cast<std::size_t>(i)]),
                     set->Velocities[static_cast<std::size_t>(i)],
                     static_cast<float>(std::max(minutes, 0.0))});
    }
  }
  return out;
}

std::vector<TDateTime> RainTipTimes(const TReadingFile& rain) {
  std::vector<TDateTime> tips;
  for (std::int32_t s = 0; s < rain.SetCount(); ++s) {
    const TReadingSet* set = rain.SetAt(s);
    if (!set || !set->IsRain()) continue;
    for (const auto& rec : set->TipRecords)
      tips.insert(tips.end(), rec.Tips, rec.Time);
  }
  std::sort(tips.begin(), tips.end());
  return tips;
}

TScatterResult AnalyseScatter(std::span<const TScatterReading> readings, const TChannel& channel,
                              const TScatterOptions& options, std::span<const TDateTime> rainTips,
                              TProgress& progress) {
  TScatterResult res;
  res.Section = options.Silt ? TSectionGeometry(channel, *options.Silt) : TSectionGeometry(channel);
  const TSectionGeometry& section = res.Section;
  const std::size_t n = readings.size();
  res.Status.assign(n, TReadingStatus::Missing);
  res.Colour.assign(n, 0);
  res.ColourMode = options.Colour;
  res.Flow.assign(n, 0);
  if (!section.IsDefined()) {
    res.Problem = Text("UI_SCATTER_NO_SECTION");
    res.Counts[static_cast<std::size_t>(TReadingStatus::Missing)] = static_cast<std::int64_t>(n);
    return res;
  }
  const double height = section.Height(), silt = section.Silt();
  const TWettedTable wetted(section);
  TScatterDiagnostics& diag = res.Diagnostics;
  diag.OffsetLimit = std::max(10.0, 0.02 * height);

  // Status, flow and colour of every reading.
  TProgressTicker ticker(progress, Text("UI_SCATTER_PROGRESS"), static_cast<std::int64_t>(n));
  bool first = true;
  for (std::size_t i = 0; i < n; ++i) {
    if ((i & 0xFFFF) == 0) ticker.Step(static_cast<std::int64_t>(i));
    const auto& r = readings[i];
    if (IsMissing(r.Depth) || IsMissing(r.Velocity) || !std::isfinite(r.Time)) continue;
    if (first || r.Time < res.Start) res.Start = r.Time;
    if (first || r.Time > res.End) res.End = r.Time;
    first = false;
    const float flow = static_cast<float>(r.Velocity * wetted.At(r.Depth).Area * 1e-5);
    res.Flow[i] = flow;
    bool excluded = !options.Include.empty() &&
                    std::none_of(options.Include.begin(), options.Include.end(),
                                 [&](const TTimeRange& p) { return p.Contains(r.Time); });
    excluded = excluded || std::any_of(options.Exclude.begin(), options.Exclude.end(),
                                       [&](const TTimeRange& p) { return p.Contains(r.Time); });
    for (const auto& rect : options.Rectangles) {
      const double x = ViewX(rect.View, r, flow);
      if (r.Depth >= rect.DepthLo && r.Depth <= rect.DepthHi && x >= rect.XLo && x <= rect.XHi &&
          (!(rect.To > rect.From) || (r.Time >= rect.From && r.Time <= rect.To)))
        excluded = !rect.Include;
    }
    TReadingStatus s = TReadingStatus::Used;
    if (excluded)
      s = TReadingStatus::Excluded;
    else if ((options.DepthMin && r.Depth < *options.DepthMin) ||
             (options.DepthMax && r.Depth > *options.DepthMax) ||
             (options.VelocityMin && r.Velocity < *options.VelocityMin) ||
             (options.VelocityMax && r.Velocity > *options.VelocityMax))
      s = TReadingStatus::OutsideLimits;
    else if (r.Depth >= height)
      s = TReadingStatus::Surcharged;
    else if (r.Depth <= silt)
      s = TReadingStatus::Silted;
    else if (r.Velocity <= 0)
      s = TReadingStatus::NoVelocity;
    res.Status[i] = s;
    if (s != TReadingStatus::Excluded && s != TReadingStatus::OutsideLimits) {
      if (r.Depth >= height) {
        ++diag.SurchargedReadings;
        diag.SurchargedMinutes += r.Minutes;
      }
      if (r.Velocity > 0 && flow > diag.PeakFlow) {
        diag.PeakFlow = flow;
        diag.PeakTime = r.Time;
      }
    }
  }
  for (const auto s : res.Status)
    ++res.Counts[static_cast<std::size_t>(s)];
  const std::int64_t plotted = static_cast<std::int64_t>(n) - res.Count(TReadingStatus::Missing);

  for (std::size_t i = 0; i < n; ++i) {
    if (res.Status[i] == TReadingStatus::Missing) continue;
    const TDateTime t = readings[i].Time;
    switch (options.Colour) {
    case TColourMode::Time:
      if (res.End > res.Start)
        res.Colour[i] = static_cast<std::uint8_t>(std::min<double>(
            TimeColourClasses - 1,
            std::floor((t - res.Start) / (res.End - res.Start) * TimeColourClasses)));
      break;
    case TColourMode::DayType:
      res.Colour[i] = DayType(t);
      break;
    case TColourMode::Rain:
      res.Colour[i] = RainClass(rainTips, t);
      break;
    case TColourMode::None:
      break;
    }
  }

  // The curves.
  const TFitData fit = GatherFitData(readings, res.Status);
  for (const TCurveKind kind : options.Fits) {
    if (kind >= TCurveKind::IsoFroude) continue;
    TCurveResult c;
    c.Spec.Kind = kind;
    c.Spec.N = options.N > 0 ? options.N : DefaultManningN;
    c.Spec.Camp = options.Camp;
    c.Spec.Slope = options.Slope;
    c.Spec.Ks = options.Ks > 0 ? options.Ks : DefaultKs;
    c.Spec.Viscosity = options.Viscosity;
    c.ImpliedN = c.ImpliedSlope = c.Rms = c.R2 = c.Within10 = NaN;
    std::vector<double> predicted;
    if (kind == TCurveKind::Manning || kind == TCurveKind::ColebrookWhite) {
      if (!(options.Slope > 0)) {
        c.Problem = Text("UI_SCATTER_NO_SLOPE");
      } else {
        if (kind == TCurveKind::Manning) c.Spec.C = std::sqrt(options.Slope) / c.Spec.N;
        predicted = Predict(c.Spec, fit, section);
      }
    } else if (fit.N == 0) {
      c.Problem = Text("UI_SCATTER_NO_READINGS");
    } else {
      if (kind == TCurveKind::LanfearColl) {
        c.Spec.C = FitThroughOrigin(fit, RadiusPower(fit, section), options.DepthBins);
      } else {
        const TOffsetFit o = FitOffset(fit, section, options.DepthBins, readings);
        c.Spec.C = o.C;
        c.Spec.Offset = o.Offset;
      }
      if (!std::isfinite(c.Spec.C)) {
        c.Problem = Text("UI_SCATTER_NO_READINGS");
      } else {
        predicted = Predict(c.Spec, fit, section);
        if (options.Slope > 0) c.ImpliedN = std::sqrt(options.Slope) / c.Spec.C;
        if (options.N > 0) c.ImpliedSlope = std::pow(c.Spec.C * options.N, 2);
      }
    }
    if (c.Valid()) {
      const TFitMetrics m = Measure(fit, predicted, readings);
      c.Rms = m.Rms;
      c.R2 = m.R2;
      c.Within10 = m.Within10;
      c.Used = m.Used;
      c.Excluded = plotted - m.Used;
      c.Capacity = FullBoreFlow(c.Spec, section);
      c.Points = SampleCurve(c.Spec, section);
    }
    res.Curves.push_back(std::move(c));
  }
  const auto guideLines = [&](TCurveKind kind, const std::vector<double>& values,
                              double TCurveSpec::*value) {
    for (const double v : values) {
      TCurveResult c;
      c.Spec.Kind = kind;
      c.Spec.*value = v;
      c.Points = SampleCurve(c.Spec, section);
      res.Curves.push_back(std::move(c));
    }
  };
  guideLines(TCurveKind::IsoFroude, options.Froude, &TCurveSpec::Froude);
  guideLines(TCurveKind::IsoQ, options.IsoQ, &TCurveSpec::Flow);

  // The diagnostics against the reference curve (the first valid model when the one asked
  // could not be drawn).
  const auto models =
      static_cast<int>(std::count_if(options.Fits.begin(), options.Fits.end(),
                                     [](TCurveKind k) { return k < TCurveKind::IsoFroude; }));
  int ref = options.Reference >= 0 && options.Reference < models &&
                    res.Curves[static_cast<std::size_t>(options.Reference)].Valid()
                ? options.Reference
                : -1;
  for (int k = 0; ref < 0 && k < models; ++k)
    if (res.Curves[static_cast<std::size_t>(k)].Valid()) ref = k;
  diag.Reference = ref;
  diag.Rms = diag.Within10 = diag.Capacity = diag.OffsetMedian = NaN;
  if (ref >= 0) {
    const TCurveResult& c = res.Curves[static_cast<std::size_t>(ref)];
    diag.Rms = c.Rms;
    diag.Within10 = c.Within10;
    diag.Capacity = c.Capacity;
    DailyOffsets(c.Spec, section, fit, readings, diag);
  }
  std::int64_t froudeIn = 0;
  for (const auto i : fit.Used) {
    const auto& r = readings[static_cast<std::size_t>(i)];
    const TWetted w = wetted.At(r.Depth);
    if (!(w.TopWidth > 0) || !(w.Area > 0)) continue;
    const double fr = (r.Velocity / 100) / std::sqrt(Gravity * w.HydraulicDepth() / 1000);
    ++diag.FroudeCount;
    froudeIn += fr >= 0.7 && fr <= 1.5;
  }
  diag.FroudeShare = diag.FroudeCount
                         ? static_cast<double>(froudeIn) / static_cast<double>(diag.FroudeCount)
                         : NaN;
  ticker.Finish();
  return res;
}

} // namespace vorn
