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
  auto v = Load().Get(section, key);
  return v ? *v : std::string(def);
}

int SettingsFile::GetInt(std::string_view section, std::string_view key, int def) const {
  auto v = Load().Get(section, key);
  return v ? IniTextToInt(*v, def) : def;
}

bool SettingsFile::GetBool(std::string_view section, std::string_view key, bool def) const {
  return GetInt(section, key, def ? 1 : 0) != 0;
}

TIniDocument SettingsFile::Load() const {
  TIniDocument doc = Ini.Load();
  if (doc.Unreadable) NoteUnreadableFile(Ini.Path(), doc.UnreadableReason);
  return doc;
}

void SettingsFile::Store(const TIniDocument& doc) {
  try {
    Ini.Store(doc);
  } catch (const EIniUnreadable& e) {
    // The file could not be read: it is left as it is (the program says so once).
    NoteUnreadableFile(Ini.Path(), doc.UnreadableReason.empty() ? e.what() : doc.UnreadableReason);
  }
}

void SettingsFile::SetText(std::string_view section, std::string_view key, std::string_view value) {
  TIniDocument doc = Load();
  doc.Set(section, key, value);
  Store(doc);
}

void SettingsFile::SetInt(std::string_view section, std::string_view key, int value) {
  SetText(section, key, std::to_string(value));
}

void SettingsFile::SetBool(std::string_view section, std::string_view key, bool value) {
  SetText(section, key, value ? "1" : "0");
}

void SettingsFile::DeleteKey(std::string_view section, std::string_view key) {
  TIniDocument doc = Load();
  if (doc.RemoveKey(section, key)) Store(doc);
}

void SettingsFile::ClearSection(std::string_view section) {
  TIniDocument doc = Load();
  if (!doc.HasSection(section)) return;
  doc.ClearSection(section);
  Store(doc);
}

std::vector<std::string> SettingsFile::ListKeys(std::string_view section) const {
  return Load().ListKeys(section);
}

bool SettingsFile::SectionExists(std::string_view section) const {
  return Load().HasSection(section);
}

} // namespace vorn
