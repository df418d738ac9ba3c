// The DUV export of reading files: header, constants, flow records, rain intervals, the
// display units around the export, and the golden files of tests/golden/duv. Every export
// is also read back by its own header lines (DuvCheck.h).
#include "DuvCheck.h"
#include "core/sheets/WRC.h"
#include "support/TextLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/files/AdsFile.h"
#include "core/files/AdsTestSupport.h"
#include "core/files/GoldenExports.h"
#include "core/measure/Channel.h"
#include "core/measure/InOutError.h"
#include "core/platform/Locale.h"
#include "core/platform/Paths.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

std::vector<std::string> Lines(const std::string& text) { return test::CrLfLines(text); }

// The data lines: between "*CEND" and "*END".
std::vector<std::string> DataLines(const std::string& text) {
  const auto all = Lines(text);
  std::vector<std::string> out;
  bool in = false;
  for (const auto& l : all) {
    if (l == "*END") break;
    if (in) out.push_back(l);
    if (l == "*CEND") in = true;
  }
  return out;
}

std::string LineStarting(const std::string& text, const std::string& start) {
  for (const auto& l : Lines(text))
    if (l.rfind(start, 0) == 0) return l;
  return "(no line " + start + ")";
}

class DuvTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  test::TTempDir Dir;
  void SetUp() override {
    // The user's own choice: cm, ft/s, gal/min, m3. The export must not show it.
    Env.Units.SetAll(1, 3, 3, 1, 0);
  }
  // A depth-and-velocity file of n readings every 2 minutes from 09:00: depth 123 + i mm,
  // velocity 45 + i cm/s.
  static std::unique_ptr<TFlowFile> DepthVelocity(int n) {
    auto f = test::FlowFile(3, "S12");
    std::vector<std::uint16_t> d;
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
      d.push_back(static_cast<std::uint16_t>(123 + i));
      v.push_back(45 + i);
    }
    test::AddFlowSet(*f, 3, At(9, 0), Minutes(2), d, v);
    f->UpdateSummary();
    return f;
  }
};

TEST_F(DuvTest, DepthAndVelocityWithoutChannel) {
  auto f = DepthVelocity(8);
  const auto text = WRC().DuvText(*f, nullptr, f->Start(), f->End());
  ASSERT_TRUE(text);
  const auto l = Lines(*text);
  const std::vector<std::string> head = {
      "**DATA_FORMAT:                1,ASCII",
      "**IDENTIFIER:                 1,S12",
      "**FIELD:                      2,DEPTH,VELOCITY",
      "**UNITS:                      2,MM,M/S",
      "**FORMAT:                     2,I5,F5,[7]",
      "**RECORD_LENGTH:              I2,75",
      "**CONSTANTS:                  6,HEIGHT,MIN_VEL,MANHOLE_NO,",
      "*+START,END,INTERVAL",
      "**C_UNITS:                    6,MM,M/S,,GMT,GMT,MIN",
      "**C_FORMAT:                   10,I5,1X,F5,1X,A20/D10,1X,D10,1X,I2",
      "*CSTART",
      "    0  0.45 UNKNOWN",
      "2403050900 2403050914  2",
      "*CEND",
      "  123 0.45  124 0.46  125 0.47  126 0.48  127 0.49  128 0.50  129 0.51",
      "  130 0.52",
      "*END",
  };
  EXPECT_EQ(l, head);
  EXPECT_EQ(text->substr(text->size() - 6), "*END\r\n");
  test::ExpectDuvReadsBack(*text, *f, nullptr, f->Start(), f->End());
}

