// vorn scatter: the rows of the curves and diagnostics, the JSON document, the picture,
// and the refusals of bad options and unusable files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "core/files/AdsFile.h"
#include "core/files/ReadingFile.h"
#include "core/platform/Paths.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

TProcessResult Vorn(const std::vector<std::string>& args) {
  static TTempDir config;
  return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", config.Path().string()}});
}

// Two days of 2-minute readings in a 300 mm pipe running by Manning (n 0.013, slope
// 0.005) at whole-millimetre depths from 20 to 280 mm; mode is the logging mode saved.
std::string SurveyFile(const TTempDir& dir, const std::string& name, int mode = 3) {
  TFlowFile f;
  f.Mode = static_cast<std::uint8_t>(mode);
  f.SiteId = "S1";
  f.LoggerId = "L1";
  auto s = std::make_unique<TFlowSet>(&f);
  s->Mode = static_cast<std::uint8_t>(mode);
  s->StartTime = 45000;
  s->Interval = 2.0 / 1440;
  s->FCount = 1440;
  for (int i = 0; i < s->FCount; ++i) {
    const int d = 20 + (i * 37) % 261;
    const double theta = 2 * std::acos(1 - 2.0 * d / 300);
    const double r = 0.3 / 4 * (1 - std::sin(theta) / theta); // m
    s->Depths.push_back(static_cast<std::uint16_t>(d));
    s->Velocities.push_back(std::cbrt(r * r) * std::sqrt(0.005) / 0.013 * 100);
  }
  s->EndTime = s->StartTime + (s->FCount - 1) * s->Interval;
  f.AddSet(std::move(s));
  f.UpdateSummary();
  const std::string path = (dir / name).string();
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(BuildAdsBytes(f, path, bytes));
  EXPECT_TRUE(WriteFileAtomic(path, std::span<const std::uint8_t>(bytes)));
  return path;
}

std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i)
      if (i == line.size() || line[i] == '\t') {
        cells.push_back(line.substr(start, i - start));
        start = i + 1;
      }
    rows.push_back(cells);
  }
  return rows;
}

// The value of a "key<TAB>value" diagnostics line.
std::string Diagnostic(const std::string& text, const std::string& key) {
  for (const auto& row : Rows(text))
    if (row.size() == 2 && row[0] == key) return row[1];
  return "(none)";
}

