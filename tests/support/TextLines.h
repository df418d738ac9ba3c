#pragma once
// The lines of a text written with CR LF line ends (CSV, DUV), without the line ends.
#include <string>
#include <vector>

namespace vorn::test {

inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto end = text.find("\r\n", at);
    out.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return out;
}

} // namespace vorn::test
