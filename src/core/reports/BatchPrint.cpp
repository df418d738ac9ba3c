#include "core/reports/BatchPrint.h"

#include <cctype>
#include <cmath>

#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/platform/IniFile.h"

namespace vorn {

namespace {

constexpr std::string_view Section = "Batch printing";

std::vector<std::string> ReadFamily(const TIniDocument& doc, const std::string& prefix) {
  std::vector<std::string> out;
  for (int n = 1;; ++n) {
    const std::string v = doc.Get(Section, prefix + std::to_string(n)).value_or("");
    if (v.empty()) break;
    out.push_back(v);
  }
  return out;
}

// "Item12" or "report3" (any case): a numbered entry key.
bool IsEntryKey(const std::string& key) {
  for (std::string_view prefix : {"item", "report"}) {
    if (key.size() <= prefix.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(key[i])) != prefix[i]) match = false;
    if (!match) continue;
    bool digits = true;
    for (std::size_t i = prefix.size(); i < key.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(key[i]))) digits = false;
    if (digits) return true;
  }
  return false;
}

} // namespace

void TBatchPrint::Load(const SettingsFile& settings) {
  const TIniDocument doc = settings.Load();
  Enabled = IniTextToInt(doc.Get(Section, "Enabled").value_or("0"), 0) != 0;
  Days = IniTextToInt(doc.Get(Section, "Days").value_or("0"), 0);
  Hour = IniTextToInt(doc.Get(Section, "Hour").value_or("0"), 0);
  Minute = IniTextToInt(doc.Get(Section, "Minute").value_or("0"), 0);
  if (doc.Get(Section, "Item1").has_value())
    Entries = ReadFamily(doc, "Item");
  else
    Entries = ReadFamily(doc, "Report");
}

void TBatchPrint::Save(SettingsFile& settings) const {
  TIniDocument doc = settings.Load();
  doc.Set(Section, "Enabled", Enabled ? "1" : "0");
  doc.Set(Section, "Days", std::to_string(Days));
  doc.Set(Section, "Hour", std::to_string(Hour));
  doc.Set(Section, "Minute", std::to_string(Minute));
  for (const std::string& key : doc.ListKeys(Section))
    if (IsEntryKey(key)) doc.RemoveKey(Section, key);
  for (std::size_t i = 0; i < Entries.size(); ++i)
    doc.Set(Section, "Item" + std::to_string(i + 1), Entries[i]);
  settings.Store(doc);
}

double TBatchPrint::DueTime(double startupDate) const {
  return std::floor(startupDate) + Days + Hour / 24.0 + Minute / 1440.0;
}

std::string TBatchPrint::FileEntry(const std::string& path) {
  return LanguageFileText("ASTR_FILECOMMA") + path;
}

std::string TBatchPrint::ProjectEntry(const std::string& name) {
  return LanguageFileText("ASTR_PROJCOMMA") + name;
}

} // namespace vorn
