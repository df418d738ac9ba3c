#include "core/scatter/ScatterAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/app/StringTable.h"
#include "core/files/ReadingFile.h"
#include "core/files/ReadingSet.h"

namespace vorn {
namespace {

TChannel Circle(std::uint16_t diameter, std::int16_t silt = 0) {
  TChannel c(csCircular, silt);
  c.SetDim(0, diameter);
  return c;
}

TCurveSpec Spec(TCurveKind kind, double c = 0, double offset = 0) {
  TCurveSpec s;
  s.Kind = kind;
  s.C = c;
  s.Offset = offset;
  return s;
}

// Readings on a curve at whole-millimetre depths drawn evenly from lo to hi, the velocity
// scattered by a relative noise, two minutes apart from day 45000 (15 March 2023) on.
std::vector<TScatterReading> OnCurve(const TCurveSpec& truth, const TSectionGeometry& section,
                                     int count, int lo, int hi, double noise, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> depth(lo, hi);
  std::normal_distribution<double> scatter(0, noise);
  std::vector<TScatterReading> out;
  for (int i = 0; i < count; ++i) {
    const double d = depth(random);
    const double v = CurveVelocity(truth, section, d) * (1 + scatter(random));
    out.push_back({45000 + i * 2.0 / 1440, d, v, 2});
  }
  return out;
}

class ScatterAnalysisTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!StringTablesReady()) InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
  }
};

TEST_F(ScatterAnalysisTest, FitsRecoverTheCurveOfNoisyReadings) {
  const TChannel pipe = Circle(600);
  const TSectionGeometry section(pipe);
  TScatterOptions o;
  o.Fits = {TCurveKind::LanfearColl, TCurveKind::StevensSchutzbach};
  o.Slope = 0.004;
  o.N = 0.014;

  const auto lc = OnCurve(Spec(TCurveKind::LanfearColl, 4.2), section, 5000, 20, 520, 0.05);
  const TScatterResult a = AnalyseScatter(lc, pipe, o);
  ASSERT_EQ(a.Curves.size(), 2u);
  const TCurveResult& fit = a.Curves[0];
  ASSERT_TRUE(fit.Valid()) << fit.Problem;
  EXPECT_NEAR(fit.Spec.C, 4.2, 0.02);
  EXPECT_NEAR(fit.ImpliedN, std::sqrt(0.004) / fit.Spec.C, 1e-12);
  EXPECT_NEAR(fit.ImpliedSlope, std::pow(fit.Spec.C * 0.014, 2), 1e-12);
  EXPECT_GT(fit.R2, 0.8);
  EXPECT_GT(fit.Within10, 0.9); // 5 % noise: 95 % of readings within 2 sigma
  EXPECT_EQ(fit.Used, 5000);
  EXPECT_EQ(fit.Excluded, 0);
  // Readings without an offset leave the offset fit at (or very near) none.
  EXPECT_LT(a.Curves[1].Spec.Offset, 3);

  // Readings from a section silted by 45 mm more than the channel says.
  const auto ss =
      OnCurve(Spec(TCurveKind::StevensSchutzbach, 3.8, 45), section, 5000, 60, 560, 0.03);
  const TScatterResult b = AnalyseScatter(ss, pipe, o);
  const TCurveResult& offset = b.Curves[1];
  ASSERT_TRUE(offset.Valid()) << offset.Problem;
  EXPECT_NEAR(offset.Spec.Offset, 45, 3);
  EXPECT_NEAR(offset.Spec.C, 3.8, 0.05);
  EXPECT_LT(offset.Rms, b.Curves[0].Rms); // the offset explains what Lanfear-Coll cannot
  EXPECT_NEAR(offset.Capacity, FullBoreFlow(offset.Spec, section), 1e-9);
  EXPECT_FALSE(offset.Points.empty());
}

