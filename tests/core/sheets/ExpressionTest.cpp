// Formulas of formula columns: compiling, evaluating, rounding, errors and sheet rows.
#include "core/sheets/Expression.h"

#include "core/app/StringTable.h"
#include "core/platform/Locale.h"
#include "core/platform/Prompts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr long double Missing = TExpression::MissingValue;

class ExpressionTest : public ::testing::Test {
protected:
  void SetUp() override {
    PreviousTables = SetStringTables(&Tables);
    SetLanguage("English");
    InitStringTables(std::filesystem::path(VORN_SOURCE_DATA_DIR) / "vorn.lan");
  }
  void TearDown() override { SetStringTables(PreviousTables); }

  // A silent expression that records its errors by key.
  struct TProbe {
    TExpression E;
    std::vector<std::string> Errors;
    std::vector<std::string> Messages;
    int Calculated = 0;
    TProbe() {
      E.SetSilentExceptions(true);
      E.OnException = [this](const std::exception& e) {
        const auto* x = dynamic_cast<const EExpressionError*>(&e);
        Errors.push_back(x ? x->Key() : "?");
        Messages.push_back(e.what());
      };
      E.OnCalculated = [this] { ++Calculated; };
    }
  };

  TStringTables Tables;
  TStringTables* PreviousTables = nullptr;
  TScriptedPrompts Script; // an unexpected box fails the test
  TPromptsGuard Guard{Script};
};

using TVars = std::map<std::string, long double>;

TEST_F(ExpressionTest, EvaluatesFormulas) {
  struct Case {
    const char* formula;
    TVars vars;
    long double expected;
  };
  const long double sin1 = std::sin(1.0L);
  const Case cases[] = {
      {"2+3*4", {}, 14},
      {"2^3^2", {}, 64}, // operators of one rank apply left to right, "^" too
      {"-2^2", {}, 4},   // a unary sign binds tighter than "^"
      {"2*-3", {}, -6},
      {"10 MOD 4", {}, 0.5L}, // the fractional part of 2.5
      {"10 DIV 4", {}, 2.5L},
      {"2**3", {}, 8},
      {"SQRT(16)", {}, 4},
      {"sqr(3)", {}, 9},
      {"SIN(COS(0))", {}, sin1},
      {"TAN(-1)", {}, -1}, // not computed for x <= 0
      {"TAN(1)", {}, std::sin(1.0L) / std::cos(1.0L)},
      {"(-2)^3", {}, -8},
      {"(-2)^2", {}, 4},
      {"2^-1", {}, 0.5L},
      {"INT(10^2)+INT(5^3)+INT((-5)^3)", {}, 100 + 125 - 125}, // whole powers stay whole
      {"1E-5", {}, 0.00001L},
      {"A*1E5", {{"A", 2}}, 200000},
      {"1.5E+2", {}, 150},
      {"(A+B)/2", {{"A", 1}, {"B", 2}}, 1.5L},
      {"(A+B)", {{"A", 1}, {"B", 2}}, 3},
      {"a + b * c", {{"A", 1}, {"B", 2}, {"C", 3}}, 7},
      {"A*()", {{"A", 5}}, 0}, // an empty group is 0
      {"ABS(-3)+INT(-2.5)+FRAC(-2.5)", {}, 0.5L},
      {"ARCTAN(1)*4", {}, std::atan(1.0L) * 4},
      {"LN(EXP(2))", {}, 2},
      {"SQRT(SQRT(256))", {}, 4},
      {"SIN(1E20)+COS(-1E19)", {}, 0}, // beyond 2^63 both give 0
      {"7 MOD 7", {}, 0},
      {"Level_2*2", {{"LEVEL_2", 4}}, 8},
      // Signs and groups.
      {"-(A+B)", {{"A", 1}, {"B", 2}}, -3},
      {"2*(3*-A)", {{"A", 1}}, -6},
      {"--A", {{"A", 2}}, 2},
      {"-+A", {{"A", 2}}, -2},
      {"(-A)", {{"A", 2}}, -2},
      {"-SQRT(4)^2", {}, 4},
      {"((((1))))+(2)", {}, 3},
      {"1E200*1E200/1E400", {}, 1}, // steps beyond a double's range, a result within it
  };
  for (const Case& c : cases) {
    TProbe p;
    p.E.SetExpression(c.formula);
    for (const auto& [name, value] : c.vars)
      p.E.SetVariable(name, value);
    EXPECT_TRUE(p.E.ValidExpression()) << c.formula;
    EXPECT_TRUE(p.Errors.empty()) << c.formula << ": " << (p.Errors.empty() ? "" : p.Errors[0]);
    const long double tolerance = 1e-17L * std::max(1.0L, std::fabs(c.expected));
    EXPECT_NEAR(static_cast<double>(p.E.Result()), static_cast<double>(c.expected), 1e-15)
        << c.formula;
    EXPECT_LE(std::fabs(p.E.Result() - c.expected), tolerance) << c.formula;
  }
}

