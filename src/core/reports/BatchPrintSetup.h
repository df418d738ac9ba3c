#pragma once
// The batch printing dialog's logic ("Set up batch printing", TfrmSetupBatchPrint): the
// stored schedule shown as a check box, three number texts and the list of entries;
// adding report files and projects, deleting, clearing, and the closing checks. The
// window shows it; questions go through Prompts.
#include <string>
#include <vector>

#include "core/reports/BatchPrint.h"

namespace vorn {

class SettingsFile;

class TBatchPrintSetup {
public:
  // Reads section "Batch printing" of settings (kept by reference for the save).
  explicit TBatchPrintSetup(SettingsFile& settings);

  bool Enabled = false;
  // The texts of the "Day", "Hour" and "Minute" fields.
  std::string Days, Hour, Minute;
  std::vector<std::string> Entries;

  // The ranges of the three fields.
  static constexpr int MaxDays = 99, MaxHour = 23, MaxMinute = 59;

  // "Add file..": the open dialog for report files; OK appends the file entry.
  bool AddFile();
  // "Add project..": the project picker's answer (empty when no name was selected)
  // appended as a project entry.
  void AddProject(const std::string& name);
  // "Delete": removes the entry at index; false (nothing done) when none is selected.
  bool Delete(int index);
  // "Clear all".
  void ClearAll() { Entries.clear(); }

  // Closing (every way of closing): the three texts must be whole numbers, else
  // LanguageFileText("ASTR_NOTINTEGERERROR") in a plain message box and false (the dialog
  // stays). Then LanguageFileText("ASTR_SAVECHANGES") with Yes, No and Cancel: Cancel gives false
  // (the dialog stays, every edit kept); No true; Yes saves and gives true. A save the
  // system refuses is shown in a warning box and gives false.
  bool QueryClose();

  // The schedule the fields hold (after QueryClose checked them).
  TBatchPrint Schedule() const;

private:
  SettingsFile& Settings;
};

} // namespace vorn
