#include "core/files/Statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "AdsTestSupport.h"
#include "core/measure/Channel.h"
#include "core/platform/TextGrid.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class StatisticsTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
};

TEST_F(StatisticsTest, SetFiguresFollowTheStraightLine) {
  auto f = test::FlowFile(2);
  TReadingSet& s = test::AddFlowSet(*f, 2, At(10, 0), Minutes(15), {100, 200}, {});
  ReadingStats st;
  double w = Statistics(s, 0, st, At(10, 15), At(10, 0));
  EXPECT_EQ(st.Min, 100);
  EXPECT_EQ(st.Max, 200);
  EXPECT_EQ(st.Total, 300);
  EXPECT_NEAR(w, Minutes(15), 1e-10);
  EXPECT_NEAR(static_cast<double>(st.Avg), 150, 1e-6);
  w = Statistics(s, 0, st, At(10, 7, 30), At(10, 0));
  EXPECT_NEAR(w, Minutes(7.5), 1e-10);
  EXPECT_NEAR(static_cast<double>(st.Avg), 125, 1e-6);

  // A range before the set: nothing, and Min is 0 rather than a start value.
  w = Statistics(s, 0, st, At(9, 0), At(8, 0));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(st.Min, 0);
  EXPECT_EQ(st.Max, 0);
}

TEST_F(StatisticsTest, RangeEndingAtTheLastReadingTimeKeepsIt) {
  // 05/03/2024 10:00 + 1 x 15 minutes falls a rounding error short of 10:15 as a double;
  // the last reading must still count.
  auto f = test::FlowFile(2);
  const TDateTime start = 45356.0 + 10.0 / 24;
  TReadingSet& s = test::AddFlowSet(*f, 2, start, Minutes(15), {100, 300}, {});
  f->UpdateSummary();
  ReadingStats st;
  Statistics(s, 0, st, s.End(), s.Start());
  EXPECT_EQ(st.Max, 300);
  Statistics(*f, 0, st, f->EndTime, f->StartTime);
  EXPECT_EQ(st.Max, 300);
}

// Window ends made up as a start plus steps fall a rounding error short of reading times
// (a third of a day's 15-minute windows from midnight): to the millisecond, every window
// holds the readings on both its ends.
TEST_F(StatisticsTest, WindowsMeetTheirReadingsToTheMillisecond) {
  std::vector<std::uint16_t> d;
  for (int i = 0; i <= 96; ++i)
    d.push_back(static_cast<std::uint16_t>(1 + i));
  auto f = test::FlowFile(2);
  TReadingSet& s = test::AddFlowSet(*f, 2, At(0, 0), Minutes(15), d, {});
  f->UpdateSummary();
  for (int k = 0; k < 96; ++k) {
    const double t = s.StartTime + k * Minutes(15);
    ReadingStats st;
    Statistics(*f, 0, st, t + Minutes(15), t);
    ASSERT_EQ(st.Total, d[k] + d[k + 1]) << k;
    ASSERT_EQ(st.Max, d[k + 1]) << k;
    ASSERT_NEAR(static_cast<double>(st.Avg), (d[k] + d[k + 1]) / 2.0, 1e-9) << k;
  }
}

