// The fast graph on the recording canvas: ticks, zoom levels, pans, drawing order and the
// series drawing rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/graphs/FastGraph.h"
#include "core/graphs/GraphText.h"
#include "core/platform/Prompts.h"

namespace vorn {
namespace {

constexpr double Hour = 1.0 / 24, Minute = 1.0 / 1440, Second = 1.0 / 86400;
const double Jan1 = 45292.0; // 1 January 2024, midnight

// A graph 1000 x 500 with the plot rectangle (55..980, 30..465) when it has no series.
struct TGraphFixture : ::testing::Test {
  TFastGraph Graph;
  TScriptedPrompts Script;
  TPromptsGuard Guard{Script};
  void SetUp() override { Graph.Resize(1000, 500); }
  std::vector<double> TickValues(const std::vector<TGraphTick>& ticks) {
    std::vector<double> v;
    for (const auto& t : ticks)
      v.push_back(t.Value);
    return v;
  }
};

TEST_F(TGraphFixture, DateTickSteps) {
  struct TCase {
    const char* Name;
    double Span;
    double Step;
  };
  const TCase cases[] = {
      {"4 h 1 s", 4 * Hour + Second, Hour},
      {"3 h 59 min", 3 * Hour + 59 * Minute, 30 * Minute},
      {"1 day", 1.0, 6 * Hour},
      {"under 4 seconds", 3 * Second, Second},
      {"a year", 366.0, 90.0},
  };
  for (const auto& c : cases) {
    const double start = Jan1 + 0.3 * Second; // off every boundary
    const auto ticks = Graph.CalcDateTicks(start, start + c.Span);
    ASSERT_GE(ticks.size(), 2u) << c.Name;
    EXPECT_NEAR(ticks[1].Value - ticks[0].Value, c.Step, 1e-9) << c.Name;
  }
}

TEST_F(TGraphFixture, FiveDayViewTicksAtTheFourMidnightsBetween) {
  const auto ticks = Graph.CalcDateTicks(Jan1, Jan1 + 5);
  ASSERT_EQ(ticks.size(), 4u);
  for (int k = 0; k < 4; ++k)
    EXPECT_DOUBLE_EQ(ticks[k].Value, Jan1 + 1 + k);
  // x = Round((t - xstart) * (right - left) / (xend - xstart)) + left - 1
  const TRect p = Graph.Plot();
  EXPECT_EQ(ticks[0].Pos,
            static_cast<int>(std::nearbyint(1.0 * (p.Right - p.Left) / 5)) + p.Left - 1);
}

TEST_F(TGraphFixture, OneSecondStepsFarFromTheEpochStayOnSecondBoundaries) {
  // xstart / step passes 2^31 here.
  const double start = Jan1 + 0.5 * Second;
  const auto ticks = Graph.CalcDateTicks(start, start + 3 * Second);
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_NEAR(ticks[0].Value, Jan1 + Second, 1e-9);
  EXPECT_EQ(GraphTimeText(ticks[0].Value), "00:00:01");
}

TEST_F(TGraphFixture, TooManyDateTicksStopAt24AndStepBack) {
  Graph.SetXRange(Jan1, Jan1 + 10);
  Graph.ZoomOut(0.25);
  ASSERT_EQ(Graph.CurrentLevel(), 1);
  int zooms = 0;
  Graph.OnZoom = [&](TFastGraph&) { ++zooms; };
  const auto ticks = Graph.CalcDateTicks(1.0, 1.0 + 36525);
  EXPECT_EQ(ticks.size(), 24u);
  EXPECT_EQ(Graph.CurrentLevel(), 0);
  EXPECT_EQ(zooms, 1);
  // At level 0 there is nothing to step back to.
  EXPECT_EQ(Graph.CalcDateTicks(1.0, 1.0 + 36525).size(), 24u);
  EXPECT_EQ(Graph.CurrentLevel(), 0);
}

TEST_F(TGraphFixture, ValueTicks) {
  struct TCase {
    const char* Name;
    double Lo, Hi;
    std::vector<double> Values;
    int Decimals;
  };
  const TCase cases[] = {
      {"0..600", 0, 600, {100, 200, 300, 400, 500}, 0},
      {"0..2000", 0, 2000, {200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800}, 0},
      {"-5..5", -5, 5, {-4, -3, -2, -1, 0, 1, 2, 3, 4}, 0},
      {"0..3", 0, 3, {0.5, 1, 1.5, 2, 2.5}, 1},
      {"equal", 7, 7, {}, 0},
      {"0..0.006", 0, 0.006, {0.001, 0.002, 0.003, 0.004, 0.005}, 3},
      {"0..0.005",
       0,
       0.005,
       {0.0005, 0.001, 0.0015, 0.002, 0.0025, 0.003, 0.0035, 0.004, 0.0045},
       4},
      {"0..0.0002",
       0,
       0.0002,
       {0.00002, 0.00004, 0.00006, 0.00008, 0.0001, 0.00012, 0.00014, 0.00016, 0.00018},
       5},
  };
  for (const auto& c : cases) {
    const TVertTicks t = Graph.CalcVertTicks(c.Lo, c.Hi);
    ASSERT_EQ(t.Ticks.size(), c.Values.size()) << c.Name;
    for (std::size_t k = 0; k < c.Values.size(); ++k)
      EXPECT_NEAR(t.Ticks[k].Value, c.Values[k], 1e-9) << c.Name;
    EXPECT_EQ(t.Decimals, c.Decimals) << c.Name;
  }
  // y = bottom - Round((t - ymin) * (bottom - top) / (ymax - ymin))
  const TRect p = Graph.Plot();
  const TVertTicks t = Graph.CalcVertTicks(0, 600);
  EXPECT_EQ(t.Ticks[0].Pos, p.Bottom - static_cast<int>(std::nearbyint(100.0 * p.Height() / 600)));
}

TEST_F(TGraphFixture, TooManyValueTicksStopAt24AndStepBack) {
  Graph.SetXRange(Jan1, Jan1 + 10);
  Graph.PanX(0.5);
  EXPECT_EQ(Graph.CalcVertTicks(0, 1e9).Ticks.size(), 24u); // the step never passes 1,000,000
  EXPECT_EQ(Graph.CurrentLevel(), 0);
}

TEST_F(TGraphFixture, ValueAxisLabelsSwitchToScientificPastEightCharacters) {
  TIrregularSeries s(1, skTime, clBlue, "s");
  TRecordingCanvas c;
  Graph.DrawVertAxis(c, 0, s, 9999.99, 10000.04); // step 0.005, 3 decimals
  const auto texts = c.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "1.000E+04"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "9999.995"), texts.end());
  TRecordingCanvas d;
  Graph.DrawVertAxis(d, 0, s, 999.99, 1000.04);
  const auto small = d.Texts();
  EXPECT_NE(std::find(small.begin(), small.end(), "1000.000"), small.end());
}