TEST_F(ExpressionTest, ReportsErrorsByKey) {
  struct Case {
    const char* formula;
    const char* key;
    bool compiles; // an evaluation error leaves the expression valid
  };
  const std::string deep = std::string(65, '(') + "1" + std::string(65, ')');
  const std::string deepCalls = [] {
    std::string s;
    for (int i = 0; i < 65; ++i)
      s += "ABS(";
    return s + "1" + std::string(65, ')');
  }();
  const std::string longFormula = "1" + std::string(TExpression::MaxLength, '+') + "1";
  const Case cases[] = {
      {"0^0", "EC_ZERO_POWER", true},
      {"0^-1", "EC_NEG_POWER", true},
      {"(-8)^(1/3)", "EC_NON_INTEGRAL_POWER", true},
      {"(A+B", "EC_PARENTHESES", false},
      {"A)+(B", "EC_PARENTHESES", false},
      {"A#B", "EC_HASH_SYS_RESERVED", false},
      {"sys_gen_sym_1+1", "EC_SYS_GEM_SYM", false},
      {"2*1E-5", "EC_INVALIDNAME", false}, // splits at the sign: "1E" is no name
      {"A.B+1", "EC_INVALIDNAME", false},
      {"COSA+1", "EC_NOARGUMENT", false},
      {"POINT+1", "EC_NOARGUMENT", false}, // a name holding a function name
      {"POINT(2)", "EC_SYNTAX", false},    // PO beside INT(2)
      {"SIN", "EC_NOARGUMENT", false},
      {"SIN()", "EC_EMPTY", false},
      {"   ", "EC_EMPTY", false},
      {"2(3)", "EC_SYNTAX", false},
      {"(2)(3)", "EC_SYNTAX", false},
      {"2(3)+1", "EC_SYNTAX", false},
      {deep.c_str(), "EC_TOODEEP", false},
      {deepCalls.c_str(), "EC_TOODEEP", false},
      {longFormula.c_str(), "EC_TOOLONG", false},
      {"1/0", "EC_ZERODIVIDE", true},
      {"0/0", "EC_INVALIDOP", true},
      {"1 MOD 0", "EC_ZERODIVIDE", true},
      {"SQRT(-1)", "EC_NEGSQRT", true},
      {"LN(-1)", "EC_BADLOG", true},
      {"LN(0)", "EC_BADLOG", true},
      {"EXP(100000)", "EC_OVERFLOW", true},
      {"10^5000", "EC_OVERFLOW", true},
      {"1E4000*1E4000", "EC_OVERFLOW", true},
      // Held in 80 bits but beyond a double, in which results are kept and shown.
      {"EXP(1000)", "EC_OVERFLOW", true},
      {"0-EXP(1000)", "EC_OVERFLOW", true},
      {"10^400", "EC_OVERFLOW", true},
      {"1E200*1E200", "EC_OVERFLOW", true},
      {"1E400", "EC_OVERFLOW", true},
      {"TAN(1E20)", "EC_INVALIDOP", true}, // sine and cosine both 0 there
  };
  for (const Case& c : cases) {
    TProbe p;
    p.E.SetExpression(c.formula);
    ASSERT_EQ(p.Errors.size(), 1u) << c.formula;
    EXPECT_EQ(p.Errors[0], c.key) << c.formula;
    EXPECT_EQ(p.E.ValidExpression(), c.compiles) << c.formula;
    EXPECT_EQ(p.E.Result(), 0) << c.formula;
    EXPECT_NE(p.Messages[0], c.key) << "no text for " << c.key;
  }
}

TEST_F(ExpressionTest, LimitsAreInclusive) {
  TProbe p;
  p.E.SetExpression(std::string(64, '(') + "2" + std::string(64, ')'));
  std::string calls;
  for (int i = 0; i < 64; ++i)
    calls += "ABS(";
  TProbe q;
  q.E.SetExpression(calls + "-2" + std::string(64, ')'));
  TProbe r;
  r.E.SetExpression(std::string(TExpression::MaxLength - 1, ' ') + "2");
  for (TProbe* x : {&p, &q, &r}) {
    EXPECT_TRUE(x->Errors.empty());
    EXPECT_EQ(x->E.Result(), 2);
  }
}