// Rain counts its tip records at their own times in [lower, upper): the figures are the
// rain of the range, consecutive ranges share it out whole, and the whole-file table
// counts the last tip.
TEST_F(StatisticsTest, RainCountsTipRecordsAtTheirOwnTimes) {
  auto f = test::RainFile();
  test::AddRainSet(*f, {{At(10, 0), 1}, {At(10, 7), 2}, {At(10, 15), 1}, {At(11, 30), 1}});
  f->UpdateSummary();
  struct TCase {
    const char* Name;
    double Lower, Upper;
    int Kind;
    double Min, Avg, Max, Total, Duration;
  };
  const TCase cases[] = {
      {"quarter tips", At(10, 0), At(10, 15), 4, 1, 3, 2, 3, Minutes(15)},
      {"boundary tip in the later range", At(10, 15), At(10, 30), 4, 1, 1, 1, 1, Minutes(15)},
      {"depth", At(10, 0), At(11, 0), 7, 0.2, 0.8, 0.4, 0.8, 1.0 / 24},
      {"cumulative", At(10, 0), At(11, 0), 8, 0.2, 0.8, 0.8, 0.8, 1.0 / 24},
      {"intensity", At(10, 0), At(10, 30), 9, 0, 1.6, 0.2 * 3600 / 420 * 2, 0.8, Minutes(30)},
      {"dry hour inside the set", At(10, 30), At(11, 30), 4, 0, 0, 0, 0, 1.0 / 24},
      {"after the set", At(12, 0), At(13, 0), 4, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ReadingStats st;
    const double w = Statistics(*f, c.Kind, st, c.Upper, c.Lower);
    EXPECT_NEAR(w, c.Duration, 1e-9) << c.Name; // days, a few ulps of a date
    EXPECT_NEAR(static_cast<double>(st.Min), c.Min, 1e-12) << c.Name;
    EXPECT_NEAR(static_cast<double>(st.Avg), c.Avg, 1e-12) << c.Name;
    EXPECT_NEAR(static_cast<double>(st.Max), c.Max, 1e-12) << c.Name;
    EXPECT_NEAR(static_cast<double>(st.Total), c.Total, 1e-12) << c.Name;
    ReadingStats one;
    EXPECT_EQ(Statistics(*f->SetAt(0), c.Kind, one, c.Upper, c.Lower), w) << c.Name;
    EXPECT_EQ(one.Avg, st.Avg) << c.Name;
  }
  long double tips = 0;
  for (double t = At(9, 0); t < At(12, 0); t += Minutes(10)) {
    ReadingStats st;
    Statistics(*f, 4, st, t + Minutes(10), t);
    tips += st.Total;
  }
  EXPECT_EQ(tips, 5);
  TextGrid grid;
  FillStatisticsGrid(*f, grid, 0, 0);
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(3, 1), "5.000");
}

TEST_F(StatisticsTest, FileAverageIsWeightedByDurationAndAbsentKindsAddNothing) {
  auto f = test::FlowFile(3);
  test::AddFlowSet(*f, 3, At(1, 0), Minutes(30), {10, 10, 10}, {5, 5, 5}); // 1 hour of 10
  test::AddFlowSet(*f, 3, At(4, 0), Minutes(60), {30, 30, 30, 30}, {});    // 3 hours of 30
  f->UpdateSummary();
  ReadingStats st;
  double w = Statistics(*f, 0, st, f->EndTime, f->StartTime);
  EXPECT_NEAR(w, 4.0 / 24, 1e-10);
  EXPECT_NEAR(static_cast<double>(st.Avg), 25, 1e-6);
  EXPECT_EQ(st.Min, 10);
  EXPECT_EQ(st.Max, 30);
  // The second set has no velocities: it must not dilute the average or add time.
  w = Statistics(*f, 1, st, f->EndTime, f->StartTime);
  EXPECT_NEAR(w, 1.0 / 24, 1e-10);
  EXPECT_NEAR(static_cast<double>(st.Avg), 5, 1e-6);
  // No flows at all (no channel): nothing, whatever the figures held before.
  EXPECT_EQ(Statistics(*f, 2, st, f->EndTime, f->StartTime), 0);
  EXPECT_EQ(st.Min, 0);
  EXPECT_EQ(st.Avg, 0);
  // A range in the gap between the sets: nothing either.
  Statistics(*f, 0, st, f->EndTime, f->StartTime);
  EXPECT_EQ(Statistics(*f, 0, st, At(3, 30), At(2, 30)), 0);
  EXPECT_EQ(st.Avg, 0);
  EXPECT_EQ(st.Max, 0);
}

TEST_F(StatisticsTest, RainSetWithoutIntervalIsNotChanged) {
  auto f = test::RainFile();
  TReadingSet& s = test::AddRainSet(*f, {{At(10, 0), 1}, {At(10, 1), 2}, {At(10, 5), 1}});
  s.Interval = 0;
  f->UpdateSummary();
  ReadingStats st;
  const double w = Statistics(s, 4, st, At(23, 0), At(0, 0));
  EXPECT_EQ(s.Interval, 0); // a query never changes the set
  EXPECT_GT(w, 0);
  EXPECT_EQ(st.Min, 1);
  EXPECT_EQ(st.Max, 2);
  EXPECT_EQ(st.Total, 4);
  // A flow set holds no tips.
  auto g = test::FlowFile(2);
  EXPECT_EQ(Statistics(test::AddFlowSet(*g, 2, At(10, 0), Minutes(1), {1, 2}, {}), 7, st, At(11, 0),
                       At(9, 0)),
            0);
}