TEST_F(TGraphFixture, ValueTicksOfReversedOrBrokenRangesEnd) {
  EXPECT_TRUE(Graph.CalcVertTicks(5, -5).Ticks.empty());
  EXPECT_TRUE(Graph.CalcVertTicks(0, NAN).Ticks.empty());
  EXPECT_TRUE(Graph.CalcVertTicks(0, INFINITY).Ticks.empty());
}

TEST(GraphText, ValueLabels) {
  EXPECT_EQ(GraphValueText(10000.0000001, 3), "1.000E+04");
  EXPECT_EQ(GraphValueText(1000.25, 3), "1000.250");
  EXPECT_EQ(GraphValueText(-4, 0), "-4");
  EXPECT_EQ(GraphValueText(0.15000000000000002, 2), "0.15");
  EXPECT_EQ(GraphLogAxisText(std::pow(10.0, 1.5)), "31.62");
  EXPECT_EQ(GraphLogAxisText(0.01), "0.01");
}

TEST(GraphText, DatePatterns) {
  const double t = 36165.0 + 7 * Hour + 5 * Minute + 9 * Second; // 5 January 1999
  EXPECT_EQ(FormatDateTimePattern("dd/MM/yyyy", t), "05/01/1999");
  EXPECT_EQ(FormatDateTimePattern("HH:mm:ss", t), "07:05:09");
  EXPECT_EQ(FormatDateTimePattern("d-MMM-yy h:mm AP", t + 12 * Hour), "5-Jan-99 7:05 PM");
  EXPECT_EQ(FormatDateTimePattern("yyyy'y'", t), "1999y");
  EXPECT_EQ(FormatDateTimePattern("dd", NAN), "");
}

// ---- Series -----------------------------------------------------------------------------

