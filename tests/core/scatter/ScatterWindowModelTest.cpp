#include "core/scatter/ScatterWindowModel.h"

#include <gtest/gtest.h>

#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

TChannel Circle(std::uint16_t d) {
  TChannel c(csCircular, 0);
  c.SetDim(0, d);
  return c;
}

// Three days (from Wednesday 15 March 2023), one reading an hour, depths and velocities
// rising through each day.
std::vector<TScatterReading> ThreeDays() {
  std::vector<TScatterReading> r;
  for (int i = 0; i < 72; ++i)
    r.push_back({45000 + i / 24.0, 40.0 + 5 * (i % 24), 30.0 + 2 * (i % 24), 60});
  return r;
}

class ScatterWindowModelTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!StringTablesReady()) InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
  }
  void SetUp() override { Units.SetAll(2, 1, 1, 0, 1); } // mm, cm/s, l/s
  // The model laid out on an 800 x 600 canvas.
  void Lay(TScatterWindowModel& m) { m.Layout(Canvas, {0, 0, 800, 600}); }
  TPoint PixelOf(const TScatterWindowModel& m, std::size_t i) {
    const auto& r = m.Readings()[i];
    return m.Plot().ToPixel(
        m.View() == TScatterView::DepthVelocity ? r.Velocity : m.Result().Flow[i], r.Depth);
  }
  TUnits Units;
  TUnitsGuard Guard{Units};
  TRecordingCanvas Canvas;
};

TEST_F(ScatterWindowModelTest, DraggedRectanglesExcludeAndIncludeReadings) {
  TScatterWindowModel m(ThreeDays(), Circle(300), "a.ads");
  Lay(m);
  // Reading 5 (65 mm, 40 cm/s) and its twins on the other days.
  const TPoint p = PixelOf(m, 5);
  m.BeginDrag({p.X - 4, p.Y - 4});
  m.DragTo({p.X + 1, p.Y + 1});
  ASSERT_TRUE(m.DragRect());
  EXPECT_EQ(m.DragRect()->Left, p.X - 4);
  EXPECT_TRUE(m.EndDrag({p.X + 4, p.Y + 4}, false));
  EXPECT_FALSE(m.DragRect());
  ASSERT_EQ(m.Rectangles().size(), 1u);
  for (const std::size_t i : {5u, 29u, 53u})
    EXPECT_EQ(m.Result().Status[i], TReadingStatus::Excluded) << i;
  EXPECT_EQ(m.Result().Count(TReadingStatus::Excluded), 3);
  EXPECT_EQ(m.Result().Count(TReadingStatus::Used), 69);

  // A drag of two pixels adds nothing; an including rectangle brings the readings back.
  Lay(m);
  m.BeginDrag(p);
  EXPECT_FALSE(m.EndDrag({p.X + 2, p.Y + 30}, false));
  m.BeginDrag({p.X - 4, p.Y - 4});
  EXPECT_TRUE(m.EndDrag({p.X + 4, p.Y + 4}, true));
  EXPECT_EQ(m.Result().Count(TReadingStatus::Excluded), 0);
  EXPECT_TRUE(m.UndoRectangle());
  EXPECT_EQ(m.Result().Count(TReadingStatus::Excluded), 3);
  m.ClearRectangles();
  EXPECT_EQ(m.Result().Count(TReadingStatus::Excluded), 0);
  EXPECT_FALSE(m.UndoRectangle());
}