TEST_F(ExpressionTest, CompilesToSteps) {
  TProbe p;
  p.E.SetExpression("(A+B)/2");
  const auto& steps = p.E.Steps();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].Symbol, "SYS_GEN_SYM_1");
  EXPECT_EQ(steps[0].Op, '+');
  EXPECT_EQ(steps[0].Left.Name, "A");
  EXPECT_EQ(steps[0].Right.Name, "B");
  EXPECT_EQ(steps[1].Symbol, "SYS_GEN_SYM_2");
  EXPECT_EQ(steps[1].Op, '/');
  EXPECT_EQ(steps[1].Left.Kind, 1);
  EXPECT_EQ(steps[1].Left.Name, "SYS_GEN_SYM_1");
  EXPECT_EQ(steps[1].Right.Kind, 0);
  EXPECT_EQ(steps[1].Right.Number, 2);
  EXPECT_EQ(p.E.VariableNames(), (std::vector<std::string>{"A", "B"}));

  // Nothing is computed until both variables have values.
  p.E.SetVariable("a", 4);
  EXPECT_EQ(p.E.Result(), 0);
  EXPECT_EQ(p.Calculated, 1); // evaluated, stopped at B
  p.E.SetVariable("B", 2);
  EXPECT_EQ(p.E.Result(), 3);
  p.E.SetVariable("B", 2); // the same value does not evaluate again
  EXPECT_EQ(p.Calculated, 2);
  p.E.SetVariable("B", TExpression::UnsetValue); // counts as not given
  p.E.SetVariable("A", 10);
  EXPECT_EQ(p.E.Result(), 3);

  // A step whose value happens to be -999999999 does not stop later evaluations.
  TProbe u;
  u.E.SetExpression("A-999999999");
  u.E.SetVariable("A", 0);
  EXPECT_EQ(u.E.Result(), TExpression::UnsetValue);
  u.E.SetVariable("A", 1);
  EXPECT_EQ(u.E.Result(), -999999998);

  // Functions take the argument's last step; an inner call keeps its own.
  TProbe f;
  f.E.SetExpression("SIN(COS(A))");
  ASSERT_EQ(f.E.Steps().size(), 3u); // 0+A, 0+SYM_1, 0+SYM_2
  EXPECT_EQ(f.E.Steps()[0].FunctionName, "COS");
  EXPECT_EQ(f.E.Steps()[1].FunctionName, "SIN");
  EXPECT_EQ(f.E.Steps()[1].Right.Name, "SYS_GEN_SYM_1");
  EXPECT_EQ(f.E.Steps()[2].FunctionName, "");
  f.E.SetVariable("A", 0);
  EXPECT_EQ(f.E.Result(), std::sin(1.0L));
  TProbe s;
  s.E.SetExpression("SQRT(A)"); // SQRT, not SQR followed by T
  ASSERT_EQ(s.E.Steps().size(), 2u);
  EXPECT_EQ(s.E.Steps()[0].FunctionName, "SQRT");
}

TEST_F(ExpressionTest, ChangingTheFormulaStartsAfresh) {
  TProbe p;
  p.E.SetExpression("A*2");
  p.E.SetVariable("A", 3);
  EXPECT_EQ(p.E.Result(), 6);
  p.E.SetExpression("A+");
  EXPECT_EQ(p.E.Result(), 0); // A is unset again
  p.E.SetExpression("(");
  EXPECT_FALSE(p.E.ValidExpression());
  p.E.SetVariable("A", 1); // a failed compilation never evaluates
  EXPECT_EQ(p.E.Result(), 0);
  p.E.SetExpression("");
  EXPECT_TRUE(p.E.ValidExpression());
  EXPECT_TRUE(p.E.Steps().empty());
  EXPECT_EQ(p.E.Result(), 0);
  EXPECT_EQ(p.Errors, (std::vector<std::string>{"EC_PARENTHESES"}));
}

