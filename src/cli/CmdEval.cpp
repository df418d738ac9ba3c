// vorn eval FORMULA [X=VALUE ...]: compiles a formula as a formula column does, gives the
// named variables their values and prints the result; a formula that cannot be compiled
// or evaluated prints its error text and exits 1.
#include <cctype>
#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/Command.h"
#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/Locale.h"
#include "core/platform/Paths.h"
#include "core/sheets/Column.h"
#include "core/sheets/Expression.h"

namespace vorn::cli {
namespace {

int RunEval(TCommandContext& ctx) {
  if (ctx.Args.empty()) throw EUsage("expected a formula");
  // The formula may begin with a sign ("-2^2"), so it is never taken for an option.
  const std::string formula = ctx.Args[0];
  std::vector<std::pair<std::string, long double>> values;
  for (std::size_t i = 1; i < ctx.Args.size(); ++i) {
    const std::string& arg = ctx.Args[i];
    const auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
      if (arg.starts_with("-")) throw EUsage("unknown option '" + arg + "'");
      throw EUsage("expected NAME=VALUE, not '" + arg + "'");
    }
    const std::string valueText = arg.substr(eq + 1);
    long double value = 0;
    const auto r = std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    if (valueText.empty() || r.ec != std::errc() || r.ptr != valueText.data() + valueText.size() ||
        !std::isfinite(value))
      throw EUsage("the value of " + arg.substr(0, eq) + " ('" + valueText + "') is not a number");
    values.emplace_back(arg.substr(0, eq), value);
  }

  TExpression expression;
  expression.SetSilentExceptions(true);
  std::string error;
  expression.OnException = [&](const std::exception& e) { error = e.what(); };
  expression.SetExpression(formula);
  if (!error.empty()) throw std::runtime_error(error);
  for (const auto& [name, value] : values) {
    try {
      expression.SetVariable(name, value);
    } catch (const EInvalidName& e) {
      throw EUsage(e.what());
    }
  }
  if (!error.empty()) throw std::runtime_error(error);

  std::string unset;
  for (const std::string& name : expression.VariableNames()) {
    bool given = false;
    for (const auto& v : values)
      if (EqualsNoCase(v.first, name) && v.second != TExpression::UnsetValue) given = true;
    if (!given) unset += (unset.empty() ? "" : ", ") + name;
  }
  if (!unset.empty()) {
    std::string text = LanguageFileText("EC_NOVALUE");
    if (text.empty()) text = "No value was given for %s.";
    throw std::runtime_error(Format(text, unset));
  }
  ctx.Out << GeneralText15(expression.Result()) << "\n";
  return 0;
}

const TCommandRegistrar Registrar({
    "eval",
    "compile a formula, give its variables values and print the result",
    "vorn eval FORMULA [X=VALUE ...]\n\n"
    "  FORMULA  a formula as a formula column takes it: numbers, names, + - * / ^ **,\n"
    "           DIV, MOD, parentheses and ABS ARCTAN COS EXP FRAC INT LN SIN SQR SQRT TAN\n"
    "  X=VALUE  the value of the variable X (a number with \".\")\n\n"
    "Prints the result on one line; an error prints its text and exits 1.",
    RunEval,
});

} // namespace
} // namespace vorn::cli
