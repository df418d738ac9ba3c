#pragma once
// Windows-1252 text of binary files and settings files, held as UTF-8 in memory.
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// Every byte maps to a character; the five undefined bytes map to U+0081 etc. as
// Windows does.
std::string Cp1252ToUtf8(std::string_view bytes);
// nullopt when the text holds a character with no Windows-1252 code or is not valid
// UTF-8.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);
// True when the bytes are valid UTF-8 (used to read files that may be either).
bool IsValidUtf8(std::string_view bytes);

} // namespace vorn