TEST_F(ExpressionTest, RoundsToPrecisionAndSteps) {
  struct Case {
    const char* value;
    std::uint16_t precision;
    TRoundingStates state;
    long double nearest;
    long double expected;
  };
  const Case cases[] = {
      {"2.345678", 2, rsNoRounding, 0, 2.35L},
      {"2.125", 2, rsNoRounding, 0, 2.12L}, // halves to the even neighbour
      {"2.375", 2, rsNoRounding, 0, 2.38L},
      {"-2.345678", 3, rsNoRounding, 0, -2.346L},
      {"1.23456789", 8, rsNoRounding, 0, 1.23456789L},
      {"1.3", 0, rsAlwaysRoundUp, 0.25L, 1.5L},
      {"1.5", 0, rsAlwaysRoundUp, 0.25L, 1.75L},
      {"1.3", 0, rsStandardRounding, 0.25L, 1.25L},
      {"1.3", 0, rsAlwaysRoundDown, 0.25L, 1.25L},
      {"2.5", 0, rsStandardRounding, 0, 2},
      {"3.5", 0, rsStandardRounding, 0, 4},
      {"1.2", 0, rsAlwaysRoundUp, 0, 2},
      {"2", 0, rsAlwaysRoundUp, 0, 2},
      {"1.7", 0, rsAlwaysRoundDown, 0, 1},
      {"-1.7", 0, rsAlwaysRoundDown, 0, -1}, // toward zero
      {"-1.7", 0, rsAlwaysRoundUp, 0, -1},
      {"2147483647.5", 0, rsAlwaysRoundDown, 0, 2147483647},
  };
  for (const Case& c : cases) {
    TProbe p;
    p.E.SetExpression(c.value);
    p.E.SetPrecision(c.precision);
    p.E.SetRoundToNearest(c.nearest);
    p.E.SetRoundingState(c.state);
    EXPECT_TRUE(p.Errors.empty()) << c.value;
    EXPECT_EQ(p.E.Result(), c.expected) << c.value << " p" << c.precision << " s" << c.state;
  }
}

TEST_F(ExpressionTest, RoundingOutsideThe32BitRangeFails) {
  for (const char* formula : {"3E9", "-2147483649", "1E30"}) {
    TProbe p;
    p.E.SetExpression("7.25");
    p.E.SetPrecision(2);
    p.E.SetExpression(formula);
    EXPECT_EQ(p.Errors, (std::vector<std::string>{"EC_ROUNDRANGE"})) << formula;
    EXPECT_TRUE(p.E.ValidExpression());
    EXPECT_EQ(p.E.Result(), 0) << formula; // the value from before the failure
  }
  TProbe p;
  p.E.SetExpression("A");
  p.E.SetVariable("A", 1.5);
  p.E.SetRoundingState(rsStandardRounding);
  EXPECT_EQ(p.E.Result(), 2);
  p.E.SetVariable("A", 1e12);
  EXPECT_EQ(p.Errors, (std::vector<std::string>{"EC_ROUNDRANGE"}));
  EXPECT_EQ(p.E.Result(), 2);
  EXPECT_EQ(p.E.EvaluateRow(std::vector<long double>{1e12}), Missing);
}

TEST_F(ExpressionTest, RefusesPropertiesOutOfRange) {
  TExpression e;
  e.SetPrecision(2);
  for (std::uint16_t p : {1, 9, 100}) {
    try {
      e.SetPrecision(p);
      ADD_FAILURE() << "precision " << p << " accepted";
    } catch (const TExpressionException& x) {
      EXPECT_EQ(x.Key(), "EC_PRECISION");
      EXPECT_STREQ(x.what(), "Precision must be 0 or from 2 to 8.");
    }
  }
  EXPECT_EQ(e.Precision(), 2);
  for (long double r : {-0.01L, 0.995L, 1.0L, std::numeric_limits<long double>::quiet_NaN()})
    EXPECT_THROW(e.SetRoundToNearest(r), TExpressionException);
  EXPECT_EQ(e.RoundToNearest(), 0);
  e.SetSilentExceptions(true);
  e.SetPrecision(1);
  e.SetRoundToNearest(2);
  EXPECT_EQ(e.Precision(), 2);
  EXPECT_EQ(e.RoundToNearest(), 0);
  e.SetRoundToNearest(0.99L);
  EXPECT_EQ(e.RoundToNearest(), 0.99L);

  EXPECT_THROW(e.SetVariable("1X", 1), EInvalidName);
  EXPECT_THROW(e.SetVariable("", 1), EInvalidName);
}

