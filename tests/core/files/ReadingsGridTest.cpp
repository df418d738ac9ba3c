#include "core/files/ReadingsGrid.h"

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "core/platform/TextGrid.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class ReadingsGridTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  void SetUp() override {
    Env.Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength));
    Env.Units.Velocity = static_cast<std::uint8_t>(TUnits::IndexOfLabel("cm/s", ulsVelocity));
    Env.Units.FlowVol = static_cast<std::uint8_t>(TUnits::IndexOfLabel("ltr", ulsVolume));
    Env.Units.FlowPer = static_cast<std::uint8_t>(TUnits::IndexOfLabel("sec", ulsTime));
    Env.Units.Volume = static_cast<std::uint8_t>(TUnits::IndexOfLabel("ltr", ulsVolume));
  }
};

TEST_F(ReadingsGridTest, StopsAtRow5000AndRefillsFromALaterSet) {
  auto f = test::FlowFile(2);
  test::AddFlowSet(*f, 2, At(0, 0), Minutes(1), std::vector<std::uint16_t>(6000, 7), {});
  test::AddFlowSet(*f, 2, At(12, 0), Minutes(1), std::vector<std::uint16_t>(4000, 9), {});
  TextGrid g;
  EXPECT_TRUE(FillDataGrid(*f, g, 0, 0));
  EXPECT_EQ(g.RowCount(), 5001);
  EXPECT_EQ(g.Cell(0, 0), "No");
  EXPECT_EQ(g.Cell(2, 0), "Depth");
  EXPECT_EQ(g.Cell(2, 1), "mm");
  EXPECT_EQ(g.Cell(0, 2), "1/1");
  EXPECT_EQ(g.Cell(0, 5000), "1/4999");
  EXPECT_EQ(g.Cell(1, 2), "05-Mar-24 00:00:00");
  EXPECT_EQ(g.Cell(2, 2), "7");

  EXPECT_FALSE(FillDataGrid(*f, g, 1, 0));
  EXPECT_EQ(g.Cell(0, 2), "2/1");
  EXPECT_EQ(g.RowCount(), 4002);
  EXPECT_EQ(f->SetAt(1)->FirstGridRow, 2);

  // Exactly 4999 readings fill the grid without claiming more.
  auto e = test::FlowFile(2);
  test::AddFlowSet(*e, 2, At(0, 0), Minutes(1), std::vector<std::uint16_t>(4999, 1), {});
  EXPECT_FALSE(FillDataGrid(*e, g, 0, 0));
  EXPECT_EQ(g.RowCount(), 5001);

  auto none = test::FlowFile(3);
  EXPECT_FALSE(FillDataGrid(*none, g, 0, 0));
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.Row(2), std::vector<std::string>(4));
}

TEST_F(ReadingsGridTest, RainRowsShowDepthTotalsAndIntensity) {
  auto f = test::RainFile();
  f->BucketSize = 0.5L;
  test::AddRainSet(*f, {{At(10, 0), 2}, {At(10, 30), 1}});
  TextGrid g;
  FillDataGrid(*f, g, 0, 0);
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{"No", "Date/time", "No", "Depth",
                                                "Cumulative rain depth", "Intensity"}));
  EXPECT_EQ(g.Row(2),
            (std::vector<std::string>{"1/1", "05-Mar-24 10:00:00", "2", "1.0", "1.0", "0.0"}));
  EXPECT_EQ(g.Row(3),
            (std::vector<std::string>{"1/2", "05-Mar-24 10:30:00", "1", "0.5", "1.5", "1.0"}));
  EXPECT_EQ(f->RunningRain, 1.5L);

  // A refill from the second reading carries the total and the intensity on.
  FillDataGrid(*f, g, 0, 1);
  EXPECT_EQ(g.Row(2),
            (std::vector<std::string>{"1/2", "05-Mar-24 10:30:00", "1", "0.5", "1.5", "1.0"}));
  test::AddRainSet(*f, {{At(12, 0), 4}});
  FillDataGrid(*f, g, 1, 0);
  EXPECT_EQ(g.Cell(4, 2), "3.5");
}

TEST_F(ReadingsGridTest, VelocityAndFlowVolumeRestartsWithEachSet) {
  auto f = test::FlowFile(7);
  for (int s = 0; s < 2; ++s) {
    auto& set = test::AddFlowSet(*f, 7, At(10 + s, 0), Minutes(1), {}, {10, 10});
    set.PipeDiameter = 100;
  }
  f->ComputeFlows();
  TextGrid g;
  FillDataGrid(*f, g, 0, 0);
  const long double flow = f->SetAt(0)->Flow(0);
  ASSERT_GT(flow, 0);
  TUnits& u = Env.Units;
  EXPECT_EQ(g.Cell(4, 2), u.FormatValue(ukVolume, flow * 60));
  EXPECT_EQ(g.Cell(4, 3), u.FormatValue(ukVolume, flow * 120));
  EXPECT_EQ(g.Cell(4, 4), u.FormatValue(ukVolume, flow * 60));
  EXPECT_EQ(g.Cell(3, 2), u.FormatValue(ukFlow, flow));

  // A refill from the second reading of a set carries its running volume on.
  FillDataGrid(*f, g, 0, 1);
  EXPECT_EQ(g.Cell(0, 2), "1/2");
  EXPECT_EQ(g.Cell(4, 2), u.FormatValue(ukVolume, flow * 120));
  EXPECT_EQ(g.Cell(4, 3), u.FormatValue(ukVolume, flow * 60));
}

} // namespace
} // namespace vorn
