#pragma once
// DUV output of the vorn command: a data file's DUV text (vorn duv) and a sheet's
// (vorn sheet --duv), to standard output or a file, with the message the application
// shows when there is nothing to export.
#include <optional>
#include <ostream>
#include <string>

#include "cli/Command.h"
#include "core/measure/DateTime.h"

namespace vorn {
class TColumnInspector;
}

namespace vorn::cli {

// Writes the DUV export of the sheet's columns over the sheet's timebase (TimebaseStart to
// TimebaseEnd, as the last recalculation set them) to out ("-": standard output; see
// WriteOutput). Returns the exit status: 0 written; 1 with a message on standard error when
// no column draws on a data file, no field is present, the data file cannot be read
// whole or out cannot be written.
int WriteSheetDuv(TCommandContext& ctx, const TColumnInspector& sheet, const std::string& out);

} // namespace vorn::cli