// Night readings bunched at low depths with their own error pull a fit through every
// reading; the fit through depth bins weighs each depth band once.
TEST_F(ScatterAnalysisTest, DepthBinsKeepTheNightFromDominating) {
  const TChannel pipe = Circle(600);
  const TSectionGeometry section(pipe);
  const TCurveSpec truth = Spec(TCurveKind::LanfearColl, 4.0);
  auto readings = OnCurve(truth, section, 1000, 60, 500, 0.02, 3);
  auto night = OnCurve(truth, section, 9000, 30, 50, 0.02, 4);
  for (auto& r : night)
    r.Velocity *= 1.25;
  readings.insert(readings.end(), night.begin(), night.end());
  TScatterOptions o;
  o.Fits = {TCurveKind::LanfearColl};
  const double all = AnalyseScatter(readings, pipe, o).Curves[0].Spec.C;
  o.DepthBins = 20;
  const double binned = AnalyseScatter(readings, pipe, o).Curves[0].Spec.C;
  EXPECT_GT(all, 4.3);
  EXPECT_NEAR(binned, 4.0, 0.1);
}

TEST_F(ScatterAnalysisTest, EveryReadingHasItsStatus) {
  TChannel pipe = Circle(300, 20); // silt 20 mm
  const double day = 45000;
  const double m = MissingValue;
  const std::vector<TScatterReading> readings{
      {day + 0.10, 100, 50, 2},  // used
      {day + 0.11, m, 50, 2},    // missing depth
      {day + 0.12, 100, m, 2},   // missing velocity
      {day + 0.13, 300, 60, 2},  // at the crown
      {day + 0.14, 450, 70, 5},  // above it
      {day + 0.15, 20, 10, 2},   // at the silt
      {day + 0.16, 100, 0, 2},   // no velocity
      {day + 0.17, 100, -5, 2},  // reversed
      {day + 0.50, 100, 50, 2},  // inside an excluded period
      {day + 0.51, 310, 50, 2},  // surcharged inside an excluded period
      {day + 0.20, 150, 80, 2},  // inside an excluding rectangle
      {day + 0.21, 150, 95, 2},  // inside it, and inside a later including one
      {day + 0.22, 200, 200, 2}, // above the velocity limit
      {day + 2.00, 100, 50, 2},  // outside the periods taken
  };
  TScatterOptions o;
  o.Include = {{day, day + 1}};
  o.Exclude = {{day + 0.45, day + 0.55}};
  o.Rectangles = {{TScatterView::DepthVelocity, 140, 160, 70, 100, false},
                  {TScatterView::DepthVelocity, 140, 160, 90, 100, true}};
  o.VelocityMax = 150;
  using S = TReadingStatus;
  const S expected[] = {S::Used,     S::Missing,    S::Missing,       S::Surcharged, S::Surcharged,
                        S::Silted,   S::NoVelocity, S::NoVelocity,    S::Excluded,   S::Excluded,
                        S::Excluded, S::Used,       S::OutsideLimits, S::Excluded};
  const TScatterResult r = AnalyseScatter(readings, pipe, o);
  ASSERT_EQ(r.Status.size(), readings.size());
  for (std::size_t i = 0; i < readings.size(); ++i)
    EXPECT_EQ(static_cast<int>(r.Status[i]), static_cast<int>(expected[i])) << "reading " << i;
  EXPECT_EQ(r.Count(S::Used), 2);
  EXPECT_EQ(r.Count(S::Missing), 2);
  EXPECT_EQ(r.Count(S::Excluded), 4);
  // Surcharge counts the readings taken only: 2 + 5 minutes, not the excluded one.
  EXPECT_EQ(r.Diagnostics.SurchargedReadings, 2);
  EXPECT_NEAR(r.Diagnostics.SurchargedMinutes, 7, 1e-9);
  // Flows through the area above the silt; surcharged readings at the crown's area.
  EXPECT_NEAR(r.Flow[0], 50 * r.Section.Wetted(100).Area * 1e-5, 1e-4);
  EXPECT_NEAR(r.Flow[4], 70 * r.Section.Wetted(300).Area * 1e-5, 1e-3);
  EXPECT_NEAR(r.Diagnostics.PeakFlow, r.Flow[4], 1e-9);
  EXPECT_EQ(r.Diagnostics.PeakTime, day + 0.14);
  EXPECT_EQ(r.Start, day + 0.10);
  EXPECT_EQ(r.End, day + 2.00);
}

