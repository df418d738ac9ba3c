// The sheet window's graphs: the sheet graph's series, gap rules and ranges, the scatter
// page's grid sizes and its analysis on the fast graph.
#include "core/sheets/SheetGraph.h"

#include <gtest/gtest.h>

#include "core/graphs/FastGraph.h"
#include "core/platform/TextGrid.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/SheetFiles.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class SheetGraphTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  test::TSheetFiles Files;
  TColumnInspector Sheet;
  TFastGraph Graph;
};

TEST_F(SheetGraphTest, ShowsTheFirstFiveDisplayedColumnsThatHaveData) {
  ASSERT_TRUE(Sheet.AddFile(Files.DepthFile("a.ads", 4), false)); // A
  // B: a formula without values (missing everywhere); C to G: formulas with values.
  Sheet.SetFormula(2, "A/0");
  for (int slot = 3; slot <= 8; ++slot)
    Sheet.SetFormula(slot, "A*" + std::to_string(slot));
  for (int slot = 2; slot <= 8; ++slot)
    Sheet.Column(slot).SetOnGraph(true);
  Sheet.Column(3).Colour = NoColour; // drawn in its slot's colour
  Sheet.Recalculate();
  ASSERT_EQ(Sheet.Cell(3, 2), "-");
  ASSERT_TRUE(Sheet.GraphDirty);

  BuildSheetGraph(Graph, Sheet);
  EXPECT_FALSE(Sheet.GraphDirty);
  ASSERT_EQ(Graph.SeriesCount(), 5);
  const char* names[] = {"Depth (m)", "Formula ()", "Formula ()", "Formula ()", "Formula ()"};
  const int slots[] = {1, 3, 4, 5, 6};
  for (int i = 0; i < 5; ++i) {
    const TFastSeries& s = *Graph.Series(i);
    EXPECT_EQ(s.Name, names[i]) << i;
    EXPECT_EQ(s.Colour, ColumnColours[slots[i]]) << i;
    EXPECT_EQ(s.Kind, skTime);
    EXPECT_EQ(s.Count(), 4);
    EXPECT_EQ(s.Capacity, 12);
  }
  // The points are the numbers the cells show.
  EXPECT_DOUBLE_EQ(Graph.Series(1)->GetY(1), 0.6);
  EXPECT_NEAR(Graph.Series(0)->GetX(1), At(10, 2), 1e-9);
  // A depth axis reaches at least 2000 mm; a formula axis follows its data.
  EXPECT_DOUBLE_EQ(Graph.Series(0)->YMin(0), 0);
  EXPECT_DOUBLE_EQ(Graph.Series(0)->YMax(0), 2.0);
  EXPECT_GE(Graph.Series(1)->YMax(0), 0.609);
  EXPECT_LT(Graph.Series(1)->YMax(0), 2.0);

  ShowSheetGraph(Graph, Sheet);
  EXPECT_NEAR(Graph.CurrentXMin(), At(10, 0), 1e-9);
  EXPECT_NEAR(Graph.CurrentXMax(), At(10, 6), 1e-9);
  const TGraphRangeTexts texts = GraphRangeTexts(Graph);
  EXPECT_EQ(texts.Start, "05-Mar-24 10:00:00");
  EXPECT_EQ(texts.End, "05-Mar-24 10:06:00");
  EXPECT_FALSE(texts.Span.empty());
}

