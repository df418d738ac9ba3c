// The readings served on demand read exactly as the readings grid, in any order of
// access, beyond the grid's row limit, with the running totals carried.
#include "core/files/ReadingsRows.h"

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "core/platform/TextGrid.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class ReadingsRowsTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  void SetUp() override {
    Env.Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength));
  }

  // Every cell of the rows equals the grid's, read backwards so that each row is a jump.
  static void ExpectSameAsGrid(TReadingFile& f) {
    TextGrid g;
    ASSERT_FALSE(FillDataGrid(f, g, 0, 0));
    TReadingsRows rows(f);
    ASSERT_EQ(rows.ColCount(), g.ColCount());
    ASSERT_EQ(rows.RowCount(), g.RowCount() - 2);
    for (int c = 0; c < g.ColCount(); ++c) {
      EXPECT_EQ(rows.Title(c, 0), g.Cell(c, 0)) << c;
      EXPECT_EQ(rows.Title(c, 1), g.Cell(c, 1)) << c;
    }
    for (int r = rows.RowCount() - 1; r >= 0; --r)
      for (int c = 0; c < g.ColCount(); ++c)
        ASSERT_EQ(rows.Cell(c, r), g.Cell(c, r + 2)) << "row " << r << " col " << c;
  }
};

TEST_F(ReadingsRowsTest, ReadsAsTheGridForEachKindOfFile) {
  auto depthVelocity = test::FlowFile(3);
  TChannel pipe(csCircular, 0);
  pipe.SetDim(0, 300);
  depthVelocity->SetChannel(pipe);
  std::vector<std::uint16_t> depths;
  std::vector<double> velocities;
  for (int i = 0; i < 700; ++i) {
    depths.push_back(static_cast<std::uint16_t>(50 + i % 40));
    velocities.push_back(20 + i % 7);
  }
  test::AddFlowSet(*depthVelocity, 3, At(0, 0), Minutes(2), depths, velocities);
  test::AddFlowSet(*depthVelocity, 3, At(12, 0), Minutes(2), depths, velocities);
  depthVelocity->ComputeFlows();
  ExpectSameAsGrid(*depthVelocity);

  // Rain: the running total and the intensity carry over 256-row checkpoints and sets.
  auto rain = test::RainFile();
  rain->BucketSize = 0.2L;
  std::vector<test::TTip> tips, more;
  for (int i = 0; i < 600; ++i)
    tips.push_back({At(0, 0) + i * Minutes(3), static_cast<std::uint16_t>(1 + i % 3)});
  for (int i = 0; i < 100; ++i)
    more.push_back({At(0, 0) + 2 + i * Minutes(5), 2});
  test::AddRainSet(*rain, tips);
  test::AddRainSet(*rain, more);
  ExpectSameAsGrid(*rain);

  // Velocity and flow: the volume restarts with each set.
  auto velocityFlow = test::FlowFile(7);
  for (int s = 0; s < 3; ++s) {
    auto& set = test::AddFlowSet(*velocityFlow, 7, At(s, 0) + s, Minutes(1), {},
                                 std::vector<double>(300, 10.0 + s));
    set.PipeDiameter = 150;
  }
  velocityFlow->ComputeFlows();
  ExpectSameAsGrid(*velocityFlow);

  auto empty = test::FlowFile(3);
  TReadingsRows none(*empty);
  EXPECT_EQ(none.RowCount(), 0);
  EXPECT_EQ(none.Cell(0, 0), "");
}

TEST_F(ReadingsRowsTest, ServesEveryReadingPastTheGridLimit) {
  auto f = test::FlowFile(2);
  test::AddFlowSet(*f, 2, At(0, 0), Minutes(1), std::vector<std::uint16_t>(6000, 7), {});
  test::AddFlowSet(*f, 2, At(12, 0), Minutes(1), {}, {}); // an empty set
  test::AddFlowSet(*f, 2, At(0, 0) + 5, Minutes(1), std::vector<std::uint16_t>(4000, 9), {});
  TReadingsRows rows(*f);
  EXPECT_EQ(rows.RowCount(), 10000);
  EXPECT_EQ(rows.Cell(0, 5999), "1/6000");
  EXPECT_EQ(rows.Cell(0, 6000), "3/1");
  EXPECT_EQ(rows.Cell(2, 9999), "9");
  EXPECT_EQ(rows.Position(6000), std::make_pair(2, 0));
  EXPECT_EQ(rows.Position(10000), std::make_pair(-1, -1));
  EXPECT_EQ(rows.FirstRowOfSet(1), 6000);
  EXPECT_EQ(rows.FirstRowOfSet(2), 6000);
  EXPECT_EQ(rows.FirstRowOfSet(3), 10000);
  EXPECT_EQ(rows.Align(0), TCellAlign::Left);
  EXPECT_EQ(rows.Align(2), TCellAlign::Right);

  struct Case {
    const char* name;
    double t;
    int row;
  } cases[] = {
      {"before every reading", At(0, 0) - 1, 0},
      {"on a reading", At(0, 10), 10},
      {"between readings", At(0, 10) + Minutes(1) / 2, 11},
      {"in the gap before the last set", At(0, 0) + 4.5, 6000},
      {"after every reading", At(0, 0) + 5 + Minutes(4000), 10000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rows.RowAtTime(c.t), c.row) << c.name;
}

TEST_F(ReadingsRowsTest, RefreshTakesANewBucketSize) {
  auto rain = test::RainFile();
  rain->BucketSize = 0.5L;
  test::AddRainSet(*rain, {{At(10, 0), 2}, {At(10, 30), 1}});
  TReadingsRows rows(*rain);
  EXPECT_EQ(rows.Cell(4, 1), "1.5");
  rain->BucketSize = 0.2L;
  EXPECT_EQ(rows.Cell(4, 1), "1.5"); // as taken
  rows.Refresh();
  EXPECT_EQ(rows.Cell(4, 1), "0.6");
  EXPECT_EQ(rows.Cell(3, 0), "0.4");
}

} // namespace
} // namespace vorn
