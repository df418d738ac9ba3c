// The sheet document: adding files, both timebases, the value table texts, the .aas file.
#include <gtest/gtest.h>

#include <cmath>

#include "core/files/AdsFile.h"
#include "core/files/AdsTestSupport.h"
#include "core/files/Builders.h"
#include "core/files/ReaderErrors.h"
#include "core/files/Statistics.h"
#include "core/measure/DatesLib.h"
#include "core/platform/Paths.h"
#include "core/platform/Progress.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/Expression.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

using test::AddFlowSet;
using test::At;
using test::Minutes;

class SheetTest : public ::testing::Test {
protected:
  ~SheetTest() override { SetWriteFailureAfterBytesForTesting(-1); }

  // Writes the file as an .ads dataset in the temporary directory; returns its path.
  std::string Ads(const std::string& name, TReadingFile& f) {
    const std::string path = (Dir / name).string();
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(BuildAdsBytes(f, path, bytes));
    test::WriteBytes(path, bytes);
    return path;
  }
  // A depth-only file of readings every interval minutes from start.
  std::string DepthFile(const std::string& name, TDateTime start, double interval,
                        std::vector<std::uint16_t> depths) {
    auto f = test::FlowFile(2);
    AddFlowSet(*f, 2, start, Minutes(interval), std::move(depths), {});
    f->UpdateSummary();
    return Ads(name, *f);
  }
  static TChannel Rect() {
    TChannel ch;
    ch.SetShape(csRectangular);
    ch.SetDims(1000, 2000, 0);
    return ch;
  }
  std::string FlowFile(const std::string& name, int n, bool channel) {
    auto f = test::FlowFile(3);
    std::vector<std::uint16_t> d;
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
      d.push_back(static_cast<std::uint16_t>(100 + (i * 37) % 400));
      v.push_back(20 + (i * 13) % 90);
    }
    AddFlowSet(*f, 3, At(10, 0), Minutes(2), d, v);
    f->UpdateSummary();
    if (channel) f->SetChannel(Rect());
    return Ads(name, *f);
  }
  std::vector<std::string> Row(const TColumnInspector& s, int row) {
    std::vector<std::string> cells;
    for (int c = 1; c < 4; ++c)
      cells.push_back(s.Cell(c, row));
    return cells;
  }

  test::TFilesEnvironment Env;
  test::TTempDir Dir;
};

TEST_F(SheetTest, NewSheetWithoutColumnsHasOneEmptyRow) {
  TColumnInspector s;
  EXPECT_EQ(s.TableRowCount(), 100);
  EXPECT_EQ(s.Cell(2, 0), "A:");
  EXPECT_EQ(s.EarliestStart(), 99999);
  EXPECT_EQ(s.LatestEnd(), 0);
  s.Recalculate();
  EXPECT_TRUE(s.Modified);
  EXPECT_TRUE(s.GraphDirty);
  EXPECT_EQ(s.DataRowCount(), 0);
  EXPECT_EQ(s.TableRowCount(), 3);
  EXPECT_EQ(s.Cell(0, 0), "No.");
  EXPECT_EQ(s.Cell(1, 0), "Date/Time");
  EXPECT_EQ(s.Cell(2, 0), "A: ");
  EXPECT_EQ(s.Cell(2, 2), "");
}

TEST_F(SheetTest, AveragedRowsStartAtTheStartAndAverageTheirPeriod) {
  // Depths rise by 10 mm every 5 minutes from 100 mm at 10:00 to 220 mm at 11:00.
  std::vector<std::uint16_t> d;
  for (int i = 0; i <= 12; ++i)
    d.push_back(static_cast<std::uint16_t>(100 + 10 * i));
  const std::string path = DepthFile("d.ads", At(10, 0), 5, d);
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(path, false));
  s.TimebaseInterval = Minutes(15);
  s.Recalculate();
  ASSERT_EQ(s.DataRowCount(), 5);
  const char* times[] = {"05-Mar-24 10:00:00", "05-Mar-24 10:15:00", "05-Mar-24 10:30:00",
                         "05-Mar-24 10:45:00", "05-Mar-24 11:00:00"};
  // The last row's window holds only the 11:00 reading, which covers no time: 0.
  const char* values[] = {"0.115", "0.145", "0.175", "0.205", "0.000"};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(s.Cell(1, r + 2), times[r]);
    EXPECT_EQ(s.Cell(2, r + 2), values[r]) << r;
    EXPECT_EQ(s.Cell(0, r + 2), std::to_string(r + 1));
  }
  EXPECT_EQ(s.Cell(2, 0), "A: Depth");
  EXPECT_EQ(s.Cell(2, 1), "m");
  EXPECT_NEAR(s.RowTime(1), At(10, 15), 1e-9);
}

