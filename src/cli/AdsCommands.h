#pragma once
// Helpers shared by the dataset commands (csv, duv, filter, stats): the time options.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/measure/DateTime.h"

namespace vorn::cli {

// "dd/mm/yyyy HH:MM[:SS]" or "yyyy-mm-ddTHH:MM[:SS]"; nullopt for anything else.
std::optional<TDateTime> ParseTimeArgument(const std::string& text);
// The value of a time option, or nullopt when absent; EUsage when malformed.
std::optional<TDateTime> TakeTimeOption(std::vector<std::string>& args, const std::string& name);

} // namespace vorn::cli
