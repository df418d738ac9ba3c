// The logic of the averaging, time offset, date-time and reading selection dialogs.
#include <gtest/gtest.h>

#include "core/files/AdsTestSupport.h"
#include "core/sheets/Averaging.h"
#include "core/sheets/ReadingChoice.h"
#include "core/sheets/TimeOffset.h"

namespace vorn {
namespace {

class AveragingTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
};

TEST_F(AveragingTest, PreselectsTheLastPeriodNotAboveTheSheets) {
  struct Case {
    double period;
    int index;
    bool averaged;
    const char* text;
  };
  const Case cases[] = {{20.0 / 1440, 3, true, "15 minutes"},
                        {0.5, 9, true, "12 hours"},
                        {100, 14, true, "28 days"},
                        {0, -1, false, ""},
                        {1.0 / 1440, -1, false, ""},
                        {2.0 / 1440, 0, true, "2 minutes"},
                        {-1, -1, false, ""}};
  for (const Case& c : cases) {
    TAveragingChoice choice(c.period);
    EXPECT_EQ(choice.Selected(), c.index) << c.period;
    EXPECT_EQ(choice.Averaged(), c.averaged) << c.period;
    EXPECT_EQ(PeriodText(c.period), c.text) << c.period;
  }
}

TEST_F(AveragingTest, ReturnsTrueOnlyForAChangedPeriod) {
  double period = 15.0 / 1440;
  EXPECT_FALSE(EditAveraging(period, [](TAveragingChoice& c) {
    c.Select(3);
    return true;
  }));
  EXPECT_TRUE(EditAveraging(period, [](TAveragingChoice& c) {
    c.Select(5);
    return true;
  }));
  EXPECT_DOUBLE_EQ(period, 1.0 / 24);
  EXPECT_FALSE(EditAveraging(period, [](TAveragingChoice& c) {
    c.ChoosePeriodic();
    return false;
  }));
  EXPECT_DOUBLE_EQ(period, 1.0 / 24); // Cancel
  EXPECT_TRUE(EditAveraging(period, [](TAveragingChoice& c) {
    c.ChoosePeriodic();
    c.Select(4); // the list is not usable while periodic is chosen
    return true;
  }));
  EXPECT_EQ(period, 0);
  // Averaged without an entry gives 0 as well.
  EXPECT_FALSE(EditAveraging(period, [](TAveragingChoice& c) {
    c.ChooseAveraged();
    return true;
  }));
}

TEST_F(AveragingTest, TimeOffsetFields) {
  const auto f = TTimeOffsetFields::FromOffset(-1.5);
  EXPECT_FALSE(f.Forwards);
  EXPECT_EQ(f.Day, "1");
  EXPECT_EQ(f.Hour, "12");
  EXPECT_EQ(f.Minute, "00");
  EXPECT_EQ(f.Second, "00");
  double offset = -1.5;
  EXPECT_TRUE(EditTimeOffset(offset, [](TTimeOffsetFields&) { return true; }));
  EXPECT_EQ(offset, -1.5);

  struct Case {
    const char *day, *hour, *minute, *second;
    bool ok;
    double value;
  };
  const Case cases[] = {{"0", "24", "00", "00", false, 0},
                        {"0", "01", "30", "00", true, 1.5 / 24},
                        {"2", "0", "0", "1", true, 2 + 1.0 / 86400},
                        {"x", "0", "0", "0", false, 0},
                        {"-1", "0", "0", "0", false, 0},
                        {"0", "0", "60", "0", false, 0},
                        {" 3 ", "", "0", "0", false, 0}};
  for (const Case& c : cases) {
    TTimeOffsetFields g;
    g.Day = c.day;
    g.Hour = c.hour;
    g.Minute = c.minute;
    g.Second = c.second;
    double v = 7;
    EXPECT_EQ(g.ToOffset(v), c.ok) << c.day << " " << c.hour;
    EXPECT_NEAR(v, c.ok ? c.value : 7, 1e-12);
  }

  // An invalid entry shows the message and keeps the dialog open with the fields typed.
  int shown = 0;
  offset = 0;
  Env.Script.Box(0);
  EXPECT_TRUE(EditTimeOffset(offset, [&](TTimeOffsetFields& fields) {
    ++shown;
    if (shown == 1)
      fields.Hour = "24";
    else {
      EXPECT_EQ(fields.Hour, "24");
      fields.Hour = "23";
      fields.Forwards = false;
    }
    return true;
  }));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Env.Script.Log.back(), "box Warning !: Invalid entry");
  EXPECT_NEAR(offset, -23.0 / 24, 1e-12);
}

TEST_F(AveragingTest, DateTimeEntry) {
  bool automatic = true;
  TDateTime t = EncodeDateTime(2024, 3, 5, 10, 15, 30);
  auto e = TDateTimeEntry::From(automatic, t);
  EXPECT_FALSE(e.FieldsEnabled());
  EXPECT_EQ(e.Minute, 15);
  e.Automatic = false;
  e.Day = 30.7; // cut to 30
  e.Month = 2;
  EXPECT_FALSE(e.Apply(automatic, t)); // 30 February
  EXPECT_TRUE(automatic);
  e.Month = 4;
  EXPECT_TRUE(e.Apply(automatic, t));
  EXPECT_FALSE(automatic);
  EXPECT_EQ(t, EncodeDateTime(2024, 4, 30, 10, 15, 30));
  // Back to automatic keeps the date-time.
  EXPECT_TRUE(EditDateTime(automatic, t, [](TDateTimeEntry& d) {
    d.Automatic = true;
    return true;
  }));
  EXPECT_TRUE(automatic);
  EXPECT_EQ(t, EncodeDateTime(2024, 4, 30, 10, 15, 30));
}

TEST_F(AveragingTest, ReadingChoices) {
  TFlowReadingChoice noChannel(false);
  EXPECT_TRUE(noChannel.Checked(TFlowReadingChoice::Depth));
  EXPECT_TRUE(noChannel.Checked(TFlowReadingChoice::Velocity));
  EXPECT_FALSE(noChannel.Checked(TFlowReadingChoice::FlowRate));
  EXPECT_FALSE(noChannel.Items[TFlowReadingChoice::FlowVolume].Enabled);
  // A disabled box stays as it is whatever the answer.
  Env.Script.Checks("0111");
  EXPECT_TRUE(noChannel.Ask());
  EXPECT_FALSE(noChannel.Checked(TFlowReadingChoice::Depth));
  EXPECT_FALSE(noChannel.Checked(TFlowReadingChoice::FlowRate));

  TFlowReadingChoice velocityFlow(false);
  velocityFlow.PresetVelocityAndFlow();
  EXPECT_EQ(velocityFlow.Heading, "This file contains velocity and flow data.");
  EXPECT_FALSE(velocityFlow.Items[0].Enabled);
  EXPECT_TRUE(velocityFlow.Checked(TFlowReadingChoice::FlowVolume));

  TRainReadingChoice rain;
  EXPECT_EQ(rain.Items[1].Caption, "Depth");
  EXPECT_EQ(rain.Items[3].Caption, "Intensity");
  Env.Script.Checks("", false);
  EXPECT_FALSE(rain.Ask());
  EXPECT_TRUE(rain.Checked(TRainReadingChoice::Tips));
}

} // namespace
} // namespace vorn