TEST_F(SheetTest, AveragedRowsEqualIndependentTimeWeightedAverages) {
  const std::string path = FlowFile("f.ads", 500, true);
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(path, false)); // depth, velocity, flow rate, flow volume
  s.TimebaseInterval = Minutes(15);
  s.Recalculate();
  TReadingFile& f = *s.Column(1).Source;
  const TReadingSet& set = *f.SetAt(0);
  ASSERT_GT(s.DataRowCount(), 60);
  for (int r = 0; r < s.DataRowCount(); r += 7) {
    const double t0 = s.RowTime(r), t1 = t0 + Minutes(15);
    // Trapezoids between consecutive readings, clipped to the window.
    double area = 0, covered = 0, volume = 0;
    for (int i = 0; i + 1 < set.Count(); ++i) {
      const double a = set.Time(i), b = set.Time(i + 1);
      const double lo = std::max(a, t0), hi = std::min(b, t1);
      if (hi <= lo) continue;
      const double va = set.Depth(i), vb = set.Depth(i + 1);
      const auto at = [&](double t) { return va + (vb - va) * (t - a) / (b - a); };
      area += (at(lo) + at(hi)) / 2 * (hi - lo);
      covered += hi - lo;
    }
    // Both ends of the window, to the millisecond.
    for (int i = 0; i < set.Count(); ++i)
      if (TimeMs(set.Time(i)) >= TimeMs(t0) && TimeMs(set.Time(i)) <= TimeMs(t1))
        volume +=
            static_cast<double>(FlowOf(f.Channel(), 3, 0, set.Velocity(i), set.Depth(i))) * 120;
    const double depth = covered > 0 ? area / covered : 0;
    EXPECT_NEAR(s.Value(1, r), depth / 1000, 1e-9) << r;
    EXPECT_NEAR(s.Value(4, r), volume / 1000, 1e-6) << r; // m3
  }
}

TEST_F(SheetTest, ACancelledRecalculationLeavesTheSheetAsItWas) {
  const std::string path = FlowFile("f.ads", 500, true);
  for (const double interval : {0.0, Minutes(15)}) {
    SCOPED_TRACE(interval);
    TColumnInspector s;
    ASSERT_TRUE(s.AddFile(path, false));
    s.TimebaseInterval = interval;
    TRecordingProgress full;
    s.Recalculate(full);
    ASSERT_GT(s.DataRowCount(), 30);
    // The stage's steps run up to its total.
    ASSERT_GE(full.Calls.size(), 2u);
    EXPECT_EQ(full.Calls.front().Text, "Recalculating the sheet");
    EXPECT_GT(full.Calls.front().Total, 0);
    EXPECT_EQ(full.Calls.back().Done, full.Calls.front().Total);

    s.Modified = false;
    s.GraphDirty = false;
    const std::string table = s.TableText();
    const TDateTime start = s.TimebaseStart, end = s.TimebaseEnd;
    // Shorter readings and a larger scale: the stopped run must show neither.
    s.Column(1).Scaling = 2;
    s.Column(1).Heading = "Twice";
    s.Column(2).TimeOffset = 1.0 / 24;
    // Stopped half-way through the rows.
    TRecordingProgress stop;
    stop.EveryStep = true;
    stop.CancelAt = full.Calls.front().Total / 2;
    EXPECT_THROW(s.Recalculate(stop), ECancelled);
    EXPECT_EQ(s.TableText(), table);
    EXPECT_EQ(s.TimebaseStart, start);
    EXPECT_EQ(s.TimebaseEnd, end);
    EXPECT_FALSE(s.Modified);
    EXPECT_FALSE(s.GraphDirty);
    // Run to its end, it shows them.
    s.Recalculate();
    EXPECT_NE(s.TableText(), table);
    EXPECT_EQ(s.Cell(2, 0), "A: Twice");
  }
}