TEST(FastSeries, PiecesAndRanges) {
  TIrregularSeries s(4, skTime, clBlue, "d");
  s.AddFirstPoint(Jan1, 10);
  s.AddPoint(0, Jan1 + Hour, -3);
  s.AddPoint(0, Jan1 + 2 * Hour, 20);
  s.AddFirstPoint(Jan1 + 3 * Hour, 5);
  s.AddPoint(0, Jan1 + 4 * Hour, 99); // beyond the capacity: ignored
  EXPECT_EQ(s.Count(), 4);
  EXPECT_DOUBLE_EQ(s.GetY(1), -3); // values are stored as they are
  EXPECT_DOUBLE_EQ(s.GetY(3), 5);
  EXPECT_TRUE(s.GetBreak(0));
  EXPECT_FALSE(s.GetBreak(1));
  EXPECT_TRUE(s.GetBreak(3));
  EXPECT_DOUBLE_EQ(s.YMin(0), -3); // min(0, smallest value)
  EXPECT_DOUBLE_EQ(s.YMax(0), 20);
  EXPECT_DOUBLE_EQ(s.XLow, Jan1);
  EXPECT_DOUBLE_EQ(s.XHigh, Jan1 + 3 * Hour);
  EXPECT_EQ(s.GetX(9), 0);

  TIrregularSeries rain(2, skNonNegative, clBlue, "r");
  rain.AddPoint(1, 1e-11, -2);
  EXPECT_DOUBLE_EQ(rain.YMin(0), 0);
  EXPECT_EQ(rain.GetX(0), 0); // times not above 1e-10 read as 0

  TIrregularSeries empty(0, skTime, clBlue, "e");
  empty.AddPoint(0, Jan1, 1);
  EXPECT_EQ(empty.Count(), 0);
}

// ---- Zoom and pan -------------------------------------------------------------------------

struct TViewFixture : TGraphFixture {
  TIrregularSeries* Depth = nullptr;
  TIrregularSeries* Rain = nullptr;
  int Zooms = 0;
  void SetUp() override {
    TGraphFixture::SetUp();
    Depth = &Graph.AddSeries(10, skTime, clBlue, "Depth");
    Rain = &Graph.AddSeries(10, skNonNegative, clRed, "Rain");
    Depth->SetYMin(0, 0);
    Depth->SetYMax(0, 1000);
    Rain->SetYMin(0, 0);
    Rain->SetYMax(0, 10);
    Graph.SetXRange(Jan1, Jan1 + 10);
    Graph.OnZoom = [&](TFastGraph&) { ++Zooms; };
  }
};

TEST_F(TViewFixture, PlotRectangleFollowsTheSeriesCount) {
  const TRect p = Graph.Plot();
  EXPECT_EQ(p.Left, 3 * 30 + 25);
  EXPECT_EQ(p.Top, 30);
  EXPECT_EQ(p.Right, 980);
  EXPECT_EQ(p.Bottom, 465);
}

TEST_F(TViewFixture, MouseZoomMapsTheDraggedRectangle) {
  const TRect p = Graph.Plot(); // 115..980 x 30..465, W 865, H 435
  Graph.MouseDown(TMouseButton::Left, p.Left + 173, p.Top + 87);
  Graph.MouseMove(p.Left + 300, p.Top + 200);
  EXPECT_TRUE(Graph.Dragging());
  Graph.MouseUp(TMouseButton::Left, p.Left + 346, p.Top + 348);
  ASSERT_EQ(Graph.CurrentLevel(), 1);
  EXPECT_NEAR(Graph.CurrentXMin(), Jan1 + 173.0 * 10 / 865, 1e-9);
  EXPECT_NEAR(Graph.CurrentXMax(), Jan1 + 346.0 * 10 / 865, 1e-9);
  // YMin = YMin + (bottom - rect bottom) * p; YMax = YMin + (bottom - rect top) * p
  EXPECT_NEAR(Depth->YMin(1), (435.0 - 348) * 1000 / 435, 1e-9);
  EXPECT_NEAR(Depth->YMax(1), (435.0 - 87) * 1000 / 435, 1e-9);
  EXPECT_EQ(Zooms, 1);
}

