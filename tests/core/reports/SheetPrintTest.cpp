// The command rows of an analysis sheet's print and what the renderer makes of them: the
// table, one graph per displayed column (whole or day by day) drawn from the sheet's
// values, and the scatter parts.
#include "core/reports/SheetPrint.h"

#include <gtest/gtest.h>

#include "ReportsFixture.h"
#include "core/files/AdsFile.h"
#include "core/files/AdsTestSupport.h"
#include "core/files/Builders.h"
#include "core/measure/DateTime.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/ReportRenderer.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn::test {
namespace {

struct SheetPrintTest : TReportsFixture {
  TColumnInspector Sheet;
  TextGrid Commands;

  // A depth-and-velocity file of n readings every interval minutes from 5 March 2024
  // 10:00, through a rectangular channel, added with its four columns.
  void AddFile(int n, double interval) {
    auto f = FlowFile(3);
    std::vector<std::uint16_t> d;
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
      d.push_back(static_cast<std::uint16_t>(100 + i % 50));
      v.push_back(40 + i % 7);
    }
    AddFlowSet(*f, 3, At(10, 0), Minutes(interval), d, v);
    f->UpdateSummary();
    TChannel ch;
    ch.SetShape(csRectangular);
    ch.SetDims(1000, 2000, 0);
    f->SetChannel(ch);
    const std::string path = (Dir / "f.ads").string();
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(BuildAdsBytes(*f, path, bytes));
    WriteBytes(path, bytes);
    ASSERT_TRUE(Sheet.AddFile(path, false));
    Sheet.Recalculate();
  }
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> cells;
    for (int r = 1; r < Commands.RowCount(); ++r)
      cells.push_back(Commands.Cell(col, r));
    return cells;
  }
};

TEST_F(SheetPrintTest, TablePagePrintsTheValueTable) {
  AddFile(10, 2);
  TSheetPrintChoice choice;
  SheetCommandRows(Commands, Sheet, "$00000007", 3, choice);
  ASSERT_EQ(Commands.RowCount(), 2);
  EXPECT_EQ(Commands.Cell(ccBand, 1), "BAND_TABLE");
  EXPECT_EQ(Commands.Cell(ccGridRef, 1), "$00000007");
  EXPECT_EQ(Commands.Cell(ccCaption, 1), "Analysis sheet");
  EXPECT_EQ(Commands.Cell(ccActiveCol, 1), "");
  EXPECT_EQ(Commands.Cell(ccStartRow, 1), "2");
  EXPECT_EQ(Commands.Cell(ccEndRow, 1), "11");
  choice.FirstRow = 4;
  choice.LastRow = 6;
  SheetCommandRows(Commands, Sheet, "$00000007", 3, choice);
  EXPECT_EQ(Commands.Cell(ccStartRow, 1), "4");
  EXPECT_EQ(Commands.Cell(ccEndRow, 1), "6");
}

