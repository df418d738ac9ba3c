// The scatter analysis of a flow-rate column: bands, labels, counts, average flows and
// the points handed to the graphs.
#include "core/sheets/Scatter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/files/AdsTestSupport.h"
#include "core/platform/Locale.h"
#include "core/platform/TextGrid.h"
#include "core/sheets/Column.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

struct TPoint {
  double X, Y;
  bool First;
};

class TFakeScreenGraph : public TScatterScreenGraph {
public:
  std::vector<std::string> Calls;
  std::int32_t Capacity = -1;
  std::uint32_t Colour = 0;
  std::string Name;
  TScatterParameters Parameters;
  std::vector<TPoint> Points;
  double XMin = 0, XMax = 0;

  void Clear() override {
    Calls.push_back("Clear");
    Points.clear();
  }
  void AddScatterSeries(std::int32_t capacity, std::uint32_t colour,
                        const std::string& name) override {
    Calls.push_back("AddSeries");
    Capacity = capacity;
    Colour = colour;
    Name = name;
  }
  void SetScatterParameters(const TScatterParameters& p) override {
    Calls.push_back("Parameters");
    Parameters = p;
  }
  void AddFirstPoint(double x, double y) override { Points.push_back({x, y, true}); }
  void AddPoint(std::uint8_t breakFlag, double x, double y) override {
    EXPECT_EQ(breakFlag, 0);
    Points.push_back({x, y, false});
  }
  void Resize() override { Calls.push_back("Resize"); }
  void SetXRange(double xmin, double xmax) override {
    Calls.push_back("SetXRange");
    XMin = xmin;
    XMax = xmax;
  }
};

class TFakeReportGraph : public TScatterReportGraph {
public:
  std::int32_t Count = -1;
  long double XMin = 0, XMax = 0, YMin = 0, YMax = 0, XStep = 0, YStep = 0;
  std::vector<std::pair<std::int32_t, TPoint>> Points;
  void SetScatter(std::int32_t n, long double xmin, long double xmax, long double ymin,
                  long double ymax, long double xstep, long double ystep) override {
    Count = n;
    XMin = xmin;
    XMax = xmax;
    YMin = ymin;
    YMax = ymax;
    XStep = xstep;
    YStep = ystep;
  }
  void SetPoint(std::int32_t index, double x, double y) override {
    Points.push_back({index, {x, y, false}});
  }
};

class ScatterTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  std::unique_ptr<TFlowFile> File = test::FlowFile(3);
  TColumn Column{nullptr, ckFlowRate, 1};
  // 3 depth steps need 4 scale rows; 3 flow steps need 3 result columns for 2 steps.
  TextGrid Scale{4, 4};
  TextGrid Results{3, 4};

  // Readings of (depth mm, velocity cm/s) in a rectangle 1000 mm wide, where the flow in
  // l/s is depth x velocity / 100.
  void Readings(std::vector<std::uint16_t> depths, std::vector<double> velocities) {
    File = test::FlowFile(3);
    test::AddFlowSet(*File, 3, At(9, 0), Minutes(2), std::move(depths), std::move(velocities));
    TChannel rect;
    rect.SetShape(csRectangular);
    rect.SetDims(1000, 2000, 0);
    File->SetChannel(rect);
    File->UpdateSummary();
    Column.Source = File.get();
    Column.ReadingKind = 2;
  }
  static std::vector<std::string> Col(const TextGrid& g, int col) {
    std::vector<std::string> out;
    for (int r = 1; r < g.RowCount(); ++r)
      out.push_back(g.Cell(col, r));
    return out;
  }
  using Strings = std::vector<std::string>;
};

