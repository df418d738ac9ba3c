#pragma once
// A safe formatter for texts from the language file: "%s" takes the next argument as
// text, "%d" as an integer, "%%" is a percent sign. Missing arguments format as empty, a
// "%" followed by anything else stays as it is, extra arguments are ignored. Never
// printf.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace vorn {

using TFormatArg = std::variant<std::string_view, std::int64_t>;

std::string FormatArgs(std::string_view format, std::initializer_list<TFormatArg> args);

namespace detail {
inline TFormatArg ToFormatArg(std::string_view s) { return s; }
inline TFormatArg ToFormatArg(const std::string& s) { return std::string_view(s); }
inline TFormatArg ToFormatArg(const char* s) { return std::string_view(s ? s : ""); }
template <typename T>
requires std::is_integral_v<T> TFormatArg ToFormatArg(T v) { return static_cast<std::int64_t>(v); }
} // namespace detail

template <typename... A> std::string Format(std::string_view format, const A&... args) {
  return FormatArgs(format, {detail::ToFormatArg(args)...});
}

} // namespace vorn