TEST_F(ScatterWindowModelTest, TimeSliderShowsOnePeriod) {
  TScatterWindowModel m(ThreeDays(), Circle(300), "a.ads");
  EXPECT_EQ(m.SliderSteps(), 1);
  EXPECT_FALSE(m.SliderRange());
  m.SetSliderPeriod(1); // one day
  EXPECT_EQ(m.SliderSteps(), 3);
  m.SetSliderPosition(1);
  ASSERT_TRUE(m.SliderRange());
  EXPECT_EQ(m.SliderRange()->From, 45001);
  EXPECT_FALSE(m.Plot().IsDrawn(5));
  EXPECT_TRUE(m.Plot().IsDrawn(29));
  EXPECT_FALSE(m.Plot().IsDrawn(53));
  m.SetSliderPosition(7); // past the end: the last period
  EXPECT_EQ(m.SliderPosition(), 2);

  // A rectangle dragged while a period is shown takes that period's readings only.
  m.SetSliderPosition(1);
  Lay(m);
  const TPoint p = PixelOf(m, 29);
  m.BeginDrag({p.X - 5, p.Y - 5});
  ASSERT_TRUE(m.EndDrag({p.X + 5, p.Y + 5}, false));
  EXPECT_EQ(m.Result().Status[29], TReadingStatus::Excluded);
  EXPECT_EQ(m.Result().Status[5], TReadingStatus::Used);
  EXPECT_EQ(m.Result().Status[53], TReadingStatus::Used);
  // Switching the slider off shows every reading again.
  m.SetSliderPeriod(0);
  EXPECT_TRUE(m.Plot().IsDrawn(5));
}

TEST_F(ScatterWindowModelTest, HoverAndClickFindTheReading) {
  TScatterWindowModel m(ThreeDays(), Circle(300), "a.ads");
  m.SetSliderPeriod(1);
  m.SetSliderPosition(2);
  Lay(m);
  const TPoint p = PixelOf(m, 60);
  EXPECT_EQ(m.HoverAt({p.X + 1, p.Y}), 60);
  EXPECT_EQ(m.Highlight(), 60);
  EXPECT_EQ(m.HoverText(60),
            DateTimeText(45002.5) + "\nDepth 100 mm\nVelocity 54 cm/s\nFlow rate " +
                Units.FormatValue(ukFlow, m.Result().Flow[60]) + " " + Units.UnitLabel(ukFlow));
  EXPECT_EQ(m.HoverAt({p.X + 40, p.Y + 40}), -1);
  EXPECT_EQ(m.Highlight(), -1);
  const auto t = m.ClickAt(p);
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, 45002.5);
  EXPECT_FALSE(m.ClickAt({1, 1}));
  // An excluded reading says so.
  m.SetExcludedPeriods({{45002.4, 45002.6}});
  EXPECT_NE(m.HoverText(60).find("\nExcluded"), std::string::npos);
}

TEST_F(ScatterWindowModelTest, TableOfFitsAndDiagnostics) {
  TScatterWindowModel m(ThreeDays(), Circle(300), "a.ads");
  m.SetSlope(0.004);
  m.SetModel(TCurveKind::Manning, true);
  m.SetFroude({1});
  // The models in the window's order, the diagnostics against the first.
  ASSERT_EQ(m.Result().Curves.size(), 4u);
  EXPECT_EQ(m.Result().Curves[0].Spec.Kind, TCurveKind::Manning);
  EXPECT_EQ(m.Result().Diagnostics.Reference, 0);
  const auto titles = m.FitTitles();
  ASSERT_EQ(titles.size(), static_cast<std::size_t>(TScatterWindowModel::FitColumns));
  EXPECT_EQ(titles[5], "RMS error (cm/s)");
  const auto rows = m.FitRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][0], "Manning n 0.013, S 1:250");
  EXPECT_EQ(rows[1][0].rfind("Lanfear-Coll C ", 0), 0u);
  EXPECT_FALSE(rows[1][2].empty()); // implied n at the given slope
  EXPECT_EQ(rows[1][9], "72");
  EXPECT_EQ(rows[3][0], "Froude 1");
  EXPECT_EQ(rows[3][1], "");
  const auto diag = m.DiagnosticRows();
  ASSERT_FALSE(diag.empty());
  EXPECT_EQ(diag[0][0], "Measured against");
  EXPECT_EQ(diag[0][1], "Manning");
  EXPECT_EQ(diag.back()[1], "72 / 72");

  // A model switched off leaves the table; without a slope Manning says why.
  m.SetModel(TCurveKind::StevensSchutzbach, false);
  EXPECT_EQ(m.FitRows().size(), 3u);
  m.SetSlope(0);
  EXPECT_EQ(m.FitRows()[0][1], "A pipe curve needs the slope of the pipe.");
  EXPECT_EQ(m.Result().Diagnostics.Reference, 1);
}

