// The series of a reading file as the data graph builds them, per logging mode, with the
// rain gap rules and the value ranges; the range labels of the current view.
#include <gtest/gtest.h>

#include "core/app/StringTable.h"
#include "core/files/ReadingFile.h"
#include "core/graphs/DataGraph.h"
#include "core/graphs/FastGraph.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"

namespace vorn {
namespace {

const double T0 = EncodeDateTime(2024, 3, 1, 10, 0, 0);
constexpr double Second = 1.0 / 86400, Minute = 1.0 / 1440;

std::unique_ptr<TFlowSet> FlowSet(TReadingFile& f, std::uint8_t mode, double start, int n) {
  auto s = std::make_unique<TFlowSet>(&f);
  s->Mode = mode;
  s->FCount = n;
  s->StartTime = start;
  s->Interval = 15 * Minute;
  s->EndTime = start + (n - 1) * s->Interval;
  for (int i = 0; i < n; ++i) {
    if (mode == 2 || mode == 3) s->Depths.push_back(static_cast<std::uint16_t>(100 + 10 * i));
    if (mode != 2) s->Velocities.push_back(50.0);
    if (mode == 7) s->Flows.push_back(0.1 * (i + 1));
  }
  return s;
}

struct TDataGraphTest : ::testing::Test {
  TUnits Units; // millimetres and the first units of the other kinds
  TUnitsGuard UnitsGuard{Units};
  TFastGraph Graph;
  void SetUp() override {
    Units.SetAll(static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength)), 0, 0, 0, 0);
    ASSERT_EQ(Units.UnitLabel(ukLength), "mm");
    if (!StringTablesReady()) InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
    SetLanguage("English");
  }
  // "flag,time offset in seconds,value" for every point of a series.
  static std::vector<std::string> Points(const TFastSeries& s, double origin) {
    std::vector<std::string> r;
    for (int i = 0; i < s.Count(); ++i) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "%d,%.0f,%g", s.GetBreak(i) ? 1 : 0,
                    (s.Times()[i] - origin) * 86400, s.GetY(i));
      r.push_back(buf);
    }
    return r;
  }
};

TEST_F(TDataGraphTest, SeriesPerMode) {
  struct TCase {
    std::uint8_t Mode;
    std::vector<std::string> Names;
  };
  const TCase cases[] = {
      {1, {"Velocity (m/s)"}},
      {2, {"Depth (mm)"}},
      {3, {"Depth (mm)", "Velocity (m/s)"}}, // no flow without a defined channel
      {5, {"Velocity (m/s)"}},
      {7, {"Velocity (m/s)", "Flow rate (" + Units.UnitLabel(ukFlow) + ")"}},
  };
  for (const auto& c : cases) {
    TFlowFile f;
    f.Mode = c.Mode;
    f.AddSet(FlowSet(f, c.Mode, T0, 4));
    f.AddSet(FlowSet(f, c.Mode, T0 + 1, 0)); // empty sets add no points
    f.AddSet(FlowSet(f, c.Mode, T0 + 2, 3));
    f.UpdateSummary();
    ASSERT_TRUE(BuildSeries(Graph, f));
    ASSERT_EQ(Graph.SeriesCount(), static_cast<int>(c.Names.size())) << int(c.Mode);
    for (int i = 0; i < Graph.SeriesCount(); ++i) {
      const TFastSeries& s = *Graph.Series(i);
      EXPECT_EQ(s.Name, c.Names[static_cast<std::size_t>(i)]) << int(c.Mode);
      EXPECT_EQ(s.Count(), 7) << int(c.Mode);
      EXPECT_TRUE(s.GetBreak(0));
      EXPECT_TRUE(s.GetBreak(4)); // each set starts a piece
      EXPECT_FALSE(s.GetBreak(5));
      EXPECT_TRUE(s.Visible);
    }
  }
}

TEST_F(TDataGraphTest, FlowSeriesValuesAndRanges) {
  TFlowFile f;
  f.Mode = 7;
  f.AddSet(FlowSet(f, 7, T0, 3)); // flows 0.1, 0.2, 0.3 l/s
  f.UpdateSummary();
  Graph.SetXRange(T0, T0 + 1);
  Graph.PanX(0.1); // ranges go to the level current during the build
  ASSERT_TRUE(BuildSeries(Graph, f));
  const TFastSeries& v = *Graph.Series(0);
  const TFastSeries& q = *Graph.Series(1);
  EXPECT_DOUBLE_EQ(v.GetY(1), static_cast<double>(Units.ToDisplay(ukVelocity, 50)));
  EXPECT_DOUBLE_EQ(v.YMax(1), static_cast<double>(Units.ToDisplay(ukVelocity, 200)));
  EXPECT_EQ(q.Colour, RGBColor(0, 128, 0));
  EXPECT_NEAR(q.GetY(2), static_cast<double>(Units.ToDisplay(ukFlow, 0.3L)), 1e-15);
  // The largest flow converts to less than 1: the axis goes to 1.
  EXPECT_DOUBLE_EQ(q.YMin(1), 0);
  EXPECT_DOUBLE_EQ(q.YMax(1), 1);
}