TEST_F(StatisticsTest, SpotReadingsAverageTheValuesInTheRange) {
  auto f = test::FlowFile(5);
  TReadingSet& s = test::AddFlowSet(*f, 5, At(9, 0), 0, {}, {10, 20, 60});
  s.TimeStamps = {At(9, 0), At(9, 30), At(11, 0)};
  s.EndTime = At(11, 0);
  test::AddFlowSet(*f, 5, At(12, 0), 0, {}, {}).EndTime = At(12, 30); // no velocities
  f->UpdateSummary();
  ReadingStats st;
  EXPECT_EQ(Statistics(*f, 1, st, At(10, 0), At(8, 0)), 1);
  EXPECT_EQ(st.Min, 10);
  EXPECT_EQ(st.Max, 20);
  EXPECT_EQ(st.Avg, 15);
  EXPECT_EQ(Statistics(*f, 1, st, At(12, 30), At(11, 30)), 0);
  EXPECT_EQ(st.Avg, 0);
}

// The integral as the plain loop over every pair of readings, segment ends compared with
// the range to the millisecond.
double LiteralIntegral(const TReadingSet& s, long double& integral, double upper, double lower) {
  integral = 0;
  double duration = 0;
  const std::int64_t lowerMs = TimeMs(lower), upperMs = TimeMs(upper);
  if (lowerMs == upperMs || lowerMs > TimeMs(s.EndTime) || upperMs < TimeMs(s.StartTime)) return 0;
  const double interval = s.Interval;
  if (s.Count() == 1) {
    if (lowerMs <= TimeMs(s.StartTime) && TimeMs(s.StartTime) <= upperMs) {
      integral = s.Depths[0] * static_cast<long double>(interval);
      duration = interval;
    }
    return duration;
  }
  for (int i = 0; i + 1 < s.Count(); ++i) {
    const double t0 = s.StartTime + i * interval;
    const double t1 = t0 + interval;
    const std::int64_t m0 = TimeMs(t0), m1 = TimeMs(t1);
    if (m1 <= lowerMs || m0 >= upperMs) continue;
    const long double y0 = s.Depths[static_cast<std::size_t>(i)];
    const long double y1 = s.Depths[static_cast<std::size_t>(i) + 1];
    if (m0 >= lowerMs && m1 <= upperMs) {
      integral += (y0 + y1) / 2 * static_cast<long double>(interval);
      duration += interval;
      continue;
    }
    const double a = m0 < lowerMs ? lower : t0;
    const double b = m1 > upperMs ? upper : t1;
    if (!(b > a)) continue;
    const double d = b - a;
    const long double ya = y0 + (y1 - y0) * static_cast<long double>(a - t0) / interval;
    const long double yb = y0 + (y1 - y0) * static_cast<long double>(b - t0) / interval;
    integral += static_cast<long double>(d) * (ya + yb) / 2;
    duration += d;
  }
  return duration;
}

TEST_F(StatisticsTest, IntegralMatchesThePlainLoopBitForBit) {
  std::mt19937 rng(12345);
  auto f = test::FlowFile(2);
  for (int round = 0; round < 40; ++round) {
    const int count = 1 + static_cast<int>(rng() % 400);
    std::vector<std::uint16_t> d(static_cast<std::size_t>(count));
    for (auto& x : d)
      x = static_cast<std::uint16_t>(rng() % 3000);
    const double interval = Minutes(1 + rng() % 30) + (rng() % 2 ? 1e-7 : 0);
    const TReadingSet& s =
        test::AddFlowSet(*f, 2, At(0, 0) + (rng() % 1000) * 1e-5, interval, d, {});
    const double span = s.EndTime - s.StartTime + 2 * interval;
    for (int q = 0; q < 200; ++q) {
      std::uniform_real_distribution<double> u(s.StartTime - interval, s.StartTime + span);
      double lower = u(rng), upper = u(rng);
      if (q % 7 == 0) lower = s.StartTime + (rng() % count) * interval; // on a reading
      if (q % 11 == 0) upper = s.StartTime + (rng() % count) * interval * (1 - 1e-15); // short
      if (upper < lower) std::swap(upper, lower);
      long double fast = 0, plain = 0;
      const double wf = Integral(s, 0, fast, upper, lower);
      const double wp = LiteralIntegral(s, plain, upper, lower);
      ASSERT_EQ(wf, wp) << round << "/" << q;
      ASSERT_EQ(fast, plain) << round << "/" << q;
      ReadingStats st; // the statistics reach the same integral their own way
      if (Statistics(s, 0, st, upper, lower) > 0) {
        ASSERT_EQ(st.Avg, plain / wp) << round << "/" << q;
      }
    }
  }
}

