// libFuzzer target for the formula compiler and evaluator. The input is a settings byte,
// a formula up to the first newline, and then bytes that choose the values of a few sheet
// rows (ordinary numbers, missing and unset values, infinities, NaN, huge and tiny
// numbers). Any crash, sanitizer report or non-finite row value is a fault.
//
// scripts/fuzz expression [SECONDS] builds and runs it; the test suite replays its seeds.
#include "core/platform/Locale.h"
#include "core/sheets/Expression.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace vorn;

namespace {

long double PickValue(std::uint8_t b) {
  switch (b % 16) {
  case 0:
    return TExpression::MissingValue;
  case 1:
    return TExpression::UnsetValue;
  case 2:
    return std::numeric_limits<long double>::infinity();
  case 3:
    return std::numeric_limits<long double>::quiet_NaN();
  case 4:
    return 1e4000L;
  case 5:
    return -1e-4000L;
  case 6:
    return 0;
  case 7:
    return 2147483647.5L;
  default:
    return (static_cast<int>(b) - 128) / 7.0L;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t settings = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  const std::size_t rest = size - 1;
  const void* nl = std::memchr(text, '\n', rest);
  const std::size_t formulaLength = nl ? static_cast<const char*>(nl) - text : rest;
  const std::string formula(text, formulaLength);
  const std::uint8_t* values = data + 1 + formulaLength + (nl ? 1 : 0);
  const std::size_t valueCount = size - 1 - formulaLength - (nl ? 1 : 0);

  TLocale locale;
  locale.DecimalSeparator = (settings & 0x80) ? ',' : '.';
  SetCurrentLocale(locale);

  TExpression e;
  e.SetSilentExceptions(true);
  int calculated = 0;
  e.OnCalculated = [&] { ++calculated; };
  e.SetPrecision(static_cast<std::uint16_t>(settings & 0x0F)); // out of range is ignored
  e.SetRoundingState(static_cast<TRoundingStates>((settings >> 4) & 0x03));
  e.SetRoundToNearest((settings & 0x40) ? 0.25L : 0);
  e.SetExpression(formula);

  std::vector<long double> row(12);
  for (std::size_t i = 0; i < valueCount; i += 12) {
    for (std::size_t c = 0; c < 12; ++c)
      row[c] = i + c < valueCount ? PickValue(values[i + c]) : static_cast<long double>(c);
    const long double v = e.EvaluateRow(row);
    if (!std::isfinite(v)) __builtin_trap();
  }
  e.SetVariable("X", 1.5L);
  if (!std::isfinite(e.Result())) __builtin_trap();
  SetCurrentLocale(TLocale{});
  return 0;
}
