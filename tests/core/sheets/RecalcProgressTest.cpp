// A sheet recalculation reports its rows in order up to the total, and a cancelled one
// leaves the table, the timebase and the flags as they were.
#include <gtest/gtest.h>

#include "SheetFiles.h"
#include "core/platform/Progress.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class RecalcProgressTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  test::TSheetFiles Files;
};

TEST_F(RecalcProgressTest, BothTimebasesReportInOrderUpToTheTotal) {
  for (const double interval : {0.0, Minutes(10)}) {
    TColumnInspector s;
    ASSERT_TRUE(s.AddFile(Files.DepthFile("D.ads", 60), false));
    s.TimebaseInterval = interval;
    TRecordingProgress rec;
    rec.EveryStep = true;
    s.Recalculate(rec);
    ASSERT_GE(rec.Calls.size(), 3u) << interval;
    EXPECT_EQ(rec.Calls.front().Text, "Calculating the sheet");
    const std::int64_t total = rec.Calls.front().Total;
    EXPECT_GT(total, 0) << interval;
    for (std::size_t i = 2; i < rec.Calls.size(); ++i)
      EXPECT_GE(rec.Calls[i].Done, rec.Calls[i - 1].Done) << interval << " call " << i;
    EXPECT_EQ(rec.Calls.back().Done, total) << interval;
    // A step a row at the least: cancel can stop the work between any two rows.
    EXPECT_GE(rec.Calls.size(), static_cast<std::size_t>(s.DataRowCount())) << interval;
  }
}

TEST_F(RecalcProgressTest, ACancelledRecalculationLeavesTheSheetAsItWas) {
  const std::string depths = Files.DepthFile("D.ads", 60);
  const std::string later = Files.DepthFile("L.ads", 30, At(13, 0));
  struct TCase {
    const char* Name;
    bool CalculatedBefore;
    std::int64_t CancelAt; // -1: cancelled before the work starts
  };
  const TCase cases[] = {
      {"before the start, fresh sheet", false, -1},
      {"after the first row, fresh sheet", false, 1},
      {"before the start", true, -1},
      {"after the first row", true, 1},
      {"mid-way", true, 5},
  };
  for (const TCase& c : cases) {
    for (const double interval : {0.0, Minutes(15)}) {
      TColumnInspector s;
      ASSERT_TRUE(s.AddFile(depths, false));
      if (c.CalculatedBefore) s.Recalculate();
      // A second file and another timebase would change every part of the table.
      ASSERT_TRUE(s.AddFile(later, false));
      s.TimebaseInterval = interval;
      s.Modified = false;
      s.GraphDirty = false;
      const std::string table = s.TableText();
      const int rows = s.TableRowCount();
      const TDateTime start = s.TimebaseStart, end = s.TimebaseEnd;
      const std::string titles = s.Cell(3, 0);
      TRecordingProgress cancel;
      cancel.EveryStep = true;
      if (c.CancelAt < 0)
        cancel.CancelNow = true;
      else
        cancel.CancelAt = c.CancelAt;
      EXPECT_THROW(s.Recalculate(cancel), ECancelled) << c.Name << " " << interval;
      EXPECT_EQ(s.TableText(), table) << c.Name << " " << interval;
      EXPECT_EQ(s.TableRowCount(), rows) << c.Name << " " << interval;
      EXPECT_EQ(s.Cell(3, 0), titles) << c.Name << " " << interval;
      EXPECT_EQ(s.TimebaseStart, start) << c.Name << " " << interval;
      EXPECT_EQ(s.TimebaseEnd, end) << c.Name << " " << interval;
      EXPECT_FALSE(s.Modified) << c.Name << " " << interval;
      EXPECT_FALSE(s.GraphDirty) << c.Name << " " << interval;

      // The same work left to finish gives the new table.
      s.Recalculate();
      EXPECT_NE(s.TableText(), table) << c.Name << " " << interval;
      EXPECT_NE(s.TimebaseEnd, end) << c.Name << " " << interval;
      EXPECT_TRUE(s.Modified) << c.Name << " " << interval;
    }
  }
}

} // namespace
} // namespace vorn
