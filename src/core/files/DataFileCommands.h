#pragma once
// The file commands every window of a data file offers (the browser, the data table
// window, the graph window): save, save as, CSV export, each through the file dialogs.
#include <string>

#include "core/files/AdsFile.h"

namespace vorn {

class TReadingFile;

// Saves the file as a dataset under its own name when that is an ".ads" name (Append
// allowed); a file read from a logger format or never saved goes through SaveDataFileAs.
TSaveResult SaveDataFile(TReadingFile& file);
// The ".ads" save dialog, starting at FileName with its extension changed to ".ads"; on
// OK the file is saved there (Append allowed). Cancelled when the dialog was cancelled.
TSaveResult SaveDataFileAs(TReadingFile& file);
// The CSV save dialog, starting at FileName with its extension changed to ".csv"; on OK
// the CSV export is written. Returns ExportCsv's result (0 written), or -1 when the dialog
// was cancelled.
int ExportDataFileCsv(TReadingFile& file);
// The file commands the table and graph windows pass on unchanged: UM_SAVE, UM_SAVEAS,
// UM_EXPORTCSV and UM_FILEFILTER run on the file; false for any other message.
bool RunDataFileCommand(TReadingFile& file, int message);
// The name a dialog starts at: FileName with its extension changed to extension.
std::string NameWithExtension(const std::string& fileName, const std::string& extension);

} // namespace vorn
