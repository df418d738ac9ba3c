// vorn duv over logger files made by the format builders and the demo project; every
// export is read back by its own header lines and compared with the source file.
#include <gtest/gtest.h>

#include "core/files/AdsFile.h"
#include "core/files/AdsTestSupport.h"
#include "core/files/Builders.h"
#include "core/files/Filer.h"
#include "core/measure/DateTime.h"
#include "core/platform/Paths.h"
#include "core/sheets/DuvCheck.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TextLines.h"

namespace vorn::test {
namespace {

TProcessResult Vorn(const std::vector<std::string>& args) {
  static TTempDir config;
  return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", config.Path().string()}});
}

// A LOG file of one depth-and-velocity set from 10:00 on 15 March 2024, every 15 minutes.
std::string FlowLog(const TTempDir& dir, std::vector<std::uint16_t> depths,
                    std::vector<std::uint16_t> velocities) {
  TLogBuilder b;
  TFlowSetSpec s;
  s.Mode = 3;
  s.Site = 12;
  s.Depths = std::move(depths);
  s.Velocities = std::move(velocities);
  b.Add(s);
  const std::string path = (dir / "SITE.LOG").string();
  WriteBytes(path, b.Bytes());
  return path;
}

std::vector<std::string> Lines(const std::string& text) { return test::CrLfLines(text); }

// Reads text back and compares each record with the data file at path over the range.
void ReadBack(const std::string& text, const std::string& path, double start, double end,
              const TChannel* channel = nullptr) {
  TReadingFileRef file = Filer().CreateReadingFile(path);
  ASSERT_TRUE(file) << path;
  if (channel) file->SetChannel(*channel);
  ExpectDuvReadsBack(text, *file, nullptr, start, end, path);
}

TEST(VornDuv, WholeFileToStandardOutputAndRangeToAFile) {
  TTempDir dir;
  const auto log = FlowLog(dir, {123, 130, 140, 150}, {45, 50, 55, 60});
  // The display units must not matter.
  auto r = Vorn({"duv", log, "--units", "ft,ft/s,gal,min,m3"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  auto l = Lines(r.Out);
  ASSERT_EQ(l.size(), 16u) << r.Out;
  EXPECT_EQ(l[2], "**FIELD:                      2,DEPTH,VELOCITY");
  EXPECT_EQ(l[4], "**FORMAT:                     2,I5,F5,[7]");
  EXPECT_EQ(l[11], "    0  0.45 UNKNOWN");
  EXPECT_EQ(l[12], "2403151000 2403151045 15");
  EXPECT_EQ(l[14], "  123 0.45  130 0.50  140 0.55  150 0.60");
  EXPECT_EQ(l[15], "*END");
  ReadBack(r.Out, log, 0, 99999);

  const auto out = (dir / "site.duv").string();
  r = Vorn({"duv", log, "-o", out, "--from", "15/03/2024 10:15", "--to", "2024-03-15T10:30"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(r.Out.empty());
  l = Lines(*ReadTextFile(out));
  ASSERT_EQ(l.size(), 16u);
  EXPECT_EQ(l[12], "2403151015 2403151030 15");
  EXPECT_EQ(l[14], "  130 0.50  140 0.55");

  // A range from between two readings: START is the first record's time, not 10:07.
  r = Vorn({"duv", log, "--from", "15/03/2024 10:07"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Lines(r.Out)[12], "2403151015 2403151045 15");
  ReadBack(r.Out, log, EncodeDateTime(2024, 3, 15, 10, 7, 0), 99999);

  // A channel adds the flow field.
  r = Vorn({"duv", log, "--channel", "circ:450"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Lines(r.Out)[2], "**FIELD:                      3,FLOW,DEPTH,VELOCITY");
  EXPECT_EQ(Lines(r.Out)[11], "  450  0.45 UNKNOWN");
}

// Two runs 18 hours apart appended into one dataset: the records of the gap hold the
// missing value and the later run keeps its times.
TEST(VornDuv, AppendedRunsKeepTheirTimes) {
  TTempDir dir;
  TLogBuilder first, second;
  TFlowSetSpec a;
  a.Mode = 3;
  a.Site = 12;
  a.Depths = {100, 110};
  a.Velocities = {40, 41};
  first.Add(a);
  TFlowSetSpec b = a;
  b.Hour = 4;
  b.Day = 16; // 04:00 the next day: 18 hours after the last reading of 10:15
  b.Depths = {200, 210};
  second.Add(b);
  WriteBytes((dir / "A.LOG").string(), first.Bytes());
  WriteBytes((dir / "B.LOG").string(), second.Bytes());
  const auto ads = (dir / "ALL.ads").string();
  ASSERT_EQ(Vorn({"convert", (dir / "A.LOG").string(), "-o", ads}).Status, 0);
  auto r = Vorn({"convert", (dir / "B.LOG").string(), "-o", ads, "--append"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = Vorn({"duv", ads});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Lines(r.Out)[12], "2403151000 2403160415 15");
  ReadBack(r.Out, ads, 0, 99999);
}

// A flow of seven digits in a five-character field is held at 99999 and the export says
// so; the depth after it is read where it stands.
TEST(VornDuv, WideValuesStayInTheirFields) {
  TTempDir dir;
  auto f = FlowFile(3, "W1");
  AddFlowSet(*f, 3, At(10, 0), Minutes(15), {60000, 100}, {400, 40});
  f->UpdateSummary();
  const auto log = (dir / "wide.ads").string();
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(BuildAdsBytes(*f, log, bytes));
  WriteBytes(log, bytes);
  auto r = Vorn({"duv", log, "--channel", "rect:60000x65000"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("too wide for their fields"), std::string::npos) << r.Err;
  const auto l = Lines(r.Out);
  ASSERT_GT(l.size(), 14u);
  EXPECT_EQ(l[14].substr(0, 15), "9999960000 4.00");
  TChannel rect;
  rect.SetShape(csRectangular);
  rect.SetDims(60000, 65000, 0);
  ReadBack(r.Out, log, 0, 99999, &rect);
}

// The demo rain gauge: one intensity in mm/hr per 2 minutes from its first tip.
TEST(VornDuv, DemoRainReadsBack) {
  const std::string rain = VORN_SOURCE_DATA_DIR "/demo/RAIN.ADS";
  const auto r = Vorn({"duv", rain});
  ASSERT_EQ(r.Status, 0) << r.Err;
  ReadBack(r.Out, rain, 0, 99999);
}

TEST(VornDuv, FailuresAndUsage) {
  TTempDir dir;
  const auto log = FlowLog(dir, {100}, {40});
  auto r = Vorn({"duv", (dir / "MISSING.LOG").string()});
  EXPECT_EQ(r.Status, 1);
  EXPECT_FALSE(r.Err.empty());

  r = Vorn({"duv", log, "-o", (dir / "no/such/dir/x.duv").string()});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("Cannot write the file: " + (dir / "no/such/dir/x.duv").string()),
            std::string::npos)
      << r.Err;

  r = Vorn({"duv", log, "--from", "yesterday"});
  EXPECT_EQ(r.Status, 2);
  r = Vorn({"duv"});
  EXPECT_EQ(r.Status, 2);
}

} // namespace
} // namespace vorn::test