TEST_F(ScatterWindowModelTest, ChoicesAreRememberedPerFile) {
  test::TTempDir dir;
  SettingsFile settings(dir / "Vorn.ini");
  TScatterWindowModel a(ThreeDays(), Circle(300), "/data/a.ads");
  a.SetSlope(0.004);
  a.SetN(0.015);
  a.SetCamp(true);
  a.SetSilt(12.5);
  a.SetDepthBins(10);
  a.SetModel(TCurveKind::Manning, true);
  a.SetModel(TCurveKind::LanfearColl, false);
  a.SetFroude({0.5, 1.5});
  a.SetIsoQ({20});
  a.SetView(TScatterView::DepthFlow);
  a.SetColour(TColourMode::DayType);
  a.SetExcludedPeriods({{45000.5, 45000.75}});
  a.SetSliderPeriod(1);
  a.SetSliderPosition(2);
  Lay(a);
  const TPoint p = PixelOf(a, 60);
  a.BeginDrag({p.X - 5, p.Y - 5});
  ASSERT_TRUE(a.EndDrag({p.X + 5, p.Y + 5}, false));
  a.Save(settings);

  TScatterWindowModel b(ThreeDays(), Circle(300), "/data/a.ads");
  b.Load(settings);
  EXPECT_EQ(b.Options().Slope, 0.004);
  EXPECT_EQ(b.Options().N, 0.015);
  EXPECT_TRUE(b.Options().Camp);
  EXPECT_EQ(b.Options().Silt, 12.5);
  EXPECT_EQ(b.Options().DepthBins, 10);
  EXPECT_EQ(b.Options().Fits,
            (std::vector<TCurveKind>{TCurveKind::Manning, TCurveKind::StevensSchutzbach}));
  EXPECT_EQ(b.Options().Froude, (std::vector<double>{0.5, 1.5}));
  EXPECT_EQ(b.Options().IsoQ, (std::vector<double>{20}));
  EXPECT_EQ(b.View(), TScatterView::DepthFlow);
  EXPECT_EQ(b.Options().Colour, TColourMode::DayType);
  ASSERT_EQ(b.Options().Exclude.size(), 1u);
  EXPECT_EQ(b.Options().Exclude[0].To, 45000.75);
  EXPECT_EQ(b.Options().Rectangles, a.Options().Rectangles);
  EXPECT_EQ(b.SliderPeriod(), 1);
  EXPECT_EQ(b.SliderPosition(), 2);
  EXPECT_EQ(b.Result().Count(TReadingStatus::Excluded), a.Result().Count(TReadingStatus::Excluded));

  // Another file keeps its own (here: none, the defaults).
  TScatterWindowModel c(ThreeDays(), Circle(300), "/data/c.ads");
  c.Load(settings);
  EXPECT_EQ(c.Options().Slope, 0);
  EXPECT_TRUE(c.Options().Rectangles.empty());
  // A damaged section keeps what it cannot read at the defaults.
  settings.SetText(a.SettingsSection(), "Rect1", "flow;x;1;2;3;exclude;0;0");
  settings.SetText(a.SettingsSection(), "Froude", "1,abc,-2");
  settings.SetText(a.SettingsSection(), "Colour", "99");
  b.Load(settings);
  EXPECT_TRUE(b.Options().Rectangles.empty());
  EXPECT_EQ(b.Options().Froude, (std::vector<double>{1}));
  EXPECT_EQ(b.Options().Colour, TColourMode::None);
}

} // namespace
} // namespace vorn
