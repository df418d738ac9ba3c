// Report definitions turned into report command grids, compared with the golden grids of
// tests/golden/commandgrid/<case>/: report.rpt is read, options.ini may set the cover
// sheet ("CoverSheet") and the builder's source types per body item ("SourceTypes",
// comma separated), and grid.txt is the expected grid (VORN_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "ReportsFixture.h"
#include "core/app/SettingsFile.h"
#include "core/platform/Paths.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/Report.h"

namespace vorn::test {
namespace {

using CommandGridTest = TReportsFixture;

TEST_F(CommandGridTest, GoldenGrids) {
  const std::filesystem::path root = std::filesystem::path(VORN_GOLDEN_DIR) / "commandgrid";
  const bool update = std::getenv("VORN_UPDATE_GOLDEN") != nullptr;
  int cases = 0;
  for (const auto& dir : std::filesystem::directory_iterator(root)) {
    const auto input = dir.path() / "report.rpt";
    if (!FileExists(input)) continue;
    ++cases;
    const std::string name = dir.path().filename().string();
    TReport report;
    report.LoadReport(input);
    const SettingsFile options(dir.path() / "options.ini");
    report.CoverSheet = options.GetBool("Options", "CoverSheet", false);
    std::stringstream types(options.GetText("Options", "SourceTypes", ""));
    std::string t;
    for (int i = 1; std::getline(types, t, ',') && i < report.Count() - 1; ++i)
      report.Item(i).SourceType = static_cast<std::uint8_t>(std::stoi(t));
    TextGrid grid;
    ToCommandGrid(report, grid);
    const std::string text = CommandGridText(grid);
    const auto expected = dir.path() / "grid.txt";
    if (update) {
      ASSERT_TRUE(WriteFileAtomic(expected, text));
    }
    const auto want = ReadWholeFile(expected);
    ASSERT_TRUE(want.has_value()) << name;
    EXPECT_EQ(text, std::string(want->begin(), want->end())) << name;
  }
  EXPECT_GE(cases, 5);
}

TEST_F(CommandGridTest, GridIsEmptiedAndSizedEveryTime) {
  TextGrid grid(20, 30);
  grid.SetCell(3, 20, "stale");
  TReport r;
  r.CoverSheet = true;
  ToCommandGrid(r, grid);
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.ColCount(), CommandColCount);
  EXPECT_EQ(grid.Cell(0, 1), "BAND_HEADER");
  EXPECT_EQ(grid.Cell(ccGridRef, 1), "");
  EXPECT_EQ(grid.Cell(ccBand, 0), "Band");
  r.CoverSheet = false;
  ToCommandGrid(r, grid);
  EXPECT_EQ(grid.RowCount(), 1);
}

TEST_F(CommandGridTest, UnitsTextFollowsTheDisplayUnits) {
  Units.SetAll(static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength)), 0, 0, 0, 0);
  TReport r;
  TReportItem g;
  g.Kind = rkGraph;
  g.GraphKind = 8; // cumulative rain in length units
  r.InsertItem(g);
  TextGrid grid;
  ToCommandGrid(r, grid);
  EXPECT_EQ(grid.Cell(ccUnits, 1), "Units mm");
  EXPECT_EQ(grid.Cell(ccColour, 1), "255");
  EXPECT_EQ(grid.Cell(ccGraphType, 1), "8");
}

} // namespace
} // namespace vorn::test
