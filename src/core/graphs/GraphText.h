#pragma once
// Label texts of the graph axes: dates and times in the locale's short date and long
// time patterns, value labels in fixed or scientific notation.
#include <string>
#include <string_view>

namespace vorn {

// The date-time written with a Qt/Delphi-style pattern: d dd ddd(=dd) M MM MMM MMMM(=MMM)
// yy yyyy, H HH h hh m mm s ss, AP ap A a, text in single quotes kept; other characters
// are copied. Month names are the locale's short names. Empty for a value that makes no
// date (not finite, outside the years 1..9999).
std::string FormatDateTimePattern(std::string_view pattern, double t);
// The time of day in the locale's long time format ("07:05:00").
std::string GraphTimeText(double t);
// The date in the locale's short date format ("05/01/1999").
std::string GraphDateText(double t);
// A value axis label: fixed notation with the given decimals; when longer than 8
// characters, scientific notation with 4 significant digits ("1.000E+04"). The locale's
// decimal separator.
std::string GraphValueText(double value, int decimals);
// A logarithmic axis label: fixed notation with 2 decimals, scientific notation with 7
// significant digits when the whole part needs more than 7 digits.
std::string GraphLogAxisText(double value);

} // namespace vorn
