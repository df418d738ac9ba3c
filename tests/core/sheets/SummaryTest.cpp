// The sheet summary grid: titles, slot letters, and the rows of the columns in use.
#include "core/sheets/Summary.h"

#include <gtest/gtest.h>

#include "core/files/AdsTestSupport.h"
#include "core/platform/TextGrid.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn {
namespace {

using test::At;

TEST(SummaryTest, RowsOfColumnsInUse) {
  test::TFilesEnvironment env;
  auto depth = test::FlowFile(2);
  test::AddFlowSet(*depth, 2, At(12, 0), 0.25, {100, 300}, {});
  depth->UpdateSummary();

  TColumnInspector sheet;
  TColumn& a = sheet.Column(1);
  a.DataType = ckReading;
  a.ReadingKind = 0;
  a.SourceFile = "/surveys/north/site.ads";
  a.Source = depth.get();
  TColumn& c = sheet.Column(3);
  c.DataType = ckFormula;
  c.Formula = "A*2";

  TextGrid grid;
  SetUpSummaryGrid(grid);
  EXPECT_EQ(grid.ColCount(), 10);
  EXPECT_EQ(grid.RowCount(), 13);
  EXPECT_EQ(grid.FixedRows, 1);
  EXPECT_EQ(grid.FixedCols, 1);
  EXPECT_EQ(grid.Row(0), (std::vector<std::string>{"Col", "Type", "Source", "Measure",
                                                   "Start date/time", "End date/time", "Min value",
                                                   "Max value", "Avg value", "No. rdgs"}));
  EXPECT_EQ(grid.ColWidth(0), 24);
  EXPECT_EQ(grid.ColWidth(4), 100);
  EXPECT_EQ(grid.ColWidth(9), 72);
  // A row the dialog showed before keeps its texts when its slot is empty now.
  grid.SetCell(1, 2, "Rdg");

  FillSummary(grid, sheet);
  EXPECT_EQ(grid.Row(1), (std::vector<std::string>{"A", "Rdg", "/surveys/north/site.ads", "Depth",
                                                   "05-Mar-24 12:00:00", "05-Mar-24 18:00:00",
                                                   "100.000", "300.000", "200.000", "2"}));
  EXPECT_EQ(grid.Row(2), (std::vector<std::string>{"B", "Rdg", "", "", "", "", "", "", "", ""}));
  // A formula column has no source: statistics of 0 and empty dates.
  EXPECT_EQ(grid.Row(3), (std::vector<std::string>{"C", "Func", "", "None", "", "", "0.000",
                                                   "0.000", "0.000", "0"}));
  for (int slot = 4; slot <= 12; ++slot) {
    auto row = grid.Row(slot);
    EXPECT_EQ(row[0], std::string(1, static_cast<char>(64 + slot)));
    for (std::size_t i = 1; i < row.size(); ++i)
      EXPECT_EQ(row[i], "") << slot;
  }
}

} // namespace
} // namespace vorn
