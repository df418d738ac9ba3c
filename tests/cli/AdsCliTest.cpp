// vorn ls, csv, convert, filter and stats over files made by the format builders.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/files/Builders.h"
#include "core/platform/Paths.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

TProcessResult Vorn(const std::vector<std::string>& args) {
  static TTempDir config;
  return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", config.Path().string()}});
}

// A LOG file of one depth-only set from 10:00 on 15 March 2024, every 15 minutes.
std::string DepthLog(const TTempDir& dir, const std::string& name, std::uint8_t hour,
                     std::vector<std::uint16_t> depths, std::uint16_t site = 12) {
  TLogBuilder b;
  TFlowSetSpec s;
  s.Mode = 2;
  s.Hour = hour;
  s.Site = site;
  s.Depths = std::move(depths);
  b.Add(s);
  const std::string path = (dir / name).string();
  WriteBytes(path, b.Bytes());
  return path;
}

int CountLines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(VornConvert, ReplacesThenAppendsOnlyNewerReadings) {
  TTempDir dir;
  const auto early = DepthLog(dir, "A.LOG", 10, {100, 200, 300, 400});           // 10:00 to 10:45
  const auto later = DepthLog(dir, "B.LOG", 10, {100, 200, 300, 400, 500, 600}); // to 11:15
  const auto out = (dir / "OUT.ads").string();
  auto r = Vorn({"convert", early, "-o", out, "--units", "mm,m/s,ltr,sec,m3"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = Vorn({"convert", later, "-o", out, "--append"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = Vorn({"dump", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(CountLines(r.Out), 1 + 4 + 2);
  EXPECT_NE(r.Out.find("2\t2\t2024-03-15T11:15:00\t600"), std::string::npos) << r.Out;

  // Without --append the dataset is replaced.
  r = Vorn({"convert", early, "-o", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(CountLines(Vorn({"dump", out}).Out), 1 + 4);

  // Another site is refused and leaves the dataset alone; a missing file is reported and
  // the others are still converted.
  const auto before = ReadWholeFile(out);
  const auto other = DepthLog(dir, "C.LOG", 12, {1, 2}, 99);
  r = Vorn({"convert", other, "-o", out, "--append"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("This data cannot be appended to this file"), std::string::npos) << r.Err;
  EXPECT_EQ(ReadWholeFile(out), before);
  r = Vorn({"convert", (dir / "missing.log").string(), early, "-o", (dir / "two.ads").string()});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("File not found"), std::string::npos) << r.Err;
  EXPECT_TRUE(FileExists(dir / "two.ads"));

  EXPECT_EQ(Vorn({"convert", early, "-o", (dir / "x.csv").string()}).Status, 2);
}

TEST(VornFilterAndStats, ClampAndSummarise) {
  TTempDir dir;
  const auto log = DepthLog(dir, "A.LOG", 7, {100, 200, 300, 400, 450, 600, 700, 800, 300, 100});
  const auto out = (dir / "F.ADS").string();
  auto r = Vorn({"filter", log, "-o", out, "--start", "15/03/2024 08:00", "--stop",
                 "2024-03-15T09:00", "--depth", ":500", "--units", "mm,m/s,ltr,sec,m3"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = Vorn({"dump", out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(CountLines(r.Out), 1 + 5);
  EXPECT_NE(r.Out.find("1\t2\t2024-03-15T08:15:00\t500"), std::string::npos) << r.Out;

  r = Vorn({"stats", out, "--units", "mm,m/s,ltr,sec,m3"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "\tMin\tMax\tAv''ge\tUnits\t12\tLGA\nDepths\t300\t500\t469\tmm\n");
  EXPECT_EQ(Vorn({"filter", log, "-o", out, "--depth", "500"}).Status, 2);
  EXPECT_EQ(Vorn({"stats", out, "--from", "yesterday"}).Status, 2);
}

TEST(VornLsAndCsv, ListAndExport) {
  TTempDir dir;
  const auto log = DepthLog(dir, "b.log", 10, {120, 135});
  WriteBytes((dir / "notes.txt").string(), {1, 2, 3});
  WriteBytes((dir / "junk.log").string(), {0, 0, 0});
  ASSERT_EQ(Vorn({"convert", log, "-o", (dir / "A.ads").string()}).Status, 0);
  auto r = Vorn({"ls", dir.Path().string()});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "A\t.ads\t12\tLGA\tD\nb\t.log\t12\tLGA\tD\n");

  r = Vorn({"csv", log, "--units", "mm,m/s,ltr,sec,m3"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("Set,Rdg,Date+Time,Interval,Depth (mm)\r\n"
                       "1,1,\"15/03/2024 10:00:00\",\"00:15:00\",\"120\"\r\n"),
            std::string::npos)
      << r.Out;
  const auto csv = (dir / "b.csv").string();
  ASSERT_EQ(Vorn({"csv", log, "-o", csv, "--units", "mm,m/s,ltr,sec,m3"}).Status, 0);
  EXPECT_EQ(*ReadTextFile(csv), r.Out);
  EXPECT_EQ(Vorn({"csv", log, "-o", (dir / "no/dir/x.csv").string()}).Status, 1);
}

} // namespace
} // namespace vorn::test