TEST_F(DuvTest, DefinedChannelAddsFlowFirst) {
  auto f = DepthVelocity(6);
  TChannel c;
  c.SetShape(csCircular);
  c.SetDims(450, 0, 0);
  f->SetChannel(c);
  const auto text = WRC().DuvText(*f, nullptr, f->Start(), f->End());
  ASSERT_TRUE(text);
  EXPECT_EQ(LineStarting(*text, "**FIELD:"), "**FIELD:                      3,FLOW,DEPTH,VELOCITY");
  EXPECT_EQ(LineStarting(*text, "**UNITS:"), "**UNITS:                      3,L/S,MM,M/S");
  EXPECT_EQ(LineStarting(*text, "**FORMAT:"), "**FORMAT:                     3,I5,I5,F5,[5]");
  EXPECT_EQ(LineStarting(*text, "  450"), "  450  0.45 UNKNOWN");
  const auto data = DataLines(*text);
  ASSERT_EQ(data.size(), 2u);
  ASSERT_EQ(data[0].size(), 75u);
  // Flow is cut to whole litres per second.
  const auto flow = static_cast<long long>(std::trunc(f->SetAt(0)->Flow(0)));
  std::string first = std::to_string(flow);
  first.insert(0, 5 - first.size(), ' ');
  EXPECT_EQ(data[0].substr(0, 15), first + "  123 0.45");
  EXPECT_EQ(data[1].size(), 15u);
  test::ExpectDuvReadsBack(*text, *f, nullptr, f->Start(), f->End());
}

TEST_F(DuvTest, ModeChoosesTheFieldsOfADataFile) {
  struct TCase {
    int Mode;
    const char* Field;
  } cases[] = {
      {1, "1,VELOCITY"},
      {2, "1,DEPTH"},
      {3, "2,DEPTH,VELOCITY"},
      {7, "2,FLOW,VELOCITY"},
  };
  for (const auto& c : cases) {
    auto f = test::FlowFile(c.Mode);
    test::AddFlowSet(*f, c.Mode, At(9, 0), Minutes(2),
                     c.Mode == 2 || c.Mode == 3 ? std::vector<std::uint16_t>{100}
                                                : std::vector<std::uint16_t>{},
                     c.Mode != 2 ? std::vector<double>{30} : std::vector<double>{});
    f->UpdateSummary();
    const auto text = WRC().DuvText(*f, nullptr, f->Start(), f->End());
    ASSERT_TRUE(text) << c.Mode;
    EXPECT_EQ(LineStarting(*text, "**FIELD:").substr(30), c.Field) << c.Mode;
    test::ExpectDuvReadsBack(*text, *f, nullptr, f->Start(), f->End(), std::to_string(c.Mode));
  }
}

TEST_F(DuvTest, TypeRecordsChooseFieldsAndCorrectValues) {
  auto f = DepthVelocity(16);
  // Only the velocity column: 15 records a line. The first record of a kind counts.
  std::vector<TWRCTypeRec> records = {{1, 2, 10}, {1, 5, 0}, {3, 1, 0}};
  auto text = WRC().DuvText(*f, &records, f->Start(), f->End());
  ASSERT_TRUE(text);
  EXPECT_EQ(LineStarting(*text, "**FIELD:").substr(30), "1,VELOCITY");
  EXPECT_EQ(LineStarting(*text, "**FORMAT:").substr(30), "1,F5,[15]");
  auto data = DataLines(*text);
  ASSERT_EQ(data.size(), 2u);
  // 2 x 0.45 m/s + 10 cm/s = 1.00 m/s.
  EXPECT_EQ(data[0].substr(0, 10), " 1.00 1.02");
  EXPECT_EQ(data[0].size(), 75u);
  EXPECT_EQ(data[1], " 1.30");
  test::ExpectDuvReadsBack(*text, *f, &records, f->Start(), f->End());

  // Depth with an offset of -200 mm goes negative and is cut toward zero; the rain kind
  // is no field of a flow file's records, so the header does not declare it (a reader
  // would take its width from every record).
  records = {{0, 0.5L, -200}, {4, 1, 0}};
  text = WRC().DuvText(*f, &records, f->Start(), f->End());
  ASSERT_TRUE(text);
  EXPECT_EQ(LineStarting(*text, "**FIELD:").substr(30), "1,DEPTH");
  EXPECT_EQ(LineStarting(*text, "**FORMAT:").substr(30), "1,I5,[15]");
  data = DataLines(*text);
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data[0].substr(0, 10), " -138 -138"); // 61.5 - 200, 62 - 200
  test::ExpectDuvReadsBack(*text, *f, &records, f->Start(), f->End());
}

