#pragma once
// The date picker (TZelCal): a month grid with weeks starting on Sunday, previous and next
// buttons that step a month (or a year while "Year" is down), a label with the date, and
// the latest date that may be chosen. This is its whole behaviour; the Qt dialog only
// shows it and forwards clicks and keys.
//
// No step, click or key goes past MaxDate: the grid goes to MaxDate itself then. Nor
// outside the calendar (1 January of the year 1 to 31 December 9999).
#include <array>
#include <string>

#include "core/measure/DateTime.h"

namespace vorn {

class TDatePicker {
public:
  // Beyond any date the system uses: the maximum when the caller gives none (-1).
  static constexpr TDateTime NoMaximum = 3000000;

  // Starts the grid at the day of date (its time dropped), MaxDate := maxDate or NoMaximum
  // for -1. A date past MaxDate starts at MaxDate; one that is no date (not finite, out
  // of the years 1 to 9999) at 30 December 1899 or MaxDate, whichever is earlier.
  TDatePicker(TDateTime date, TDateTime maxDate);

  // The grid's date (midnight of the chosen day) and its parts.
  TDateTime Date() const { return Current; }
  int Year() const;
  int Month() const;
  int Day() const;
  TDateTime MaxDate() const { return Max; }

  // "Year" down: the previous and next buttons (and Page Up, Page Down) step years.
  bool YearSteps = false;
  void Previous();
  void Next();
  // The next button is enabled while the grid's month is not after the month of MaxDate.
  bool NextEnabled() const;

  // A click on a day of the grid.
  void Click(TDateTime day);

  enum class TKey {
    Left,         // the day before
    Right,        // the day after
    Up,           // a week before
    Down,         // a week after
    PageUp,       // as the previous button
    PageDown,     // as the next button
    CtrlPageUp,   // a year before
    CtrlPageDown, // a year after
    Home,         // the first day of the month
    End,          // the last day of the month
  };
  void Key(TKey key);

  // "%d, %s %d": the day, a comma, the month's name and the year ("5, March 2024").
  std::string Label(const std::array<std::string, 12>& monthNames = EnglishMonthNames()) const;
  static const std::array<std::string, 12>& EnglishMonthNames();

  // The 42 days the grid shows, six weeks from the Sunday on or before the first of the
  // grid's month.
  std::array<TDateTime, 42> MonthDays() const;

private:
  void GoTo(TDateTime day);
  void StepMonths(int months);

  TDateTime Current = 0;
  TDateTime Max = NoMaximum;
};

} // namespace vorn