// The window index is StepsIn clamped to the readings, whatever arithmetic it uses: times
// on, just short of and just past readings, halves, negative times and huge ones.
TEST(ReadingIndex, AgreesWithStepsIn) {
  auto literal = [](double t, double step, int count) {
    const double x = StepsIn(t, step);
    return x < 0 ? 0 : x > count ? count : static_cast<int>(x);
  };
  const double steps[] = {Minutes(2), Minutes(15), 1.0 / 86400, 1.0, 3e-10};
  const double offsets[] = {0, 1e-12, -1e-12, 1e-10, -1e-10, 0.5, -0.5, 0.25, 0.999999, -3};
  std::mt19937 rng(7);
  for (const double step : steps)
    for (const int count : {0, 1, 7, 1000, 262800}) {
      for (int k = -2; k <= count + 2 && k < 3000; ++k)
        for (const double o : offsets) {
          const double t = (k + o) * step;
          ASSERT_EQ(ReadingIndexAt(t, step, count), literal(t, step, count))
              << t << " " << step << " " << count;
        }
      std::uniform_real_distribution<double> u(-2.0 * step, (count + 2.0) * step);
      for (int q = 0; q < 2000; ++q) {
        const double t = u(rng);
        ASSERT_EQ(ReadingIndexAt(t, step, count), literal(t, step, count));
      }
    }
  EXPECT_EQ(ReadingIndexAt(std::nan(""), Minutes(2), 10), 0);
}

TEST_F(StatisticsTest, StatisticsGridShowsModeRowsAndVolumes) {
  Env.Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength));
  auto f = test::FlowFile(2, "S9");
  test::AddFlowSet(*f, 2, At(0, 0), Minutes(60), {100, 100, 300}, {});
  f->UpdateSummary();
  TextGrid g;
  FillStatisticsGrid(*f, g, 0, 0);
  ASSERT_EQ(g.RowCount(), 2); // no velocity row for depth-only files
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{"", "Min", "Max", "Av''ge", "Units", "S9", "LG1"}));
  EXPECT_EQ(g.Cell(0, 1), "Depths");
  EXPECT_EQ(g.Cell(1, 1), "100");
  EXPECT_EQ(g.Cell(2, 1), "300");
  EXPECT_EQ(g.Cell(3, 1), "150");

  // One day of 1 l/s: 86400 l in all, per day, and 3600 per hour.
  Env.Units.Volume = static_cast<std::uint8_t>(TUnits::IndexOfLabel("ltr", ulsVolume));
  auto v = test::FlowFile(7);
  TReadingSet& s = test::AddFlowSet(*v, 7, At(0, 0), 1.0 / 24, {}, std::vector<double>(25, 1.0));
  s.PipeDiameter = 100;
  v->UpdateSummary();
  s.Flows.assign(25, 1.0); // a steady 1 l/s whatever the pipe
  FillStatisticsGrid(*v, g, v->EndTime, v->StartTime);
  ASSERT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Cell(0, 1), "Velocities");
  EXPECT_EQ(g.Cell(0, 2), "Flowrates");
  EXPECT_EQ(g.Cell(0, 3), "Cumulative volume: 86400 ltr");
  EXPECT_EQ(g.Cell(0, 4), "Mean daily volume: 86400 ltr");
  EXPECT_EQ(g.Cell(0, 5), "Mean hourly volume: 3600 ltr");
  // A range of no length: means of 0, not a division by 0.
  FillStatisticsGrid(*v, g, At(5, 0), At(5, 0));
  EXPECT_EQ(g.Cell(0, 4), "Mean daily volume: 0 ltr");
}

} // namespace
} // namespace vorn
