#include "core/platform/Format.h"

namespace vorn {

std::string FormatArgs(std::string_view format, std::initializer_list<TFormatArg> args) {
  std::string out;
  out.reserve(format.size() + 32);
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    const char spec = format[i + 1];
    if (spec == '%') {
      out += '%';
      ++i;
    } else if (spec == 's' || spec == 'd') {
      ++i;
      if (next == args.end()) continue;
      const TFormatArg& a = *next++;
      if (const auto* s = std::get_if<std::string_view>(&a))
        out += *s;
      else
        out += std::to_string(std::get<std::int64_t>(a));
    } else {
      out += c;
    }
  }
  return out;
}

} // namespace vorn