TEST_F(ScatterTest, DiagonalReadingsFillTheirBands) {
  // Flows 10, 105, 1000 and 130 l/s at depths 10, 100, 1000 and 100 mm: one decade per
  // band. (A flow right at an inner edge may fall either side of it by rounding.)
  Readings({10, 100, 1000, 100}, {100, 105, 100, 130});
  TFakeScreenGraph graph;
  ScatterFunc().Compute(Scale, Results, Column, nullptr, &graph);

  EXPECT_EQ(Col(Scale, 0), (Strings{"10.00", "100.00", "1000.00"}));
  EXPECT_EQ(Col(Scale, 1), (Strings{"10.00", "117.50", "1000.00"}));
  EXPECT_EQ(Col(Scale, 2), (Strings{"1", "2", "1"}));
  EXPECT_EQ(Results.Row(0), (Strings{"10.00", "100.00", "1000.00"}));
  EXPECT_EQ(Results.Row(1), (Strings{"1", "", ""}));
  EXPECT_EQ(Results.Row(2), (Strings{"", "2", ""}));
  EXPECT_EQ(Results.Row(3), (Strings{"", "", "1"}));

  EXPECT_EQ(graph.Calls, (Strings{"Clear", "AddSeries", "Parameters", "Resize", "SetXRange"}));
  EXPECT_EQ(graph.Capacity, 4);
  EXPECT_EQ(graph.Colour, 0x800000u);
  EXPECT_EQ(graph.Name, "Scatter graph");
  EXPECT_EQ(graph.Parameters.YDivisions, 2);
  EXPECT_EQ(graph.Parameters.XDivisions, 2);
  EXPECT_NEAR(static_cast<double>(graph.Parameters.YMin), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(graph.Parameters.YMax), 3, 1e-12);
  EXPECT_NEAR(static_cast<double>(graph.Parameters.YStep), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(graph.Parameters.XStep), 1, 1e-12);
  EXPECT_NEAR(graph.XMin, 1, 1e-12);
  EXPECT_NEAR(graph.XMax, 3, 1e-12);
  ASSERT_EQ(graph.Points.size(), 4u);
  EXPECT_TRUE(graph.Points[0].First);
  EXPECT_FALSE(graph.Points[1].First);
  EXPECT_NEAR(graph.Points[3].X, std::log10(130.0), 1e-9);
  EXPECT_NEAR(graph.Points[3].Y, 2, 1e-9);
  // Column 3 of the scale grid is never written.
  EXPECT_EQ(Col(Scale, 3), (Strings{"", "", ""}));
}

TEST_F(ScatterTest, FlowsOutsideTheRangeAndNegativeFlows) {
  // The flow range comes from the depth extremes only (10 and 1000 l/s). At 50 mm:
  // 5 l/s lies less than a band below the range and is cut to band 0; 10000 l/s lies
  // beyond the grid's last flow band: it is not shown in the table but counts in its depth
  // band's total and average flow; a negative velocity gives no logarithm and is left out
  // altogether.
  Readings({10, 50, 50, 1000, 50}, {100, 10, 20000, 100, -40});
  TFakeScreenGraph graph;
  ScatterFunc().Compute(Scale, Results, Column, nullptr, &graph);
  EXPECT_EQ(Results.Row(1), (Strings{"2", "", ""}));
  EXPECT_EQ(Col(Scale, 2), (Strings{"3", "0", "1"}));
  EXPECT_EQ(Col(Scale, 1), (Strings{"3338.33", "", "1000.00"}));
  // A narrower results grid shows fewer flow bands; the totals stay the same.
  TextGrid narrow{2, 4};
  ScatterFunc().Compute(Scale, narrow, Column, nullptr, nullptr);
  EXPECT_EQ(Col(Scale, 2), (Strings{"3", "0", "1"}));
  // Every reading with a flow is plotted.
  EXPECT_EQ(graph.Capacity, 4);
  EXPECT_EQ(graph.Points.size(), 4u);
}

TEST_F(ScatterTest, CorrectedVelocitiesGiveTheFlowsButDepthsStayRaw) {
  Readings({10, 100, 1000}, {100, 100, 100});
  TColumn velocity(nullptr, ckReading, 2);
  velocity.Scaling = 2;
  Column.VelocitySource = &velocity;
  ScatterFunc().Compute(Scale, Results, Column, nullptr, nullptr);
  EXPECT_EQ(Col(Scale, 0), (Strings{"10.00", "100.00", "1000.00"}));
  EXPECT_EQ(Results.Row(0), (Strings{"20.00", "200.00", "2000.00"}));
  EXPECT_EQ(Col(Scale, 1), (Strings{"20.00", "200.00", "2000.00"}));
}

TEST_F(ScatterTest, ReportGraphGetsPointsFromTheMinimaUnlessAScreenGraphIsGiven) {
  Readings({10, 100, 1000}, {100, 100, 100});
  TFakeReportGraph report;
  ScatterFunc().Compute(Scale, Results, Column, &report, nullptr);
  EXPECT_EQ(report.Count, 3);
  EXPECT_NEAR(static_cast<double>(report.XMin), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(report.YMax), 3, 1e-12);
  EXPECT_NEAR(static_cast<double>(report.YStep), 1, 1e-12);
  ASSERT_EQ(report.Points.size(), 3u);
  EXPECT_EQ(report.Points[2].first, 2);
  EXPECT_NEAR(report.Points[2].second.X, 2, 1e-9);
  EXPECT_NEAR(report.Points[2].second.Y, 2, 1e-9);

  TFakeReportGraph unused;
  TFakeScreenGraph screen;
  ScatterFunc().Compute(Scale, Results, Column, &unused, &screen);
  EXPECT_EQ(unused.Count, -1);
  EXPECT_EQ(screen.Points.size(), 3u);
}

