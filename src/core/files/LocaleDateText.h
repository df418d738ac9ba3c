#pragma once
// Dates and times in the locale's short date and long time formats (the CSV export, the
// reading-set grid of the browser). Patterns use the letters d, dd, M, MM, MMM (short
// month name), yy, yyyy, H, HH, h, hh, m, mm, s, ss, AP/ap and 'quoted text'; anything
// else is copied.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/measure/DateTime.h"

namespace vorn {

// The date part of t in the current locale's short date format; empty when t is not a
// date the calendar can show.
std::string LocaleDateText(TDateTime t);
// The time of day of t in the current locale's long time format.
std::string LocaleTimeText(TDateTime t);
// Either pattern applied to the fields (tests, other patterns).
std::string FormatDatePattern(std::string_view pattern, const TDateTimeFields& f);

// A fast writer of date and time texts for long exports: the date text is computed once
// per day, the time text from the milliseconds of the day. Appends to out.
class TLocaleDateWriter {
public:
  TLocaleDateWriter();
  // Appends date, a blank and time ("dd/MM/yyyy HH:mm:ss").
  void AppendDateTime(std::string& out, TDateTime t);
  void AppendDate(std::string& out, TDateTime t);
  void AppendTime(std::string& out, TDateTime t);
  // The text AppendDateTime appends, held by the writer until its next call.
  std::string_view DateTimeView(TDateTime t);

private:
  bool Split(TDateTime t, std::int64_t& day, std::int64_t& msOfDay);
  std::string DatePattern, TimePattern;
  bool PlainTime = false; // "HH:mm:ss": written without the pattern interpreter
  std::int64_t CachedDay = INT64_MIN;
  std::string CachedDate;
  std::string Scratch;                 // DateTimeView's text
  std::int64_t ScratchDay = INT64_MIN; // the day whose date (and blank) starts Scratch
  std::size_t ScratchPrefix = 0;
};

} // namespace vorn