TEST_F(TViewFixture, MouseZoomNotifiesTheOwner) {
  struct TOwner : TMessageTarget {
    std::vector<int> Got;
    void HandleMessage(int m) override { Got.push_back(m); }
  } owner;
  Graph.Owner = &owner;
  const TRect p = Graph.Plot();
  Graph.MouseDown(TMouseButton::Left, p.Left + 10, p.Top + 10);
  Graph.MouseUp(TMouseButton::Left, p.Left + 400, p.Top + 300);
  MessageBus().Deliver();
  EXPECT_EQ(owner.Got, std::vector<int>{0x5F8});
}

TEST_F(TViewFixture, RightToLeftDragStepsBack) {
  Graph.ZoomOut(0.25);
  Graph.PanX(0.5);
  ASSERT_EQ(Graph.CurrentLevel(), 2);
  const TRect p = Graph.Plot();
  Graph.MouseDown(TMouseButton::Left, p.Left + 400, p.Top + 10);
  Graph.MouseUp(TMouseButton::Left, p.Left + 100, p.Top + 300);
  EXPECT_EQ(Graph.CurrentLevel(), 1);
  EXPECT_EQ(Zooms, 1);
}

TEST_F(TViewFixture, NarrowDragIsRefused) {
  Script.Plain();
  const TRect p = Graph.Plot();
  // 10 days over 865 pixels: one pixel is 16.6 minutes, so 0 pixels is too narrow.
  Graph.MouseDown(TMouseButton::Left, p.Left + 100, p.Top + 10);
  Graph.MouseUp(TMouseButton::Left, p.Left + 100, p.Top + 300);
  EXPECT_EQ(Graph.CurrentLevel(), 0);
  EXPECT_DOUBLE_EQ(Graph.CurrentXMin(), Jan1);
  ASSERT_EQ(Script.Log.size(), 1u);
  EXPECT_EQ(Script.Log[0].rfind("plain ", 0), 0u);
  EXPECT_EQ(Zooms, 0);
}

TEST_F(TViewFixture, AClickGoesToOnClickInsteadOfZooming) {
  std::vector<TPoint> clicks;
  Graph.OnClick = [&](int x, int y) { clicks.push_back({x, y}); };
  const TRect p = Graph.Plot();
  Graph.MouseDown(TMouseButton::Left, p.Left + 100, p.Top + 10);
  Graph.MouseUp(TMouseButton::Left, p.Left + 102, p.Top + 8);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].X, p.Left + 102);
  EXPECT_FALSE(Graph.Dragging());
  EXPECT_EQ(Graph.CurrentLevel(), 0);
  // Three pixels apart (50 minutes here) is a zoom again.
  Graph.MouseDown(TMouseButton::Left, p.Left + 100, p.Top + 10);
  Graph.MouseUp(TMouseButton::Left, p.Left + 103, p.Top + 300);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(Graph.CurrentLevel(), 1);
}

TEST_F(TViewFixture, PressOutsideThePlotOrWithOtherButtonsDoesNotDrag) {
  const TRect p = Graph.Plot();
  Graph.MouseDown(TMouseButton::Left, p.Left, p.Top + 10); // on the edge
  EXPECT_FALSE(Graph.Dragging());
  Graph.MouseDown(TMouseButton::Right, p.Left + 5, p.Top + 10);
  EXPECT_FALSE(Graph.Dragging());
  EXPECT_TRUE(Graph.CursorIsCross(p.Left + 5, p.Top + 5));
  EXPECT_FALSE(Graph.CursorIsCross(p.Right, p.Top + 5));
}

TEST_F(TViewFixture, FocusRectangleIsDrawnAndErased) {
  TRecordingCanvas c;
  const TRect p = Graph.Plot();
  Graph.MouseDown(TMouseButton::Left, p.Left + 300, p.Top + 100, &c);
  Graph.MouseMove(p.Left + 200, p.Top + 50, &c);
  Graph.MouseUp(TMouseButton::Left, p.Left + 200, p.Top + 50, &c);
  const std::vector<std::string> want = {"FocusRect 415,130,417,132", "FocusRect 415,130,417,132",
                                         "FocusRect 315,80,415,130", "FocusRect 315,80,415,130"};
  EXPECT_EQ(c.Calls, want);
}

