#include "core/reports/BatchPrintSetup.h"

#include <algorithm>

#include "core/app/General.h"
#include "core/app/MessageBoxes.h"
#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/platform/Prompts.h"

namespace vorn {

TBatchPrintSetup::TBatchPrintSetup(SettingsFile& settings) : Settings(settings) {
  TBatchPrint stored;
  stored.Load(settings);
  Enabled = stored.Enabled;
  Days = std::to_string(stored.Days);
  Hour = std::to_string(stored.Hour);
  Minute = std::to_string(stored.Minute);
  Entries = stored.Entries;
}

bool TBatchPrintSetup::AddFile() {
  std::string path;
  if (!Prompts().ChooseOpenFile(path, TFileKind::Rpt) || path.empty()) return false;
  Entries.push_back(TBatchPrint::FileEntry(path));
  return true;
}

void TBatchPrintSetup::AddProject(const std::string& name) {
  Entries.push_back(TBatchPrint::ProjectEntry(name));
}

bool TBatchPrintSetup::Delete(int index) {
  if (index < 0 || index >= static_cast<int>(Entries.size())) return false;
  Entries.erase(Entries.begin() + index);
  return true;
}

TBatchPrint TBatchPrintSetup::Schedule() const {
  TBatchPrint s;
  s.Enabled = Enabled;
  // The fields step within their ranges; a typed value beyond one is held to it.
  s.Days = std::clamp(IniTextToInt(Days, 0), 0, MaxDays);
  s.Hour = std::clamp(IniTextToInt(Hour, 0), 0, MaxHour);
  s.Minute = std::clamp(IniTextToInt(Minute, 0), 0, MaxMinute);
  s.Entries = Entries;
  return s;
}

bool TBatchPrintSetup::QueryClose() {
  for (const std::string* text : {&Days, &Hour, &Minute})
    if (!TGeneral::IsIntegerText(*text)) {
      Prompts().PlainMessage(LanguageFileText("ASTR_NOTINTEGERERROR"));
      return false;
    }
  const int answer = ConfirmCancel(LanguageFileText("ASTR_SAVECHANGES"));
  if (answer == IDCANCEL) return false;
  if (answer == IDNO) return true;
  try {
    Schedule().Save(Settings);
  } catch (const std::exception& e) {
    Warn(e.what());
    return false;
  }
  return true;
}

} // namespace vorn
