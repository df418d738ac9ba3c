/*
 * Converts between an offset in days and the offset dialog's text fields, and between a date-time
 * and the date dialog's six number fields. FromOffset and From fill the fields for display.
 * ToOffset and Apply write their outputs only on success, so the header's edit loops can warn and
 * ask again with nothing changed.
 */
#include "core/sheets/TimeOffset.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"

namespace vorn {

namespace {

std::string TwoDigits(std::int64_t v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// A whole number from 0, blanks around it allowed.
bool WholeNumber(const std::string& text, long long& value) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const auto last = text.find_last_not_of(' ');
  const char* b = text.data() + first;
  const char* e = text.data() + last + 1;
  // A single leading '+' is skipped because from_chars rejects it. "-3" still parses but fails the
  // value check, and inner blanks fail because the parse must reach the last non-blank.
  if (*b == '+') ++b;
  const auto r = std::from_chars(b, e, value);
  return r.ec == std::errc() && r.ptr == e && value >= 0;
}

} // namespace

void ShowInvalidEntry() { Warn(LanguageFileText("ASTR_INVALIDENTRY")); }

TTimeOffsetFields TTimeOffsetFields::FromOffset(double offset) {
  TTimeOffsetFields f;
  // Zero and NaN both count as forwards.
  f.Forwards = !(offset < 0);
  std::int64_t ms = 0;
  // When the magnitude cannot be rounded to milliseconds, the default "0" and "00" fields stay,
  // with the direction already set.
  if (!TryRoundToMilliseconds(std::fabs(offset), ms)) return f;
  const std::int64_t seconds = ms / 1000;
  // For example, -1.5 days gives 129600 s, so Day is "1", Hour is "12", Minute and Second are
  // "00", and the direction is backwards.
  f.Day = std::to_string(seconds / 86400);
  f.Hour = TwoDigits(seconds % 86400 / 3600);
  f.Minute = TwoDigits(seconds % 3600 / 60);
  f.Second = TwoDigits(seconds % 60);
  return f;
}

bool TTimeOffsetFields::ToOffset(double& offset) const {
  long long day = 0, hour = 0, minute = 0, second = 0;
  if (!WholeNumber(Day, day) || day > 1000000) return false;
  if (!WholeNumber(Hour, hour) || !WholeNumber(Minute, minute) || !WholeNumber(Second, second))
    return false;
  TDateTime time = 0;
  // Clamping to 99 keeps a huge entry from wrapping in the int cast while it still stays an
  // out-of-range hour, minute or second.
  if (!TryEncodeTime(static_cast<int>(std::min(hour, 99LL)),
                     static_cast<int>(std::min(minute, 99LL)),
                     static_cast<int>(std::min(second, 99LL)), 0, time))
    return false;
  // For example, day 2 at 06:00:00 gives 2.25, or -2.25 backwards.
  const double magnitude = static_cast<double>(day) + time;
  offset = Forwards ? magnitude : -magnitude;
  return true;
}

TDateTimeEntry TDateTimeEntry::From(bool automatic, TDateTime dateTime) {
  TDateTimeEntry e;
  e.Automatic = automatic;
  TDateTimeFields f;
  if (TryDecodeDateTime(dateTime, f)) {
    e.Year = f.Year;
    e.Month = f.Month;
    e.Day = f.Day;
    e.Hour = f.Hour;
    e.Minute = f.Minute;
    e.Second = f.Second;
  }
  return e;
}

bool TDateTimeEntry::Apply(bool& automatic, TDateTime& dateTime) const {
  if (Automatic) {
    automatic = true;
    return true;
  }
  // Truncating and bounding each field to ±1e6 keeps the int cast defined, and NaN or infinity
  // fails. The outputs change only after the encode succeeds.
  const double fields[] = {Year, Month, Day, Hour, Minute, Second};
  int whole[6];
  for (int i = 0; i < 6; ++i) {
    const double t = std::trunc(fields[i]);
    if (!std::isfinite(t) || t < -1e6 || t > 1e6) return false;
    whole[i] = static_cast<int>(t);
  }
  TDateTime result = 0;
  if (!TryEncodeDateTime(whole[0], whole[1], whole[2], whole[3], whole[4], whole[5], 0, result))
    return false;
  automatic = false;
  dateTime = result;
  return true;
}

} // namespace vorn