// START and END are the times of the first and last records written, not of the range
// asked for: a range from between two readings would otherwise date every record early.
TEST_F(DuvTest, RangeGivesTheTimesOfTheFirstAndLastRecords) {
  auto f = DepthVelocity(10);
  struct TCase {
    double From, To;
    const char* Constants;
    const char* Data;
  } cases[] = {
      {At(9, 4), At(9, 8), "2403050904 2403050908  2", "  125 0.47  126 0.48  127 0.49"},
      {At(9, 3), At(9, 9), "2403050904 2403050908  2", "  125 0.47  126 0.48  127 0.49"},
      {At(9, 3), At(9, 3, 30), "2403050903 2403050903  2", nullptr}, // no record: the range
  };
  for (const auto& c : cases) {
    const auto text = WRC().DuvText(*f, nullptr, c.From, c.To);
    ASSERT_TRUE(text);
    EXPECT_EQ(LineStarting(*text, "24030509"), c.Constants);
    EXPECT_EQ(DataLines(*text),
              c.Data ? std::vector<std::string>{c.Data} : std::vector<std::string>{});
    test::ExpectDuvReadsBack(*text, *f, nullptr, c.From, c.To, c.Constants);
    // The smallest velocity is over the whole file, not the range.
    EXPECT_EQ(LineStarting(*text, "    0"), "    0  0.45 UNKNOWN");
  }
}

// Two sets with a gap between them: the slots of the gap hold the missing value, so that
// every later record keeps its time; a set that starts off the grid takes the nearest
// slot.
TEST_F(DuvTest, GapsBetweenSetsHoldMissingRecords) {
  auto f = test::FlowFile(3, "S12");
  test::AddFlowSet(*f, 3, At(9, 0), Minutes(15), {100, 110, 120}, {10, 11, 12});
  test::AddFlowSet(*f, 3, At(10, 30), Minutes(15), {200, 210}, {20, 21});
  test::AddFlowSet(*f, 3, At(11, 22), Minutes(15), {300}, {30});
  f->UpdateSummary();
  const auto text = WRC().DuvText(*f, nullptr, f->Start(), f->End());
  ASSERT_TRUE(text);
  EXPECT_EQ(LineStarting(*text, "24030509"), "2403050900 2403051115 15");
  EXPECT_EQ(DataLines(*text),
            (std::vector<std::string>{
                "  100 0.10  110 0.11  120 0.12226592265922659226592265922659  200 0.20",
                "  210 0.212265922659  300 0.30"}));
  test::ExpectDuvReadsBack(*text, *f, nullptr, f->Start(), f->End());
}

// A value too wide for its field is the largest the field holds (never running into the
// next field), a real one loses decimals first, and the export says so once.
TEST_F(DuvTest, WideValuesAreHeldToTheirFields) {
  auto f = DepthVelocity(3); // depths 123.., velocities 0.45.. m/s
  struct TCase {
    long double DepthScale, DepthOffset, VelocityScale;
    const char* Record;
    int Clamped;
  } cases[] = {
      {1, 0, 1, "  123 0.45", 0},
      {1000, 0, 100, "9999945.00", 1},    // 123000 mm; 45.00 m/s still fits
      {1, -20000, 1000, "-9999450.0", 1}, // -19877 mm; 450.00 loses a decimal
      {1, 0, 1e6, "  12399999", 1},       // 450000 m/s
  };
  for (const auto& c : cases) {
    const std::vector<TWRCTypeRec> records = {{0, c.DepthScale, c.DepthOffset},
                                              {1, c.VelocityScale, 0}};
    TDuvNotes notes;
    const auto text = WRC().DuvText(*f, &records, f->Start(), f->End(), &notes);
    ASSERT_TRUE(text);
    const auto data = DataLines(*text);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].substr(0, 10), c.Record);
    EXPECT_EQ(data[0].size(), 30u) << c.Record; // three records of two 5-character fields
    EXPECT_EQ(notes.Clamped > 0, c.Clamped > 0) << c.Record;
  }
  // Export: written, then one warning for all of them.
  const std::vector<TWRCTypeRec> records = {{0, 1000, 0}, {1, 1e6L, 0}};
  Env.Script.Box(0).Box(0);
  EXPECT_EQ(WRC().Export((Dir / "wide.duv").string(), *f, &records, f->Start(), f->End()),
            TDuvResult::Written);
  ASSERT_EQ(Env.Script.Log.size(), 2u);
  EXPECT_EQ(Env.Script.Log[0], "box Information: Saved successfully");
  EXPECT_NE(Env.Script.Log[1].find("too wide for their fields"), std::string::npos)
      << Env.Script.Log[1];
  test::ExpectDuvReadsBack(*ReadTextFile(Dir / "wide.duv"), *f, &records, f->Start(), f->End());
}

