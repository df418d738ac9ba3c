#pragma once
// Date-times are doubles counting days since 30 December 1899; the fraction is the time
// of day. A value before that day keeps the convention of the files that store them: the
// whole part counts days back and the fraction, taken without its sign, is still the time
// of day (-1.25 is 29 December 1899 06:00). The calendar is the proleptic Gregorian one,
// years 1 to 9999. No time zones: a date-time is a local wall-clock reading.
#include <cstdint>
#include <stdexcept>

namespace vorn {

using TDateTime = double;

constexpr double HoursPerDay = 24.0;
constexpr double MinsPerDay = 1440.0;
constexpr double SecsPerDay = 86400.0;
constexpr double MSecsPerDay = 86400000.0;

// An impossible date, time or date-time value met while converting. Readers raise it for
// fields that make no date; what() says which value was wrong.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

bool IsLeapYear(int year);
// 28..31; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// The date-time of midnight on that day. Try* return false for an impossible date (year
// outside 1..9999, month outside 1..12, day outside the month) and leave result alone;
// Encode* raise EConvertError.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);
// The fraction of a day; hour 0..23, minute and second 0..59, millisecond 0..999.
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);
// Date and time together (for a day before 30 December 1899 the time is subtracted, so
// that the fraction still reads as the time of day).
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& result);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond = 0);

struct TDateTimeFields {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Splits a date-time into fields. The value is first rounded to the nearest millisecond,
// carrying into the next day when it reaches midnight, so a time computed as
// start + i * interval (10:14:59.9999999) reads 10:15:00, never a second early. Callers
// that show seconds drop the milliseconds afterwards. Try* returns false for a value that
// is not finite or lies outside the years 1..9999; Decode* raises EConvertError.
bool TryDecodeDateTime(TDateTime t, TDateTimeFields& fields);
TDateTimeFields DecodeDateTime(TDateTime t);
void DecodeDate(TDateTime t, int& year, int& month, int& day);
void DecodeTime(TDateTime t, int& hour, int& minute, int& second, int& millisecond);

// Milliseconds of the value rounded as above: whole days * 86400000 + time of day in ms
// (for values from 0 on). False when the value is not finite or too large.
bool TryRoundToMilliseconds(double days, std::int64_t& milliseconds);

// A date-time in whole milliseconds, rounded to the nearest: the one scale on which
// reading times, sheet rows, averaging windows and export ranges are compared, so that a
// time made up as start + i x interval (10:14:59.9999999) is the same instant as 10:15
// read from a file or typed. Values beyond +-1e7 days (infinities, NaN as the lowest)
// saturate there.
std::int64_t TimeMs(TDateTime t);

} // namespace vorn
