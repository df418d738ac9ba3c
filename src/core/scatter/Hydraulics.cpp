#include "core/scatter/Hydraulics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace vorn {
namespace {

// Strips blanks at both ends.
std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
    t.remove_suffix(1);
  return t;
}

std::optional<double> Number(std::string_view t) {
  t = Trim(t);
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// Four significant digits, no trailing zeros.
std::string Short(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 4);
  return std::string(buf, r.ptr);
}

} // namespace

double ManningVelocity(double radius, double n, double slope) {
  if (!(radius > 0) || !(n > 0) || !(slope > 0)) return 0;
  return std::cbrt(radius * radius) * std::sqrt(slope) / n;
}

double CampRoughnessRatio(double fill) {
  static constexpr std::array<std::pair<double, double>, 7> Knots{
      {{0, 1}, {0.03, 1.1}, {0.1, 1.22}, {0.2, 1.28}, {0.3, 1.28}, {0.5, 1.24}, {1, 1}}};
  if (!(fill > 0)) return Knots.front().second;
  if (fill >= 1) return Knots.back().second;
  for (std::size_t k = 1; k < Knots.size(); ++k)
    if (fill <= Knots[k].first) {
      const auto [x0, y0] = Knots[k - 1];
      const auto [x1, y1] = Knots[k];
      return y0 + (fill - x0) / (x1 - x0) * (y1 - y0);
    }
  return Knots.back().second;
}

double ColebrookWhiteVelocity(double radius, double ks, double slope, double viscosity) {
  if (!(radius > 0) || !(slope > 0)) return 0;
  const double root = std::sqrt(8 * Gravity * radius * slope);
  const double inner = std::max(ks, 0.0) / (14.8 * radius) + 2.51 * viscosity / (4 * radius * root);
  if (!(inner > 0)) return 0;
  return std::max(-2 * root * std::log10(inner), 0.0);
}

double FroudeVelocity(double froude, double hydraulicDepth) {
  if (!(hydraulicDepth > 0)) return 0;
  return froude * std::sqrt(Gravity * hydraulicDepth);
}

std::optional<double> ParseSlope(std::string_view text) {
  text = Trim(text);
  std::optional<double> slope;
  if (!text.empty() && text.back() == '%') {
    if (auto v = Number(text.substr(0, text.size() - 1))) slope = *v / 100;
  } else if (const auto sep = text.find_first_of(":/"); sep != std::string_view::npos) {
    const auto rise = Number(text.substr(0, sep));
    const auto run = Number(text.substr(sep + 1));
    if (rise && run && *run > 0) slope = *rise / *run;
  } else {
    slope = Number(text);
  }
  if (!slope || !(*slope > 0) || !std::isfinite(*slope)) return std::nullopt;
  return slope;
}

std::string SlopeText(double slope) {
  if (!(slope > 0) || !std::isfinite(slope)) return "0";
  if (slope <= 0.5) return "1:" + Short(1 / slope);
  return Short(slope);
}

} // namespace vorn
