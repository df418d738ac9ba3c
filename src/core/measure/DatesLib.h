#pragma once
// Texts of date-times and durations as tables, graph titles, summaries and reports show
// them, and the parsing of those texts. Dates read day-month-year with a two-digit year
// and the locale's short month name (05-Jan-99); times are 24-hour (07:05:00); duration
// words come from the string table ("_DLSHORTHOUR", "_DLSHORTMIN", "_DLSHORTSEC",
// "AVG_DAYS"). Every value is split into fields after rounding it to the nearest
// millisecond (see DecodeDateTime), then the milliseconds are dropped.
#include <string>
#include <string_view>

#include "core/measure/DateTime.h"

namespace vorn {

// Printable date-times lie in 0 < t < 50000 (up to 21 November 2036).
constexpr double MaxPrintableDate = 50000.0;

// "05-Jan-99"; empty outside the printable range.
std::string DateText(TDateTime t);
// "07:05:00"; empty outside the printable range.
std::string TimeText(TDateTime t);
// DateText + " " + TimeText; empty when t <= 0 (a single blank from 50000 on).
std::string DateTimeText(TDateTime t);
// The date-time DateTimeText shows: t to the whole second after rounding to the
// millisecond; 0 when it shows none. What a reader of a table takes the time for.
TDateTime ShownDateTime(TDateTime t);
// A logging interval: only the time of day counts. "1h 30s", "15m 0s", "2s"; hours and
// minutes are left out when zero, seconds never. Empty when d <= 0.
std::string DurationShortText(double d);
// An averaging period or span: "0h 15m 0s", always all three; from one day on prefixed
// with the whole days and the "AVG_DAYS" word ("2 days 12h 0m 0s"). Empty when d is not a
// finite number of days.
std::string DurationText(double d);

// The inverse of DateTimeText, tolerant of one-digit fields ("5-Jan-99 7:05:00"). The
// month is the first of the locale's first eleven short names equal to the month text
// (case counts); any other month text counts as December. 0 when the text has no blank, a
// field is not a whole number, or the date or time is impossible.
TDateTime ParseDateTimeText(std::string_view text);
// Fixed columns "dd-Mon-yy hh:mm:ss": day from characters 1-2, month 4-6 (MonthFromName),
// year 8-9; after the first blank hours 1-2, minutes 4-5, seconds 7-8. 0 for an empty
// text or any field that does not convert or makes an impossible date or time.
TDateTime ParseFixedDateTimeText(std::string_view text);
// 1..12 for a text equal, without regard to case, to a locale short month name
// (searched from December down); 0 otherwise.
int MonthFromName(std::string_view text);
// Two-digit years: below 80 in the 2000s, 80..99 in the 1900s; others unchanged.
int ExpandYear(int year);

} // namespace vorn
