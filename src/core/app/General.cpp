#include "core/app/General.h"

#include <charconv>

#include "core/platform/Paths.h"
#include "core/platform/TextGrid.h"

namespace vorn {

TGeneral::TGeneral() : TGeneral(SettingsDir() / "Vorn.ini", SettingsDir() / "Vorn.prj") {}

TGeneral::TGeneral(std::filesystem::path settingsPath, std::filesystem::path projectsPath)
    : SettingsPath(std::move(settingsPath)), ProjectsPath(std::move(projectsPath)) {}

std::string TGeneral::PadText(std::string_view text, char fill, int width, bool atRight) {
  if (width < 0) width = 0;
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  const std::string pad(w - text.size(), fill);
  return atRight ? std::string(text) + pad : pad + std::string(text);
}

std::string TGeneral::TrimTrailingBlanks(std::string_view text) {
  std::size_t n = text.size();
  while (n > 1 && text[n - 1] == ' ')
    --n;
  return std::string(text.substr(0, n));
}

std::string TGeneral::FileTitle(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string TGeneral::StripExtension(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string(path);
  return std::string(path.substr(0, dot));
}

namespace {

// Reads a number text from its end: trailing blanks, digits, optionally "." with the
// digits before it, optionally "-", then blanks. True when that consumes the whole text.
bool ScanNumberFromEnd(std::string_view t, bool allowPoint) {
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(t.size()) - 1;
  while (i >= 0 && t[i] == ' ')
    --i;
  while (i >= 0 && t[i] >= '0' && t[i] <= '9')
    --i;
  if (allowPoint && i >= 0 && t[i] == '.') {
    --i;
    while (i >= 0 && t[i] >= '0' && t[i] <= '9')
      --i;
  }
  if (i >= 0 && t[i] == '-') --i;
  while (i >= 0 && t[i] == ' ')
    --i;
  return i < 0;
}

} // namespace

bool TGeneral::IsNumberText(std::string_view text) {
  return !text.empty() && ScanNumberFromEnd(text, true);
}

bool TGeneral::IsIntegerText(std::string_view text) {
  // The empty text is no integer: its callers go on to convert it.
  return !text.empty() && ScanNumberFromEnd(text, false);
}

int TGeneral::IntOrDefault(std::string_view text, int def) {
  const std::string t = TrimTrailingBlanks(text);
  if (t.empty() || t == " ") return def;
  for (char c : t)
    if (c != ' ' && (c < '0' || c > '9')) return def;
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ')
    ++i;
  int v = 0;
  const auto r = std::from_chars(t.data() + i, t.data() + t.size(), v, 10);
  // An inner blank ("1 2") or an overflowing value does not convert.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return def;
  return v;
}

int TGeneral::IndexOfText(std::string_view text, const std::vector<std::string>& table) {
  for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i)
    if (table[i] == text) return i;
  return -1;
}

std::string TGeneral::GridClipboardText(const TextGrid& grid, bool selectionOnly) {
  return grid.RangeText(selectionOnly);
}

namespace {
constinit TProgramWide<TGeneral> GeneralSlot;
}

TGeneral& General() { return GeneralSlot.Get(); }

TGeneral* SetGeneral(TGeneral* general) { return GeneralSlot.Install(general); }

} // namespace vorn