TEST_F(SheetPrintTest, GraphPagePrintsEachDisplayedColumnWholeOrByDay) {
  AddFile(3 * 24 * 4, 15); // three days of quarter hours
  Sheet.Column(2).SetOnGraph(false);
  TSheetPrintChoice choice;
  choice.Content = TSheetPrintContent::Graphs;
  SheetCommandRows(Commands, Sheet, "$00000002", 3, choice);
  // Depth, flow rate and flow volume; velocity is off the graph.
  EXPECT_EQ(Column(ccBand), (std::vector<std::string>(3, "BAND_GRAPH")));
  EXPECT_EQ(Column(ccCaption),
            (std::vector<std::string>{"Depth (m)", "Flow rate (m3/sec)", "Flow volume (m3)"}));
  EXPECT_EQ(Column(ccActiveCol), (std::vector<std::string>{"2", "4", "5"}));
  const std::string caption = Sheet.Column(1).Source->DisplayName();
  EXPECT_EQ(Column(ccFile)[0], caption);
  EXPECT_EQ(Column(ccGraphTitle)[0], "Source: " + caption);
  EXPECT_EQ(Column(ccStartDate)[0], "05-Mar-24 10:00:00");
  EXPECT_EQ(Column(ccEndDate)[0], "08-Mar-24 09:45:00");
  EXPECT_EQ(Column(ccGraphType), (std::vector<std::string>{"0", "2", "3"}));
  EXPECT_EQ(Column(ccDataType), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(Column(ccDaily)[0], "NO");
  EXPECT_EQ(Column(ccColour)[0], std::to_string(ColumnColours[1]));

  choice.Daily = true;
  SheetCommandRows(Commands, Sheet, "$00000002", 3, choice);
  ASSERT_EQ(Commands.RowCount(), 1 + 3 * 3);
  // Each day runs from 10:00 to 09:45 the next day.
  EXPECT_EQ(Column(ccStartRow),
            (std::vector<std::string>{"2", "98", "194", "2", "98", "194", "2", "98", "194"}));
  EXPECT_EQ(Column(ccEndRow)[0], "97");
  EXPECT_EQ(Column(ccEndRow)[2], "289");
  EXPECT_EQ(Column(ccEndDate)[0], "06-Mar-24 09:45:00");
  EXPECT_EQ(Column(ccDaily)[0], "YES");
}

TEST_F(SheetPrintTest, DailyRangesEndBeforeTheNextDayStarts) {
  AddFile(5, 6 * 60); // 10:00, 16:00, 22:00, 04:00, 10:00
  const auto ranges = DailyRowRanges(Sheet, 2, 6);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0], std::make_pair(2, 5));
  EXPECT_EQ(ranges[1], std::make_pair(6, 6));
}

TEST_F(SheetPrintTest, ScatterPagePrintsTheChosenParts) {
  AddFile(10, 2);
  TSheetPrintChoice choice;
  choice.Content = TSheetPrintContent::Scatter;
  SheetCommandRows(Commands, Sheet, "$00000002", 3, choice);
  EXPECT_EQ(Column(ccBand), (std::vector<std::string>{"SCATTER_TABLE", "SCATTER_GRAPH"}));
  EXPECT_EQ(Column(ccActiveCol), (std::vector<std::string>{"3", "3"}));
  EXPECT_EQ(Column(ccCaption)[0], "Scatter Graphs");
  EXPECT_EQ(Column(ccColour)[1], "0");
  EXPECT_EQ(Column(ccGraphTitle)[1], "Source: " + Sheet.Column(3).Source->DisplayName());
  choice.ScatterNumbers = false;
  SheetCommandRows(Commands, Sheet, "$00000002", 3, choice);
  EXPECT_EQ(Column(ccBand), (std::vector<std::string>{"SCATTER_GRAPH"}));
}

TEST_F(SheetPrintTest, RendererDrawsASheetGraphFromTheSheetsValues) {
  AddFile(10, 2);
  Sheet.Column(1).Scaling = 2; // the file's own depths would show half
  Sheet.Recalculate();
  TReportRenderer renderer;
  TextGrid table;
  Sheet.FillTextGrid(table);
  TSheetPrintChoice choice;
  choice.Content = TSheetPrintContent::Graphs;
  SheetCommandRows(Commands, Sheet, renderer.RegisterGrid(table), 3, choice);
  renderer.SetCommandGrid(Commands);
  renderer.SetColumnSet(&Sheet);
  std::vector<double> firstValues;
  renderer.OnGraphBuilt = [&](const TPrintGraph& g) {
    firstValues.push_back(g.Segments.empty() || g.Segments[0].empty() ? -1 : g.Segments[0][0].Y);
  };
  renderer.Render();
  ASSERT_EQ(firstValues.size(), 4u);
  EXPECT_DOUBLE_EQ(firstValues[0], 0.2); // 100 mm scaled by 2, in metres
}

} // namespace
} // namespace vorn::test