TEST_F(SheetTest, PeriodicRowsMergeTheColumnsReadingTimes) {
  const std::string a = DepthFile("a.ads", At(10, 0), 5, {100, 200});
  const std::string b = DepthFile("b.ads", At(10, 5), 5, {300, 400});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  ASSERT_TRUE(s.AddFile(b, false));
  s.Recalculate();
  ASSERT_EQ(s.DataRowCount(), 3);
  EXPECT_EQ(Row(s, 2), (std::vector<std::string>{"05-Mar-24 10:00:00", "0.100", "-"}));
  EXPECT_EQ(Row(s, 3), (std::vector<std::string>{"05-Mar-24 10:05:00", "0.200", "0.300"}));
  EXPECT_EQ(Row(s, 4), (std::vector<std::string>{"05-Mar-24 10:10:00", "-", "0.400"}));

  // One hour later for B: its rows move, and the span with them.
  s.Column(2).TimeOffset = 1.0 / 24;
  s.Recalculate();
  EXPECT_NEAR(s.EarliestStart(), At(10, 0), 1e-9);
  EXPECT_NEAR(s.LatestEnd(), At(11, 10), 1e-9);
  ASSERT_EQ(s.DataRowCount(), 4);
  EXPECT_EQ(Row(s, 4), (std::vector<std::string>{"05-Mar-24 11:05:00", "-", "0.300"}));
  EXPECT_EQ(Row(s, 5), (std::vector<std::string>{"05-Mar-24 11:10:00", "-", "0.400"}));

  // Times within half a millisecond share a row.
  s.Column(2).TimeOffset = 0.0004 / 86400;
  s.Recalculate();
  EXPECT_EQ(s.DataRowCount(), 3);
}

TEST_F(SheetTest, ExhaustedAndUnusableColumnsAddNoRowsOutOfOrder) {
  const std::string a = DepthFile("a.ads", At(10, 0), 5, {100, 200, 300});
  const std::string b = DepthFile("b.ads", At(10, 20), 5, {500});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  ASSERT_TRUE(s.AddFile(b, false));
  s.Column(2).TimeOffset = -50000; // B's readings fall before any usable time
  s.AutoStart = 0;
  s.TimebaseStart = At(9, 0);
  s.Recalculate();
  ASSERT_EQ(s.DataRowCount(), 3);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(s.Cell(3, r + 2), "-");
  s.Column(2).TimeOffset = 0;
  s.Recalculate();
  ASSERT_EQ(s.DataRowCount(), 4);
  for (int r = 1; r < 4; ++r)
    EXPECT_LT(s.RowTime(r - 1), s.RowTime(r));
}

TEST_F(SheetTest, ScalingClampsAtZeroButFormulasMayGoNegative) {
  const std::string a = DepthFile("a.ads", At(10, 0), 5, {100, 61728});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  s.Column(1).Offset = -0.2L; // m
  s.SetFormula(2, "A-1");
  s.Column(2).DecimalPlaces = 3;
  s.Recalculate();
  EXPECT_EQ(s.Cell(2, 2), "0.000");
  EXPECT_EQ(s.Cell(3, 2), "-1.000");
  EXPECT_EQ(s.Cell(3, 0), "B: Formula");
  // About 1.2 million in a unit of three decimals.
  s.Column(1).Offset = 0;
  s.Column(1).Scaling = 20000;
  s.Recalculate();
  EXPECT_EQ(s.Cell(2, 3), "1.235E+006");
  EXPECT_EQ(s.Cell(2, 2), "2000.000");
  s.SetFormula(2, "A*100");
  s.Column(2).DecimalPlaces = 0;
  s.Recalculate();
  EXPECT_EQ(s.Cell(3, 2), "200000");
  EXPECT_EQ(s.Cell(3, 3), "1.235E+8");
  s.SetFormula(2, "1234.5");
  s.Column(2).DecimalPlaces = 255; // as a damaged file may say
  s.Recalculate();
  EXPECT_EQ(s.Cell(3, 2), "1.234E+0003");
}