TEST_F(TViewFixture, LevelsStopAt49) {
  for (int k = 0; k < 60; ++k)
    Graph.PanX(0.01);
  EXPECT_EQ(Graph.CurrentLevel(), 49);
  const double last = Graph.CurrentXMin();
  EXPECT_NEAR(last, Jan1 + 60 * 0.1, 1e-9); // every pan still moved the view
  Graph.ZoomPrevious();
  EXPECT_EQ(Graph.CurrentLevel(), 48);
  EXPECT_NEAR(Graph.CurrentXMin(), Jan1 + 48 * 0.1, 1e-9);
  Graph.ZoomAll();
  EXPECT_EQ(Graph.CurrentLevel(), 0);
  EXPECT_EQ(Zooms, 2);
  Graph.ZoomPrevious();
  Graph.ZoomAll(); // nothing to do at level 0
  EXPECT_EQ(Zooms, 2);
}

TEST_F(TViewFixture, ZoomOutAndPans) {
  Graph.ZoomOut(0.25);
  EXPECT_NEAR(Graph.CurrentXMin(), Jan1 - 2.5, 1e-9);
  EXPECT_NEAR(Graph.CurrentXMax(), Jan1 + 12.5, 1e-9);
  EXPECT_NEAR(Depth->YMin(1), -250, 1e-9);
  EXPECT_NEAR(Depth->YMax(1), 1250, 1e-9);
  EXPECT_EQ(Zooms, 0);
  Graph.PanY(-0.5);
  // The kind 1 series stays at 0 as its low bound, its span unchanged.
  EXPECT_NEAR(Rain->YMin(2), 0, 1e-12);
  EXPECT_NEAR(Rain->YMax(2), 15, 1e-12);
  EXPECT_NEAR(Depth->YMin(2), -1000, 1e-9);
  EXPECT_NEAR(Depth->YMax(2), 500, 1e-9);
  EXPECT_NEAR(Graph.CurrentXMin(), Jan1 - 2.5, 1e-9);
  Graph.PanX(-0.5);
  EXPECT_NEAR(Graph.CurrentXMin(), Jan1 - 10, 1e-9);
  EXPECT_NEAR(Depth->YMin(3), -1000, 1e-9);
}

// ---- Painting ------------------------------------------------------------------------------

int IndexOf(const std::vector<std::string>& calls, const std::string& prefix, int from = 0) {
  for (int i = from; i < static_cast<int>(calls.size()); ++i)
    if (calls[static_cast<std::size_t>(i)].rfind(prefix, 0) == 0) return i;
  return -1;
}

TEST_F(TGraphFixture, NoSeriesPaintsBackgroundPlotAndTimeAxis) {
  Graph.SetXRange(Jan1, Jan1 + 5);
  TRecordingCanvas c;
  Graph.Paint(c);
  EXPECT_EQ(c.CallsStartingWith("FillRect").size(), 2u);
  EXPECT_EQ(c.CallsStartingWith("FillRect")[0], "FillRect 0,0,1000,500");
  EXPECT_EQ(c.CallsStartingWith("FillRect")[1], "FillRect 55,30,980,465");
  EXPECT_TRUE(c.CallsStartingWith("Rectangle").empty()); // no legend
  EXPECT_TRUE(c.CallsStartingWith("Clip").empty());      // no series
  const auto texts = c.Texts();
  ASSERT_EQ(texts.size(), 8u); // four ticks, time and date each
  EXPECT_EQ(texts[0], "00:00:00");
  EXPECT_EQ(texts[1], "02/01/2024");
  EXPECT_NE(IndexOf(c.Calls, "LineTo 981,466"), -1); // the axis line
}

TEST_F(TGraphFixture, EmptyRangePaintsOnlyTheBackground) {
  TRecordingCanvas c;
  Graph.Paint(c);
  EXPECT_EQ(c.CallsStartingWith("FillRect").size(), 2u);
  EXPECT_TRUE(c.CallsStartingWith("LineTo").empty());
}

