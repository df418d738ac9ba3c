#include "cli/AdsCommands.h"

#include <cstdio>

#include "cli/Command.h"

namespace vorn::cli {

std::optional<TDateTime> ParseTimeArgument(const std::string& text) {
  int a = 0, b = 0, c = 0, h = 0, m = 0, s = 0;
  char sep = 0;
  int used = 0;
  TDateTime t = 0;
  auto whole = [&](int n) { return n > 0 && static_cast<std::size_t>(used) == text.size(); };
  // dd/mm/yyyy HH:MM[:SS]
  used = 0;
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &a, &b, &c, &h, &m, &s, &used) == 6 &&
      whole(used) && TryEncodeDateTime(c, b, a, h, m, s, 0, t))
    return t;
  used = 0;
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d%n", &a, &b, &c, &h, &m, &used) == 5 &&
      whole(used) && TryEncodeDateTime(c, b, a, h, m, 0, 0, t))
    return t;
  used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &a, &b, &c, &sep, &h, &m, &s,
                  &used) == 7 &&
      sep == 'T' && whole(used) && TryEncodeDateTime(a, b, c, h, m, s, 0, t))
    return t;
  used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &a, &b, &c, &sep, &h, &m, &used) == 6 &&
      sep == 'T' && whole(used) && TryEncodeDateTime(a, b, c, h, m, 0, 0, t))
    return t;
  return std::nullopt;
}

std::optional<TDateTime> TakeTimeOption(std::vector<std::string>& args, const std::string& name) {
  const auto text = TakeOption(args, name);
  if (!text) return std::nullopt;
  const auto t = ParseTimeArgument(*text);
  if (!t)
    throw EUsage(name +
                 ": not a date and time (dd/mm/yyyy HH:MM[:SS] or "
                 "yyyy-mm-ddTHH:MM[:SS]): " +
                 *text);
  return t;
}

} // namespace vorn::cli
