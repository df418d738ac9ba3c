#include "core/sheets/Scatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/files/ReadingFile.h"
#include "core/platform/Locale.h"
#include "core/platform/TextGrid.h"
#include "core/sheets/Column.h"

namespace vorn {
namespace {

// The flow of reading i in l/s, through the file's channel, from the depth and velocity
// as the column corrects them.
long double FlowOfReading(const TReadingFile& file, const TReadingSet& set, std::int32_t i,
                          const TColumn& column) {
  return FlowOf(file.Channel(), file.Mode, set.PipeDiameter,
                column.CorrectedVelocity(set.Velocity(i)), column.CorrectedDepth(set.Depth(i)));
}

// A negative flow (from a negative velocity) has no logarithm.
bool Usable(long double q) { return std::isfinite(q) && q >= 0; }

long double Log10OrZero(long double v) { return v != 0 ? std::log10(v) : 0; }

// The band of a logarithm, cut toward zero; -1 when it lies outside 0..top. The top band
// holds the largest value exactly, whatever the rounding of the step.
int Band(long double value, long double minimum, long double maximum, long double step, int top) {
  if (value == maximum) return top;
  const long double b = std::trunc((value - minimum) / step);
  if (!(b >= 0 && b <= top)) return -1;
  return static_cast<int>(b);
}

void ClearScaleColumns(TextGrid& grid, int fromRow) {
  for (int r = std::max(fromRow, 0); r < grid.RowCount(); ++r)
    for (int c = 0; c < 3; ++c)
      grid.SetCell(c, r, "");
}

void ClearRows(TextGrid& grid, int fromRow) {
  for (int r = std::max(fromRow, 0); r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c)
      grid.SetCell(c, r, "");
}

} // namespace

std::string ScatterLabel(long double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                         std::chars_format::scientific, 6);
  double rounded = 0;
  std::from_chars(buf, r.ptr, rounded);
  std::string text;
  if (std::fabs(rounded) >= 1e7) {
    r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::general, 7);
    text.assign(buf, r.ptr);
    const auto e = text.find('e');
    if (e != std::string::npos) {
      std::string exponent = text.substr(e + 1);
      const bool negative = exponent[0] == '-';
      exponent.erase(0, exponent.find_first_not_of("+-0"));
      text = text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
    }
  } else {
    r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 2);
    text.assign(buf, r.ptr);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  }
  const char separator = CurrentLocale().DecimalSeparator;
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

