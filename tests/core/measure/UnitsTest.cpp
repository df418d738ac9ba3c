#include "core/measure/Units.h"

#include "core/app/SettingsFile.h"
#include "core/platform/Locale.h"
#include "core/platform/MessageBus.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace vorn {
namespace {

// Indices by label, so that the cases read as the user sees them.
TUnits Make(const char* length, const char* velocity, const char* flowVol, const char* flowPer,
            const char* volume) {
  TUnits u;
  u.SetAll(static_cast<std::uint8_t>(TUnits::IndexOfLabel(length, ulsLength)),
           static_cast<std::uint8_t>(TUnits::IndexOfLabel(velocity, ulsVelocity)),
           static_cast<std::uint8_t>(TUnits::IndexOfLabel(flowVol, ulsVolume)),
           static_cast<std::uint8_t>(TUnits::IndexOfLabel(flowPer, ulsTime)),
           static_cast<std::uint8_t>(TUnits::IndexOfLabel(volume, ulsVolume)));
  return u;
}

// The default locale with another decimal separator, for the lifetime of the object.
class LocaleGuard {
public:
  explicit LocaleGuard(char separator) { Locale.DecimalSeparator = separator; }

private:
  TLocale Locale;
  TLocaleGuard Installed{Locale};
};

TEST(UnitsTest, MissingSectionGivesMetricDefaults) {
  test::TTempDir dir;
  SettingsFile settings(dir / "Vorn.ini");
  TUnits u;
  u.SetAll(2, 2, 2, 2, 2);
  u.LoadFromSettings(settings);
  EXPECT_EQ(u.GetAll(), (std::array<std::uint8_t, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(u.UnitLabel(ukLength), "m");
  EXPECT_EQ(u.UnitLabel(ukVelocity), "m/s");
  EXPECT_EQ(u.UnitLabel(ukFlow), "m3/sec");
  EXPECT_EQ(u.UnitLabel(ukVolume), "m3");
}

TEST(UnitsTest, LoadMatchesStoredLabelsExactly) {
  test::TTempDir dir;
  dir.Write("Vorn.ini", "[Units]\r\nLength=ft\r\nVelocity=MM/S\r\nFlowVol=Gal(US)\r\n"
                        "FlowPer=day\r\nVolume=MGal(US)\r\n");
  TUnits u;
  u.LoadFromSettings(SettingsFile(dir / "Vorn.ini"));
  // "MM/S" differs in case from "mm/s": index 0.
  EXPECT_EQ(u.GetAll(), (std::array<std::uint8_t, 5>{3, 0, 5, 3, 6}));
}

TEST(UnitsTest, LabelLookupIsExactAndSkipsNothingButIndexZero) {
  struct Case {
    const char* label;
    int selector;
    int expected;
  };
  const Case cases[] = {
      {"mm", ulsLength, 2},
      {"MM", ulsLength, 0},
      {"mm ", ulsLength, 0},
      {" mm", ulsLength, 0},
      {"m", ulsLength, 0},
      {"in", ulsLength, 4},
      {"ft/min", ulsVelocity, 4},
      {"ltr", ulsVolume, 1},
      {"MGal", ulsVolume, 4},
      {"hr", ulsTime, 2},
      {"", ulsTime, 0},
      {"mm", 2, 0},
      {"mmmmmmmmmmmmmmmmmm", ulsLength, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TUnits::IndexOfLabel(c.label, c.selector), c.expected) << '"' << c.label << '"';
}

TEST(UnitsTest, SaveWritesLabelsThatLoadBack) {
  test::TTempDir dir;
  SettingsFile settings(dir / "Vorn.ini");
  for (std::uint8_t i = 0; i < 7; ++i) {
    TUnits u;
    u.SetAll(i % 5, (i + 1) % 5, i, i % 4, (i + 3) % 7);
    u.SaveToSettings(settings);
    TUnits back;
    back.LoadFromSettings(settings);
    EXPECT_EQ(back.GetAll(), u.GetAll()) << int(i);
  }
  EXPECT_EQ(settings.GetText("Units", "FlowVol", ""), "MGal(US)");
}

TEST(UnitsTest, LabelsAndDecimalsOfEveryKind) {
  const TUnits u = Make("cm", "ft/min", "gal", "min", "cm3");
  struct Case {
    TUnitKind kind;
    const char* label;
    int decimals;
  };
  const Case cases[] = {{ukLength, "cm", 1},
                        {ukVelocity, "ft/min", 1},
                        {ukFlow, "gal/min", 2},
                        {ukVolume, "cm3", 0},
                        {4, "", 0},
                        {ukNone, "", 0},
                        {ukRainIntensity, "mm/hr", 1},
                        {7, "", 0},
                        {255, "", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(u.UnitLabel(c.kind), c.label) << int(c.kind);
    EXPECT_EQ(u.Decimals(c.kind), c.decimals) << int(c.kind);
  }
}

TEST(UnitsTest, IndicesBeyondTheirTablesReadAsZero) {
  TUnits u;
  u.SetAll(200, 5, 7, 4, 99);
  EXPECT_EQ(u.UnitLabel(ukLength), "m");
  EXPECT_EQ(u.UnitLabel(ukFlow), "m3/sec");
  EXPECT_EQ(u.Decimals(ukFlow), 3);
  EXPECT_EQ(static_cast<double>(u.ToDisplay(ukVolume, 1000)), 1.0);
  EXPECT_EQ(static_cast<double>(u.FlowPeriodDays()), 1.0 / 86400);
}

TEST(UnitsTest, ListLabelsGivesEachTableInOrder) {
  std::vector<std::string> list{"stale"};
  TUnits::ListLabels(list, ulsLength);
  EXPECT_EQ(list, (std::vector<std::string>{"m", "cm", "mm", "ft", "in"}));
  TUnits::ListLabels(list, ulsVelocity);
  EXPECT_EQ(list, (std::vector<std::string>{"m/s", "cm/s", "mm/s", "ft/s", "ft/min"}));
  TUnits::ListLabels(list, ulsVolume);
  EXPECT_EQ(list,
            (std::vector<std::string>{"m3", "ltr", "cm3", "gal", "MGal", "Gal(US)", "MGal(US)"}));
  TUnits::ListLabels(list, ulsTime);
  EXPECT_EQ(list, (std::vector<std::string>{"sec", "min", "hr", "day"}));
  TUnits::ListLabels(list, 2);
  EXPECT_TRUE(list.empty());
}

TEST(UnitsTest, FlowConvertsByVolumeAndTimeFactors) {
  const TUnits u = Make("m", "m/s", "m3", "hr", "m3");
  EXPECT_NEAR(static_cast<double>(u.ToDisplay(ukFlow, 2.5L)), 9.0, 1e-15);
  EXPECT_EQ(u.FormatValue(ukFlow, 2.5L), "9.0");
  EXPECT_NEAR(static_cast<double>(Make("m", "ft/s", "m3", "sec", "m3").ToDisplay(ukVelocity, 100)),
              3.2808, 1e-15);
  // Kinds without a conversion pass the value through.
  for (TUnitKind k : {TUnitKind(4), ukNone, ukRainIntensity, TUnitKind(9)}) {
    EXPECT_EQ(u.ToDisplay(k, 1.25L), 1.25L);
    EXPECT_EQ(u.FromDisplay(k, 1.25L), 1.25L);
  }
}

TEST(UnitsTest, DisplayRoundTripsForEveryChoice) {
  const double values[] = {0.0, 1.0, -1.0, 0.1, 22659.0, 123.456, 1e-7, 9.87654321e9, 1.0 / 3};
  for (std::uint8_t a = 0; a < 7; ++a)
    for (std::uint8_t b = 0; b < 5; ++b) {
      TUnits u;
      u.SetAll(a % 5, a % 5, a, b % 4, a);
      for (TUnitKind kind : {ukLength, ukVelocity, ukFlow, ukVolume})
        for (double x : values)
          EXPECT_EQ(static_cast<double>(u.FromDisplay(kind, u.ToDisplay(kind, x))), x)
              << "kind " << int(kind) << " choice " << int(a) << "," << int(b) << " x " << x;
    }
}

TEST(UnitsTest, FormatValueExamples) {
  struct Case {
    const char* name;
    TUnits units;
    TUnitKind kind;
    long double value;
    const char* text;
  };
  const TUnits metric = Make("m", "m/s", "m3", "sec", "m3");
  const TUnits mm = Make("mm", "cm/s", "ltr", "sec", "ltr");
  const Case cases[] = {
      {"metres", metric, ukLength, 12345, "12.345"},
      {"millimetres", mm, ukLength, 12345, "12345"},
      {"nine digits go scientific", mm, ukLength, 100000000, "1.000E+08"},
      {"eight digits stay fixed", mm, ukLength, 12345678, "12345678"},
      {"nine characters with decimals", metric, ukLength, 12345678, "1.235E+04"},
      {"negative scientific", metric, ukLength, -12345678, "-1.235E+04"},
      {"the sign counts in the length", metric, ukLength, -1234567, "-1.235E+03"},
      {"eight characters with the sign", metric, ukLength, -123456, "-123.456"},
      {"rounds up into scientific", mm, ukLength, 99999999.6L, "1.000E+08"},
      {"huge", mm, ukLength, 1e300L, "1.000E+300"},
      {"tiny", metric, ukLength, 1e-9L, "0.000"},
      {"negative rounding to zero drops the sign", metric, ukLength, -0.1L, "0.000"},
      {"no unit: three decimals, no conversion", metric, ukNone, 1.5L, "1.500"},
      {"kind 4 as no unit", metric, 4, 22.659L, "22.659"},
      {"missing value without a unit is nine characters", metric, ukNone, 22659, "2.266E+04"},
      {"rain intensity: three decimals here", metric, ukRainIntensity, 2.25L, "2.250"},
      {"half to even, down", mm, ukLength, 2.5L, "2"},
      {"half to even, up", mm, ukLength, 3.5L, "4"},
      {"half to even in decimals", metric, ukNone, 0.0625L, "0.062"},
      {"half to even in decimals, up", metric, ukNone, 0.1875L, "0.188"},
      {"just below a half", mm, ukLength, 2.4999999L, "2"},
      {"flow in m3/sec", metric, ukFlow, 17.6715L, "0.018"},
      {"not a number", metric, ukNone, NAN, "NAN"},
      {"infinity", metric, ukNone, -INFINITY, "-INF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.units.FormatValue(c.kind, c.value), c.text) << c.name;
}

TEST(UnitsTest, FormatValueUsesTheLocaleSeparator) {
  LocaleGuard comma(',');
  const TUnits metric = Make("m", "m/s", "m3", "sec", "m3");
  EXPECT_EQ(metric.FormatValue(ukLength, 12345), "12,345");
  EXPECT_EQ(metric.FormatValue(ukLength, 123456789), "1,235E+05");
  EXPECT_EQ(metric.FormatValue(ukLength, -5), "-0,005");
}

// The fixed form must give the text of a correctly rounded conversion (std::to_chars)
// wherever it is short enough to be used.
TEST(UnitsTest, FixedFormAgreesWithCorrectlyRoundedConversion) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> exponent(-6, 8.5);
  std::uniform_int_distribution<int> halves(-2000000, 2000000);
  for (int i = 0; i < 200000; ++i) {
    const int decimals = i % 4;
    double v = std::pow(10.0, exponent(random)) * ((i & 4) ? -1 : 1);
    if (i % 5 == 0) v = halves(random) / (2 * std::pow(10.0, decimals)); // exact halves
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string expected(buf, res.ptr);
    if (expected.find_first_not_of("-0.") == std::string::npos && expected[0] == '-')
      expected.erase(0, 1);
    const std::string text = FormatDisplayNumber(v, decimals, '.');
    if (expected.size() <= 8) {
      ASSERT_EQ(text, expected) << v << " with " << decimals;
    } else {
      ASSERT_NE(text.find('E'), std::string::npos) << v << " with " << decimals;
    }
  }
}

// The shown number is what reading the text back gives, bit for bit: fixed and
// scientific forms, halves, zeros, every decimals count, and 0 for NAN and INF.
TEST(UnitsTest, ShownNumberIsTheTextReadBack) {
  std::mt19937_64 random(99);
  std::uniform_real_distribution<double> exponent(-6, 12);
  std::uniform_int_distribution<int> halves(-2000000, 2000000);
  auto readBack = [](double v, int decimals) {
    const std::string text = FormatDisplayNumber(v, decimals, '.');
    double x = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), x);
    return res.ec == std::errc() && std::isfinite(x) ? x : 0.0;
  };
  for (int i = 0; i < 200000; ++i) {
    const int decimals = i % 6;
    double v = std::pow(10.0, exponent(random)) * ((i & 8) ? -1 : 1);
    if (i % 5 == 0) v = halves(random) / (2 * std::pow(10.0, decimals % 4));
    if (i % 97 == 0) v = -1e-9;
    ASSERT_EQ(ShownDisplayNumber(v, decimals), readBack(v, decimals)) << v << " with " << decimals;
  }
  for (const double v : {std::nan(""), HUGE_VAL, -HUGE_VAL})
    EXPECT_EQ(ShownDisplayNumber(v, 2), 0);
  const TUnits metric = Make("m", "m/s", "m3", "sec", "m3");
  EXPECT_EQ(metric.ShownValue(ukLength, 1234), 1.234);
  EXPECT_EQ(metric.ShownValue(ukLength, 123456789), 123500);
}

TEST(UnitsTest, ParseValueReadsDisplayUnitsAndNeverFails) {
  const TUnits metric = Make("m", "m/s", "m3", "hr", "m3");
  struct Case {
    const char* text;
    TUnitKind kind;
    long double expected;
  };
  const Case cases[] = {
      {"1.5", ukLength, 1500},    {"abc", ukLength, 0},      {"", ukLength, 0},
      {"  2.5 ", ukLength, 2500}, {"-0.25", ukLength, -250}, {"+4", ukNone, 4},
      {"1e3", ukNone, 1000},      {"1E-3", ukNone, 0.001L},  {"1,5", ukLength, 0},
      {"1.5.", ukNone, 0},        {"++1", ukNone, 0},        {"inf", ukNone, 0},
      {"nan", ukNone, 0},         {"9", ukFlow, 2.5L},       {"0x10", ukNone, 0},
      {"12 3", ukNone, 0},        {".5", ukNone, 0.5L},      {"-", ukNone, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(static_cast<double>(metric.ParseValue(c.text, c.kind)),
                static_cast<double>(c.expected), 1e-12)
        << '"' << c.text << '"';
}

TEST(UnitsTest, ParseValueFollowsTheLocaleSeparator) {
  LocaleGuard comma(',');
  const TUnits metric = Make("m", "m/s", "m3", "sec", "m3");
  EXPECT_NEAR(static_cast<double>(metric.ParseValue("1,5", ukLength)), 1500, 1e-12);
  EXPECT_EQ(metric.ParseValue("1.5", ukLength), 0);
}

TEST(UnitsTest, FlowPeriodDaysOfEveryTimeUnit) {
  const double expected[] = {1.0 / 86400, 1.0 / 1440, 1.0 / 24, 1.0};
  for (std::uint8_t i = 0; i < 4; ++i) {
    TUnits u;
    u.FlowPer = i;
    EXPECT_DOUBLE_EQ(static_cast<double>(u.FlowPeriodDays()), expected[i]);
  }
}

struct TRecorder : TMessageTarget {
  std::vector<int> Got;
  void HandleMessage(int message) override { Got.push_back(message); }
};

TEST(UnitsTest, NotifyUnitsChangedPostsToEveryWindowLater) {
  TRecorder a, b;
  MessageBus().Register(&a);
  MessageBus().Register(&b);
  TUnits().NotifyUnitsChanged();
  EXPECT_TRUE(a.Got.empty()); // posted, not sent
  MessageBus().Deliver();
  EXPECT_EQ(a.Got, std::vector<int>{UM_UNITSCHANGED});
  EXPECT_EQ(b.Got, std::vector<int>{1524});
  MessageBus().Unregister(&a);
  MessageBus().Unregister(&b);
}

TEST(UnitsTest, CurrentUnitsCanBeReplaced) {
  TUnits mine = Make("mm", "cm/s", "ltr", "sec", "ltr");
  {
    TUnitsGuard guard(mine);
    EXPECT_EQ(&CurrentUnits(), &mine);
    EXPECT_EQ(CurrentUnits().UnitLabel(ukLength), "mm");
  }
  EXPECT_NE(&CurrentUnits(), &mine);
}

} // namespace
} // namespace vorn