TEST_F(SheetTest, AddingFilesFollowsTheLoggingModeAndTheChoices) {
  const std::string flow = FlowFile("f.ads", 10, true);
  {
    TColumnInspector s;
    Env.Script.Checks("1011");
    ASSERT_TRUE(s.AddFile(flow, true));
    EXPECT_EQ(Env.Script.Log.back(), "checks Flow readings");
    EXPECT_EQ(s.Column(1).ReadingKind, 0);
    EXPECT_EQ(s.Column(2).DataType, ckFlowRate);
    EXPECT_EQ(s.Column(2).DepthSource, &s.Column(1));
    EXPECT_EQ(s.Column(2).VelocitySource, nullptr);
    EXPECT_TRUE(s.Column(2).Channel.IsDefined());
    EXPECT_EQ(s.Column(3).DataType, ckFlowVolume);
    EXPECT_EQ(s.Column(3).Colour, ColumnColours[3]);
    EXPECT_EQ(s.Column(4).DataType, ckEmpty);
    EXPECT_EQ(s.LoadedFiles().size(), 1u);
    EXPECT_EQ(s.CurrentColumn, 1);
  }
  {
    // Without asking: every offered reading; slots already in use are kept.
    TColumnInspector s;
    s.SetFormula(2, "A*2");
    ASSERT_TRUE(s.AddFile(flow, false));
    EXPECT_EQ(s.Column(2).DataType, ckFormula);
    EXPECT_EQ(s.Column(1).Heading, "Depth");
    EXPECT_EQ(s.Column(3).Heading, "Velocity");
    EXPECT_EQ(s.Column(4).Heading, "Flow rate");
    EXPECT_EQ(s.Column(5).Heading, "Flow volume");
    EXPECT_EQ(s.Column(5).VelocitySource, &s.Column(3));
    // The same file, named in another case, is loaded once.
    EXPECT_EQ(s.FindOrLoadFile(UpperAscii(flow)), s.Column(1).Source);
    EXPECT_EQ(s.LoadedFiles().size(), 1u);
  }
  {
    // Only L free: the first chosen column is made, the others dropped.
    TColumnInspector s;
    for (int i = 1; i <= 11; ++i)
      s.SetFormula(i, "1");
    ASSERT_TRUE(s.AddFile(flow, false));
    EXPECT_EQ(s.Column(12).Heading, "Depth");
    Env.Script.Box(0);
    EXPECT_FALSE(s.AddFile(flow, false));
    EXPECT_EQ(Env.Script.Log.back(),
              "box Warning !: There are no free columns left on this sheet.");
  }
  {
    // A file without a channel offers no flows; a cancelled question makes nothing.
    const std::string plain = FlowFile("p.ads", 10, false);
    TColumnInspector s;
    ASSERT_TRUE(s.AddFile(plain, false));
    EXPECT_EQ(s.Column(3).DataType, ckEmpty);
    Env.Script.Checks("", false);
    EXPECT_FALSE(s.AddFile(plain, true));
    EXPECT_EQ(s.Column(3).DataType, ckEmpty);
  }
}

TEST_F(SheetTest, MissingAndUnreadableFilesChangeNothing) {
  TColumnInspector s;
  EXPECT_THROW(s.AddFile((Dir / "none.ads").string(), false), EFileNotExists);
  EXPECT_EQ(s.Column(1).DataType, ckEmpty);
  const auto junk = Dir.Write("junk.txt", "hello");
  EXPECT_THROW(s.AddFile(junk.string(), false), EInvalidFileFormat);
  EXPECT_EQ(s.FirstFreeColumn(), 1);
}

TEST_F(SheetTest, SheetFilesRoundTrip) {
  const std::string flow = FlowFile("f.ads", 50, true);
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(flow, false));
  s.SetFormula(6, "A+B");
  s.Column(6).DecimalPlaces = 1;
  s.Column(2).Scaling = 1.5;
  s.TimebaseInterval = Minutes(10);
  s.Recalculate();
  const std::string sheet = (Dir / "s.aas").string();
  ASSERT_TRUE(s.SaveSheetAs(sheet));
  EXPECT_FALSE(s.Modified);
  EXPECT_FALSE(s.Unnamed);
  const auto bytes = ReadWholeFile(sheet);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 3), "AAS");

  auto t = TColumnInspector::OpenHeadless(sheet);
  EXPECT_FALSE(t->Modified);
  EXPECT_EQ(t->SheetFileName, sheet);
  EXPECT_EQ(t->TimebaseInterval, Minutes(10));
  EXPECT_EQ(t->Column(3).DepthSource, &t->Column(1));
  EXPECT_EQ(t->Column(2).Scaling, 1.5L);
  EXPECT_EQ(t->Column(6).Formula, "A+B");
  EXPECT_EQ(t->LoadedFiles().size(), 1u);
  EXPECT_EQ(t->TableText(), s.TableText());
  EXPECT_EQ(t->SheetBytes(), *bytes);
}