// Readings the fits cannot use (reversed flow, surcharge, silt) are plotted but change no
// fit.
TEST_F(ScatterAnalysisTest, ReadingsLeftOutOfTheFits) {
  const TChannel pipe = Circle(600, 10);
  const TSectionGeometry section(pipe);
  auto readings = OnCurve(Spec(TCurveKind::LanfearColl, 4.0), section, 2000, 30, 500, 0.05);
  TScatterOptions o;
  o.Fits = {TCurveKind::LanfearColl, TCurveKind::StevensSchutzbach};
  const TScatterResult clean = AnalyseScatter(readings, pipe, o);
  readings.push_back({45010, 200, -40, 2});
  readings.push_back({45010.1, 650, 10, 2});
  readings.push_back({45010.2, 600, 200, 2});
  readings.push_back({45010.3, 5, 90, 2});
  const TScatterResult noisy = AnalyseScatter(readings, pipe, o);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(noisy.Curves[k].Spec.C, clean.Curves[k].Spec.C);
    EXPECT_EQ(noisy.Curves[k].Used, clean.Curves[k].Used);
    EXPECT_EQ(noisy.Curves[k].Excluded, clean.Curves[k].Excluded + 4);
  }
}

TEST_F(ScatterAnalysisTest, CurvesThatCannotBeDrawn) {
  TScatterOptions o;
  o.Fits = {TCurveKind::Manning, TCurveKind::LanfearColl};
  o.Reference = 0;
  const TChannel pipe = Circle(300);
  // No slope for Manning, no readings for the fit.
  const std::vector<TScatterReading> none{{45000, 400, 50, 2}};
  TScatterResult r = AnalyseScatter(none, pipe, o);
  EXPECT_EQ(r.Curves[0].Problem, "A pipe curve needs the slope of the pipe.");
  EXPECT_FALSE(r.Curves[1].Valid());
  EXPECT_EQ(r.Diagnostics.Reference, -1);
  EXPECT_TRUE(r.Curves[0].Points.empty());

  // With readings the diagnostics fall back to the fit.
  const auto some =
      OnCurve(Spec(TCurveKind::LanfearColl, 4), TSectionGeometry(pipe), 100, 20, 250, 0);
  r = AnalyseScatter(some, pipe, o);
  EXPECT_EQ(r.Diagnostics.Reference, 1);
  EXPECT_NEAR(r.Diagnostics.Rms, 0, 1e-4);
  EXPECT_NEAR(r.Diagnostics.Within10, 1, 1e-12);

  // No section at all.
  r = AnalyseScatter(some, TChannel(), o);
  EXPECT_EQ(r.Problem,
            "The channel is not defined: a scattergraph needs the shape and size of the section.");
  EXPECT_TRUE(r.Curves.empty());
  EXPECT_EQ(r.Count(TReadingStatus::Missing), 100);
}

// Readings of a Manning pipe over twenty days: a clean sensor, one drifting up 2 mm a day,
// and one in a pipe silted 40 mm deeper than its channel says.
TEST_F(ScatterAnalysisTest, DailyOffsetsShowDriftAndSilt) {
  const TChannel pipe = Circle(900);
  const TSectionGeometry section(pipe);
  TCurveSpec manning;
  manning.Kind = TCurveKind::Manning;
  manning.N = 0.013;
  manning.Slope = 0.002;
  TScatterOptions o;
  o.Fits = {TCurveKind::Manning};
  o.N = 0.013;
  o.Slope = 0.002;
  const auto clean = OnCurve(manning, section, 20 * 720, 100, 600, 0.02);

  TScatterResult r = AnalyseScatter(clean, pipe, o);
  EXPECT_EQ(r.Diagnostics.OffsetLimit, 18); // 2 % of 900 mm
  ASSERT_EQ(r.Diagnostics.Days.size(), 20u);
  EXPECT_NEAR(r.Diagnostics.OffsetMedian, 0, 3);
  EXPECT_FALSE(r.Diagnostics.Drift);
  EXPECT_FALSE(r.Diagnostics.Silt);
  EXPECT_NEAR(r.Diagnostics.Capacity, FullBoreFlow(manning, section), 1e-9);

  auto drifting = clean;
  for (auto& x : drifting)
    x.Depth = std::round(x.Depth + 2 * (x.Time - 45000));
  r = AnalyseScatter(drifting, pipe, o);
  EXPECT_TRUE(r.Diagnostics.Drift);
  EXPECT_NEAR(r.Diagnostics.DriftPerDay, 2, 0.3);
  EXPECT_FALSE(r.Diagnostics.Silt);

  const auto silted = OnCurve(manning, TSectionGeometry(pipe, 40), 20 * 720, 140, 640, 0.02);
  r = AnalyseScatter(silted, pipe, o);
  EXPECT_TRUE(r.Diagnostics.Silt);
  EXPECT_FALSE(r.Diagnostics.Drift);
  EXPECT_GT(r.Diagnostics.OffsetMedian, 18);
}

