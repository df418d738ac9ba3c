#include "core/scatter/ScatterCurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/app/StringTable.h"
#include "core/measure/Units.h"
#include "core/platform/Format.h"
#include "core/platform/Locale.h"
#include "core/scatter/Hydraulics.h"

namespace vorn {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Velocity (m/s) of a velocity model at hydraulic radius r (m) and fill d/H.
double ModelVelocity(const TCurveSpec& c, double r, double fill) {
  switch (c.Kind) {
  case TCurveKind::Manning:
    return ManningVelocity(r, c.Camp ? c.N * CampRoughnessRatio(fill) : c.N, c.Slope);
  case TCurveKind::ColebrookWhite:
    return ColebrookWhiteVelocity(r, c.Ks / 1000, c.Slope, c.Viscosity);
  case TCurveKind::LanfearColl:
  case TCurveKind::StevensSchutzbach:
    return r > 0 ? c.C * std::cbrt(r * r) : 0;
  default:
    return NaN;
  }
}

// The section a curve sees: Stevens-Schutzbach's offset lies on top of the silt.
TSectionGeometry SectionOf(const TCurveSpec& c, const TSectionGeometry& section) {
  if (c.Kind == TCurveKind::StevensSchutzbach && c.Offset != 0)
    return section.WithSilt(section.Silt() + c.Offset);
  return section;
}

// A number with at most digits significant digits and the locale's decimal separator.
std::string Num(double v, int digits) {
  char buf[64];
  if (std::fabs(v) < 1e-12) v = 0;
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  std::string s(buf, r.ptr);
  for (char& ch : s)
    if (ch == '.') ch = CurrentLocale().DecimalSeparator;
  return s;
}

} // namespace

double CurveVelocity(const TCurveSpec& curve, const TSectionGeometry& section, double depth) {
  if (!section.IsDefined()) return NaN;
  const TSectionGeometry own = SectionOf(curve, section);
  const TWetted w = own.Wetted(depth);
  if (!(w.Area > 0)) return NaN;
  switch (curve.Kind) {
  case TCurveKind::IsoFroude:
    if (depth >= section.Height() || !(w.TopWidth > 0)) return NaN;
    return FroudeVelocity(curve.Froude, w.HydraulicDepth() / 1000) * 100;
  case TCurveKind::IsoQ:
    return curve.Flow * 1e5 / w.Area;
  default:
    return ModelVelocity(curve, w.HydraulicRadius() / 1000,
                         std::min(depth, section.Height()) / section.Height()) *
           100;
  }
}

double FullBoreVelocity(const TCurveSpec& curve, const TSectionGeometry& section) {
  if (!curve.IsVelocityModel() || !section.IsDefined()) return NaN;
  const TWetted full = SectionOf(curve, section).Full();
  if (!(full.Area > 0)) return NaN;
  return ModelVelocity(curve, full.HydraulicRadius() / 1000, 1) * 100;
}

double FullBoreFlow(const TCurveSpec& curve, const TSectionGeometry& section) {
  const double v = FullBoreVelocity(curve, section);
  if (std::isnan(v)) return NaN;
  return v * SectionOf(curve, section).Full().Area * 1e-5;
}

std::vector<TCurvePoint> SampleCurve(const TCurveSpec& curve, const TSectionGeometry& section,
                                     int steps) {
  std::vector<TCurvePoint> points;
  if (!section.IsDefined() || steps < 1) return points;
  const TSectionGeometry own = SectionOf(curve, section);
  const double start = own.Silt(), end = section.Height();
  if (!(end > start)) return points;
  const int last = curve.Kind == TCurveKind::IsoFroude ? steps - 1 : steps;
  points.reserve(static_cast<std::size_t>(last) + 1);
  for (int i = 0; i <= last; ++i) {
    const double d = start + (end - start) * i / steps;
    const double v = CurveVelocity(curve, section, d);
    if (!std::isfinite(v)) continue;
    points.push_back({d, v, v * own.Wetted(d).Area * 1e-5});
  }
  return points;
}

std::string CurveMethodName(TCurveKind kind) {
  switch (kind) {
  case TCurveKind::Manning:
    return Text("UI_SCATTER_MANNING");
  case TCurveKind::ColebrookWhite:
    return Text("UI_SCATTER_CW");
  case TCurveKind::LanfearColl:
    return Text("UI_SCATTER_LC");
  case TCurveKind::StevensSchutzbach:
    return Text("UI_SCATTER_SS");
  case TCurveKind::IsoFroude:
    return Text("UI_SCATTER_FROUDE");
  case TCurveKind::IsoQ:
    return Text("UI_SCATTER_ISOQ");
  }
  return {};
}

const char* CurveMethodKey(TCurveKind kind) {
  switch (kind) {
  case TCurveKind::Manning:
    return "manning";
  case TCurveKind::ColebrookWhite:
    return "colebrook-white";
  case TCurveKind::LanfearColl:
    return "lanfear-coll";
  case TCurveKind::StevensSchutzbach:
    return "stevens-schutzbach";
  case TCurveKind::IsoFroude:
    return "iso-froude";
  case TCurveKind::IsoQ:
    return "iso-q";
  }
  return "";
}

std::string CurveLabel(const TCurveSpec& c) {
  const TUnits& units = CurrentUnits();
  switch (c.Kind) {
  case TCurveKind::Manning:
    return Format(Text(c.Camp ? "UI_SCATTER_LABEL_MANNING_CAMP" : "UI_SCATTER_LABEL_MANNING"),
                  Num(c.N, 4), SlopeText(c.Slope));
  case TCurveKind::ColebrookWhite:
    return Format(Text("UI_SCATTER_LABEL_CW"), Num(c.Ks, 3), SlopeText(c.Slope));
  case TCurveKind::LanfearColl:
    return Format(Text("UI_SCATTER_LABEL_LC"), Num(c.C, 4));
  case TCurveKind::StevensSchutzbach:
    return Format(Text("UI_SCATTER_LABEL_SS"), Num(c.C, 4),
                  units.FormatValue(ukLength, c.Offset) + " " + units.UnitLabel(ukLength));
  case TCurveKind::IsoFroude:
    return Format(Text("UI_SCATTER_LABEL_FROUDE"), Num(c.Froude, 3));
  case TCurveKind::IsoQ:
    return Format(Text("UI_SCATTER_LABEL_ISOQ"),
                  units.FormatValue(ukFlow, c.Flow) + " " + units.UnitLabel(ukFlow));
  }
  return {};
}

} // namespace vorn