TEST_F(SheetTest, StoredWindowsNamesAreResolved) {
  const std::string a = DepthFile("SITE1.ads", At(10, 0), 5, {100, 200});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  s.Column(1).SourceFile = "C:\\SURVEY\\site1.ADS";
  const std::string sheet = (Dir / "w.aas").string();
  ASSERT_TRUE(s.SaveSheetAs(sheet));
  auto t = TColumnInspector::OpenHeadless(sheet);
  ASSERT_NE(t->Column(1).Source, nullptr);
  EXPECT_EQ(t->Column(1).SourceFile, a);
  EXPECT_EQ(t->DataRowCount(), 2);
}

TEST_F(SheetTest, AMissingSourceFileIsReportedOnceAndLoadingGoesOn) {
  const std::string a = DepthFile("a.ads", At(10, 0), 5, {100, 200});
  const std::string b = DepthFile("b.ads", At(10, 0), 5, {300, 400});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  ASSERT_TRUE(s.AddFile(b, false));
  ASSERT_TRUE(s.AddFile(a, false)); // a second column of the same file
  const std::string sheet = (Dir / "m.aas").string();
  ASSERT_TRUE(s.SaveSheetAs(sheet));
  std::filesystem::remove(a);
  std::vector<TReadResult> problems;
  auto t = TColumnInspector::OpenHeadless(sheet, &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Status, TReadStatus::NotFound);
  EXPECT_EQ(problems[0].Key, "_UPFILENOTEXIST");
  EXPECT_EQ(problems[0].Message(), "File " + a + " does not exist");
  EXPECT_TRUE(Env.Script.Log.empty()); // the window shows them
  Env.Script.Box(0);
  ShowSourceProblems(problems);
  EXPECT_EQ(Env.Script.Log.back(), "box Warning !: File " + a + " does not exist");
  EXPECT_EQ(t->Column(1).Source, nullptr);
  EXPECT_NE(t->Column(2).Source, nullptr);
  EXPECT_EQ(t->Column(3).Source, nullptr);
  EXPECT_EQ(t->Cell(2, 2), "-");
  EXPECT_EQ(t->Cell(3, 2), "0.300");
}

TEST_F(SheetTest, ColumnsStoreWholeNamesAndDamagedSourcesAreReported) {
  const std::string a = DepthFile("a.ads", At(10, 0), 5, {100, 200, 300});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  EXPECT_TRUE(std::filesystem::path(s.Column(1).SourceFile).is_absolute());
  EXPECT_EQ(s.Column(1).SourceFile, a);
  const std::string sheet = (Dir / "d.aas").string();
  ASSERT_TRUE(s.SaveSheetAs(sheet));
  // The dataset cut inside its set: the sheet loads what was kept and says so.
  const auto bytes = *ReadWholeFile(a);
  ASSERT_TRUE(WriteFileAtomic(a, std::span(bytes.data(), bytes.size() - 5)));
  TColumnInspector t;
  const auto problems = t.LoadSheet(sheet);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Status, TReadStatus::Damaged);
  EXPECT_EQ(problems[0].Path, a);
  ASSERT_EQ(t.LoadedFiles().size(), 1u);
  EXPECT_EQ(t.LoadedFiles()[0].Read.Status, TReadStatus::Damaged);
}

