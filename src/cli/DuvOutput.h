#pragma once
// DUV output of the vorn command: a data file's DUV text (vorn duv) and a sheet's
// (vorn sheet --duv), to standard output or a file, with the message the application
// shows when there is nothing to export.
#include <optional>
#include <ostream>
#include <string>

#include "core/measure/DateTime.h"

namespace vorn {
class TColumnInspector;
}

namespace vorn::cli {

// Writes the DUV export of the sheet's columns over the sheet's timebase (TimebaseStart to
// TimebaseEnd, as the last recalculation set them) to out crash-safely, or to stdout when
// out is empty. Returns the exit status: 0 written; 1 with a message on err ("vorn
// COMMAND: ...") when no column draws on a data file, no field is present, the data file
// cannot be read or out cannot be written.
int WriteSheetDuv(const TColumnInspector& sheet, const std::string& out, std::ostream& stdOut,
                  std::ostream& err, const std::string& command);

} // namespace vorn::cli
