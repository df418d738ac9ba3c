#pragma once
// Small pieces of the JSON documents that vorn writes.
#include <string>

namespace vorn::cli {

// s (UTF-8) as a JSON string: quoted, with quotes, backslashes and control characters
// escaped.
std::string JsonString(const std::string& s);

} // namespace vorn::cli