TEST_F(SheetTest, DamagedSheetsAndFailedSavesLoseNothing) {
  const std::string a = DepthFile("a.ads", At(10, 0), 5, {100, 200});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  const std::string sheet = (Dir / "d.aas").string();
  ASSERT_TRUE(s.SaveSheetAs(sheet));
  const auto good = *ReadWholeFile(sheet);

  // Every cut of the file fails with an error; the document keeps what it had.
  TColumnInspector t;
  t.SetFormula(3, "1+1");
  for (std::size_t n = 0; n < good.size(); n += 7) {
    const auto cut = Dir.Write(
        "cut.aas", std::string(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_ANY_THROW(t.LoadSheet(cut.string())) << n;
  }
  EXPECT_EQ(t.Column(3).Formula, "1+1");
  EXPECT_EQ(t.Column(1).DataType, ckEmpty);

  // A save that fails half-way leaves the old file whole and says so.
  s.Column(1).Heading = "Changed";
  s.Modified = true;
  SetWriteFailureAfterBytesForTesting(100);
  Env.Script.Box(0);
  EXPECT_FALSE(s.SaveSheet());
  SetWriteFailureAfterBytesForTesting(-1);
  EXPECT_TRUE(s.Modified);
  EXPECT_EQ(*ReadWholeFile(sheet), good);
  EXPECT_EQ(Env.Script.Log.back().rfind("box Warning !: The sheet could not be saved: ", 0), 0u);

  // A heading too long for the record refuses the save.
  s.Column(1).Heading = std::string(300, 'h');
  Env.Script.Box(0);
  EXPECT_FALSE(s.SaveSheet());
  EXPECT_EQ(Env.Script.Log.back(), "box Warning !: Error writing a column to the file: Column A");
  EXPECT_EQ(*ReadWholeFile(sheet), good);
}

TEST_F(SheetTest, IntervalsFromFilesAreCheckedAndHugeTimebasesAsk) {
  const std::string a = DepthFile("a.ads", At(10, 0), 5, {100, 200});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  s.TimebaseInterval = -1;
  s.Recalculate();
  EXPECT_EQ(s.DataRowCount(), 2); // a negative interval lists the readings
  s.TimebaseInterval = std::nan("");
  s.Recalculate();
  EXPECT_EQ(s.DataRowCount(), 2);
  s.TimebaseInterval = 1.0 / 86400;
  s.AutoEnd = 0;
  s.TimebaseEnd = s.TimebaseStart + 30;
  Env.Script.Box(1); // No
  s.Recalculate();
  EXPECT_EQ(s.DataRowCount(), 0);
  EXPECT_EQ(s.TableRowCount(), 3);
  EXPECT_NE(Env.Script.Log.back().find("2592001 rows"), std::string::npos) << Env.Script.Log.back();
}

TEST_F(SheetTest, RainFilesAlwaysAskAndTheirOffsetMovesTheStart) {
  auto f = test::RainFile();
  test::AddRainSet(*f, {{At(10, 0), 1}, {At(10, 7), 2}, {At(11, 30), 1}});
  f->UpdateSummary();
  const std::string path = Ads("r.ads", *f);
  TColumnInspector s;
  Env.Script.Checks("1010");
  ASSERT_TRUE(s.AddFile(path, false));
  EXPECT_EQ(Env.Script.Log.back(), "checks Rain readings");
  EXPECT_EQ(s.Column(1).ReadingKind, 4);
  EXPECT_EQ(s.Column(2).ReadingKind, 8);
  EXPECT_EQ(s.Column(2).Heading, "Cumulative rainfall");
  EXPECT_EQ(s.Column(3).DataType, ckEmpty);
  const double start = s.EarliestStart();
  for (int i = 1; i <= 2; ++i)
    s.Column(i).TimeOffset = -1.0 / 24;
  EXPECT_NEAR(s.EarliestStart(), start - 1.0 / 24, 1e-9);
  s.Recalculate();
  ASSERT_EQ(s.DataRowCount(), 3);
  EXPECT_EQ(s.Cell(1, 2), "05-Mar-24 09:00:00");
  EXPECT_EQ(s.Cell(2, 3), "2.0"); // tips: one decimal more than their unit
  EXPECT_EQ(s.Value(2, 0), 0);    // no rain before the first reading
  EXPECT_GT(s.Value(2, 2), s.Value(2, 1));
}

TEST_F(SheetTest, PeriodicVolumesCountEveryReadingOnce) {
  const std::string flow = FlowFile("f.ads", 20, true);
  const std::string other = DepthFile("o.ads", At(10, 1), 4, {100, 200, 300, 400, 500});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(flow, false));  // A..D
  ASSERT_TRUE(s.AddFile(other, false)); // E: readings between the flow file's
  s.Recalculate();
  ASSERT_EQ(s.DataRowCount(), 25);
  const TReadingFile& f = *s.Column(4).Source;
  const TReadingSet& set = *f.SetAt(0);
  double total = 0;
  for (int i = 0; i < set.Count(); ++i)
    total += static_cast<double>(FlowOf(f.Channel(), 3, 0, set.Velocity(i), set.Depth(i))) * 120;
  double last = 0;
  int missing = 0;
  for (int r = 0; r < s.DataRowCount(); ++r) {
    if (s.Value(4, r) == MissingValue)
      ++missing;
    else
      last = s.Value(4, r);
  }
  EXPECT_EQ(missing, 5);
  EXPECT_NEAR(last, total / 1000, 1e-9);
}

TEST_F(SheetTest, TheLeadingBytesAreNotChecked) {
  const std::string a = DepthFile("a.ads", At(10, 0), 5, {100, 200});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  auto bytes = s.SheetBytes();
  bytes[0] = 'X';
  bytes[1] = 'Y';
  bytes[2] = 'Z';
  const auto path = Dir.Write("xyz.aas", std::string(bytes.begin(), bytes.end()));
  auto t = TColumnInspector::OpenHeadless(path.string());
  EXPECT_EQ(t->DataRowCount(), 2);
  EXPECT_EQ(t->Cell(2, 3), "0.200");
}

TEST_F(SheetTest, DeletingAColumnDropsItsReferences) {
  const std::string flow = FlowFile("f.ads", 10, true);
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(flow, false));
  s.DeleteColumn(1);
  EXPECT_EQ(s.Column(1).DataType, ckEmpty);
  EXPECT_EQ(s.Column(3).DepthSource, nullptr);
  EXPECT_EQ(s.FirstFreeColumn(), 1);
  EXPECT_EQ(s.Cell(2, 0), "A: ");
  EXPECT_EQ(s.Cell(2, 2), "");
}

