// A TextGrid shown as a table: title rows, data rows, ranges, sorting and selections.
#include "core/platform/RowProvider.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorn {
namespace {

TEST(GridRows, ShowsATextGridWithItsTitleRows) {
  TextGrid g(3, 4);
  g.FixedRows = 1;
  g.FixedCols = 1;
  const char* cells[4][3] = {
      {"File", "Ext", "Site"}, {"b", ".hed", "9"}, {"A", ".log", "10"}, {"c", ".ads", "2"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      g.SetCell(c, r, cells[r][c]);
  TGridRows rows(g);
  EXPECT_EQ(rows.RowCount(), 3);
  EXPECT_EQ(rows.TitleRowCount(), 1);
  EXPECT_EQ(rows.Title(2, 0), "Site");
  EXPECT_EQ(rows.Title(2, 1), "");
  EXPECT_EQ(rows.Cell(0, 0), "b");
  EXPECT_EQ(rows.Cell(0, 3), "");
  EXPECT_EQ(rows.FixedColCount(), 1);
  EXPECT_EQ(rows.RangeText({1, 0, 2, 1}), ".hed\t9\r\n.log\t10");
  EXPECT_EQ(rows.RangeText({-5, 2, 99, 99}), "c\t.ads\t2");

  EXPECT_FALSE(rows.SortableBy(0));
  rows.Sorter = [](TextGrid& grid, int col) {
    std::vector<std::vector<std::string>> r;
    for (int i = 1; i < grid.RowCount(); ++i)
      r.push_back(grid.Row(i));
    std::stable_sort(r.begin(), r.end(), [col](auto& a, auto& b) { return a[col] < b[col]; });
    for (std::size_t i = 0; i < r.size(); ++i)
      for (int c = 0; c < grid.ColCount(); ++c)
        grid.SetCell(c, static_cast<int>(i) + 1, r[i][static_cast<std::size_t>(c)]);
  };
  ASSERT_TRUE(rows.SortableBy(0));
  rows.SortBy(0);
  EXPECT_EQ(rows.Cell(0, 0), "A");
  EXPECT_EQ(rows.Title(0, 0), "File");

  // Selections in data rows are the grid's rows one further down.
  rows.SetSelection({0, 1, 2, 2});
  EXPECT_EQ(g.Selection.Top, 2);
  EXPECT_EQ(g.Selection.Bottom, 3);
  EXPECT_EQ(rows.DataSelection().Top, 1);
}

} // namespace
} // namespace vorn
