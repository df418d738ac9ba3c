#pragma once
// Label texts of the graph axes: dates and times in the locale's short date and long
// time patterns, value labels in fixed or scientific notation.
#include <string>
#include <string_view>

namespace vorn {

// The date-time written with a pattern of letter runs (FormatDatePattern, the one
// interpreter of date patterns): d the day of the month, dd (or a longer run) with a
// leading zero; M the month number, MM with a leading zero, MMM (or longer) the locale's
// short month name; y or yy the year in two digits, yyy or longer in four; H the hour
// 0-23, h the hour 1-12 when the pattern has AP or ap and 0-23 otherwise, m the minute,
// s the second, each doubled for a leading zero; AP gives AM or PM, ap am or pm. Text in
// single quotes is kept as written ('' is a quote) and every other character is copied.
// Empty for a value that makes no date (not finite, outside the years 1..9999).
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