TEST_F(SheetTest, UnitsChangedRelabelsTheTable) {
  const std::string a = DepthFile("a.ads", At(10, 0), 5, {100, 200});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  s.Column(1).Heading = "Depth (m)";
  s.Recalculate();
  Env.Units.Length = 2; // mm
  s.UnitsChanged();
  s.Recalculate();
  EXPECT_EQ(s.Cell(2, 0), "A: Depth (mm)");
  EXPECT_EQ(s.Cell(2, 1), "mm");
  EXPECT_EQ(s.Cell(2, 2), "100");
}

// Window ends reached as a start plus steps fall a rounding error short of the reading
// times (a third of the 15-minute windows of a day from midnight): compared to the
// millisecond, every window's volume holds the readings on both its ends.
TEST_F(SheetTest, AveragedVolumesKeepTheReadingsOnBothWindowEnds) {
  auto f = test::FlowFile(3);
  AddFlowSet(*f, 3, At(0, 0), Minutes(15), std::vector<std::uint16_t>(97, 100),
             std::vector<double>(97, 50));
  f->UpdateSummary();
  f->SetChannel(Rect());
  const std::string path = Ads("v.ads", *f);
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(path, false)); // depth, velocity, flow rate, flow volume
  ASSERT_EQ(s.Column(4).DataType, ckFlowVolume);
  s.TimebaseInterval = Minutes(15);
  s.Recalculate();
  ASSERT_EQ(s.DataRowCount(), 97);
  const double q = static_cast<double>(FlowOf(Rect(), 3, 0, 50, 100)); // l/s
  for (int r = 0; r < 96; ++r)
    ASSERT_NEAR(s.Value(4, r), 2 * q * 900 / 1000, 1e-9) << r; // m3
  EXPECT_NEAR(s.Value(4, 96), q * 900 / 1000, 1e-9);
}

// Tip records count at their own times: each averaged row shows the rain of its window
// (tips counted, depth fallen, that depth over the window's hours), a tip on the boundary
// between two windows counts in the later one, and the windows share the rain out whole.
TEST_F(SheetTest, AveragedRainRowsHoldTheRainOfTheirWindows) {
  auto f = test::RainFile();
  test::AddRainSet(*f, {{At(3, 12), 1}, {At(7, 44), 2}, {At(7, 45), 1}, {At(15, 0), 1}});
  f->UpdateSummary();
  const std::string path = Ads("r.ads", *f);
  TColumnInspector s;
  Env.Script.Checks("1111");
  ASSERT_TRUE(s.AddFile(path, false)); // A tips, B depth, C cumulative, D intensity
  s.TimebaseInterval = 1;
  s.Recalculate();
  ASSERT_EQ(s.DataRowCount(), 1);
  EXPECT_EQ(s.Value(1, 0), 5);
  EXPECT_NEAR(s.Value(2, 0), 1.0, 1e-12); // mm
  EXPECT_NEAR(s.Value(3, 0), 1.0, 1e-12);
  EXPECT_NEAR(s.Value(4, 0), 1.0 / 24, 1e-12); // mm/hr

  s.TimebaseInterval = Minutes(15);
  s.Recalculate();
  ASSERT_GT(s.DataRowCount(), 40);
  struct TRow {
    double Time;
    double Tips;
  };
  // Windows from the file's hour-rounded start: [07:30, 07:45) holds 07:44; 07:45 opens
  // the next one.
  ASSERT_NEAR(s.RowTime(0), At(3, 0), 1e-9);
  const TRow wet[] = {{At(3, 0), 1}, {At(7, 30), 2}, {At(7, 45), 1}, {At(15, 0), 1}};
  double tips = 0, depth = 0;
  for (int r = 0; r < s.DataRowCount(); ++r) {
    double want = 0;
    for (const TRow& w : wet)
      if (std::fabs(s.RowTime(r) - w.Time) < 1e-9) want = w.Tips;
    EXPECT_EQ(s.Value(1, r), want) << s.Cell(1, r + 2);
    EXPECT_NEAR(s.Value(4, r), want * 0.2 * 4, 1e-9) << s.Cell(1, r + 2); // mm/hr
    tips += s.Value(1, r);
    depth += s.Value(2, r);
  }
  EXPECT_EQ(tips, 5);
  EXPECT_NEAR(depth, 1.0, 1e-9);
}

