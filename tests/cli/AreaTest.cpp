// vorn area: wetted area and flow of a channel from the command line.
#include <gtest/gtest.h>

#include "support/RunProcess.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

using vorn::test::RunProcess;

namespace {

vorn::test::TProcessResult Vorn(const std::vector<std::string>& args) {
  static vorn::test::TTempDir config;
  return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", config.Path().string()}});
}

std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i)
    s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

TEST(VornArea, PrintsAreaAndFlow) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  const Case cases[] = {
      {{"area", "circ:300", "150", "50"}, "35343\t17.6715\n"},
      {{"area", "circ:300", "150"}, "35343\n"},
      {{"area", "circ:300", "0", "50"}, "0\t0\n"},
      {{"area", "rect:1000x500", "800"}, "500000\n"},
      {{"area", "trap:400x1000x600", "300"}, "345000\n"},
      {{"area", "ushape:300x400", "400"}, "110343\n"},
      {{"area", "rect:65535x65535", "65535"}, "4294836225\n"},
      {{"area", "circ:300", "150", "-20"}, "35343\t-7.0686\n"},
      {{"area", "circ:300", "150", "50", "--units", "mm,cm/s,ltr,min,ltr"}, "35343\t17.6715\n"},
  };
  for (const auto& c : cases) {
    const auto r = Vorn(c.args);
    EXPECT_EQ(r.Status, 0) << c.args[1] << " " << r.Err;
    EXPECT_EQ(r.Out, c.out) << c.args[1];
    EXPECT_EQ(r.Err, "");
  }
}

TEST(VornArea, ReadsCustomSections) {
  vorn::test::TTempDir dir;
  std::string pip(32, '\0');
  pip += std::string(4, '\0');
  for (std::uint32_t v : {0u, 100u, 100u, 200u, 300u, 300u, 500u, 300u, 300u})
    pip += Le32(v);
  const auto path = dir.Write("section.pip", pip).string();
  const auto r = Vorn({"area", "custom:" + path, "200", "10"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "80000\t8\n"); // 0.08 m2 at 0.1 m/s

  const auto missing = Vorn({"area", "custom:" + (dir / "gone.pip").string(), "200"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Out, "");
  EXPECT_NE(missing.Err.find("gone.pip"), std::string::npos) << missing.Err;
}

TEST(VornArea, UsageErrorsExitTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"area"},
      {"area", "circ:300"},
      {"area", "oval:300", "10"},
      {"area", "circ:300x2", "10"},
      {"area", "circ:300", "-1"},
      {"area", "circ:300", "65536"},
      {"area", "circ:300", "1.5"},
      {"area", "circ:300", "10", "fast"},
      {"area", "circ:300", "10", "5", "6"},
      {"area", "circ:300", "10", "--frobnicate"},
      {"area", "circ:300", "10", "--units", "mm,m/s,ltr,sec"},
      {"area", "circ:300", "10", "--units", "MM,m/s,ltr,sec,m3"},
  };
  for (const auto& args : bad) {
    const auto r = Vorn(args);
    EXPECT_EQ(r.Status, 2) << args.size() << " " << args.back();
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find("Usage: vorn area"), std::string::npos) << args.back();
  }
}

} // namespace
