// The date picker: stepping by month or year, clamping at the maximum and at the ends of
// the calendar, keys, the label and the month grid.
#include "core/measure/DatePicker.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;

namespace {
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
} // namespace

TEST(DatePicker, StartsAtTheDayWithinTheMaximum) {
  struct Case {
    const char* name;
    TDateTime date, max, expected, expectedMax;
  } cases[] = {
      {"the day, time dropped", D(2024, 3, 5) + 0.75, -1, D(2024, 3, 5), TDatePicker::NoMaximum},
      {"past the maximum", D(2100, 1, 1), D(2099, 12, 31), D(2099, 12, 31), D(2099, 12, 31)},
      {"a maximum with a time", D(2024, 3, 5), D(2024, 3, 4) + 0.5, D(2024, 3, 4), D(2024, 3, 4)},
      {"no date", std::nan(""), -1, 0, TDatePicker::NoMaximum},
      {"no date, earlier maximum", 1e9, D(1800, 1, 1), D(1800, 1, 1), D(1800, 1, 1)},
  };
  for (const auto& c : cases) {
    TDatePicker p(c.date, c.max);
    EXPECT_EQ(p.Date(), c.expected) << c.name;
    EXPECT_EQ(p.MaxDate(), c.expectedMax) << c.name;
  }
}

TEST(DatePicker, StepsClampToTheMonthAndTheMaximum) {
  TDatePicker p(D(2024, 1, 31), D(2099, 12, 31));
  p.Next();
  EXPECT_EQ(p.Date(), D(2024, 2, 29)); // the day cut to the month
  p.Next();
  EXPECT_EQ(p.Date(), D(2024, 3, 29));
  p.YearSteps = true;
  p.Previous();
  EXPECT_EQ(p.Date(), D(2023, 3, 29));

  // Never past December 2099: stepping from November goes to the maximum itself.
  TDatePicker late(D(2099, 11, 15), D(2099, 12, 31));
  late.Next();
  EXPECT_EQ(late.Date(), D(2099, 12, 15));
  EXPECT_TRUE(late.NextEnabled()); // December is not after the maximum's month
  late.Next();
  EXPECT_EQ(late.Date(), D(2099, 12, 31));
  for (int i = 0; i < 5; ++i)
    late.Next();
  EXPECT_EQ(late.Date(), D(2099, 12, 31));
  late.YearSteps = true;
  late.Previous();
  EXPECT_EQ(late.Date(), D(2098, 12, 31));
  late.Next();
  EXPECT_EQ(late.Date(), D(2099, 12, 31));

  TDatePicker before(D(2099, 10, 1), D(2099, 12, 31));
  EXPECT_TRUE(before.NextEnabled());
  TDatePicker maxBelow(D(2024, 5, 1), D(2024, 4, 30));
  EXPECT_EQ(maxBelow.Date(), D(2024, 4, 30));

  // The ends of the calendar hold the grid.
  TDatePicker first(D(1, 1, 20), -1);
  first.Previous();
  EXPECT_EQ(first.Date(), D(1, 1, 1));
  TDatePicker last(D(9999, 12, 5), -1);
  last.Next();
  EXPECT_EQ(last.Date(), D(9999, 12, 31));
  EXPECT_EQ(last.Year(), 9999);
}

TEST(DatePicker, ClicksAndKeys) {
  const TDateTime max = D(2024, 3, 20);
  struct Case {
    const char* name;
    TDatePicker::TKey key;
    TDateTime from, to;
  } cases[] = {
      {"left", TDatePicker::TKey::Left, D(2024, 3, 1), D(2024, 2, 29)},
      {"right", TDatePicker::TKey::Right, D(2024, 2, 29), D(2024, 3, 1)},
      {"right at the maximum", TDatePicker::TKey::Right, max, max},
      {"up a week", TDatePicker::TKey::Up, D(2024, 3, 3), D(2024, 2, 25)},
      {"down a week past the maximum", TDatePicker::TKey::Down, D(2024, 3, 15), max},
      {"page up a month", TDatePicker::TKey::PageUp, D(2024, 3, 31) - 11, D(2024, 2, 20)},
      {"page down a month", TDatePicker::TKey::PageDown, D(2024, 1, 31), D(2024, 2, 29)},
      {"ctrl page up a year", TDatePicker::TKey::CtrlPageUp, D(2024, 2, 29), D(2023, 2, 28)},
      {"ctrl page down past the maximum", TDatePicker::TKey::CtrlPageDown, D(2023, 6, 1), max},
      {"home", TDatePicker::TKey::Home, D(2024, 2, 17), D(2024, 2, 1)},
      {"end", TDatePicker::TKey::End, D(2024, 2, 17), D(2024, 2, 29)},
      {"end past the maximum", TDatePicker::TKey::End, D(2024, 3, 2), max},
  };
  for (const auto& c : cases) {
    TDatePicker p(c.from, max);
    p.Key(c.key);
    EXPECT_EQ(p.Date(), c.to) << c.name;
  }
  TDatePicker p(D(2024, 3, 1), max);
  p.Click(D(2024, 3, 25) + 0.5);
  EXPECT_EQ(p.Date(), max);
  p.Click(D(2024, 2, 10));
  EXPECT_EQ(p.Date(), D(2024, 2, 10));
}

TEST(DatePicker, LabelAndMonthGrid) {
  TDatePicker p(D(2024, 3, 5), -1);
  EXPECT_EQ(p.Label(), "5, March 2024");
  std::array<std::string, 12> french{"janvier",   "février", "mars",     "avril",
                                     "mai",       "juin",    "juillet",  "août",
                                     "septembre", "octobre", "novembre", "décembre"};
  EXPECT_EQ(p.Label(french), "5, mars 2024");
  // March 2024 begins on a Friday: the grid starts on Sunday 25 February.
  const auto days = p.MonthDays();
  EXPECT_EQ(days[0], D(2024, 2, 25));
  EXPECT_EQ(days[5], D(2024, 3, 1));
  EXPECT_EQ(days[41], D(2024, 4, 6));
  // A month starting on a Sunday starts the grid with its first day.
  EXPECT_EQ(TDatePicker(D(2024, 9, 10), -1).MonthDays()[0], D(2024, 9, 1));
}