TEST_F(DuvTest, MinimumVelocityIgnoresMissingVelocities) {
  auto f = test::FlowFile(2);
  test::AddFlowSet(*f, 2, At(9, 0), Minutes(15), {100, 110}, {});
  f->UpdateSummary();
  const auto text = WRC().DuvText(*f, nullptr, f->Start(), f->End());
  ASSERT_TRUE(text);
  EXPECT_EQ(LineStarting(*text, "    0"), "    0  0.00 UNKNOWN");
  EXPECT_EQ(LineStarting(*text, "2403050900"), "2403050900 2403050915 15");
  // A rain interval of the file wins over the set's; the reading of 09:15 falls on the
  // record of 09:00 and is left out, and the export says so.
  f->RainInterval = 1.0 / 24.0 + Minutes(5) + 30.0 / 86400.0;
  TDuvNotes notes;
  EXPECT_EQ(LineStarting(*WRC().DuvText(*f, nullptr, f->Start(), f->End(), &notes), "2403050900"),
            "2403050900 2403050900 65");
  EXPECT_EQ(notes.Dropped, 1);
}

// Rain is one value a 2-minute interval from the first tip, each in its F8 field, and
// every value an intensity in mm/hr as the header says (0.2 mm in two minutes is 6.0);
// the constants line reads by its own format statement.
TEST_F(DuvTest, RainIsOneIntensityPerTwoMinutes) {
  auto f = test::RainFile("RG7");
  test::AddRainSet(*f, {{At(10, 0), 1}, {At(10, 2), 2}, {At(10, 4), 0}});
  f->UpdateSummary();
  const auto text = WRC().DuvText(*f, nullptr, At(9, 58), At(10, 30));
  ASSERT_TRUE(text);
  const auto l = Lines(*text);
  ASSERT_GE(l.size(), 13u);
  EXPECT_EQ(l[2], "**FIELD:                      1,INTENSITY");
  EXPECT_EQ(l[3], "**UNITS:                      1,MM/HR");
  EXPECT_EQ(l[4], "**FORMAT:                     1,F8,[8]");
  EXPECT_EQ(l[6], "**CONSTANTS:                  3,START,END,INTERVAL");
  EXPECT_EQ(l[7], "**C_UNITS:                    3,GMT,GMT,MIN");
  EXPECT_EQ(l[8], "**C_FORMAT:                   5,D10,1X,D10,1X,I2");
  EXPECT_EQ(l[9], "*CSTART");
  EXPECT_EQ(l[10], "2403051000 2403051004  2");
  EXPECT_EQ(DataLines(*text), std::vector<std::string>{"     6.0    12.0     0.0"});
  test::ExpectDuvReadsBack(*text, *f, nullptr, At(9, 58), At(10, 30));
}