TEST(VornScatter, RowsOfCurvesAndDiagnostics) {
  TTempDir dir;
  const std::string data = SurveyFile(dir, "S1.ads");
  const auto r = Vorn({"scatter", data, "--channel", "circ:300", "--slope", "1:200", "--n", "0.013",
                       "--froude", "1", "--exclude", "2023-03-16T00:00/2023-03-16T23:59"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto rows = Rows(r.Out);
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[0][0], "method");
  ASSERT_EQ(rows[0].size(), 13u);
  ASSERT_EQ(rows[1][0], "manning");
  EXPECT_EQ(rows[1][1], "n=0.013 S=1:200");
  EXPECT_NEAR(std::stod(rows[1][9]), 68.4, 0.05); // full-bore capacity, l/s
  EXPECT_LT(std::stod(rows[1][6]), 0.01);         // the readings lie on the curve
  ASSERT_EQ(rows[2][0], "lanfear-coll");
  EXPECT_NEAR(std::stod(rows[2][2]), std::sqrt(0.005) / 0.013, 0.001); // C
  EXPECT_NEAR(std::stod(rows[2][3]), 0.013, 0.00001);                  // implied n
  EXPECT_NEAR(std::stod(rows[2][4]), 0.005, 0.00001);                  // implied slope
  EXPECT_EQ(rows[2][10], "720");                                       // used
  EXPECT_EQ(rows[2][11], "720");                                       // excluded
  ASSERT_EQ(rows[3][0], "stevens-schutzbach");
  EXPECT_NEAR(std::stod(rows[3][5]), 0, 0.5); // offset depth
  EXPECT_EQ(rows[4][0], "iso-froude");
  EXPECT_EQ(rows[4][1], "Fr=1");
  EXPECT_EQ(rows[4][6], "");
  EXPECT_EQ(Diagnostic(r.Out, "reference"), "manning");
  EXPECT_EQ(Diagnostic(r.Out, "drift"), "no");
  EXPECT_EQ(Diagnostic(r.Out, "silt_suspected"), "no");
  EXPECT_EQ(Diagnostic(r.Out, "readings_used"), "720");
  EXPECT_EQ(Diagnostic(r.Out, "readings_excluded"), "720");
  EXPECT_NE(Diagnostic(r.Out, "stevens-schutzbach_section"), "(none)");
  EXPECT_EQ(Diagnostic(r.Out, "section"), "Circular, 300mm D");
}

TEST(VornScatter, JsonAndPicture) {
  TTempDir dir;
  const std::string data = SurveyFile(dir, "S1.ads");
  const auto png = (dir / "s.png").string();
  auto r = Vorn({"scatter", data, "--channel", "circ:300", "--fit", "lanfear-coll", "--json", "-o",
                 png, "--size", "640x480", "--colour", "time", "--view", "depth-flow"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.front(), '{');
  EXPECT_NE(r.Out.find("\"method\":\"lanfear-coll\""), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("\"implied_n\":null"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("\"readings\":{\"used\":1440,"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("stevens"), std::string::npos);
  const auto bytes = ReadWholeFile(png);
  ASSERT_TRUE(bytes);
  const std::string s(bytes->begin(), bytes->end());
  ASSERT_GT(s.size(), 24u);
  EXPECT_EQ(s.substr(1, 3), "PNG");
  EXPECT_EQ(static_cast<unsigned char>(s[18]) * 256 + static_cast<unsigned char>(s[19]), 640);
  EXPECT_EQ(static_cast<unsigned char>(s[22]) * 256 + static_cast<unsigned char>(s[23]), 480);

  r = Vorn({"scatter", data, "--channel", "circ:300", "-o", (dir / "s.svg").string()});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto svg = ReadWholeFile(dir / "s.svg");
  ASSERT_TRUE(svg);
  EXPECT_NE(std::string(svg->begin(), svg->end()).find("<svg"), std::string::npos);
}

TEST(VornScatter, RefusesBadOptionsAndUnusableFiles) {
  TTempDir dir;
  const std::string data = SurveyFile(dir, "S1.ads");
  const std::string depthOnly = SurveyFile(dir, "D.ads", 2);
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--fit", "design"}, 2, "needs --slope"},
      {{"--fit", "lanfear-coll,spline"}, 2, "--fit takes"},
      {{"--slope", "steep"}, 2, "--slope must be"},
      {{"--n", "0"}, 2, "--n must be"},
      {{"--colour", "rain"}, 2, "needs --rain"},
      {{"--colour", "pink"}, 2, "--colour takes"},
      {{"--exclude", "2023-03-16T00:00"}, 2, "--exclude takes"},
      {{"--exclude", "2023-03-16T12:00/2023-03-16T00:00"}, 2, "ends before"},
      {{"--froude", "1,x"}, 2, "--froude takes"},
      {{"--depth", "300:100"}, 2, "MAX is below MIN"},
      {{"--reference", "cw"}, 2, "--reference must"},
      {{"-o", "x.gif"}, 2, "the picture must"},
      {{"--size", "10x10", "-o", "x.png"}, 2, "--size must"},
      {{"--rain", "missing.ads", "--colour", "rain"}, 1, "missing.ads"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"scatter", data, "--channel", "circ:300"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = Vorn(args);
    EXPECT_EQ(r.Status, c.status) << c.args[0] << ": " << r.Err;
    EXPECT_NE(r.Err.find(c.message), std::string::npos) << c.args[0] << ": " << r.Err;
    EXPECT_EQ(r.Out, "") << c.args[0];
  }
  // No channel: nothing to compute with.
  auto r = Vorn({"scatter", data});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("The channel is not defined"), std::string::npos) << r.Err;
  // A file of depths alone.
  r = Vorn({"scatter", depthOnly, "--channel", "circ:300"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("no depth and velocity readings"), std::string::npos) << r.Err;
  // A rain file to colour by that is not a rain file.
  r = Vorn({"scatter", data, "--channel", "circ:300", "--colour", "rain", "--rain", data});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("not a rain file"), std::string::npos) << r.Err;
}

} // namespace
} // namespace vorn::test
