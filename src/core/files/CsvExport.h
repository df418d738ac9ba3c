#pragma once
// The CSV export of a reading file: a few lines naming the source, site, logger, times,
// mode and channel or bucket, a column header, then one row per reading (rain files: one
// row per two-minute window of tips). Lines end with CR LF; dates and times use the
// locale's short date and long time formats, values the display units.
#include <string>

#include "core/platform/Progress.h"

namespace vorn {

class TReadingFile;

// The whole CSV text of the file, reporting the readings written to progress under the
// name of the file written (name, or the file's own name when empty). Raises ECancelled
// when progress was cancelled.
std::string CsvText(const TReadingFile& file, TProgress& progress = NoProgress(),
                    const std::string& name = {});

// Writes the CSV text to path crash-safely (an old file at path stays whole when the
// write fails). Returns 0, or an input/output error code when the file cannot be
// written: 3 the directory does not exist, 5 access denied, 101 any other write failure
// (nothing is left at path then). Clears Modified; FileName is not changed (a CSV file
// is an export, not the source of the data). Raises ECancelled when progress was
// cancelled: nothing is written and Modified is kept.
int ExportCsv(TReadingFile& file, const std::string& path, TProgress& progress = NoProgress());

} // namespace vorn