// Dry spells are written as 0, eight values to a line; a line holds values only.
TEST_F(DuvTest, RainDrySpellsAreZerosEightToALine) {
  auto f = test::RainFile();
  // One tip every 2 minutes from 10:00 to 10:16, then one at 10:40.
  std::vector<test::TTip> tips;
  for (int i = 0; i < 9; ++i)
    tips.push_back({At(10, 2 * i), 1});
  tips.push_back({At(10, 40), 1});
  test::AddRainSet(*f, tips);
  f->UpdateSummary();
  const auto text = WRC().DuvText(*f, nullptr, At(9, 0), At(11, 0));
  ASSERT_TRUE(text);
  const std::string wet = "     6.0", dry = "     0.0";
  std::string all;
  for (int k = 0; k <= 20; ++k)
    all += k <= 8 || k == 20 ? wet : dry;
  EXPECT_EQ(DataLines(*text),
            (std::vector<std::string>{all.substr(0, 64), all.substr(64, 64), all.substr(128)}));
  EXPECT_EQ(LineStarting(*text, "24030510"), "2403051000 2403051040  2");
  test::ExpectDuvReadsBack(*text, *f, nullptr, At(9, 0), At(11, 0));

  // Exactly eight values fill one line and no empty line follows.
  auto g = test::RainFile();
  test::AddRainSet(*g, std::vector<test::TTip>(tips.begin(), tips.begin() + 8));
  g->UpdateSummary();
  EXPECT_EQ(DataLines(*WRC().DuvText(*g, nullptr, At(9, 0), At(11, 0))),
            std::vector<std::string>{all.substr(0, 64)});
}

// Between two rain sets the logger logged nothing: those intervals hold the missing
// value, so that the later rain keeps its time.
TEST_F(DuvTest, RainGapsBetweenSetsHoldTheMissingValue) {
  auto f = test::RainFile();
  test::AddRainSet(*f, {{At(10, 0), 1}, {At(10, 2), 1}});
  test::AddRainSet(*f, {{At(10, 10), 2}});
  f->UpdateSummary();
  const auto text = WRC().DuvText(*f, nullptr, f->Start(), f->End());
  ASSERT_TRUE(text);
  EXPECT_EQ(DataLines(*text), std::vector<std::string>{"     6.0     6.0   22659   22659   "
                                                       "22659    12.0"});
  test::ExpectDuvReadsBack(*text, *f, nullptr, f->Start(), f->End());
}

TEST_F(DuvTest, NumbersUseAPointWhateverTheLocale) {
  TLocale comma;
  comma.DecimalSeparator = ',';
  TLocaleGuard guard(comma);
  auto f = DepthVelocity(1);
  const auto text = WRC().DuvText(*f, nullptr, f->Start(), f->End());
  ASSERT_TRUE(text);
  EXPECT_EQ(DataLines(*text), std::vector<std::string>{"  123 0.45"});
  EXPECT_EQ(LineStarting(*text, "    0"), "    0  0.45 UNKNOWN");
}

TEST_F(DuvTest, ExportWritesTheFileAndSaysSo) {
  auto f = DepthVelocity(3);
  const auto before = Env.Units.GetAll();
  const auto out = Dir / "site.duv";
  Env.Script.Box(0);
  EXPECT_EQ(WRC().Export(out.string(), *f, nullptr, f->Start(), f->End()), TDuvResult::Written);
  EXPECT_EQ(*ReadTextFile(out), *WRC().DuvText(*f, nullptr, f->Start(), f->End()));
  ASSERT_EQ(Env.Script.Log.size(), 1u);
  EXPECT_EQ(Env.Script.Log[0], "box Information: Saved successfully");
  EXPECT_EQ(Env.Units.GetAll(), before);
}

TEST_F(DuvTest, NoFieldWritesNoFileAndWarns) {
  auto f = test::FlowFile(6);
  test::AddFlowSet(*f, 6, At(9, 0), Minutes(2), {}, {12}).TimeStamps = {At(9, 0)};
  f->UpdateSummary();
  EXPECT_FALSE(WRC().DuvText(*f, nullptr, f->Start(), f->End()));
  const auto out = Dir / "none.duv";
  Env.Script.Box(0);
  EXPECT_EQ(WRC().Export(out.string(), *f, nullptr, f->Start(), f->End()), TDuvResult::NoFields);
  EXPECT_FALSE(std::filesystem::exists(out));
  ASSERT_EQ(Env.Script.Log.size(), 1u);
  EXPECT_NE(Env.Script.Log[0].find("No exportable fields"), std::string::npos);

  // Type records of other kinds only: no field either.
  auto g = DepthVelocity(2);
  const std::vector<TWRCTypeRec> records = {{3, 1, 0}, {7, 1, 0}};
  EXPECT_FALSE(WRC().DuvText(*g, &records, g->Start(), g->End()));
}

