// The vorn command frame: help, version, dispatch and exit statuses.
#include <gtest/gtest.h>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using vorn::test::RunProcess;

namespace {
vorn::test::TProcessResult Vorn(const std::vector<std::string>& args) {
  static vorn::test::TTempDir config;
  return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", config.Path().string()}});
}
} // namespace

TEST(VornFrame, HelpAndVersionGoToStandardOutput) {
  const auto help = Vorn({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: vorn COMMAND"), std::string::npos);
  EXPECT_TRUE(help.Err.empty());
  const auto version = Vorn({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "vorn v3.00\n");
}

TEST(VornFrame, UsageErrorsExitTwoWithAMessageOnStandardError) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"frobnicate"}, {}}) {
    const auto r = Vorn(args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_TRUE(r.Out.empty());
    EXPECT_NE(r.Err.find("Usage"), std::string::npos);
  }
  EXPECT_NE(Vorn({"frobnicate"}).Err.find("unknown command 'frobnicate'"), std::string::npos);
}
