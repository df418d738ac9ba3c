#include "core/measure/DatesLib.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/app/StringTable.h"
#include "core/platform/Locale.h"

namespace vorn {
namespace {

constexpr std::int64_t MsPerDay = 86400000;

bool Printable(TDateTime t) { return t > 0 && t < MaxPrintableDate; }

void AppendTwoDigits(std::string& s, int v) {
  s.push_back(static_cast<char>('0' + v / 10 % 10));
  s.push_back(static_cast<char>('0' + v % 10));
}

// Time of day of a duration in whole seconds after rounding to the millisecond; false
// when the value cannot be split.
bool SplitDuration(double d, std::int64_t& days, int& h, int& m, int& s) {
  std::int64_t ms = 0;
  if (!TryRoundToMilliseconds(std::fabs(d), ms)) return false;
  days = ms / MsPerDay;
  const std::int64_t sec = ms % MsPerDay / 1000;
  h = static_cast<int>(sec / 3600);
  m = static_cast<int>(sec / 60 % 60);
  s = static_cast<int>(sec % 60);
  return true;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

// Digits only, at most nine of them.
bool WholeNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// A fixed-column field: blanks around the digits are allowed.
bool FieldNumber(std::string_view text, int& value) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return WholeNumber(text, value);
}

// Characters from the one-based position start, at most count of them (nothing past the
// end of the text).
std::string_view Copy(std::string_view text, std::size_t start, std::size_t count) {
  if (start < 1 || start > text.size()) return {};
  return text.substr(start - 1, count);
}

TDateTime Combine(int year, int month, int day, int hour, int minute, int second) {
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time))
    return 0;
  return date + time;
}

// Upper case of ASCII letters and of the Latin-1 letters of UTF-8 texts (month names
// such as "déc." in French).
std::string UpperText(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      auto n = static_cast<unsigned char>(out[i + 1]);
      if (n >= 0xA0 && n <= 0xBE && n != 0xB7) out[i + 1] = static_cast<char>(n - 0x20);
      ++i;
    }
  }
  return out;
}

} // namespace

std::string DateText(TDateTime t) {
  TDateTimeFields f;
  if (!Printable(t) || !TryDecodeDateTime(t, f)) return {};
  std::string s;
  s.reserve(12);
  AppendTwoDigits(s, f.Day);
  s.push_back('-');
  s += CurrentLocale().ShortMonthNames[static_cast<std::size_t>(f.Month - 1)];
  s.push_back('-');
  AppendTwoDigits(s, f.Year % 100);
  return s;
}

std::string TimeText(TDateTime t) {
  TDateTimeFields f;
  if (!Printable(t) || !TryDecodeDateTime(t, f)) return {};
  std::string s;
  s.reserve(8);
  AppendTwoDigits(s, f.Hour);
  s.push_back(':');
  AppendTwoDigits(s, f.Minute);
  s.push_back(':');
  AppendTwoDigits(s, f.Second);
  return s;
}

std::string DateTimeText(TDateTime t) {
  if (!(t > 0)) return {};
  return DateText(t) + " " + TimeText(t);
}

TDateTime ShownDateTime(TDateTime t) {
  TDateTimeFields f;
  if (!(t > 0) || !Printable(t) || !TryDecodeDateTime(t, f)) return 0;
  return Combine(f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second);
}

std::string DurationShortText(double d) {
  std::int64_t days = 0;
  int h = 0, m = 0, s = 0;
  if (!(d > 0) || !SplitDuration(d, days, h, m, s)) return {};
  std::string text;
  if (h != 0) text += std::to_string(h) + Text("_DLSHORTHOUR") + " ";
  if (m != 0) text += std::to_string(m) + Text("_DLSHORTMIN") + " ";
  text += std::to_string(s) + Text("_DLSHORTSEC");
  return text;
}

std::string DurationText(double d) {
  std::int64_t days = 0;
  int h = 0, m = 0, s = 0;
  if (!SplitDuration(d, days, h, m, s)) return {};
  std::string text;
  // Whole days after rounding, so 0.99999999999 reads "1 days 0h 0m 0s".
  if (d > 0 && days >= 1) text = std::to_string(days) + " " + Text("AVG_DAYS") + " ";
  text += std::to_string(h) + Text("_DLSHORTHOUR") + " " + std::to_string(m) + Text("_DLSHORTMIN") +
          " " + std::to_string(s) + Text("_DLSHORTSEC");
  return text;
}

TDateTime ParseDateTimeText(std::string_view text) {
  const auto blank = text.find(' ');
  if (blank == std::string_view::npos) return 0;
  const auto date = Split(text.substr(0, blank), '-');
  const auto time = Split(text.substr(blank + 1), ':');
  if (date.size() != 3 || time.size() != 3) return 0;

  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!WholeNumber(date[0], day) || !WholeNumber(date[2], year) || !WholeNumber(time[0], hour) ||
      !WholeNumber(time[1], minute) || !WholeNumber(time[2], second))
    return 0;
  const auto& names = CurrentLocale().ShortMonthNames;
  int month = 12;
  for (int i = 0; i < 11; ++i)
    if (date[1] == names[static_cast<std::size_t>(i)]) {
      month = i + 1;
      break;
    }
  return Combine(ExpandYear(year), month, day, hour, minute, second);
}

TDateTime ParseFixedDateTimeText(std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos) return 0;
  const auto blank = text.find(' ');
  const std::string_view time =
      blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!FieldNumber(Copy(text, 1, 2), day) || !FieldNumber(Copy(text, 8, 2), year) ||
      !FieldNumber(Copy(time, 1, 2), hour) || !FieldNumber(Copy(time, 4, 2), minute) ||
      !FieldNumber(Copy(time, 7, 2), second))
    return 0;
  const int month = MonthFromName(Copy(text, 4, 3));
  return Combine(ExpandYear(year), month, day, hour, minute, second);
}

int MonthFromName(std::string_view text) {
  const std::string upper = UpperText(text);
  const auto& names = CurrentLocale().ShortMonthNames;
  for (int m = 12; m >= 1; --m)
    if (upper == UpperText(names[static_cast<std::size_t>(m - 1)])) return m;
  return 0;
}

int ExpandYear(int year) {
  if (year < 80) return year + 2000;
  if (year < 100) return year + 1900;
  return year;
}

} // namespace vorn
