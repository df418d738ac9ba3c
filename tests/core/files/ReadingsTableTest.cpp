// The readings table of the data table window (TReadingsRows) for the modes whose rows
// carry totals or show no value at all, and far beyond the printed grid's row limit.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "core/files/ReadingsGrid.h"
#include "core/files/ReadingsRows.h"
#include "core/platform/TextGrid.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class ReadingsTableTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  void SetUp() override {
    Env.Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength));
  }

  static std::vector<std::uint16_t> Ramp(int n, int from) {
    std::vector<std::uint16_t> v;
    for (int i = 0; i < n; ++i)
      v.push_back(static_cast<std::uint16_t>(from + i % 200));
    return v;
  }
  static std::vector<double> Speeds(int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
      v.push_back(10 + (i % 37) * 0.5);
    return v;
  }
};

TEST_F(ReadingsTableTest, ServesTheTextsOfTheReadingsGridForVelocityFlowAndUnknownModes) {
  auto vf = test::FlowFile(7);
  auto& s1 = test::AddFlowSet(*vf, 7, At(0, 0), Minutes(2), Ramp(1300, 10), Speeds(1300));
  auto& s2 = test::AddFlowSet(*vf, 7, At(20, 0), Minutes(2), Ramp(900, 10), Speeds(900));
  s1.PipeDiameter = s2.PipeDiameter = 30;
  vf->ComputeFlows();
  auto unknown = test::FlowFile(0);
  test::AddFlowSet(*unknown, 0, At(0, 0), Minutes(2), Ramp(10, 1), {});

  for (TReadingFile* f :
       {static_cast<TReadingFile*>(vf.get()), static_cast<TReadingFile*>(unknown.get())}) {
    SCOPED_TRACE(static_cast<int>(f->Mode));
    TextGrid g;
    ASSERT_FALSE(FillDataGrid(*f, g, 0, 0));
    TReadingsRows t(*f);
    ASSERT_EQ(t.RowCount(), g.RowCount() - 2);
    ASSERT_EQ(t.ColCount(), g.ColCount());
    // Backwards first: every row is reached from a checkpoint, not by walking on.
    for (int row = t.RowCount() - 1; row >= 0; --row)
      for (int col = 0; col < g.ColCount(); ++col)
        ASSERT_EQ(t.Cell(col, row), g.Cell(col, row + 2)) << "col " << col << " row " << row;
  }
}

TEST_F(ReadingsTableTest, CarriesTheVolumeOnPastTheGridsRowLimit) {
  auto f = test::FlowFile(7);
  auto& a = test::AddFlowSet(*f, 7, At(0, 0), Minutes(2), Ramp(6000, 10), Speeds(6000));
  auto& b = test::AddFlowSet(*f, 7, At(0, 0) + 10, Minutes(2), Ramp(4000, 10), Speeds(4000));
  a.PipeDiameter = b.PipeDiameter = 25;
  f->ComputeFlows();
  TReadingsRows t(*f);
  EXPECT_EQ(t.RowCount(), 10000);
  EXPECT_EQ(t.Cell(0, t.RowCount() - 1), "2/4000");
  // A row far down equals the first row of a printed grid started at its reading, which
  // carries the running volume of the readings before it.
  for (auto [set, reading] : {std::pair{0, 5999}, {1, 0}, {1, 3999}, {0, 512}, {0, 1}}) {
    TextGrid g;
    FillDataGrid(*f, g, set, reading);
    const int row = t.FirstRowOfSet(set) + reading;
    EXPECT_EQ(t.Position(row), std::make_pair(set, reading));
    for (int col = 0; col < t.ColCount(); ++col)
      EXPECT_EQ(t.Cell(col, row), g.Cell(col, 2)) << set << "/" << reading << " col " << col;
  }
}

} // namespace
} // namespace vorn