TEST_F(TGraphFixture, PaintOrderAndAxes) {
  auto& a = Graph.AddSeries(4, skTime, clBlue, "Depth");
  auto& b = Graph.AddSeries(4, skTime, clRed, "Vel");
  a.AddFirstPoint(Jan1 + 1, 100);
  a.AddPoint(0, Jan1 + 2, 200);
  b.AddFirstPoint(Jan1 + 1, 10);
  b.AddPoint(0, Jan1 + 2, 20);
  a.SetYMax(0, 600);
  b.SetYMax(0, 600);
  Graph.SetXRange(Jan1, Jan1 + 5);
  TRecordingCanvas c;
  Graph.Paint(c);
  const auto& k = c.Calls;
  // Legend swatches on the axes (left 115: axes at 114 and 74), then the captions
  // growing leftwards from width - 20: series 0 rightmost.
  EXPECT_NE(IndexOf(k, "Rectangle 109,10,119,20"), -1);
  EXPECT_NE(IndexOf(k, "Rectangle 69,10,79,20"), -1);
  const int depthBox = IndexOf(k, "Rectangle 930,10,940,20"); // 980 - 5*6 - 20
  ASSERT_NE(depthBox, -1);
  EXPECT_NE(IndexOf(k, "TextOut 945,10 \"Depth\""), -1);
  EXPECT_NE(IndexOf(k, "Rectangle 892,10,902,20"), -1); // 930 - 3*6 - 20
  // Axes before series; both axes drawn; label right edge 4 px left of the tick end.
  const int firstClip = IndexOf(k, "Clip 115,30,980,465");
  ASSERT_NE(firstClip, -1);
  EXPECT_LT(IndexOf(k, "MoveTo 74,20"), firstClip);
  EXPECT_LT(IndexOf(k, "MoveTo 114,20"), firstClip);
  // Tick 100 at y = 465 - Round(100 * 435 / 600) = 393; label "100" 18 px wide, h 11.
  EXPECT_NE(IndexOf(k, "TextOut 87,388 \"100\""), -1);
  // Series 0: x = Round(1 * 865 / 5) + 115 = 288; y = 465 - Round(100*435/600) = 393.
  EXPECT_NE(IndexOf(k, "MoveTo 288,393", firstClip), -1);
  EXPECT_NE(IndexOf(k, "LineTo 461,320", firstClip), -1);
  EXPECT_EQ(k.back(), "Clip none");
}

TEST_F(TGraphFixture, HiddenSeriesKeepsItsAxis) {
  auto& a = Graph.AddSeries(4, skTime, clBlue, "A");
  a.AddFirstPoint(Jan1 + 1, 100);
  a.AddPoint(0, Jan1 + 2, 200);
  Graph.SetXRange(Jan1, Jan1 + 5);
  Graph.SetSeriesVisible(0, false);
  TRecordingCanvas c;
  Graph.Paint(c);
  EXPECT_TRUE(c.CallsStartingWith("Clip").empty());
  EXPECT_NE(IndexOf(c.Calls, "MoveTo 84,20"), -1);
}

struct TSeriesDrawing : TGraphFixture {
  // Plot 85..980 x 30..465 with one series; x per day = 179, values 0..435 map 1:1.
  TIrregularSeries* S = nullptr;
  void SetUp() override {
    TGraphFixture::SetUp();
    S = &Graph.AddSeries(20, skTime, clBlue, "s");
  }
  std::vector<std::string> Draw(double xs, double xe, double lo = 0, double hi = 435) {
    TRecordingCanvas c;
    Graph.DrawSeries(c, 0, xs, xe, lo, hi);
    std::vector<std::string> r;
    for (const auto& k : c.Calls)
      if (k.rfind("MoveTo", 0) == 0 || k.rfind("LineTo", 0) == 0) r.push_back(k);
    return r;
  }
};

TEST_F(TSeriesDrawing, PiecesNegativeValuesAndBreaks) {
  S->AddFirstPoint(Jan1 + 1, 100);
  S->AddPoint(0, Jan1 + 2, -10);   // a negative value is drawn below 0, joined
  S->AddFirstPoint(Jan1 + 3, 200); // a new piece is never joined
  S->AddPoint(0, Jan1 + 4, 300);
  const std::vector<std::string> want = {"MoveTo 264,365", "LineTo 443,475", "MoveTo 622,265",
                                         "LineTo 801,165"};
  EXPECT_EQ(Draw(Jan1, Jan1 + 5), want);
}

TEST_F(TSeriesDrawing, LineRunsOnToThePointsBeyondBothEnds) {
  for (int k = 0; k < 10; ++k)
    S->AddPoint(k == 0, Jan1 + k, 10.0 * k);
  // View days 2.5 .. 4.5, 447.5 px per day: the line comes in from day 2 (224 px left of
  // the plot) and runs out to day 5, both cut at the guard 16 px outside the plot.
  const auto calls = Draw(Jan1 + 2.5, Jan1 + 4.5);
  const std::vector<std::string> want = {"MoveTo 69,440", "LineTo 309,435", "LineTo 756,425",
                                         "LineTo 996,420"};
  EXPECT_EQ(calls, want);
}

