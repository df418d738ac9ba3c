#pragma once
// The data-file options every command takes (--channel, --bucket), parsed once and applied
// to each file read, and the texts of times and numbers that commands print.
#include <optional>
#include <ostream>
#include <string>

#include "cli/Command.h"
#include "core/files/ReadingFile.h"
#include "core/measure/Channel.h"

namespace vorn::cli {

struct TFileOptions {
  std::optional<TChannel> Channel;
  std::optional<long double> Bucket; // mm per tip

  // Parses --channel and --bucket; throws EUsage for a malformed value (and EInOutError
  // for a custom section file that cannot be read).
  static TFileOptions From(const TCommonOptions& common);
  // Gives the file the channel (as SetChannel does, flows computed when it is defined)
  // and, for a rain file, the bucket size.
  void Apply(TReadingFile& file) const;
};

// A date-time as "dd/MM/yyyy HH:mm:ss" (the default locale) and as
// "yyyy-mm-ddTHH:MM:SS"; empty when the value makes no date.
std::string LocalDateTimeText(TDateTime t);
std::string IsoDateTimeText(TDateTime t);
// The shortest text that reads back as the same double.
std::string NumberText(double v);

} // namespace vorn::cli