TEST_F(SheetGraphTest, RainColumnsDropToZeroAcrossGaps) {
  auto f = test::RainFile();
  test::AddRainSet(*f, {{At(10, 0), 1}, {At(10, 1), 2}, {At(10, 10), 1}});
  f->UpdateSummary();
  const std::string rain = Files.Ads("r.ads", *f);
  Env.Script.Checks("1100"); // tips and rain depth
  ASSERT_TRUE(Sheet.AddFile(rain, true));
  Sheet.Recalculate();
  ASSERT_EQ(Sheet.DataRowCount(), 3);
  BuildSheetGraph(Graph, Sheet);
  ASSERT_EQ(Graph.SeriesCount(), 2);

  // Tips: kind 1, room for five points a row, zeros around the 9-minute gap (over 2).
  const TFastSeries& tips = *Graph.Series(0);
  EXPECT_EQ(tips.Kind, skNonNegative);
  EXPECT_EQ(tips.Capacity, 15);
  const double second = 1.0 / 86400;
  const double times[] = {At(10, 0), At(10, 1), At(10, 1) + second, At(10, 10) - second,
                          At(10, 10)};
  ASSERT_EQ(tips.Count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(tips.GetX(i), times[i], 1e-9) << i;
  EXPECT_EQ(tips.GetY(2), 0);
  EXPECT_EQ(tips.GetY(3), 0);
  EXPECT_GE(tips.YMax(0), 20); // at least 20 tips

  // Rain depth: kind 0; its gap is 10 minutes, which 9 minutes do not pass.
  const TFastSeries& depth = *Graph.Series(1);
  EXPECT_EQ(depth.Kind, skTime);
  EXPECT_EQ(depth.Count(), 3);
}

TEST_F(SheetGraphTest, ScatterGridsTakeTheRoomOfThePage) {
  struct {
    int Height, Width;
    int Rows, Columns;
  } cases[] = {
      {17 + 19 * 5, 10 + 51 * 3, 5, 3},
      {17 + 19 * 5 + 18, 10 + 51 * 3 + 50, 5, 3}, // a pixel short of the next row and column
      {16, 9, 0, 0},
      {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const TScatterGridSize s = ScatterGridSize(c.Height, c.Width);
    EXPECT_EQ(s.Rows, c.Rows) << c.Height;
    EXPECT_EQ(s.Columns, c.Columns) << c.Width;
  }
  // Rows and columns of another size (font metrics).
  const TScatterGridSize s = ScatterGridSize(100, 200, 24, 60, 1);
  EXPECT_EQ(s.Rows, (100 + 1 - 24) / 25);
  EXPECT_EQ(s.Columns, (200 - 10) / 61);
}

TEST_F(SheetGraphTest, ScatterPageFollowsItsSizeAndClearsForOtherColumns) {
  Env.Script.Checks("");
  ASSERT_TRUE(Sheet.AddFile(Files.FlowFile("f.ads", 20, true), false)); // C flow rate
  ASSERT_TRUE(Sheet.AddFile(Files.FlowFile("g.ads", 5, false), false)); // E depth, F velocity
  Sheet.Recalculate();
  EXPECT_EQ(FindScatterColumn(Sheet), 3);
  EXPECT_TRUE(IsScatterColumn(Sheet.Column(3)));
  EXPECT_FALSE(IsScatterColumn(Sheet.Column(4)));

  TextGrid scale, results;
  Graph.Resize(400, 300);
  RefreshScatterPage(scale, results, Graph, Sheet, 3, {8, 6});
  EXPECT_EQ(scale.ColCount(), 4);
  EXPECT_EQ(scale.RowCount(), 8);
  EXPECT_EQ(results.ColCount(), 6);
  EXPECT_EQ(scale.Cell(0, 0), "Log Depth");
  EXPECT_EQ(scale.Cell(3, 0), "Std Dev");
  EXPECT_EQ(scale.Cell(0, 1), "100.00"); // the smallest depth
  ASSERT_EQ(Graph.SeriesCount(), 1);
  EXPECT_EQ(Graph.Series(0)->Kind, skScatter);
  EXPECT_EQ(Graph.Series(0)->Count(), 20);
  EXPECT_EQ(Graph.ScatterYDivisions, 6);
  EXPECT_EQ(Graph.ScatterXDivisions, 5);
  EXPECT_TRUE(Graph.ScatterMode());

  // A resize recomputes with the new grids; the same size gives the same grids.
  RefreshScatterPage(scale, results, Graph, Sheet, 3, {12, 9});
  EXPECT_EQ(results.ColCount(), 9);
  EXPECT_EQ(Graph.ScatterXDivisions, 8);
  const auto before = results.Row(1);
  RefreshScatterPage(scale, results, Graph, Sheet, 3, {12, 9});
  EXPECT_EQ(results.Row(1), before);
  EXPECT_EQ(Graph.Series(0)->Count(), 20);

  // Not a scatter column: empty grids and graph.
  RefreshScatterPage(scale, results, Graph, Sheet, 5, {12, 9});
  EXPECT_EQ(scale.Cell(0, 1), "");
  EXPECT_EQ(results.Cell(0, 0), "");
  EXPECT_EQ(Graph.SeriesCount(), 0);
}

} // namespace
} // namespace vorn