TEST_F(ScatterAnalysisTest, FroudeShare) {
  const TChannel rect = [] {
    TChannel c(csRectangular, 0);
    c.SetDim(0, 1000);
    c.SetDim(1, 1000);
    return c;
  }();
  // In a rectangle A/T is the depth: v = Fr sqrt(g d).
  std::vector<TScatterReading> readings;
  const double frs[] = {0.3, 0.6999, 0.7001, 1.0, 1.4999, 1.5001, 2.0, 0.5};
  for (double fr : frs)
    readings.push_back({45000, 250, fr * std::sqrt(Gravity * 0.25) * 100, 2});
  const TScatterResult r = AnalyseScatter(readings, rect, {});
  EXPECT_EQ(r.Diagnostics.FroudeCount, 8);
  EXPECT_NEAR(r.Diagnostics.FroudeShare, 3.0 / 8, 1e-12);
}

TEST_F(ScatterAnalysisTest, ColourClasses) {
  const TChannel pipe = Circle(300);
  // Friday 17 March 2023 to Monday 20 March.
  const std::vector<TScatterReading> readings{
      {45002.5, 100, 50, 2}, {45003.5, 100, 50, 2}, {45004.5, 100, 50, 2}, {45005.5, 100, 50, 2}};
  TScatterOptions o;
  o.Colour = TColourMode::DayType;
  EXPECT_EQ(AnalyseScatter(readings, pipe, o).Colour, (std::vector<std::uint8_t>{0, 1, 2, 0}));
  o.Colour = TColourMode::Time;
  EXPECT_EQ(AnalyseScatter(readings, pipe, o).Colour, (std::vector<std::uint8_t>{0, 5, 10, 15}));
  o.Colour = TColourMode::Rain;
  const std::vector<TDateTime> tips{45003.5 - 0.5 / 24, 45004.5 - 6.0 / 24};
  EXPECT_EQ(AnalyseScatter(readings, pipe, o, tips).Colour,
            (std::vector<std::uint8_t>{0, 1, 2, 0}));
}

TEST_F(ScatterAnalysisTest, ReadingsOfDataFiles) {
  TFlowFile file;
  file.Mode = lmDepthAndVelocity;
  auto& set = file.AddSet(std::make_unique<TFlowSet>(&file));
  set.Mode = lmDepthAndVelocity;
  set.StartTime = 45000;
  set.Interval = 5.0 / 1440;
  set.FCount = 3;
  set.Depths = {100, MissingValue, 120};
  set.Velocities = {40, 45, MissingValue};
  auto& depthOnly = file.AddSet(std::make_unique<TFlowSet>(&file));
  depthOnly.Mode = lmDepthOnly;
  depthOnly.FCount = 1;
  depthOnly.Depths = {50};
  const auto readings = ScatterReadingsOf(file);
  ASSERT_EQ(readings.size(), 3u);
  EXPECT_EQ(readings[2].Time, 45000 + 10.0 / 1440);
  EXPECT_EQ(readings[1].Depth, MissingValue);
  EXPECT_EQ(readings[2].Velocity, MissingValue);
  EXPECT_FLOAT_EQ(readings[0].Minutes, 5);

  TRainFile rain;
  auto& tips = rain.AddSet(std::make_unique<TRainSet>(&rain));
  tips.FCount = 2;
  tips.TipRecords = {{45000.2, 2, 0}, {45000.1, 1, 0}};
  EXPECT_EQ(RainTipTimes(rain), (std::vector<TDateTime>{45000.1, 45000.2, 45000.2}));
}

TEST_F(ScatterAnalysisTest, CancelStopsTheWork) {
  const auto readings =
      OnCurve(Spec(TCurveKind::LanfearColl, 4), TSectionGeometry(Circle(300)), 10, 20, 250, 0);
  TRecordingProgress progress;
  progress.CancelNow = true;
  EXPECT_THROW(AnalyseScatter(readings, Circle(300), {}, {}, progress), ECancelled);
}

} // namespace
} // namespace vorn
