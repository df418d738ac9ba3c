#include "core/files/ReadingsTable.h"

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "core/files/ReadingsGrid.h"
#include "core/measure/Channel.h"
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

  // Every cell the table serves equals the printed grid's, rows in any order.
  static void ExpectSameAsGrid(TReadingFile& f, const TReadingsTable& t) {
    TextGrid g;
    ASSERT_FALSE(FillDataGrid(f, g, 0, 0));
    ASSERT_EQ(t.RowCount(), g.RowCount());
    ASSERT_EQ(t.ColCount(), g.ColCount());
    // Backwards first: every row is reached from a checkpoint, not by walking on.
    for (int row = g.RowCount() - 1; row >= 0; --row)
      for (int col = 0; col < g.ColCount(); ++col)
        ASSERT_EQ(t.Cell(col, row), g.Cell(col, row)) << "col " << col << " row " << row;
    for (int row = 0; row < g.RowCount(); ++row)
      ASSERT_EQ(t.Cell(g.ColCount() - 1, row), g.Cell(g.ColCount() - 1, row)) << row;
  }
};

TEST_F(ReadingsTableTest, ServesTheTextsOfTheReadingsGridForEveryMode) {
  TChannel circle;
  circle.SetShape(csCircular);
  circle.SetDims(600, 0, 0);

  auto depth = test::FlowFile(2);
  test::AddFlowSet(*depth, 2, At(0, 0), Minutes(2), Ramp(1500, 50), {});
  test::AddFlowSet(*depth, 2, At(12, 0), Minutes(2), Ramp(700, 80), {});

  auto dv = test::FlowFile(3);
  test::AddFlowSet(*dv, 3, At(0, 0), Minutes(2), Ramp(1200, 100), Speeds(1200));
  dv->SetChannel(circle);

  auto vf = test::FlowFile(7);
  auto& s1 = test::AddFlowSet(*vf, 7, At(0, 0), Minutes(2), Ramp(1300, 10), Speeds(1300));
  auto& s2 = test::AddFlowSet(*vf, 7, At(20, 0), Minutes(2), Ramp(900, 10), Speeds(900));
  s1.PipeDiameter = s2.PipeDiameter = 30;
  vf->ComputeFlows();

  auto rain = test::RainFile();
  rain->BucketSize = 0.2L;
  std::vector<test::TTip> tips1, tips2;
  for (int i = 0; i < 1100; ++i)
    tips1.push_back({At(0, 0) + Minutes(i * 3), static_cast<std::uint16_t>(1 + i % 4)});
  for (int i = 0; i < 300; ++i)
    tips2.push_back({At(0, 0) + 3 + Minutes(i), static_cast<std::uint16_t>(2)});
  test::AddRainSet(*rain, tips1);
  test::AddRainSet(*rain, tips2);

  auto unknown = test::FlowFile(0);
  test::AddFlowSet(*unknown, 0, At(0, 0), Minutes(2), Ramp(10, 1), {});

  struct Case {
    const char* Name;
    TReadingFile* File;
  } cases[] = {{"depth", depth.get()},
               {"depth and velocity", dv.get()},
               {"velocity and flow", vf.get()},
               {"rain", rain.get()},
               {"unknown", unknown.get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TReadingsTable t(*c.File);
    ExpectSameAsGrid(*c.File, t);
  }
}

TEST_F(ReadingsTableTest, ShowsEveryReadingWithTotalsCarriedAcrossTheWholeFile) {
  auto f = test::FlowFile(7);
  auto& a = test::AddFlowSet(*f, 7, At(0, 0), Minutes(2), Ramp(6000, 10), Speeds(6000));
  auto& b = test::AddFlowSet(*f, 7, At(0, 0) + 10, Minutes(2), Ramp(4000, 10), Speeds(4000));
  a.PipeDiameter = b.PipeDiameter = 25;
  f->ComputeFlows();
  TReadingsTable t(*f);
  EXPECT_EQ(t.RowCount(), 2 + 10000);
  EXPECT_EQ(t.Cell(0, t.RowCount() - 1), "2/4000");
  // A row far down equals the first row of a printed grid started at its reading, which
  // carries the running volume of the readings before it.
  for (auto [set, reading] : {std::pair{0, 5999}, {1, 0}, {1, 3999}, {0, 512}, {0, 1}}) {
    TextGrid g;
    FillDataGrid(*f, g, set, reading);
    const int row = t.FirstRowOfSet(set) + reading;
    EXPECT_EQ(t.PlaceOfRow(row).Set, set);
    EXPECT_EQ(t.PlaceOfRow(row).Reading, reading);
    for (int col = 0; col < t.ColCount(); ++col)
      EXPECT_EQ(t.Cell(col, row), g.Cell(col, 2)) << set << "/" << reading << " col " << col;
  }
  EXPECT_EQ(t.PlaceOfRow(1).Set, -1);
  EXPECT_EQ(t.PlaceOfRow(t.RowCount()).Set, -1);
  EXPECT_EQ(t.Cell(0, t.RowCount()), "");
}

TEST_F(ReadingsTableTest, RowAtTimeCountsTheReadingsBeforeIt) {
  auto f = test::FlowFile(2);
  test::AddFlowSet(*f, 2, At(10, 0), Minutes(10), {1, 2, 3}, {});
  test::AddFlowSet(*f, 2, At(11, 0), Minutes(10), {}, {}); // an empty set
  test::AddFlowSet(*f, 2, At(12, 0), Minutes(10), {4, 5}, {});
  TReadingsTable t(*f);
  struct Case {
    const char* Name;
    TDateTime Time;
    int Row;
  } cases[] = {
      {"before every reading", At(9, 0), 2},
      {"on the first", At(10, 0), 2},
      {"just after the first", At(10, 0, 1), 3},
      {"on the last of set 1", At(10, 20), 4},
      {"in the gap", At(11, 30), 5},
      {"on the second set's last", At(12, 10), 6},
      {"after every reading", At(13, 0), 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.RowAtTime(c.Time), c.Row) << c.Name;
  EXPECT_EQ(t.RowCount(), 7);
  EXPECT_EQ(t.FirstRowOfSet(1), 5);
  EXPECT_EQ(t.FirstRowOfSet(2), 5);
  EXPECT_EQ(t.PlaceOfRow(5).Set, 2);
  EXPECT_EQ(t.TimeOfRow(6), At(12, 10));
}

TEST_F(ReadingsTableTest, CopiesARectangleOfCells) {
  auto f = test::FlowFile(2);
  test::AddFlowSet(*f, 2, At(10, 0), Minutes(10), {1, 2, 3}, {});
  TReadingsTable t(*f);
  EXPECT_EQ(t.RangeText({0, 2, 2, 3}), "1/1\t05-Mar-24 10:00:00\t1\r\n1/2\t05-Mar-24 10:10:00\t2");
  EXPECT_EQ(t.RangeText({2, 0, 2, 1}), "Depth\r\nmm");
  EXPECT_EQ(t.RangeText({2, 4, 9, 99}), "3");

  // A file without sets: titles, unit labels and one empty row.
  auto none = test::FlowFile(3);
  TReadingsTable e(*none);
  EXPECT_EQ(e.RowCount(), 3);
  EXPECT_EQ(e.Cell(0, 2), "");
  EXPECT_EQ(e.RowAtTime(At(10, 0)), 2);
}

} // namespace
} // namespace vorn
