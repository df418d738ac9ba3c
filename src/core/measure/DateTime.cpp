#include "core/measure/DateTime.h"

#include <cmath>
#include <string>

namespace vorn {
namespace {

constexpr std::int64_t MsPerDay = 86400000;
// Day numbers (days since 30 December 1899) of 1 January 0001 and 31 December 9999.
constexpr std::int64_t MinDay = -693593;
constexpr std::int64_t MaxDay = 2958465;

// Days from 1 January 1970 of a proleptic Gregorian date (eras of 400 years).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

// 30 December 1899 counted from 1 January 1970.
constexpr std::int64_t EpochOffset = 25569;

} // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return Days[month - 1] + (month == 2 && IsLeapYear(year));
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  result = static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + EpochOffset);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime t = 0;
  if (!TryEncodeDate(year, month, day, t))
    throw EConvertError("Invalid date: year " + std::to_string(year) + ", month " +
                        std::to_string(month) + ", day " + std::to_string(day));
  return t;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return false;
  const std::int64_t ms =
      ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
  result = static_cast<double>(ms) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  TDateTime t = 0;
  if (!TryEncodeTime(hour, minute, second, millisecond, t))
    throw EConvertError("Invalid time: " + std::to_string(hour) + ":" + std::to_string(minute) +
                        ":" + std::to_string(second) + "." + std::to_string(millisecond));
  return t;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& result) {
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(year, month, day, date) ||
      !TryEncodeTime(hour, minute, second, millisecond, time))
    return false;
  result = date < 0 ? date - time : date + time;
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  const TDateTime date = EncodeDate(year, month, day);
  const TDateTime time = EncodeTime(hour, minute, second, millisecond);
  return date < 0 ? date - time : date + time;
}

bool TryRoundToMilliseconds(double days, std::int64_t& milliseconds) {
  if (!std::isfinite(days) || std::fabs(days) > 1e9) return false;
  const double whole = std::trunc(days);
  const long double fraction = std::fabs(static_cast<long double>(days) - whole);
  const auto ms = static_cast<std::int64_t>(std::rint(fraction * MsPerDay));
  // Calendar days before the epoch still run forward through their time of day.
  milliseconds = static_cast<std::int64_t>(whole) * MsPerDay + ms;
  return true;
}

std::int64_t TimeMs(TDateTime t) {
  constexpr double Limit = 1e7; // days, far beyond any date
  if (!(t > -Limit)) t = -Limit;
  if (!(t < Limit)) t = Limit;
  // llround without the library call (the sheet's window searches make millions): below
  // 2^53 the truncated whole part is exact and so is the fraction left over, so halves
  // round away from zero exactly as llround rounds them.
  const double x = t * MSecsPerDay;
  const auto whole = static_cast<std::int64_t>(x);
  const double fraction = x - static_cast<double>(whole);
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}

bool TryDecodeDateTime(TDateTime t, TDateTimeFields& f) {
  std::int64_t ms = 0;
  if (!TryRoundToMilliseconds(t, ms)) return false;
  // ms = day * MsPerDay + timeOfDay with timeOfDay in 0..MsPerDay (inclusive: rounding
  // may reach midnight, which then belongs to the next day).
  std::int64_t day = ms / MsPerDay;
  std::int64_t time = ms % MsPerDay;
  if (time < 0) { // a day before the epoch: ms was day * MsPerDay + time with time >= 0
    day -= 1;
    time += MsPerDay;
  }
  if (day < MinDay || day > MaxDay) return false;
  CivilFromDays(day - EpochOffset, f.Year, f.Month, f.Day);
  f.Hour = static_cast<int>(time / 3600000);
  f.Minute = static_cast<int>(time / 60000 % 60);
  f.Second = static_cast<int>(time / 1000 % 60);
  f.Millisecond = static_cast<int>(time % 1000);
  return true;
}

TDateTimeFields DecodeDateTime(TDateTime t) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(t, f))
    throw EConvertError("Invalid date-time value: " + std::to_string(t));
  return f;
}

void DecodeDate(TDateTime t, int& year, int& month, int& day) {
  const TDateTimeFields f = DecodeDateTime(t);
  year = f.Year;
  month = f.Month;
  day = f.Day;
}

void DecodeTime(TDateTime t, int& hour, int& minute, int& second, int& millisecond) {
  const TDateTimeFields f = DecodeDateTime(t);
  hour = f.Hour;
  minute = f.Minute;
  second = f.Second;
  millisecond = f.Millisecond;
}

} // namespace vorn
