#pragma once
// The built-in string table: 349 keys with their English texts, in table order. The
// French text of every row is "Fr" followed by the English text.
#include <span>
#include <string_view>

namespace vorn {

struct TBuiltInString {
  std::string_view Key;
  std::string_view English;
};

std::span<const TBuiltInString> BuiltInStringRows();

} // namespace vorn
