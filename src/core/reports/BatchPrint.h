#pragma once
// The stored batch-printing schedule: section "Batch printing" of the settings file with
// "Enabled", "Days", "Hour", "Minute" and the list entries under "Item1", "Item2", ...
// Each entry is LanguageFileText("ASTR_FILECOMMA") + a report path or
// LanguageFileText("ASTR_PROJCOMMA")
// + a project name. Nothing runs the schedule.
#include <string>
#include <vector>

namespace vorn {

class SettingsFile;

struct TBatchPrint {
  bool Enabled = false;
  int Days = 0;   // 0..99
  int Hour = 0;   // 0..23
  int Minute = 0; // 0..59
  std::vector<std::string> Entries;

  // Reads the section (defaults: false, 0, 0, 0, no entries). Entries are read from
  // "Item" + n, stopping at the first empty or absent key; when "Item1" is absent the
  // older "Report" + n keys are read instead.
  void Load(const SettingsFile& settings);
  // Writes "Enabled", "Days", "Hour", "Minute", the entries as "Item1".."ItemN", and
  // removes every other "Item" + n and "Report" + n key, so deleted entries stay deleted.
  // One write; raises EIniWriteError.
  void Save(SettingsFile& settings) const;

  // The due time: the start-up date (midnight, days) + Days days + Hour hours + Minute
  // minutes.
  double DueTime(double startupDate) const;

  static std::string FileEntry(const std::string& path);
  static std::string ProjectEntry(const std::string& name);
};

} // namespace vorn
