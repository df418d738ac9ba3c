// vorn eval: formulas from the command line, with their results and error texts.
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

TEST(VornEval, PrintsResults) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  const Case cases[] = {
      {{"eval", "2+3*4"}, "14\n"},
      {{"eval", "-2^2"}, "4\n"},
      {{"eval", "(A+B)/2", "A=1", "b=4"}, "2.5\n"},
      {{"eval", "10 MOD 4"}, "0.5\n"},
      {{"eval", "SQRT(X)", "X=2"}, "1.4142135623731\n"},
      {{"eval", "1E-5"}, "1E-5\n"},
      {{"eval", "A*1E20", "A=1.5"}, "1.5E20\n"},
      {{"eval", "0-0"}, "0\n"},
      {{"eval", "A", "A=-3", "--lang", "German"}, "-3\n"},
  };
  for (const Case& c : cases) {
    const auto r = Vorn(c.args);
    EXPECT_EQ(r.Status, 0) << c.args[1] << " " << r.Err;
    EXPECT_EQ(r.Out, c.out) << c.args[1];
    EXPECT_EQ(r.Err, "") << c.args[1];
  }
}

TEST(VornEval, PrintsErrorTexts) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err; // the start of standard error
  };
  const Case cases[] = {
      {{"eval", "1/0"}, 1, "vorn eval: Division by zero.\n"},
      {{"eval", "1/0", "--lang", "German"}, 1, "vorn eval: Division durch null.\n"},
      {{"eval", "A/B", "A=1", "B=0"}, 1, "vorn eval: Division by zero.\n"},
      {{"eval", "0^0"}, 1, "vorn eval: Zero to the power zero is undefined.\n"},
      {{"eval", "EXP(1000)"}, 1, "vorn eval: Floating point overflow: the result is too large.\n"},
      {{"eval", "10^400"}, 1, "vorn eval: Floating point overflow: the result is too large.\n"},
      {{"eval", "(A+B"}, 1, "vorn eval: Unbalanced parentheses\n"},
      {{"eval", "COSA"}, 1, "vorn eval: In the formula \"COSA\", the function COS must"},
      {{"eval", "A+B+C", "B=1"}, 1, "vorn eval: No value was given for A, C.\n"},
      {{"eval", "A", "A=x"}, 2, "vorn eval: the value of A ('x') is not a number\n"},
      {{"eval", "A", "1A=2"}, 2, "vorn eval: \"1A\" is not a valid name in a formula.\n"},
      {{"eval", "A", "--frobnicate"}, 2, "vorn eval: unknown option '--frobnicate'\n"},
      {{"eval"}, 2, "vorn eval: expected a formula\n"},
  };
  for (const Case& c : cases) {
    const auto r = Vorn(c.args);
    const std::string what = c.args.size() > 1 ? c.args[1] : "(none)";
    EXPECT_EQ(r.Status, c.status) << what;
    EXPECT_EQ(r.Out, "") << what;
    EXPECT_EQ(r.Err.rfind(c.err, 0), 0u) << what << ": " << r.Err;
  }
}

} // namespace
