#include "core/scatter/ScatterPlot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/app/StringTable.h"
#include "core/files/ReadingSet.h"
#include "core/measure/Units.h"

namespace vorn {
namespace {

class ScatterPlotTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!StringTablesReady()) InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
  }
  // Depths in mm and velocities in cm/s on the axes.
  void SetUp() override { Units.SetAll(2, 1, 0, 0, 0); }
  TUnits Units;
  TUnitsGuard Guard{Units};
};

TChannel Circle(std::uint16_t d) {
  TChannel c(csCircular, 0);
  c.SetDim(0, d);
  return c;
}

TEST(NiceScaleTest, StepsOfOneTwoOrFive) {
  const struct {
    double lo, hi, min, max, step;
  } cases[] = {
      {0, 0.76, 0, 0.8, 0.2},  {0, 600, 0, 600, 100}, {-5, 5, -6, 6, 2},
      {0, 1234, 0, 1500, 500}, {3, 3, 3, 3.3, 0.05},  {5, 1, 1, 5, 1},
  };
  for (const auto& c : cases) {
    const TAxisScale s = NiceScale(c.lo, c.hi);
    EXPECT_NEAR(s.Min, c.min, 1e-9) << c.lo << " " << c.hi;
    EXPECT_NEAR(s.Max, c.max, 1e-9) << c.lo << " " << c.hi;
    EXPECT_NEAR(s.Step, c.step, 1e-12) << c.lo << " " << c.hi;
  }
}

TEST_F(ScatterPlotTest, PixelsAndValuesMapBothWays) {
  const std::vector<TScatterReading> readings{
      {45000, 100, 50, 2}, {45000.1, 250, 120, 2}, {45000.2, 400, -10, 2}};
  const TScatterResult res = AnalyseScatter(readings, Circle(300), {});
  TScatterPlot plot(res, readings, {});
  TRecordingCanvas canvas;
  plot.Layout(canvas, {0, 0, 800, 600});
  // The depth axis reaches past the highest reading, the velocity axis below the lowest.
  EXPECT_GE(plot.DepthScale().Max, 400 * 1.03);
  EXPECT_LE(plot.XScale().Min, -10);
  EXPECT_GE(plot.XScale().Max, 120);
  const TRect& r = plot.PlotRect();
  EXPECT_GT(r.Width(), 600);
  EXPECT_GT(r.Height(), 450);
  for (const TPoint p : {TPoint{r.Left, r.Top}, TPoint{r.Left + 123, r.Bottom - 77},
                         TPoint{r.Right - 1, r.Bottom - 1}}) {
    const TPoint q = plot.ToPixel(plot.XAt(p.X), plot.DepthAt(p.Y));
    EXPECT_EQ(q.X, p.X);
    EXPECT_EQ(q.Y, p.Y);
  }
  EXPECT_EQ(plot.ToPixel(plot.XScale().Min, 0).X, r.Left);
  EXPECT_EQ(plot.ToPixel(0, 0).Y, r.Bottom - 1);
}

TEST_F(ScatterPlotTest, ReadingsUnderThePointer) {
  const double m = MissingValue;
  const std::vector<TScatterReading> readings{
      {45000, 100, 50, 2}, {45001, 100, 50, 2}, {45000.5, 200, 80, 2}, {45000.6, m, 80, 2}};
  const TScatterResult res = AnalyseScatter(readings, Circle(300), {});
  TScatterPlotOptions o;
  TScatterPlot all(res, readings, o);
  TRecordingCanvas canvas;
  all.Layout(canvas, {0, 0, 800, 600});
  const TPoint p = all.ToPixel(50, 100);
  EXPECT_EQ(all.ReadingAt({p.X + 2, p.Y - 1}, 4), 1); // the later of two on one pixel
  EXPECT_EQ(all.ReadingAt({p.X + 20, p.Y}, 4), -1);
  EXPECT_EQ(all.ReadingAt(all.ToPixel(80, 200), 3), 2);
  EXPECT_FALSE(all.IsDrawn(3)); // missing
  // The time slider's period: only the first day's readings.
  o.PeriodFrom = 45000;
  o.PeriodTo = 45000.9;
  TScatterPlot period(res, readings, o);
  period.Layout(canvas, {0, 0, 800, 600});
  EXPECT_EQ(period.ReadingAt(period.ToPixel(50, 100), 3), 0);
  EXPECT_FALSE(period.IsDrawn(1));
}

// A thousand readings on one pixel paint it once; excluded readings are grey under the
// others.
TEST_F(ScatterPlotTest, EachPixelIsPaintedOncePerColour) {
  std::vector<TScatterReading> readings(1000, {45000, 150, 60, 2});
  readings.push_back({45000.5, 150, 60, 2});
  readings.push_back({45000.6, 200, 90, 2});
  TScatterOptions o;
  o.Exclude = {{45000.4, 45000.7}};
  const TScatterResult res = AnalyseScatter(readings, Circle(300), o);
  TScatterPlotOptions po;
  po.Legend = po.Sketch = false;
  TScatterPlot plot(res, readings, po);
  TRecordingCanvas canvas;
  plot.Layout(canvas, {0, 0, 800, 600});
  plot.Draw(canvas);
  const auto dots = canvas.CallsStartingWith("FillRect");
  // The background, then the two grey readings, then one dot for the thousand.
  ASSERT_EQ(dots.size(), 4u);
  EXPECT_EQ(plot.ReadingColour(1000), RGBColor(190, 190, 190));
  EXPECT_EQ(plot.ReadingColour(0), clNavy);
  const auto grey = std::find(canvas.Calls.begin(), canvas.Calls.end(),
                              "Brush " + std::to_string(RGBColor(190, 190, 190)) + ",0");
  const auto navy =
      std::find(canvas.Calls.begin(), canvas.Calls.end(), "Brush " + std::to_string(clNavy) + ",0");
  EXPECT_LT(grey, navy);
}

TEST_F(ScatterPlotTest, LegendNamesTheCurvesShown) {
  const std::vector<TScatterReading> readings{{45000, 100, 50, 2}, {45000.1, 200, 70, 2}};
  TScatterOptions o;
  o.Fits = {TCurveKind::LanfearColl};
  o.Froude = {1};
  o.Colour = TColourMode::DayType;
  const TScatterResult res = AnalyseScatter(readings, Circle(300), o);
  TScatterPlotOptions po;
  po.CurveVisible = {false, true};
  TScatterPlot plot(res, readings, po);
  TRecordingCanvas canvas;
  plot.Layout(canvas, {0, 0, 800, 600});
  plot.Draw(canvas);
  const auto texts = canvas.Texts();
  const auto has = [&](const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  };
  EXPECT_TRUE(has("Froude 1"));
  EXPECT_FALSE(std::any_of(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.rfind("Lanfear", 0) == 0; }));
  EXPECT_TRUE(has("Weekday"));
  EXPECT_TRUE(has("Sunday"));
  EXPECT_TRUE(has("Crown"));
  EXPECT_TRUE(has("Depth (mm)"));
  EXPECT_TRUE(has("Velocity (cm/s)"));
}

} // namespace
} // namespace vorn