void TScatterFunc::Compute(TextGrid& scaleGrid, TextGrid& resultsGrid, const TColumn& column,
                           TScatterReportGraph* reportGraph,
                           TScatterScreenGraph* screenGraph) const {
  const TReadingFile* file = column.Source;

  // Range pass: the depth extremes, and the flow range from the readings that set them.
  std::int32_t n = 0;
  long double dMin = std::numeric_limits<long double>::max(), dMax = -1;
  long double qMin = std::numeric_limits<long double>::max(), qMax = -1;
  for (std::int32_t s = 0; file && s < file->SetCount(); ++s) {
    const TReadingSet& set = *file->SetAt(s);
    for (std::int32_t i = 0; i < set.Count(); ++i) {
      const long double q = FlowOfReading(*file, set, i, column);
      if (!Usable(q)) continue;
      const long double d = set.Depth(i);
      if (d < dMin) {
        dMin = d;
        if (q < qMin) qMin = q;
      }
      if (d > dMax) {
        dMax = d;
        if (q > qMax) qMax = q;
      }
      ++n;
    }
  }

  const int ny = std::min(scaleGrid.RowCount() - 2, MaxScatterBand);
  const int nx = std::min(resultsGrid.ColCount() - 1, MaxScatterBand);
  long double sy = 0, sx = 0;
  if (n > 0) {
    dMin = Log10OrZero(dMin);
    dMax = Log10OrZero(dMax);
    qMin = Log10OrZero(qMin);
    qMax = Log10OrZero(qMax);
    if (ny > 0) sy = (dMax - dMin) / ny;
    if (nx > 0) sx = (qMax - qMin) / nx;
  }
  // Without readings or without a step no band can be formed: empty grids, empty graph.
  if (n == 0 || sy == 0 || sx == 0 || !std::isfinite(sy) || !std::isfinite(sx)) {
    ClearScaleColumns(scaleGrid, 1);
    ClearRows(resultsGrid, 0);
    if (screenGraph) {
      screenGraph->Clear();
    } else if (reportGraph) {
      reportGraph->SetScatter(0, 0, 0, 0, 0, 0, 0);
    }
    return;
  }

  // Labels: the value at the lower edge of each band.
  ClearScaleColumns(scaleGrid, ny + 2);
  for (int k = 0; k <= ny; ++k)
    scaleGrid.SetCell(0, k + 1, ScatterLabel(std::pow(10.0L, dMin + k * sy)));
  ClearRows(resultsGrid, 0);
  for (int k = 0; k <= nx; ++k)
    resultsGrid.SetCell(k, 0, ScatterLabel(std::pow(10.0L, qMin + k * sx)));
  const auto cols = static_cast<std::size_t>(nx) + 1;
  std::vector<std::int32_t> counts((static_cast<std::size_t>(ny) + 1) * cols, 0);
  // Per depth band: every reading of the band, whichever flow band it falls in; a flow
  // band outside the grid's columns is not shown but its readings count here.
  std::vector<std::int64_t> totals(static_cast<std::size_t>(ny) + 1, 0);
  std::vector<long double> sums(static_cast<std::size_t>(ny) + 1, 0);

  if (screenGraph) {
    screenGraph->Clear();
    screenGraph->AddScatterSeries(n, ScatterSeriesColour, ScatterSeriesName);
    TScatterParameters p;
    p.YDivisions = ny;
    p.YMin = dMin;
    p.YMax = dMax;
    p.YStep = sy;
    p.XDivisions = nx;
    p.XStep = sx;
    p.XMin = qMin;
    p.XMax = qMax;
    screenGraph->SetScatterParameters(p);
  } else if (reportGraph) {
    reportGraph->SetScatter(n, qMin, qMax, dMin, dMax, sx, sy);
  }

  // Point pass.
  std::int32_t k = 0;
  for (std::int32_t s = 0; s < file->SetCount(); ++s) {
    const TReadingSet& set = *file->SetAt(s);
    for (std::int32_t i = 0; i < set.Count(); ++i) {
      const long double q = FlowOfReading(*file, set, i, column);
      if (!Usable(q)) continue;
      const long double ly = Log10OrZero(set.Depth(i));
      const long double lx = Log10OrZero(q);
      if (screenGraph) {
        if (k == 0) {
          screenGraph->AddFirstPoint(static_cast<double>(lx), static_cast<double>(ly));
        } else {
          screenGraph->AddPoint(0, static_cast<double>(lx), static_cast<double>(ly));
        }
      } else if (reportGraph) {
        reportGraph->SetPoint(k, static_cast<double>(lx - qMin), static_cast<double>(ly - dMin));
      }
      ++k;
      const int r = Band(ly, dMin, dMax, sy, ny);
      if (r < 0) continue;
      const int c = Band(lx, qMin, qMax, sx, nx);
      if (c >= 0) ++counts[static_cast<std::size_t>(r) * cols + static_cast<std::size_t>(c)];
      ++totals[static_cast<std::size_t>(r)];
      sums[static_cast<std::size_t>(r)] += q;
    }
  }

  // Results.
  for (int r = 0; r <= ny; ++r) {
    for (int c = 0; c <= nx; ++c) {
      const std::int32_t count =
          counts[static_cast<std::size_t>(r) * cols + static_cast<std::size_t>(c)];
      if (count > 0) resultsGrid.SetCell(c, r + 1, std::to_string(count));
    }
    const std::int64_t total = totals[static_cast<std::size_t>(r)];
    scaleGrid.SetCell(2, r + 1, std::to_string(total));
    scaleGrid.SetCell(1, r + 1,
                      total > 0 ? ScatterLabel(sums[static_cast<std::size_t>(r)] /
                                               static_cast<long double>(total))
                                : std::string());
  }

  if (screenGraph) {
    screenGraph->Resize();
    screenGraph->SetXRange(static_cast<double>(qMin), static_cast<double>(qMax));
  }
}

namespace {
constinit TProgramWide<TScatterFunc> ScatterFuncSlot;
} // namespace

TScatterFunc& ScatterFunc() { return ScatterFuncSlot.Get(); }

TScatterFunc* SetScatterFunc(TScatterFunc* object) { return ScatterFuncSlot.Install(object); }

} // namespace vorn