TEST_F(ExpressionTest, EvaluatesSheetRows) {
  TProbe p;
  p.E.SetExpression("(A+C)/2");
  using Row = std::vector<long double>;
  EXPECT_EQ(p.E.EvaluateRow(Row{1, 99, 3}), 2);
  EXPECT_EQ(p.Calculated, 1); // both letters given, one evaluation
  EXPECT_EQ(p.E.EvaluateRow(Row{5, 99, Missing}), Missing);
  EXPECT_EQ(p.E.Result(), 2);                        // unchanged by the missing row
  EXPECT_EQ(p.E.EvaluateRow(Row{5, 99}), Missing);   // C beyond the row
  EXPECT_EQ(p.E.EvaluateRow(Row{5, Missing, 7}), 6); // B is not used
  EXPECT_EQ(p.E.EvaluateRow(Row{5, 0, 7}), 6);
  EXPECT_EQ(p.E.EvaluateRow(Row{TExpression::UnsetValue, 0, 7}), Missing);
  EXPECT_EQ(p.E.EvaluateRow(Row{5, 0, 7}), 6);

  // A failing row gives a missing value, also when the next row repeats it, and the
  // following good row uses only its own values.
  TProbe d;
  d.E.SetExpression("A/B");
  EXPECT_EQ(d.E.EvaluateRow(Row{6, 3}), 2);
  EXPECT_EQ(d.E.EvaluateRow(Row{1, 0}), Missing);
  EXPECT_EQ(d.E.EvaluateRow(Row{1, 0}), Missing);
  EXPECT_EQ(d.E.EvaluateRow(Row{8, Missing}), Missing);
  EXPECT_EQ(d.E.EvaluateRow(Row{1, 0}), Missing);
  EXPECT_EQ(d.E.EvaluateRow(Row{8, 4}), 2);
  EXPECT_EQ(d.Errors,
            (std::vector<std::string>{"EC_ZERODIVIDE", "EC_ZERODIVIDE", "EC_ZERODIVIDE"}));

  // A variable that no column gives (a misspelt name) never fills a column with zeros.
  TProbe m;
  m.E.SetExpression("AB+1");
  EXPECT_EQ(m.E.EvaluateRow(Row{1, 2}), Missing);
  m.E.SetVariable("AB", 4);
  EXPECT_EQ(m.E.EvaluateRow(Row{1, 2}), 5);

  TProbe bad;
  bad.E.SetExpression("A+(");
  EXPECT_EQ(bad.E.EvaluateRow(Row{1}), Missing);

  TProbe constant;
  constant.E.SetExpression("6*7");
  EXPECT_EQ(constant.E.EvaluateRow(Row{}), 42);

  TProbe empty;
  EXPECT_EQ(empty.E.EvaluateRow(Row{1}), 0);
}

TEST_F(ExpressionTest, ReadsNumbersWithEitherSeparator) {
  {
    TLocale comma;
    comma.DecimalSeparator = ',';
    TLocaleGuard guard(comma);
    for (const char* formula : {"1,5+A", "1.5+A"}) {
      TProbe p;
      p.E.SetExpression(formula);
      p.E.SetVariable("A", 1);
      EXPECT_EQ(p.E.Result(), 2.5L) << formula;
    }
  }
  TProbe p;
  p.E.SetExpression("1,5");
  EXPECT_EQ(p.Errors, (std::vector<std::string>{"EC_INVALIDNAME"}));
}

TEST_F(ExpressionTest, ShowsErrorsUnlessSilent) {
  Script.Box(0).Box(0);
  TExpression e;
  std::vector<std::string> order;
  e.OnException = [&](const std::exception&) {
    order.push_back("exception " + std::to_string(Script.Log.size()));
  };
  e.OnCalculated = [&] { order.push_back("calculated"); };
  e.SetExpression("SIN( )");
  e.SetExpression("A/B");
  e.SetVariable("B", 0);
  e.SetVariable("A", 1);
  ASSERT_EQ(Script.Log.size(), 2u);
  EXPECT_EQ(Script.Log[0], "box Error: The formula \"SIN( )\" has nothing to compute: it is "
                           "blank, or a function has nothing between its parentheses.");
  EXPECT_EQ(Script.Log[1], "box Error: Division by zero.");
  // The box comes first, then OnException; an evaluation raises OnCalculated before.
  EXPECT_EQ(order,
            (std::vector<std::string>{"exception 1", "calculated", "calculated", "exception 2"}));
}

TEST_F(ExpressionTest, NamesTheFormulaInEveryLanguage) {
  struct Case {
    const char* language;
    const char* formula;
    const char* message;
  };
  const Case cases[] = {
      {"English", "COSA",
       "In the formula \"COSA\", the function COS must be followed by its "
       "argument in parentheses."},
      {"French", "  ",
       "La formule «    » n'a rien à calculer : elle est vide, ou une fonction "
       "n'a rien entre ses parenthèses."},
      {"German", "SIN()",
       "Die Formel „SIN()“ enthält nichts zu berechnen: Sie ist leer, oder "
       "eine Funktion hat nichts zwischen ihren Klammern."},
  };
  for (const Case& c : cases) {
    SetLanguage(c.language);
    TProbe p;
    p.E.SetExpression(c.formula);
    ASSERT_EQ(p.Messages.size(), 1u) << c.language;
    EXPECT_EQ(p.Messages[0], c.message);
  }
}

} // namespace
} // namespace vorn
