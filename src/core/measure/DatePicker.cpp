#include "core/measure/DatePicker.h"

#include <algorithm>
#include <cmath>

#include "core/platform/Format.h"

namespace vorn {

namespace {
// 1 January of the year 1.
const TDateTime FirstDay = EncodeDate(1, 1, 1);
// 31 December 9999, the last.
const TDateTime LastDay = EncodeDate(9999, 12, 31);

// Midnight of the day of t, or nothing for a value that is no date.
bool DayOf(TDateTime t, TDateTime& day) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(t, f)) return false;
  return TryEncodeDate(f.Year, f.Month, f.Day, day);
}

TDateTimeFields Fields(TDateTime t) {
  TDateTimeFields f;
  TryDecodeDateTime(t, f);
  return f;
}
} // namespace

TDatePicker::TDatePicker(TDateTime date, TDateTime maxDate) {
  if (maxDate == -1 || !DayOf(maxDate, Max)) Max = maxDate == -1 ? NoMaximum : maxDate;
  if (!DayOf(date, Current)) Current = std::min<TDateTime>(0, Max);
  GoTo(Current);
}

int TDatePicker::Year() const { return Fields(Current).Year; }
int TDatePicker::Month() const { return Fields(Current).Month; }
int TDatePicker::Day() const { return Fields(Current).Day; }

void TDatePicker::GoTo(TDateTime day) {
  Current = std::clamp(day, FirstDay, std::max(FirstDay, std::min(Max, LastDay)));
}

void TDatePicker::StepMonths(int months) {
  const TDateTimeFields f = Fields(Current);
  const int index = f.Year * 12 + (f.Month - 1) + months;
  const int year = index / 12, month = index % 12 + 1;
  if (year < 1) {
    GoTo(FirstDay);
    return;
  }
  TDateTime day = 0;
  if (!TryEncodeDate(year, month, std::min(f.Day, DaysInMonth(year, month)), day)) day = LastDay;
  GoTo(day);
}

void TDatePicker::Previous() { StepMonths(YearSteps ? -12 : -1); }

void TDatePicker::Next() { StepMonths(YearSteps ? 12 : 1); }

bool TDatePicker::NextEnabled() const {
  TDateTimeFields max;
  if (!TryDecodeDateTime(Max, max)) return true; // no maximum within the calendar
  return Year() * 12 + Month() <= max.Year * 12 + max.Month;
}

void TDatePicker::Click(TDateTime day) {
  TDateTime d = 0;
  if (DayOf(day, d)) GoTo(d);
}

void TDatePicker::Key(TKey key) {
  const TDateTimeFields f = Fields(Current);
  switch (key) {
  case TKey::Left:
    GoTo(Current - 1);
    break;
  case TKey::Right:
    GoTo(Current + 1);
    break;
  case TKey::Up:
    GoTo(Current - 7);
    break;
  case TKey::Down:
    GoTo(Current + 7);
    break;
  case TKey::PageUp:
    Previous();
    break;
  case TKey::PageDown:
    Next();
    break;
  case TKey::CtrlPageUp:
    StepMonths(-12);
    break;
  case TKey::CtrlPageDown:
    StepMonths(12);
    break;
  case TKey::Home:
    GoTo(EncodeDate(f.Year, f.Month, 1));
    break;
  case TKey::End:
    GoTo(EncodeDate(f.Year, f.Month, DaysInMonth(f.Year, f.Month)));
    break;
  }
}

const std::array<std::string, 12>& TDatePicker::EnglishMonthNames() {
  static const std::array<std::string, 12> names{"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
  return names;
}

std::string TDatePicker::Label(const std::array<std::string, 12>& monthNames) const {
  const TDateTimeFields f = Fields(Current);
  return Format("%d, %s %d", f.Day, monthNames[static_cast<std::size_t>(f.Month - 1)], f.Year);
}

std::array<TDateTime, 42> TDatePicker::MonthDays() const {
  const TDateTimeFields f = Fields(Current);
  const TDateTime first = EncodeDate(f.Year, f.Month, 1);
  // 30 December 1899 was a Saturday: weekday 0 is Sunday.
  const auto whole = static_cast<long long>(std::floor(first));
  const int weekday = static_cast<int>(((whole + 6) % 7 + 7) % 7);
  std::array<TDateTime, 42> days{};
  for (int i = 0; i < 42; ++i)
    days[static_cast<std::size_t>(i)] = first - weekday + i;
  return days;
}

} // namespace vorn
