#include "core/measure/DatesLib.h"

#include "core/app/StringTable.h"
#include "core/platform/Locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace vorn {
namespace {

constexpr double Second = 1.0 / 86400;

TEST(DateTimeTest, EncodeKnownDays) {
  struct Case {
    int y, m, d;
    double days;
  };
  const Case cases[] = {{1899, 12, 30, 0},     {1899, 12, 29, -1},  {1900, 1, 1, 2},
                        {1999, 1, 5, 36165},   {2000, 1, 1, 36526}, {2000, 2, 29, 36585},
                        {2036, 11, 21, 50000}, {1, 1, 1, -693593},  {9999, 12, 31, 2958465}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
    int y = 0, m = 0, d = 0;
    DecodeDate(c.days, y, m, d);
    EXPECT_EQ((std::array<int, 3>{y, m, d}), (std::array<int, 3>{c.y, c.m, c.d})) << c.days;
  }
  EXPECT_DOUBLE_EQ(EncodeDateTime(1999, 1, 5, 7, 5, 0), 36165 + (7 * 3600 + 5 * 60) * Second);
  // Before the epoch the time still counts forward from the day's midnight.
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0), -1.25);
}

TEST(DateTimeTest, ImpossibleDatesAndTimesAreConversionErrors) {
  struct Case {
    int y, m, d;
  };
  const Case dates[] = {{2023, 2, 29}, {1900, 2, 29}, {2000, 2, 30}, {2000, 13, 1}, {2000, 0, 1},
                        {2000, 4, 31}, {2000, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const auto& c : dates) {
    TDateTime t = 123;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, t)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(t, 123);
    EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
  }
  EXPECT_THROW(EncodeTime(24, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 60), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  EXPECT_THROW(EncodeTime(-1, 0, 0), EConvertError);
  EXPECT_THROW(DecodeDateTime(NAN), EConvertError);
  EXPECT_THROW(DecodeDateTime(3e6), EConvertError);
  EXPECT_THROW(DecodeDateTime(-7e5), EConvertError);
}

TEST(DateTimeTest, EveryDayRoundTrips) {
  for (int day = -693593; day <= 2958465; ++day) {
    const TDateTimeFields f = DecodeDateTime(day);
    ASSERT_EQ(EncodeDate(f.Year, f.Month, f.Day), day);
  }
}

TEST(DateTimeTest, DecodeRoundsToTheMillisecondFirst) {
  const TDateTime start = EncodeDateTime(2024, 3, 1, 10, 0, 0);
  // 10:14:59.9999999: never a second early.
  TDateTimeFields f = DecodeDateTime(start + (15 * 60 - 1e-7) * Second);
  EXPECT_EQ((std::array<int, 4>{f.Hour, f.Minute, f.Second, f.Millisecond}),
            (std::array<int, 4>{10, 15, 0, 0}));
  // Midnight reached by rounding belongs to the next day.
  f = DecodeDateTime(EncodeDate(2024, 2, 29) + 1 - 1e-10);
  EXPECT_EQ((std::array<int, 4>{f.Month, f.Day, f.Hour, f.Minute}),
            (std::array<int, 4>{3, 1, 0, 0}));
  // Milliseconds are kept by the decoder; texts drop them.
  f = DecodeDateTime(start + 0.6 * Second);
  EXPECT_EQ(f.Second, 0);
  EXPECT_EQ(f.Millisecond, 600);
  // Before the epoch the fraction is still the time of day.
  f = DecodeDateTime(-1.25);
  EXPECT_EQ((std::array<int, 5>{f.Year, f.Month, f.Day, f.Hour, f.Minute}),
            (std::array<int, 5>{1899, 12, 29, 6, 0}));
}

TEST(DateTimeTest, ReadingTimesComputedFromAnIntervalShowWholeMinutes) {
  const TDateTime start = EncodeDateTime(2024, 3, 1, 0, 0, 0);
  const double interval = 1.0 / 1440 * 2; // two minutes
  for (int i = 0; i < 20000; ++i) {
    const TDateTimeFields f = DecodeDateTime(start + i * interval);
    const int minutes = i * 2 % 1440;
    ASSERT_EQ(f.Hour * 60 + f.Minute, minutes) << i;
    ASSERT_EQ(f.Second, 0) << i;
  }
}

TEST(DateTimeTest, TimeMsRoundsHalvesAwayFromZeroAndClampsFarDates) {
  const double ms = 1.0 / MSecsPerDay;
  // Halves, the doubles just either side of them, negative times and the clamp.
  const double cases[] = {0,         0.5 * ms,
                          -0.5 * ms, 1.5 * ms,
                          -1.5 * ms, std::nextafter(0.5 * ms, 0.0),
                          45292.5,   45292.0 + 2.0 / 1440 * 131399,
                          -700.25,   -3.0 * ms,
                          9.99e6,    2e7,
                          -2e7,      std::nan("")};
  for (const double t : cases) {
    const double c = std::isnan(t) ? -1e7 : std::clamp(t, -1e7, 1e7);
    EXPECT_EQ(TimeMs(t), std::llround(c * MSecsPerDay)) << t;
  }
  // Every 2-minute reading time of a year, and each shifted by a sliver either way.
  for (int i = 0; i < 262800; i += 7)
    for (const double d : {0.0, 0.4999 * ms, -0.4999 * ms, 0.5 * ms}) {
      const double t = 45292.0 + i * (2.0 / 1440) + d;
      ASSERT_EQ(TimeMs(t), std::llround(t * MSecsPerDay)) << i << " " << d;
    }
}

class DatesLibTest : public ::testing::Test {
protected:
  void SetUp() override {
    Previous = SetStringTables(&Tables);
    SetLanguage("English");
    InitStringTables(std::filesystem::path(VORN_SOURCE_DATA_DIR) / "vorn.lan");
  }
  void TearDown() override { SetStringTables(Previous); }
  TLocale Locale; // the default locale, installed for each test
  TLocaleGuard LocaleInstalled{Locale};
  TStringTables Tables;
  TStringTables* Previous = nullptr;
};

TEST_F(DatesLibTest, DateAndTimeTexts) {
  struct Case {
    const char* name;
    TDateTime t;
    const char* date;
    const char* time;
    const char* both;
  };
  const TDateTime jan5 = EncodeDateTime(1999, 1, 5, 7, 5, 0);
  const Case cases[] = {
      {"example", jan5, "05-Jan-99", "07:05:00", "05-Jan-99 07:05:00"},
      {"end of year", EncodeDateTime(2003, 12, 31, 23, 59, 59), "31-Dec-03", "23:59:59",
       "31-Dec-03 23:59:59"},
      {"year 2000", EncodeDate(2000, 6, 15), "15-Jun-00", "00:00:00", "15-Jun-00 00:00:00"},
      {"zero", 0, "", "", ""},
      {"negative", -1, "", "", ""},
      {"limit", 50000, "", "", " "},
      {"just below the limit", 49999.5, "20-Nov-36", "12:00:00", "20-Nov-36 12:00:00"},
      {"not a number", NAN, "", "", ""},
      {"milliseconds dropped", jan5 + 0.6 * Second, "05-Jan-99", "07:05:00", "05-Jan-99 07:05:00"},
      {"rounded to the millisecond first", jan5 - 1e-9, "05-Jan-99", "07:05:00",
       "05-Jan-99 07:05:00"},
      {"into the next day", EncodeDate(1999, 1, 6) - 1e-10, "06-Jan-99", "00:00:00",
       "06-Jan-99 00:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateText(c.t), c.date) << c.name;
    EXPECT_EQ(TimeText(c.t), c.time) << c.name;
    EXPECT_EQ(DateTimeText(c.t), c.both) << c.name;
  }
}

TEST_F(DatesLibTest, MonthNamesComeFromTheLocale) {
  TLocale french;
  french.ShortMonthNames = {"janv.",
                            "f\xC3\xA9vr.",
                            "mars",
                            "avr.",
                            "mai",
                            "juin",
                            "juil.",
                            "ao\xC3\xBBt",
                            "sept.",
                            "oct.",
                            "nov.",
                            "d\xC3\xA9"
                            "c."};
  SetCurrentLocale(french);
  EXPECT_EQ(DateText(EncodeDate(2001, 2, 3)), "03-f\xC3\xA9vr.-01");
  EXPECT_EQ(MonthFromName("F\xC3\x89VR."), 2);
  EXPECT_EQ(MonthFromName("D\xC3\x89"
                          "C."),
            12);
  EXPECT_EQ(ParseDateTimeText("03-f\xC3\xA9vr.-01 10:00:00"), EncodeDateTime(2001, 2, 3, 10, 0, 0));
}

TEST_F(DatesLibTest, DurationTexts) {
  struct Case {
    double d;
    const char* shortText;
    const char* longText;
  };
  const Case cases[] = {
      {15.0 / 1440, "15m 0s", "0h 15m 0s"},
      {1.0 / 24, "1h 0s", "1h 0m 0s"},
      {90 * Second, "1m 30s", "0h 1m 30s"},
      {2 * Second, "2s", "0h 0m 2s"},
      {1.0 / 24 + 30 * Second, "1h 30s", "1h 0m 30s"},
      {2.5, "12h 0s", "2 days 12h 0m 0s"},
      {2 + 3.0 / 24, "3h 0s", "2 days 3h 0m 0s"},
      {1, "0s", "1 days 0h 0m 0s"},
      {15.0 / 1440 - 1e-12, "15m 0s", "0h 15m 0s"},
      {1 - 1e-12, "0s", "1 days 0h 0m 0s"},
      {0, "", "0h 0m 0s"},
      {-1.0 / 24, "", "1h 0m 0s"},
      {NAN, "", ""},
      {INFINITY, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DurationShortText(c.d), c.shortText) << c.d;
    EXPECT_EQ(DurationText(c.d), c.longText) << c.d;
  }
}

TEST_F(DatesLibTest, ParseDateTimeText) {
  struct Case {
    const char* text;
    TDateTime expected;
  };
  const Case cases[] = {
      {"5-Jan-99 7:05:00", EncodeDateTime(1999, 1, 5, 7, 5, 0)},
      {"05-Jan-99 07:05:00", EncodeDateTime(1999, 1, 5, 7, 5, 0)},
      {"05-Xyz-99 07:05:00", EncodeDateTime(1999, 12, 5, 7, 5, 0)},
      {"05-jan-99 07:05:00", EncodeDateTime(1999, 12, 5, 7, 5, 0)}, // case counts
      {"05-Jan-1999 07:05:00", EncodeDateTime(1999, 1, 5, 7, 5, 0)},
      {"29-Feb-00 23:59:59", EncodeDateTime(2000, 2, 29, 23, 59, 59)},
      {"05-Jan-79 00:00:00", EncodeDate(2079, 1, 5)},
      {"05-Jan-99", 0},
      {"05-Jan-99 07:05", 0},
      {"05-Jan-99 07:05:00:00", 0},
      {"31-Feb-99 00:00:00", 0},
      {"05-Jan-99 24:00:00", 0},
      {"05-Jan-99 07:60:00", 0},
      {"x5-Jan-99 07:05:00", 0},
      {"05-Jan-99 07:05:00 ", 0},
      {"-5-Jan-99 07:05:00", 0},
      {"05-Jan 07:05:00", 0},
      {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseDateTimeText(c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(DatesLibTest, TextsParseBack) {
  for (double t = 30000.25; t < 49000; t += 1234.56789) {
    const double whole = std::floor(t * 86400 + 0.5) / 86400; // to the second
    EXPECT_NEAR(ParseDateTimeText(DateTimeText(whole)), whole, 1e-9);
    EXPECT_NEAR(ParseFixedDateTimeText(DateTimeText(whole)), whole, 1e-9);
  }
}

// The shown time is the table's text read back, for times of every millisecond
// (1980 to 2036, where two-digit years read back as their own), and 0 where the text is
// empty or a blank.
TEST_F(DatesLibTest, ShownDateTimeIsTheTextReadBack) {
  for (double t = 29221.0001; t < MaxPrintableDate; t += 0.8765432109)
    ASSERT_EQ(ShownDateTime(t), ParseFixedDateTimeText(DateTimeText(t))) << t;
  const double edge = EncodeDateTime(2024, 3, 1, 10, 0, 0);
  EXPECT_EQ(ShownDateTime(edge - 0.0004 * Second), edge); // rounds to the millisecond first
  EXPECT_EQ(ShownDateTime(edge + 0.9994 * Second), edge); // then drops it
  for (const double t : {0.0, -5.0, MaxPrintableDate, 1e300, std::nan("")})
    EXPECT_EQ(ShownDateTime(t), 0) << t;
}

TEST_F(DatesLibTest, ParseFixedDateTimeText) {
  struct Case {
    const char* text;
    TDateTime expected;
  };
  const Case cases[] = {
      {"05-Jan-99 07:05:00", EncodeDateTime(1999, 1, 5, 7, 5, 0)},
      {"05-JAN-99 07:05:00", EncodeDateTime(1999, 1, 5, 7, 5, 0)},
      {"31-Dec-03 23:59:59", EncodeDateTime(2003, 12, 31, 23, 59, 59)},
      {"", 0},
      {"     ", 0},
      {"05-Xyz-99 07:05:00", 0},
      {"5-Jan-99 7:05:00", 0}, // fixed columns: "5-" is no day
      {"05-Jan-99", 0},
      {"05-Jan-99 07:05", 0},
      {"30-Feb-99 07:05:00", 0},
      {" 05-Jan-99 07:05:00", 0}, // columns count from the untrimmed text
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseFixedDateTimeText(c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(DatesLibTest, MonthFromNameAndExpandYear) {
  struct Case {
    const char* text;
    int month;
  };
  const Case months[] = {{"jan", 1}, {"Janu", 0}, {"DEC", 12}, {"may", 5}, {"", 0}, {"Ja", 0}};
  for (const auto& c : months)
    EXPECT_EQ(MonthFromName(c.text), c.month) << c.text;
  struct Year {
    int in, out;
  };
  const Year years[] = {{79, 2079}, {80, 1980}, {99, 1999}, {0, 2000}, {100, 100}, {1999, 1999}};
  for (const auto& y : years)
    EXPECT_EQ(ExpandYear(y.in), y.out) << y.in;
}

} // namespace
} // namespace vorn