TEST_F(DuvTest, FailedWriteRaisesAndKeepsTheUnitsAndTheOldFile) {
  auto f = DepthVelocity(3);
  const auto before = Env.Units.GetAll();
  EXPECT_THROW(
      WRC().Export((Dir / "no/such/dir/x.duv").string(), *f, nullptr, f->Start(), f->End()),
      EInOutError);
  EXPECT_EQ(Env.Units.GetAll(), before);

  const auto out = Dir / "old.duv";
  ASSERT_TRUE(WriteFileAtomic(out, std::string("old")));
  SetWriteFailureAfterBytesForTesting(10);
  EXPECT_THROW(WRC().Export(out.string(), *f, nullptr, f->Start(), f->End()), EInOutError);
  SetWriteFailureAfterBytesForTesting(-1);
  EXPECT_EQ(*ReadTextFile(out), "old");
  EXPECT_EQ(Env.Units.GetAll(), before);
  EXPECT_TRUE(Env.Script.Log.empty());
}

// Golden files: each directory of tests/golden/duv holds input.ads, the expected.duv of
// its export over the whole file, and optionally records.txt (the type records of a sheet,
// one "kind scale offset" a line). VORN_UPDATE_GOLDEN=1 rewrites the expected files (and
// the inputs, from the makers below).
std::unique_ptr<TReadingFile> GoldenInput(const std::string& name) {
  if (name == "rain") {
    auto f = test::RainFile("RG7");
    test::AddRainSet(*f, {{At(10, 0), 1}, {At(10, 2), 2}, {At(10, 4), 0}});
    f->UpdateSummary();
    return f;
  }
  auto f = test::FlowFile(3, "S12");
  std::vector<std::uint16_t> d;
  std::vector<double> v;
  for (int i = 0; i < 20; ++i) {
    d.push_back(static_cast<std::uint16_t>(123 + 17 * i));
    v.push_back(45 + 4.25 * i - (i == 5 ? 60 : 0));
  }
  test::AddFlowSet(*f, 3, At(9, 0), Minutes(2), d, v);
  if (name == "depth-velocity-channel") {
    TChannel pipe(csCircular, 0);
    pipe.SetDims(450, 0, 0);
    f->SetChannel(pipe);
  }
  f->UpdateSummary();
  f->ComputeFlows();
  return f;
}

TEST_F(DuvTest, GoldenFiles) {
  const std::filesystem::path root = std::filesystem::path(VORN_GOLDEN_DIR) / "duv";
  if (test::UpdatingGoldenFiles()) {
    std::filesystem::create_directories(root / "velocity-only");
    ASSERT_TRUE(WriteFileAtomic(root / "velocity-only" / "records.txt", std::string("1 1 0\n")));
  }
  test::CheckGoldenExports(
      root, {"depth-velocity", "depth-velocity-channel", "velocity-only", "rain"}, "expected.duv",
      4, GoldenInput, [](const std::string&, TReadingFile& f, const std::filesystem::path& dir) {
        std::optional<std::vector<TWRCTypeRec>> records;
        if (const auto spec = ReadTextFile(dir / "records.txt")) {
          records.emplace();
          std::istringstream in(*spec);
          int kind = 0;
          long double scale = 1, offset = 0;
          while (in >> kind >> scale >> offset)
            records->push_back({static_cast<std::uint8_t>(kind), scale, offset});
        }
        auto text = WRC().DuvText(f, records ? &*records : nullptr, f.Start(), f.End());
        if (text)
          test::ExpectDuvReadsBack(*text, f, records ? &*records : nullptr, f.Start(), f.End(),
                                   dir.filename().string());
        return text;
      });
}

} // namespace
} // namespace vorn
