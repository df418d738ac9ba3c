#pragma once
// Small pieces of the JSON documents that vorn writes.
#include <string>

namespace vorn::cli {

// s as a JSON string: quoted, with quotes, backslashes and control characters escaped; a
// byte that is not part of valid UTF-8 (a file name in another encoding) is escaped as the
// character of the same number, so that the document is always valid JSON.
std::string JsonString(const std::string& s);

} // namespace vorn::cli