TEST_F(TSeriesDrawing, TimesOutOfOrderAreWalkedInTurnUpToTheFirstBeyondTheEnd) {
  S->AddFirstPoint(Jan1 + 1, 100);
  S->AddPoint(0, Jan1 + 3, 100);
  S->AddPoint(0, Jan1 + 2, 200);
  S->AddPoint(0, Jan1 + 6, 200); // beyond the end: the line runs out to it
  S->AddPoint(0, Jan1 + 4, 300); // after the stop: not drawn
  const std::vector<std::string> want = {"MoveTo 264,365", "LineTo 622,365", "LineTo 443,265",
                                         "LineTo 996,265"};
  EXPECT_EQ(Draw(Jan1, Jan1 + 5), want);
  Graph.ReduceColumns = false;
  EXPECT_EQ(Draw(Jan1, Jan1 + 5), want);
}

TEST_F(TSeriesDrawing, KindOneLowBoundAndFlatRange) {
  TFastGraph g;
  g.Resize(1000, 500);
  auto& r = g.AddSeries(4, skNonNegative, clBlue, "r");
  r.AddPoint(1, Jan1 + 1, 0);
  r.AddPoint(0, Jan1 + 2, 5);
  TRecordingCanvas c;
  g.DrawSeries(c, 0, Jan1, Jan1 + 5, -10, 10); // -10 taken as 0
  const TRect p = g.Plot();
  EXPECT_NE(
      IndexOf(c.Calls, "MoveTo " + std::to_string(p.Left + 179) + "," + std::to_string(p.Bottom)),
      -1);
  TRecordingCanvas flat;
  g.DrawSeries(flat, 0, Jan1, Jan1 + 5, 3, 3);
  const int mid = p.Top + static_cast<int>(std::nearbyint(p.Height() * 0.5));
  EXPECT_NE(
      IndexOf(flat.Calls, "LineTo " + std::to_string(p.Left + 358) + "," + std::to_string(mid)),
      -1);
}

TEST_F(TSeriesDrawing, FarPointsAreCutAtTheGuard) {
  S->AddFirstPoint(Jan1 + 1, 100);
  S->AddPoint(0, Jan1 + 2, 1e12);
  const auto calls = Draw(Jan1, Jan1 + 5);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "MoveTo 264,365");
  // Nearly straight up, ended 16 px above the plot.
  EXPECT_EQ(calls[1], "LineTo 264,14");
}

TEST_F(TSeriesDrawing, PointsAfter50000AndBeforeTheEpochAreNotDrawn) {
  S->AddFirstPoint(49999.0, 10);
  S->AddPoint(0, 49999.5, 20);
  S->AddPoint(0, 50000.5, 30);
  S->AddPoint(0, 50001.0, 40);
  const auto calls = Draw(49998.0, 50002.0);
  // Only the first two are joined; the last point starts afresh with nothing after it.
  ASSERT_EQ(calls.size(), 2u);
}

TEST_F(TSeriesDrawing, ReducedColumnsKeepEverySpike) {
  // 20 points within one pixel column, one spike among them.
  for (int k = 0; k < 20; ++k)
    S->AddPoint(k == 0, Jan1 + 1 + k * 1e-6, k == 7 ? 400 : 100 + k);
  Graph.ReduceColumns = false;
  const auto all = Draw(Jan1, Jan1 + 5);
  Graph.ReduceColumns = true;
  const auto reduced = Draw(Jan1, Jan1 + 5);
  EXPECT_LE(reduced.size(), all.size());
  // Both reach the spike (y = 465 - 400 = 65) and the last point.
  EXPECT_NE(IndexOf(reduced, "LineTo 264,65"), -1);
  EXPECT_NE(IndexOf(all, "LineTo 264,65"), -1);
}

