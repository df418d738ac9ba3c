// vorn duv over logger files made by the format builders.
#include <gtest/gtest.h>

#include "core/files/Builders.h"
#include "core/platform/Paths.h"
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

  const auto out = (dir / "site.duv").string();
  r = Vorn({"duv", log, "-o", out, "--from", "15/03/2024 10:15", "--to", "2024-03-15T10:30"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(r.Out.empty());
  l = Lines(*ReadTextFile(out));
  ASSERT_EQ(l.size(), 16u);
  EXPECT_EQ(l[12], "2403151015 2403151030 15");
  EXPECT_EQ(l[14], "  130 0.50  140 0.55");

  // A channel adds the flow field.
  r = Vorn({"duv", log, "--channel", "circ:450"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Lines(r.Out)[2], "**FIELD:                      3,FLOW,DEPTH,VELOCITY");
  EXPECT_EQ(Lines(r.Out)[11], "  450  0.45 UNKNOWN");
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
