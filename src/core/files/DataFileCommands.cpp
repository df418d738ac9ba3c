#include "core/files/DataFileCommands.h"

#include <filesystem>

#include "core/files/CsvExport.h"
#include "core/files/DataFileWindows.h"
#include "core/files/ReadingFile.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"

namespace vorn {

std::string NameWithExtension(const std::string& fileName, const std::string& extension) {
  if (fileName.empty()) return {};
  return std::filesystem::path(fileName).replace_extension(extension).string();
}

TSaveResult SaveDataFile(TReadingFile& file) {
  // Save writes ".ads" names only; any other name would be refused without a word.
  if (file.FileName.empty() ||
      !EqualsNoCase(std::filesystem::path(file.FileName).extension().string(), ".ads"))
    return SaveDataFileAs(file);
  return Save(file, true);
}

TSaveResult SaveDataFileAs(TReadingFile& file) {
  std::string name = NameWithExtension(file.FileName, ".ads");
  if (!Prompts().ChooseSaveFile(name, TFileKind::Ads)) {
    TSaveResult cancelled;
    cancelled.Status = TSaveStatus::Cancelled;
    return cancelled;
  }
  return SaveAs(file, name, true);
}

int ExportDataFileCsv(TReadingFile& file) {
  std::string name = NameWithExtension(file.FileName, ".csv");
  if (!Prompts().ChooseSaveFile(name, TFileKind::Csv)) return -1;
  return ExportCsv(file, name);
}

bool RunDataFileCommand(TReadingFile& file, int message) {
  switch (message) {
  case UM_SAVE:
    SaveDataFile(file);
    return true;
  case UM_SAVEAS:
    SaveDataFileAs(file);
    return true;
  case UM_EXPORTCSV:
    ExportDataFileCsv(file);
    return true;
  case UM_FILEFILTER:
    DataFileWindows().FileFilter(file);
    return true;
  default:
    return false;
  }
}

} // namespace vorn
