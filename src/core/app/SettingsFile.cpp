#include "core/app/SettingsFile.h"

#include <charconv>

#include "core/app/General.h"

namespace vorn {

int IniTextToInt(std::string_view text, int def) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Hexadecimal: as a 32-bit pattern, so 0xFFFFFFFF reads -1 as on Windows.
    unsigned int v = 0;
    const auto r = std::from_chars(text.data() + 2, text.data() + text.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return def;
    return static_cast<int>(v);
  }
  std::string_view t = text;
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return def;
  return v;
}

SettingsFile::SettingsFile() : Ini(General().SettingsPath) {}
SettingsFile::SettingsFile(std::filesystem::path path) : Ini(std::move(path)) {}

std::string SettingsFile::GetText(std::string_view section, std::string_view key,
                                  std::string_view def) const {
  auto v = Ini.Load().Get(section, key);
  return v ? *v : std::string(def);
}

int SettingsFile::GetInt(std::string_view section, std::string_view key, int def) const {
  auto v = Ini.Load().Get(section, key);
  return v ? IniTextToInt(*v, def) : def;
}

bool SettingsFile::GetBool(std::string_view section, std::string_view key, bool def) const {
  return GetInt(section, key, def ? 1 : 0) != 0;
}

void SettingsFile::SetText(std::string_view section, std::string_view key, std::string_view value) {
  TIniDocument doc = Ini.Load();
  doc.Set(section, key, value);
  Ini.Store(doc);
}

void SettingsFile::SetInt(std::string_view section, std::string_view key, int value) {
  SetText(section, key, std::to_string(value));
}

void SettingsFile::SetBool(std::string_view section, std::string_view key, bool value) {
  SetText(section, key, value ? "1" : "0");
}

void SettingsFile::DeleteKey(std::string_view section, std::string_view key) {
  TIniDocument doc = Ini.Load();
  if (doc.RemoveKey(section, key)) Ini.Store(doc);
}

void SettingsFile::ClearSection(std::string_view section) {
  TIniDocument doc = Ini.Load();
  if (!doc.HasSection(section)) return;
  doc.ClearSection(section);
  Ini.Store(doc);
}

std::vector<std::string> SettingsFile::ListKeys(std::string_view section) const {
  return Ini.Load().ListKeys(section);
}

bool SettingsFile::SectionExists(std::string_view section) const {
  return Ini.Load().HasSection(section);
}

} // namespace vorn