TEST_F(ScatterTest, NothingToBandGivesEmptyResults) {
  struct TCase {
    const char* Name;
    std::vector<std::uint16_t> Depths;
    std::vector<double> Velocities;
    int ScaleRows, ResultCols;
    bool Source;
  } cases[] = {
      {"no source", {}, {}, 4, 3, false},
      {"no readings", {}, {}, 4, 3, true},
      {"all depths equal", {80, 80, 80}, {10, 20, 30}, 4, 3, true},
      {"scale grid of 2 rows", {10, 100}, {10, 20}, 2, 3, true},
      {"results grid of 1 column", {10, 100}, {10, 20}, 4, 1, true},
      {"only negative flows", {10, 100}, {-10, -20}, 4, 3, true},
  };
  for (const auto& c : cases) {
    Readings(c.Depths, c.Velocities);
    if (!c.Source) Column.Source = nullptr;
    TextGrid scale(4, c.ScaleRows), results(c.ResultCols, 4);
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) {
        scale.SetCell(col, r, "old");
        results.SetCell(col, r, "old");
      }
    TFakeScreenGraph graph;
    ScatterFunc().Compute(scale, results, Column, nullptr, &graph);
    EXPECT_EQ(graph.Calls, Strings{"Clear"}) << c.Name;
    EXPECT_TRUE(graph.Points.empty()) << c.Name;
    EXPECT_EQ(scale.Cell(0, 0), "old") << c.Name;
    EXPECT_EQ(scale.Cell(3, 1), "old") << c.Name;
    for (int r = 1; r < scale.RowCount(); ++r)
      for (int col = 0; col < 3; ++col)
        EXPECT_EQ(scale.Cell(col, r), "") << c.Name;
    for (int r = 0; r < results.RowCount(); ++r)
      for (int col = 0; col < results.ColCount(); ++col)
        EXPECT_EQ(results.Cell(col, r), "") << c.Name;
    TFakeReportGraph report;
    ScatterFunc().Compute(scale, results, Column, &report, nullptr);
    EXPECT_EQ(report.Count, 0) << c.Name;
  }
}

TEST_F(ScatterTest, LargeGridsAreClampedAndRefreshesEmptyOldBands) {
  Readings({10, 1000}, {100, 100});
  TextGrid scale(4, 300), results(250, 300);
  scale.SetCell(1, 250, "old");
  results.SetCell(220, 0, "old");
  results.SetCell(0, 250, "old");
  TFakeScreenGraph graph;
  ScatterFunc().Compute(scale, results, Column, nullptr, &graph);
  EXPECT_EQ(graph.Parameters.YDivisions, 200);
  EXPECT_EQ(graph.Parameters.XDivisions, 200);
  EXPECT_EQ(scale.Cell(0, 201), "1000.00");
  EXPECT_EQ(scale.Cell(2, 201), "1");
  EXPECT_EQ(scale.Cell(2, 202), "");
  EXPECT_EQ(scale.Cell(1, 250), "");
  EXPECT_EQ(results.Cell(200, 0), "1000.00");
  EXPECT_EQ(results.Cell(200, 201), "1");
  EXPECT_EQ(results.Cell(220, 0), "");
  EXPECT_EQ(results.Cell(0, 250), "");

  // A second call over the same grids gives the same grids; a band emptied since the
  // last call loses its average.
  const auto before = scale.Row(201);
  ScatterFunc().Compute(scale, results, Column, nullptr, &graph);
  EXPECT_EQ(scale.Row(201), before);
  EXPECT_EQ(graph.Points.size(), 2u);
  Readings({10, 100, 1000}, {100, 100, 100});
  ScatterFunc().Compute(Scale, Results, Column, nullptr, nullptr);
  EXPECT_EQ(Col(Scale, 1)[1], "100.00");
  Readings({10, 1000}, {100, 100});
  ScatterFunc().Compute(Scale, Results, Column, nullptr, nullptr);
  EXPECT_EQ(Col(Scale, 1), (Strings{"10.00", "", "1000.00"}));
  EXPECT_EQ(Col(Scale, 2), (Strings{"1", "0", "1"}));
  EXPECT_EQ(Results.Row(2), (Strings{"", "", ""}));
}

TEST_F(ScatterTest, LabelsRoundToSevenDigits) {
  struct TCase {
    long double Value;
    const char* Text;
  } cases[] = {{0, "0.00"},
               {1.005L, "1.00"},
               {12.3456L, "12.35"},
               {123456.78L, "123456.80"},
               {9999999.4L, "9999999.00"},
               {12345678, "1.234568E7"},
               {0.001234L, "0.00"},
               {-2.5L, "-2.50"}};
  for (const auto& c : cases)
    EXPECT_EQ(ScatterLabel(c.Value), c.Text) << c.Text;
  TLocale comma;
  comma.DecimalSeparator = ',';
  TLocaleGuard guard(comma);
  EXPECT_EQ(ScatterLabel(12.5L), "12,50");
}

} // namespace
} // namespace vorn