TEST_F(TGraphFixture, FailuresAreShownOnceAfterThePaint) {
  struct TFailingCanvas : TRecordingCanvas {
    void LineTo(int, int) override { throw std::runtime_error("pen broke"); }
  } c;
  auto& a = Graph.AddSeries(4, skTime, clBlue, "A");
  a.AddFirstPoint(Jan1 + 1, 1);
  a.AddPoint(0, Jan1 + 2, 2);
  Graph.SetXRange(Jan1, Jan1 + 5);
  Graph.Paint(c);
  EXPECT_TRUE(Script.Log.empty()); // nothing shown during the paint
  EXPECT_NE(Graph.LastPaintFailure().find("Problem in TFastGraph.DrawSeries(0)"),
            std::string::npos);
  EXPECT_NE(Graph.LastPaintFailure().find("Problem in TFastGraph.DrawTimeAxis"), std::string::npos);
  EXPECT_EQ(c.CallsStartingWith("Clip").back(), "Clip none");
  Script.Plain();
  MessageBus().Deliver();
  ASSERT_EQ(Script.Log.size(), 1u);
  Graph.Paint(c);
  Graph.Paint(c);
  MessageBus().Deliver(); // the same text is not shown again
  EXPECT_EQ(Script.Log.size(), 1u);
  Graph.PanX(0.1); // the view changed: shown again
  Graph.Paint(c);
  Script.Plain();
  MessageBus().Deliver();
  EXPECT_EQ(Script.Log.size(), 2u);
}

TEST_F(TGraphFixture, NothingIsPaintedDuringAPrintJob) {
  Graph.SetXRange(Jan1, Jan1 + 5);
  SetPrintJobActive(true);
  TRecordingCanvas c;
  Graph.Paint(c);
  SetPrintJobActive(false);
  EXPECT_TRUE(c.Calls.empty());
}

TEST_F(TGraphFixture, RenderStackedDrawsOneBandPerSeries) {
  auto& a = Graph.AddSeries(4, skTime, clBlue, "A");
  auto& b = Graph.AddSeries(4, skNonNegative, clRed, "B");
  a.AddFirstPoint(Jan1 + 1, 1);
  a.AddPoint(0, Jan1 + 2, 2);
  b.AddFirstPoint(Jan1 + 1, 1);
  b.AddPoint(0, Jan1 + 2, 2);
  Graph.SetXRange(Jan1, Jan1 + 5);
  const TRect before = Graph.Plot();
  TRecordingCanvas c;
  Graph.RenderStacked(c, 1280);
  EXPECT_EQ(Graph.Plot().Left, before.Left);
  const auto clips = c.CallsStartingWith("Clip ");
  const std::vector<std::string> want = {"Clip 100,30,1260,235", "Clip none",
                                         "Clip 100,317,1260,522", "Clip none"};
  EXPECT_EQ(clips, want);
  // Both value axes at x = 99, the second band 287 px lower; no legend.
  EXPECT_NE(IndexOf(c.Calls, "MoveTo 99,20"), -1);
  EXPECT_NE(IndexOf(c.Calls, "MoveTo 99,307"), -1);
  EXPECT_TRUE(c.CallsStartingWith("Rectangle").empty());
  EXPECT_EQ(TFastGraph::StackedSize(1280, 2, 13).Y, 30 + 574 + 26);
}

TEST_F(TGraphFixture, ScatterModeDrawsEachCrossOnceOnLogAxes) {
  auto& s = Graph.AddSeries(10, skScatter, clNavy, "Scatter graph");
  Graph.ScatterXDivisions = 4;
  Graph.ScatterYDivisions = 5;
  Graph.ScatterXMin = 0;
  Graph.ScatterXMax = 2;
  Graph.ScatterXStep = 0.5;
  Graph.ScatterYMin = 1;
  Graph.ScatterYMax = 3;
  Graph.Resize();
  EXPECT_EQ(Graph.Plot().Right, 250);
  EXPECT_EQ(Graph.Plot().Bottom, 7 * 18 + 20);
  s.AddFirstPoint(1.0, 2.0);
  s.AddPoint(0, 1.0, 2.0);
  s.AddPoint(0, 0.5, 1.5);
  Graph.SetXRange(0, 2);
  TRecordingCanvas c;
  Graph.Paint(c);
  EXPECT_EQ(c.CallsStartingWith("MoveTo 123,83").size(), 1u); // (1, 2): x 125, y 83
  const auto texts = c.Texts();
  const std::vector<std::string> labels = {"3.16", "10.00", "31.62", "100.00"};
  EXPECT_EQ(texts, labels);
  // The mouse does nothing in scatter mode.
  Graph.MouseDown(TMouseButton::Left, 100, 50);
  EXPECT_FALSE(Graph.Dragging());
}

} // namespace
} // namespace vorn
