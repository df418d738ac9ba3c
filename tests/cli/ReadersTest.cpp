// vorn info and vorn dump over files made by the format builders.
#include <gtest/gtest.h>

#include <sstream>

#include "core/files/Builders.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

TProcessResult Vorn(const std::vector<std::string>& args) {
  static TTempDir config;
  return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", config.Path().string()}});
}

TEST(VornDump, PrintsExactlyTheReadingsPutIn) {
  TTempDir dir;
  TLogBuilder b;
  TFlowSetSpec s;
  s.Mode = 3;
  s.Hour = 23;
  s.Minute = 45;
  s.Depths = {0, 127, 128, 8191};
  s.Velocities = {8191, 1, 300, 0};
  TFlowSetSpec t;
  t.Mode = 2;
  t.IntervalCode = 0x85; // 5 seconds
  t.Depths = {42, 4000};
  b.Add(s).Add(t);
  const std::string path = (dir / "A.LOG").string();
  WriteBytes(path, b.Bytes());
  const auto r = Vorn({"dump", path});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "set\tindex\ttime\tdepth\tvelocity\tflow\tvolume\ttips\n"
                   "1\t1\t2024-03-15T23:45:00\t0\t8191\t\t\t\n"
                   "1\t2\t2024-03-16T00:00:00\t127\t1\t\t\t\n"
                   "1\t3\t2024-03-16T00:15:00\t128\t300\t\t\t\n"
                   "1\t4\t2024-03-16T00:30:00\t8191\t0\t\t\t\n"
                   "2\t1\t2024-03-15T10:00:00\t42\t\t\t\t\n"
                   "2\t2\t2024-03-15T10:00:05\t4000\t\t\t\t\n");
  // With a channel, flows and volumes: 1000 mm wide, 128 mm deep at 300 cm/s is
  // 0.128 m2 x 300 x 10 = 384 l/s.
  const auto c = Vorn({"dump", path, "--channel", "rect:1000x2000"});
  ASSERT_EQ(c.Status, 0) << c.Err;
  EXPECT_NE(c.Out.find("1\t3\t2024-03-16T00:15:00\t128\t300\t384\t"), std::string::npos) << c.Out;
  const auto j = Vorn({"dump", path, "--json"});
  ASSERT_EQ(j.Status, 0);
  EXPECT_NE(j.Out.find("{\"set\":2,\"index\":2,\"time\":\"2024-03-15T10:00:05\",\"depth\":4000,"
                       "\"velocity\":null,\"flow\":null,\"volume\":null,\"tips\":null}"),
            std::string::npos)
      << j.Out;
}

TEST(VornDump, RainTipsAndHedPairs) {
  TTempDir dir;
  THedRainBuilder rain;
  rain.Add(
      THedRainSetSpec{5, 8, 2, 1, {THedRainRecord::Tip(8, 10, 3), THedRainRecord::Tip(9, 0, 1)}});
  const std::string rainPath = rain.Write(dir.Path().string(), "RAIN.HED");
  const auto r = Vorn({"dump", rainPath});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "set\tindex\ttime\tdepth\tvelocity\tflow\tvolume\ttips\n"
                   "1\t1\t1984-01-02T08:10:00\t\t\t\t\t3\n"
                   "1\t2\t1984-01-02T09:00:00\t\t\t\t\t1\n");
  THedBuilder hed;
  hed.DataName = "FLOW.DAT";
  TFlowSetSpec s;
  s.Mode = 2;
  s.Depths = {8193, 8192};
  hed.Add(s);
  const std::string hedPath = hed.Write(dir.Path().string(), "FLOW.HED");
  const auto h = Vorn({"dump", hedPath});
  ASSERT_EQ(h.Status, 0) << h.Err;
  EXPECT_NE(h.Out.find("1\t1\t2024-03-15T10:00:00\t1\t"), std::string::npos);
  EXPECT_NE(h.Out.find("1\t2\t2024-03-15T10:15:00\t8192\t"), std::string::npos);
}

TEST(VornInfo, DescribesFilesAndSets) {
  TTempDir dir;
  TLogBuilder b;
  TFlowSetSpec s;
  s.Mode = 3;
  s.Site = 321;
  s.Depths = {1, 2, 3};
  s.Velocities = {4, 5, 6};
  b.Add(s);
  const std::string path = (dir / "S.LOG").string();
  WriteBytes(path, b.Bytes());
  const auto r = Vorn({"info", path, "--channel", "circ:600"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("Kind\tLOG flow\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Site\t321\n"), std::string::npos);
  EXPECT_NE(r.Out.find("Logger\tLGA\n"), std::string::npos);
  EXPECT_NE(r.Out.find("Start\t15/03/2024 10:00:00\n"), std::string::npos);
  EXPECT_NE(r.Out.find("End\t15/03/2024 10:30:00\n"), std::string::npos);
  EXPECT_NE(r.Out.find("Channel\tCircular"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("1\t15/03/2024 10:00:00\t15/03/2024 10:30:00\t3\t15m 0s\n"),
            std::string::npos)
      << r.Out;
}

TEST(VornInfo, BadFilesGiveTheirMessageAndExitOne) {
  TTempDir dir;
  TLogBuilder b;
  TFlowSetSpec s;
  s.Mode = 5; // no LOG mode
  s.RawData = TBytes{1, 2};
  b.Add(s);
  const std::string bad = (dir / "BAD.LOG").string();
  WriteBytes(bad, b.Bytes());
  TLogBuilder good;
  TFlowSetSpec g;
  g.Mode = 2;
  g.Depths = {1};
  good.Add(g);
  const std::string ok = (dir / "OK.LOG").string();
  WriteBytes(ok, good.Bytes());
  const std::string missing = (dir / "NONE.LOG").string();
  const std::string text = (dir / "A.txt").string();
  WriteBytes(text, {1, 2, 3});
  const auto r = Vorn({"info", bad, missing, text, ok});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("Stream error at: LM:5"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("File not found: " + missing), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("Invalid file format: " + text), std::string::npos) << r.Err;
  // The remaining files are still processed.
  EXPECT_NE(r.Out.find("File\t" + ok), std::string::npos);
  EXPECT_EQ(Vorn({"dump", ok, "--bucket", "x"}).Status, 2);
  EXPECT_EQ(Vorn({"dump"}).Status, 2);
}

TEST(VornInfo, RelativeNamesMeanTheCurrentDirectory) {
  TTempDir dir, config;
  TLogBuilder good;
  TFlowSetSpec g;
  g.Mode = 2;
  g.Depths = {1};
  good.Add(g);
  WriteBytes((dir / "OK.LOG").string(), good.Bytes());
  // The project directory (the settings say nothing) is not the current directory.
  for (const std::string command : {"info", "dump", "stats"}) {
    const auto r =
        RunProcess(VORN_EXE, {command, "OK.LOG"}, {{"XDG_CONFIG_HOME", config.Path().string()}},
                   120, "", dir.Path().string());
    EXPECT_EQ(r.Status, 0) << command << ": " << r.Err;
  }
}

} // namespace
} // namespace vorn::test
