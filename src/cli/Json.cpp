#include "cli/Json.h"

#include <cstdio>
#include <string_view>

#include "core/platform/Cp1252.h"

namespace vorn::cli {
namespace {

// The length of the valid UTF-8 sequence at s[i], 0 when there is none.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  return IsValidUtf8(std::string_view(s).substr(i, n)) ? n : 0;
}

} // namespace

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  char buf[8];
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
      ++i;
    } else if (u < 0x20 || u == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
      ++i;
    } else if (const std::size_t n = Utf8Length(s, i); n > 0) {
      out.append(s, i, n);
      i += n;
    } else {
      // A byte of another encoding (a file name): the character of the same number.
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
      ++i;
    }
  }
  return out + "\"";
}

} // namespace vorn::cli
