#include "core/app/WindowGeometry.h"

#include <algorithm>
#include <charconv>

#include "core/app/SettingsFile.h"

namespace vorn {

namespace {
// Whole numbers (a "-" allowed before each when negative is true) separated by commas.
std::optional<std::vector<int>> Numbers(std::string_view text, bool negative) {
  std::vector<int> out;
  while (true) {
    const std::size_t comma = text.find(',');
    std::string_view part = text.substr(0, comma);
    while (!part.empty() && part.front() == ' ')
      part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ')
      part.remove_suffix(1);
    if (part.empty() || (!negative && part.front() == '-')) return std::nullopt;
    int v = 0;
    const auto r = std::from_chars(part.data(), part.data() + part.size(), v);
    if (r.ec != std::errc() || r.ptr != part.data() + part.size()) return std::nullopt;
    out.push_back(v);
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

std::string Join(const std::vector<int>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) s += ',';
    s += std::to_string(v[i]);
  }
  return s;
}
} // namespace

std::string PlacementText(const TWindowPlacement& p) {
  return Join({p.Left, p.Top, p.Width, p.Height, p.Maximised ? 1 : 0});
}

std::optional<TWindowPlacement> ParsePlacement(std::string_view text) {
  const auto n = Numbers(text, true);
  if (!n || n->size() != 5) return std::nullopt;
  const auto& v = *n;
  if (v[2] < 1 || v[3] < 1 || (v[4] != 0 && v[4] != 1)) return std::nullopt;
  return TWindowPlacement{v[0], v[1], v[2], v[3], v[4] == 1};
}

std::string SizesText(const std::vector<int>& sizes) { return Join(sizes); }

std::optional<std::vector<int>> ParseSizes(std::string_view text) { return Numbers(text, false); }

TWindowPlacement FitPlacement(TWindowPlacement p, const TScreenArea& a) {
  if (a.Width <= 0 || a.Height <= 0) return p;
  p.Width = std::min(p.Width, a.Width);
  p.Height = std::min(p.Height, a.Height);
  p.Left = std::clamp(p.Left, a.Left, a.Left + a.Width - p.Width);
  p.Top = std::clamp(p.Top, a.Top, a.Top + a.Height - p.Height);
  return p;
}

std::optional<TWindowPlacement> TWindowGeometry::Placement(const SettingsFile& settings,
                                                           std::string_view name) {
  return ParsePlacement(settings.GetText(Section, name, ""));
}

void TWindowGeometry::SetPlacement(SettingsFile& settings, std::string_view name,
                                   const TWindowPlacement& p) {
  settings.SetText(Section, name, PlacementText(p));
}

std::optional<std::vector<int>> TWindowGeometry::Sizes(const SettingsFile& settings,
                                                       std::string_view key) {
  return ParseSizes(settings.GetText(Section, key, ""));
}

void TWindowGeometry::SetSizes(SettingsFile& settings, std::string_view key,
                               const std::vector<int>& sizes) {
  settings.SetText(Section, key, SizesText(sizes));
}

} // namespace vorn