// Rain columns get their units once: the same before a save and after reopening, in
// millimetres whatever the display length.
TEST_F(SheetTest, RainColumnsKeepTheirUnitsThroughASave) {
  auto f = test::RainFile();
  test::AddRainSet(*f, {{At(10, 0), 3}, {At(10, 30), 1}});
  f->UpdateSummary();
  const std::string path = Ads("r.ads", *f);
  const std::string sheet = (Dir / "r.aas").string();
  std::vector<std::string> before;
  {
    TColumnInspector s;
    Env.Script.Checks("1111");
    ASSERT_TRUE(s.AddFile(path, false));
    s.TimebaseInterval = 1.0 / 24;
    s.Recalculate();
    for (int c = 2; c <= 5; ++c)
      for (int r = 0; r < s.TableRowCount(); ++r)
        before.push_back(s.Cell(c, r));
    EXPECT_EQ(s.Cell(3, 2), "0.8"); // 4 tips of 0.2 mm, not metres
    EXPECT_EQ(s.Cell(5, 1), "mm/hr");
    ASSERT_TRUE(s.SaveSheetAs(sheet));
  }
  auto back = TColumnInspector::OpenHeadless(sheet);
  ASSERT_TRUE(back);
  std::vector<std::string> after;
  for (int c = 2; c <= 5; ++c)
    for (int r = 0; r < back->TableRowCount(); ++r)
      after.push_back(back->Cell(c, r));
  EXPECT_EQ(after, before);
}

// A time offset moves a column's values in averaged mode as in periodic mode: the shifted
// sheet shows the same values one offset later, and no empty row at its end.
TEST_F(SheetTest, TimeOffsetMovesAveragedValues) {
  std::vector<std::uint16_t> d;
  for (int i = 0; i <= 24; ++i)
    d.push_back(static_cast<std::uint16_t>(100 + 10 * i));
  const std::string path = DepthFile("d.ads", At(10, 0), 5, d);
  TColumnInspector plain, shifted;
  ASSERT_TRUE(plain.AddFile(path, false));
  ASSERT_TRUE(shifted.AddFile(path, false));
  shifted.Column(1).TimeOffset = Minutes(40);
  for (TColumnInspector* s : {&plain, &shifted}) {
    s->TimebaseInterval = Minutes(15);
    s->Recalculate();
  }
  ASSERT_EQ(shifted.DataRowCount(), plain.DataRowCount());
  for (int r = 0; r < plain.DataRowCount(); ++r) {
    EXPECT_NEAR(shifted.RowTime(r), plain.RowTime(r) + Minutes(40), 1e-9) << r;
    EXPECT_EQ(shifted.Cell(2, r + 2), plain.Cell(2, r + 2)) << r;
  }
  EXPECT_EQ(shifted.Cell(2, shifted.DataRowCount()), "0.325"); // [11:45, 12:00] of the file
}

// Results that do not fit a double are no values: a formula overflows (EC_OVERFLOW) and a
// scaling past the range leaves its cell missing, never "INF".
TEST_F(SheetTest, ValuesBeyondADoubleAreMissing) {
  const std::string a = DepthFile("a.ads", At(10, 0), 5, {100, 200});
  TColumnInspector s;
  ASSERT_TRUE(s.AddFile(a, false));
  s.SetFormula(2, "EXP(1000)");
  s.SetFormula(3, "A*1E300*1E300");
  s.Recalculate();
  for (int r = 2; r < 4; ++r) {
    EXPECT_EQ(s.Cell(3, r), "-") << r;
    EXPECT_EQ(s.Cell(4, r), "-") << r;
  }
  s.Column(1).Scaling = 1E400L; // held in 80 bits
  s.Recalculate();
  EXPECT_EQ(s.Cell(2, 2), "-");
}

} // namespace
} // namespace vorn