TEST_F(TDataGraphTest, DepthRangeInDisplayUnits) {
  Units.SetAll(static_cast<std::uint8_t>(TUnits::IndexOfLabel("m", ulsLength)), 0, 0, 0, 0);
  TFlowFile f;
  f.Mode = 2;
  f.AddSet(FlowSet(f, 2, T0, 2));
  f.UpdateSummary();
  ASSERT_TRUE(BuildSeries(Graph, f));
  const TFastSeries& d = *Graph.Series(0);
  EXPECT_EQ(d.Name, "Depth (" + Units.UnitLabel(ukLength) + ")");
  EXPECT_DOUBLE_EQ(d.YMax(0), static_cast<double>(Units.ToDisplay(ukLength, 2000)));
  EXPECT_DOUBLE_EQ(d.GetY(1), static_cast<double>(Units.ToDisplay(ukLength, 110)));
}

TEST_F(TDataGraphTest, RainGapsDropToZero) {
  TRainFile f;
  f.Mode = 4;
  f.BucketSize = 0.2L;
  auto s = std::make_unique<TRainSet>(&f);
  s->Mode = 4;
  const double times[] = {T0, T0 + Minute, T0 + 10 * Minute};
  for (int i = 0; i < 3; ++i) {
    s->TipRecords.push_back({times[i], static_cast<std::uint16_t>(i + 1), 0});
    s->TimeStamps.push_back(times[i]);
  }
  s->FCount = 3;
  s->StartTime = times[0];
  s->EndTime = times[2];
  f.AddSet(std::move(s));
  f.UpdateSummary();
  ASSERT_TRUE(BuildSeries(Graph, f));
  ASSERT_EQ(Graph.SeriesCount(), 2);
  const TFastSeries& depth = *Graph.Series(0);
  const TFastSeries& rate = *Graph.Series(1);
  EXPECT_EQ(depth.Kind, skNonNegative);
  EXPECT_EQ(rate.Name, "Rain intensity (mm/Hour)");
  const std::vector<std::string> wantDepth = {"1,-1,0", "0,0,0.2", "0,60,0.4",
                                              "0,61,0", "0,599,0", "0,600,0.6"};
  EXPECT_EQ(Points(depth, T0), wantDepth);
  // Intensities in mm per hour: 0.4 mm over 60 s, 0.6 mm over 540 s.
  const std::vector<std::string> wantRate = {"1,-1,0", "0,0,0",   "0,60,24",
                                             "0,61,0", "0,599,0", "0,600,4"};
  EXPECT_EQ(Points(rate, T0), wantRate);
  EXPECT_DOUBLE_EQ(depth.YMax(0), 5);
  EXPECT_DOUBLE_EQ(rate.YMax(0), 200);
  EXPECT_EQ(depth.Capacity, 15);
}

TEST_F(TDataGraphTest, RangeLabelsOfTheView) {
  TFlowFile f;
  f.Mode = 7;
  f.AddSet(FlowSet(f, 7, T0, 9)); // two hours, velocity 50 cm/s throughout
  f.UpdateSummary();
  ASSERT_TRUE(BuildSeries(Graph, f));
  Graph.SetXRange(f.Start(), f.End());
  const TRangeLabels r = UpdateRangeLabels(Graph, f);
  EXPECT_EQ(r.Start, "01-Mar-24 10:00:00");
  EXPECT_EQ(r.End, "01-Mar-24 12:00:00");
  EXPECT_EQ(r.Span, DurationText(2.0 / 24));
  const std::string v = Units.FormatValue(ukVelocity, 50);
  EXPECT_EQ(r.Velocities, v + " ( " + v + " ) " + v + " " + Units.UnitLabel(ukVelocity));
  EXPECT_TRUE(r.Depths.empty()); // mode 7 has no depths
  EXPECT_FALSE(r.Flows.empty());
  EXPECT_NE(r.Flows.find(Units.FormatValue(ukFlow, 0.9L)), std::string::npos);
}

} // namespace
} // namespace vorn
