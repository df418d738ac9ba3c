// The analysis-sheet print options: controls by mode, the row range, the page estimate
// and the date check.
#include <gtest/gtest.h>

#include "ReportsFixture.h"
#include "core/measure/DateTime.h"
#include "core/measure/DatesLib.h"
#include "core/platform/TextGrid.h"
#include "core/reports/PrintOptions.h"

namespace vorn::test {
namespace {

const double T0 = EncodeDateTime(2024, 3, 1, 10, 0, 0);
constexpr double Minute = 1.0 / 1440;

// A value table: titles, units, then rows 15 minutes apart from T0.
TextGrid Table(int rows) {
  TextGrid g(3, 2 + rows);
  g.FixedRows = 2;
  g.SetCell(1, 0, "Date/time");
  for (int r = 0; r < rows; ++r) {
    g.SetCell(0, 2 + r, std::to_string(r + 1));
    g.SetCell(1, 2 + r, DateTimeText(T0 + r * 15 * Minute));
  }
  return g;
}

TEST(PrintOptionsTest, EachModeShowsItsControls) {
  struct Case {
    TAnalPrintMode Mode;
    bool Dates, PageCount, Daily, Scatter;
  } cases[] = {
      {TAnalPrintMode::Table, true, true, false, false},
      {TAnalPrintMode::Graph, true, false, true, false},
      {TAnalPrintMode::ScatterNumbers, false, false, false, true},
      {TAnalPrintMode::ScatterGraph, false, false, false, true},
  };
  for (const Case& c : cases) {
    const TAnalPrintControls got = ControlsOfMode(c.Mode);
    SCOPED_TRACE(static_cast<int>(c.Mode));
    EXPECT_EQ(got.Dates, c.Dates);
    EXPECT_EQ(got.PageCount, c.PageCount);
    EXPECT_EQ(got.Daily, c.Daily);
    EXPECT_EQ(got.Scatter, c.Scatter);
  }
}

TEST(PrintOptionsTest, DateTimeFieldsRoundToTheSecond) {
  struct Case {
    const char* Name;
    double T;
    int Hour, Minute, Second;
    double Date;
  } cases[] = {
      {"plain", EncodeDateTime(2024, 3, 1, 7, 5, 9), 7, 5, 9, EncodeDate(2024, 3, 1)},
      {"half second up", EncodeDateTime(2024, 3, 1, 7, 5, 9) + 0.6 / 86400, 7, 5, 10,
       EncodeDate(2024, 3, 1)},
      {"just before midnight", EncodeDate(2024, 3, 2) - 0.3 / 86400, 0, 0, 0,
       EncodeDate(2024, 3, 2)},
      {"midnight", EncodeDate(2024, 3, 2), 0, 0, 0, EncodeDate(2024, 3, 2)},
  };
  for (const Case& c : cases) {
    const TPrintDateTime f = TPrintDateTime::Of(c.T);
    EXPECT_EQ(f.Date, c.Date) << c.Name;
    EXPECT_EQ(f.Hour, c.Hour) << c.Name;
    EXPECT_EQ(f.Minute, c.Minute) << c.Name;
    EXPECT_EQ(f.Second, c.Second) << c.Name;
    EXPECT_NEAR(f.Value(), c.T, 0.5 / 86400 + 1e-9) << c.Name;
  }
}

TEST(PrintOptionsTest, RowRangeLiesBetweenStartAndEnd) {
  // Rows 2..5 at 10:00, 10:15, 10:30, 10:45.
  const TextGrid g = Table(4);
  struct Case {
    const char* Name;
    double Start, End;
    int First, Last;
  } cases[] = {
      {"whole table", T0, T0 + 45 * Minute, 2, 5},
      {"wider than the table", T0 - 1, T0 + 1, 2, 5},
      {"start between rows", T0 + 5 * Minute, T0 + 45 * Minute, 3, 5},
      {"end between rows", T0, T0 + 40 * Minute, 2, 4},
      {"exact inner rows", T0 + 15 * Minute, T0 + 30 * Minute, 3, 4},
      {"after every row", T0 + 1, T0 + 2, 0, 5},
      {"before every row", T0 - 2, T0 - 1, 2, 0},
  };
  for (const Case& c : cases) {
    const TRowRange r = FindRowRange(TimesOf(g), c.Start, c.End);
    EXPECT_EQ(r.First, c.First) << c.Name;
    EXPECT_EQ(r.Last, c.Last) << c.Name;
  }
  EXPECT_EQ(FindRowRange(TimesOf(Table(0)), T0 - 1, T0 + 1).First, 0);
}

TEST(PrintOptionsTest, PageEstimateCountsFiftyFourRowsAPage) {
  EXPECT_EQ(ApproxPageCount({2, 110}), 3);
  EXPECT_EQ(ApproxPageCount({2, 55}), 1);
  EXPECT_EQ(ApproxPageCount({2, 56}), 2);
  EXPECT_EQ(ApproxPageCount({2, 2}), 1);
}

struct PrintOptionsDialogTest : TReportsFixture {};

TEST_F(PrintOptionsDialogTest, OpensOnTheTableRangeAndPrintsItsRows) {
  const TextGrid g = Table(200);
  TAnalPrintOptions o(TimesOf(g), TAnalPrintMode::Table);
  EXPECT_EQ(o.Start.Value(), T0);
  EXPECT_NEAR(o.End.Value(), T0 + 199 * 15 * Minute, 1e-9);
  o.Start = TPrintDateTime::Of(T0 + 30 * Minute);
  ASSERT_TRUE(o.Print());
  EXPECT_EQ(o.Range().First, 4);
  EXPECT_EQ(o.Range().Last, 201);
  const TSheetPrintChoice c = o.Choice();
  EXPECT_EQ(c.Content, TSheetPrintContent::Table);
  EXPECT_EQ(c.FirstRow, 4);
  EXPECT_EQ(c.LastRow, 201);
  EXPECT_TRUE(Script.Log.empty());
}

TEST_F(PrintOptionsDialogTest, StartAfterEndIsRefusedWithAWarning) {
  const TextGrid g = Table(10);
  TAnalPrintOptions o(TimesOf(g), TAnalPrintMode::Graph);
  std::swap(o.Start, o.End);
  Script.Box(0).Box(0);
  EXPECT_FALSE(o.Print());
  EXPECT_EQ(o.ShowPageCount(), 0);
  ASSERT_EQ(Script.Log.size(), 2u);
  for (const std::string& line : Script.Log)
    EXPECT_NE(line.find("The start date is after the end date."), std::string::npos) << line;
}

TEST_F(PrintOptionsDialogTest, PageCountIsShownInformally) {
  const TextGrid g = Table(109); // rows 2 to 110
  TAnalPrintOptions o(TimesOf(g), TAnalPrintMode::Table);
  Script.Box(0);
  EXPECT_EQ(o.ShowPageCount(), 3);
  ASSERT_EQ(Script.Log.size(), 1u);
  EXPECT_NE(Script.Log[0].find("Approximately 3 pages"), std::string::npos) << Script.Log[0];
}

TEST_F(PrintOptionsDialogTest, ScatterModesPrintTheChosenParts) {
  const TextGrid g = Table(3);
  TAnalPrintOptions o(TimesOf(g), TAnalPrintMode::ScatterGraph);
  EXPECT_TRUE(o.ScatterNumbers);
  EXPECT_TRUE(o.ScatterGraph);
  o.ScatterNumbers = false;
  ASSERT_TRUE(o.Print());
  const TSheetPrintChoice c = o.Choice();
  EXPECT_EQ(c.Content, TSheetPrintContent::Scatter);
  EXPECT_FALSE(c.ScatterNumbers);
  EXPECT_TRUE(c.ScatterGraph);
}

} // namespace
} // namespace vorn::test
