#include "core/sheets/Expression.h"

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/Locale.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace vorn {
namespace {

// Function names in table order; TCode::Fn is the index plus 1.
constexpr const char* FunctionNames[] = {"ABS", "ARCTAN", "COS", "EXP",  "FRAC", "INT",
                                         "LN",  "SIN",    "SQR", "SQRT", "TAN"};
constexpr int FunctionCount = sizeof FunctionNames / sizeof FunctionNames[0];
enum : std::uint8_t {
  fnNone,
  fnAbs,
  fnArcTan,
  fnCos,
  fnExp,
  fnFrac,
  fnInt,
  fnLn,
  fnSin,
  fnSqr,
  fnSqrt,
  fnTan
};

constexpr const char* SymbolPrefix = "SYS_GEN_SYM_";
// Characters that separate operands once the text is rewritten; "#" marks the ends.
constexpr const char* OperatorChars = "#%*+-/^";
constexpr const char* ArithmeticChars = "^*/%+-";

bool IsOperator(char c) { return c != '\0' && std::strchr(OperatorChars, c) != nullptr; }

// The text of a message key; the key itself when the language file lacks it, so that a
// message is never blank.
std::string KeyText(const char* key) {
  std::string text = LanguageFileText(key);
  return text.empty() ? std::string(key) : text;
}

[[noreturn]] void MathError(TMathErrorKind kind, const char* key) {
  throw EMathError(kind, key, KeyText(key));
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = s.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(s, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  out.append(s, pos, std::string::npos);
  s = std::move(out);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsIdentifier(std::string_view name) {
  if (name.empty() || !(IsLetter(name[0]) || name[0] == '_')) return false;
  for (char c : name)
    if (!(IsLetter(c) || IsDigit(c) || c == '_')) return false;
  return true;
}

// A number as the formula may write it: an optional sign, digits with one optional
// decimal separator (the locale's or "."), and an optional exponent "E" with an optional
// sign and digits. Values beyond the extended range are not numbers.
bool ParseNumber(std::string_view s, long double& out) {
  const char separator = CurrentLocale().DecimalSeparator;
  std::string buf;
  buf.reserve(s.size());
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') buf += '-';
    ++i;
  }
  std::size_t digits = 0;
  while (i < n && IsDigit(s[i]))
    buf += s[i++], ++digits;
  if (i < n && (s[i] == '.' || s[i] == separator)) {
    buf += '.';
    ++i;
    while (i < n && IsDigit(s[i]))
      buf += s[i++], ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    buf += 'e';
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) buf += s[i++];
    std::size_t expDigits = 0;
    while (i < n && IsDigit(s[i]))
      buf += s[i++], ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  long double value = 0;
  const auto r = std::from_chars(buf.data(), buf.data() + buf.size(), value);
  if (r.ec != std::errc() || r.ptr != buf.data() + buf.size() || !std::isfinite(value))
    return false;
  out = value;
  return true;
}

// Index of the ")" matching the "(" at open; npos when there is none.
std::size_t MatchingParen(const std::string& text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')') {
      if (--depth == 0) return i;
    }
  }
  return std::string::npos;
}

// End of the operand of a unary sign whose operand starts at j: further signs belong to
// it, a group runs to its closing parenthesis, and the operand stops at the next operator
// character or at a ")" that closes an enclosing group.
std::size_t UnaryOperandEnd(const std::string& t, std::size_t j) {
  while (j < t.size() && (t[j] == '+' || t[j] == '-'))
    ++j;
  int depth = 0;
  for (; j < t.size(); ++j) {
    const char c = t[j];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && IsOperator(c)) {
      break;
    }
  }
  return j;
}

long double Divide(long double l, long double r) {
  if (r == 0)
    MathError(l == 0 || std::isnan(l) ? TMathErrorKind::InvalidOp : TMathErrorKind::ZeroDivide,
              l == 0 || std::isnan(l) ? "EC_INVALIDOP" : "EC_ZERODIVIDE");
  return l / r;
}

long double Frac(long double x) { return x - std::trunc(x); }

// Sine and cosine give 0 beyond the range of the processor's instructions.
constexpr long double TrigLimit = 9223372036854775808.0L; // 2^63
long double Sin(long double x) { return std::fabs(x) >= TrigLimit ? 0 : std::sin(x); }
long double Cos(long double x) { return std::fabs(x) >= TrigLimit ? 0 : std::cos(x); }

long double Power(long double base, long double exponent) {
  if (base != 0) {
    if (base < 0 && exponent != std::trunc(exponent))
      MathError(TMathErrorKind::InvalidOp, "EC_NON_INTEGRAL_POWER");
    // |base| to the power exponent, 2^(exponent * log2 |base|) in exact arithmetic, but
    // computed by pow: the two-step form misses whole powers (10^2 came out just below
    // 100, so INT(10^2) gave 99) and costs twenty times as much.
    long double x = std::pow(std::fabs(base), exponent);
    if (base < 0 && Frac(exponent / 2) != 0) x = -x;
    return x;
  }
  if (exponent > 0) return 0;
  if (exponent == 0) MathError(TMathErrorKind::InvalidOp, "EC_ZERO_POWER");
  if (exponent < 0) MathError(TMathErrorKind::InvalidOp, "EC_NEG_POWER");
  MathError(TMathErrorKind::InvalidOp, "EC_INVALIDOP");
}

long double ApplyFunction(std::uint8_t fn, long double x) {
  switch (fn) {
  case fnAbs:
    return std::fabs(x);
  case fnArcTan:
    return std::atan(x);
  case fnCos:
    return Cos(x);
  case fnExp:
    return std::exp(x);
  case fnFrac:
    return Frac(x);
  case fnInt:
    return std::trunc(x);
  case fnLn:
    if (x < 0) MathError(TMathErrorKind::InvalidOp, "EC_BADLOG");
    if (x == 0) MathError(TMathErrorKind::ZeroDivide, "EC_BADLOG");
    return std::log(x);
  case fnSin:
    return Sin(x);
  case fnSqr:
    return x * x;
  case fnSqrt:
    if (x < 0) MathError(TMathErrorKind::InvalidOp, "EC_NEGSQRT");
    return std::sqrt(x);
  case fnTan:
    return x > 0 ? Divide(Sin(x), Cos(x)) : x;
  default:
    return x;
  }
}

// A value that is not finite has no meaning as a result: NaN comes from an operation
// without a value, infinity from an overflow.
inline void CheckFinite(long double x) {
  if (!std::isfinite(x)) [[unlikely]] {
    if (std::isnan(x)) MathError(TMathErrorKind::InvalidOp, "EC_INVALIDOP");
    MathError(TMathErrorKind::Overflow, "EC_OVERFLOW");
  }
}

// Trunc and Near go through 32-bit integers; a value outside their range cannot pass.
long double CheckInt32(long double t) {
  if (!(t >= -2147483648.0L && t <= 2147483647.0L))
    MathError(TMathErrorKind::InvalidOp, "EC_ROUNDRANGE");
  return t;
}
long double Trunc32(long double x) { return CheckInt32(std::trunc(x)); }
// Halves go to the even neighbour (the default rounding mode).
long double Near32(long double x) { return CheckInt32(std::nearbyint(x)); }

// A row value equal to MissingValue or UnsetValue. With the x87 80-bit format the
// comparison is made on the bits (the same test for every valid encoding), which keeps a
// row's values out of the floating-point unit until the steps need them.
struct TBits {
  std::uint64_t Mantissa;
  std::uint16_t Exponent;
};
TBits BitsOf(const long double& v) {
  TBits b{};
  std::memcpy(&b.Mantissa, &v, sizeof b.Mantissa);
  std::memcpy(&b.Exponent, reinterpret_cast<const char*>(&v) + sizeof b.Mantissa,
              sizeof b.Exponent);
  return b;
}
const TBits MissingBits = BitsOf(TExpression::MissingValue);
const TBits UnsetBits = BitsOf(TExpression::UnsetValue);

inline bool IsMissingOrUnset(const long double& v) {
  if constexpr (std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10) {
    const TBits b = BitsOf(v);
    return (b.Mantissa == MissingBits.Mantissa && b.Exponent == MissingBits.Exponent) ||
           (b.Mantissa == UnsetBits.Mantissa && b.Exponent == UnsetBits.Exponent);
  } else {
    return v == TExpression::MissingValue || v == TExpression::UnsetValue;
  }
}

constexpr long double PowersOfTen[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L};

} // namespace

// ---------------------------------------------------------------------------------------
// Errors.

template <typename F> bool TExpression::Guarded(F&& operation) {
  try {
    operation();
    return true;
  } catch (const EExpressionError& e) {
    Report(e);
  } catch (const std::exception& e) {
    Report(EExpressionError("EC_EXCEPTION", KeyText("EC_EXCEPTION") + e.what()));
  }
  return false;
}

void TExpression::Report(const std::exception& error) {
  if (!Silent) {
    std::string caption = vorn::Text("_2ERROR");
    if (caption.empty()) caption = std::string(BuiltInEnglishText("_2ERROR"));
    ShowMessageBox(caption, error.what(), {}, 0, 0, TBoxIcon::Error);
  }
  if (OnException) OnException(error);
}

// ---------------------------------------------------------------------------------------
// Properties.

void TExpression::SetExpression(const std::string& text) {
  if (text == FExpression) return;
  FExpression = text;
  FResult = 0;
  SymbolCounter = 0;
  Valid = true;
  Fresh = false;
  StepList.clear();
  Variables.clear();
  Code.clear();
  Values.clear();
  RowInputs.clear();
  OtherInputs.clear();
  SymbolSlots.clear();
  if (FExpression.empty()) return;
  try {
    Compile();
  } catch (const EExpressionError& e) {
    Valid = false;
    Report(e);
    return;
  } catch (const std::exception& e) {
    Valid = false;
    Report(TExpressionException("EC_EXCEPTION", KeyText("EC_EXCEPTION") + e.what()));
    return;
  }
  if (Variables.empty()) Guarded([this] { Recalculate(); });
}

void TExpression::SetPrecision(std::uint16_t p) {
  if (p != 0 && (p < 2 || p > 8)) {
    if (!Silent) throw TExpressionException("EC_PRECISION", KeyText("EC_PRECISION"));
    return;
  }
  FPrecision = p;
  Guarded([this] { Recalculate(); });
}

void TExpression::SetRoundingState(TRoundingStates s) {
  if (s == FRoundingState) return;
  FRoundingState = s;
  Guarded([this] { Recalculate(); });
}

void TExpression::SetRoundToNearest(long double r) {
  if (!(r >= 0 && r <= 0.99L)) {
    if (!Silent) throw TExpressionException("EC_ROUNDTONEAREST", KeyText("EC_ROUNDTONEAREST"));
    return;
  }
  if (r == FRoundToNearest) return;
  FRoundToNearest = r;
  Guarded([this] { Recalculate(); });
}

// ---------------------------------------------------------------------------------------
// Variables.

TExpression::TVariable* TExpression::FindVariable(std::string_view name) {
  for (TVariable& v : Variables)
    if (SameName(v.Name, name)) return &v;
  return nullptr;
}

TExpression::TVariable& TExpression::AddVariable(std::string_view name) {
  if (!IsIdentifier(name)) {
    const std::string n(name);
    throw EInvalidName("EC_INVALIDNAME", Format(KeyText("EC_INVALIDNAME"), n));
  }
  const auto slot = static_cast<std::uint32_t>(Values.size());
  Values.push_back(0);
  Variables.push_back({std::string(name), slot});
  if (name.size() == 1 && IsLetter(name[0])) {
    const char letter = name[0] >= 'a' ? static_cast<char>(name[0] - 32) : name[0];
    RowInputs.push_back({slot, static_cast<std::uint32_t>(letter - 'A')});
  } else {
    OtherInputs.push_back(slot);
  }
  return Variables.back();
}

void TExpression::AssignVariable(TVariable& v, long double value) {
  long double& slot = Values[v.Slot];
  if (slot == value) return;
  slot = value;
  Fresh = false;
  if (value != UnsetValue) Guarded([this] { Recalculate(); });
}

void TExpression::SetVariable(std::string_view name, long double value) {
  TVariable* v = FindVariable(name);
  if (v == nullptr) v = &AddVariable(name);
  AssignVariable(*v, value);
}

void TExpression::SetVariableIfExists(std::string_view name, long double value) {
  if (TVariable* v = FindVariable(name)) AssignVariable(*v, value);
}

std::vector<std::string> TExpression::VariableNames() const {
  std::vector<std::string> names;
  names.reserve(Variables.size());
  for (const TVariable& v : Variables)
    names.push_back(v.Name);
  return names;
}

// ---------------------------------------------------------------------------------------
// Compilation. The text is rewritten in place: each piece that has been compiled is
// replaced by the symbol of its step, until the whole text is one symbol.

void TExpression::CompileError(const char* key) const {
  throw TExpressionException(key, KeyText(key));
}

void TExpression::Compile() {
  if (FExpression.size() > MaxLength)
    throw TExpressionException("EC_TOOLONG",
                               Format(KeyText("EC_TOOLONG"), static_cast<int>(MaxLength)));
  CompileText(FExpression, 0);
}

void TExpression::CompileText(std::string text, int depth) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);

  if (text.find('#') != std::string::npos) CompileError("EC_HASH_SYS_RESERVED");
  if (text.find("SYS_GEN_SYM") != std::string::npos) CompileError("EC_SYS_GEM_SYM");

  if (text.find_first_of("()") != std::string::npos) {
    int count = 0, deepest = 0;
    for (char c : text) {
      if (c == '(') {
        deepest = std::max(deepest, ++count);
      } else if (c == ')' && --count < 0) {
        break;
      }
    }
    if (count != 0) CompileError("EC_PARENTHESES");
    if (depth + deepest > MaxNesting)
      throw TExpressionException("EC_TOODEEP",
                                 Format(KeyText("EC_TOODEEP"), FExpression, MaxNesting));
  }

  ReplaceAll(text, "**", "^");
  ReplaceAll(text, "DIV ", "/");
  ReplaceAll(text, "MOD ", "%");
  std::erase(text, ' ');
  // A formula of blanks, or a call such as SIN() with nothing to compute.
  if (text.empty())
    throw TExpressionException("EC_EMPTY", Format(KeyText("EC_EMPTY"), FExpression));

  // Functions, earliest first; at one position the longer name (SQRT before SQR).
  for (;;) {
    std::size_t best = std::string::npos;
    int fn = -1;
    for (int f = 0; f < FunctionCount; ++f) {
      const std::size_t pos = text.find(FunctionNames[f]);
      if (pos == std::string::npos) continue;
      if (pos < best ||
          (pos == best && std::strlen(FunctionNames[f]) > std::strlen(FunctionNames[fn]))) {
        best = pos;
        fn = f;
      }
    }
    if (fn < 0) break;
    const std::size_t open = best + std::strlen(FunctionNames[fn]);
    // A name that runs on (COSA) or stands alone is no call; refuse it rather than take an
    // argument from elsewhere in the text.
    if (open >= text.size() || text[open] != '(')
      throw TExpressionException("EC_NOARGUMENT",
                                 Format(KeyText("EC_NOARGUMENT"), FExpression, FunctionNames[fn]));
    const std::size_t close = MatchingParen(text, open);
    if (close == std::string::npos) CompileError("EC_PARENTHESES");
    CompileText(text.substr(open + 1, close - open - 1), depth + 1);
    StepList.back().FunctionName = FunctionNames[fn];
    Code.back().Fn = static_cast<std::uint8_t>(fn + 1);
    text.replace(best, close - best + 1, StepList.back().Symbol);
  }

  // Unary signs: a sign after another operator or at the start binds to the one operand
  // that follows it, tighter than any operator (-A^2 is (0-A)^2).
  {
    std::string t;
    t.reserve(text.size() + 16);
    t += '#';
    t += text;
    t += '#';
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
      if ((t[i] == '+' || t[i] == '-') && IsOperator(t[i - 1])) {
        const std::size_t end = UnaryOperandEnd(t, i + 1);
        t.insert(end, 1, ')');
        t.insert(i, 1, '(');
        ++i;
      }
    }
    text.assign(t, 1, t.size() - 2);
  }

  if (text.find_first_of("()") == std::string::npos) {
    Reduce(text);
    return;
  }
  // Groups, innermost first: the first ")" and the last "(" before it.
  while (text.find_first_of("()") != std::string::npos) {
    const std::size_t close = text.find(')');
    const std::size_t open = close == std::string::npos ? close : text.rfind('(', close);
    if (close == std::string::npos || open == std::string::npos) CompileError("EC_MISPL_PARENTH");
    const std::string symbol = Reduce(text.substr(open + 1, close - open - 1));
    text.replace(open, close - open + 1, symbol);
  }
  if (text.find_first_of(OperatorChars) != std::string::npos) {
    Reduce(text);
  } else if (text != StepList.back().Symbol) {
    // Something stands beside a group without an operator, as in 2(A) or (A)(B).
    throw TExpressionException("EC_SYNTAX", Format(KeyText("EC_SYNTAX"), FExpression));
  }
}

std::string TExpression::Reduce(const std::string& text) {
  long double number = 0;
  if (ParseNumber(text, number) || text.find_first_of(ArithmeticChars) == std::string::npos)
    return Emit("0", '+', text);

  std::string t;
  t.reserve(text.size() + 2);
  t += '#';
  t += text;
  t += '#';
  // Three passes, each left to right: "^", then "*", "/", "%", then "+", "-".
  for (const char* set : {"^", "*/%", "+-"}) {
    for (;;) {
      const std::size_t i = t.find_first_of(set);
      if (i == std::string::npos) break;
      std::size_t left = i;
      while (left > 0 && !IsOperator(t[left - 1]))
        --left;
      std::size_t right = i + 1;
      while (right < t.size() && !IsOperator(t[right]))
        ++right;
      const std::string symbol =
          Emit(t.substr(left, i - left), t[i], t.substr(i + 1, right - i - 1));
      t.replace(left, right - left, symbol);
    }
  }
  std::erase(t, '#');
  return t;
}

std::uint32_t TExpression::OperandSlot(const std::string& text, TExpressionOperand& operand) {
  long double number = 0;
  if (text.empty() || ParseNumber(text, number)) {
    operand.Kind = 0;
    operand.Number = number;
    const auto slot = static_cast<std::uint32_t>(Values.size());
    Values.push_back(number);
    return slot;
  }
  operand.Kind = 1;
  operand.Name = text;
  if (text.find(SymbolPrefix) != std::string::npos) {
    // Only a symbol made by this compilation; a symbol run together with other characters
    // means that an operator was missing.
    const auto it = SymbolSlots.find(text);
    if (it == SymbolSlots.end())
      throw TExpressionException("EC_SYNTAX", Format(KeyText("EC_SYNTAX"), FExpression));
    return it->second;
  }
  SetVariable(text, UnsetValue);
  return FindVariable(text)->Slot;
}

std::string TExpression::Emit(const std::string& left, char op, const std::string& right) {
  if (SymbolCounter == UINT16_MAX)
    throw TExpressionException("EC_TOOLONG",
                               Format(KeyText("EC_TOOLONG"), static_cast<int>(MaxLength)));
  TExpressionStep step;
  step.Op = op;
  TCode code{op, fnNone, 0, 0, 0};
  code.Left = OperandSlot(left.empty() ? std::string("0") : left, step.Left);
  code.Right = OperandSlot(right.empty() ? std::string("0") : right, step.Right);
  ++SymbolCounter;
  step.Symbol = SymbolPrefix + std::to_string(SymbolCounter);
  code.Dest = static_cast<std::uint32_t>(Values.size());
  Values.push_back(0);
  SymbolSlots.emplace(step.Symbol, code.Dest);
  StepList.push_back(std::move(step));
  Code.push_back(code);
  return StepList.back().Symbol;
}

// ---------------------------------------------------------------------------------------
// Evaluation.

void TExpression::Recalculate(bool lettersGiven) {
  if (Busy || !Valid) return;
  Busy = true;
  try {
    Compute(lettersGiven);
  } catch (...) {
    Busy = false;
    Fresh = false;
    if (OnCalculated) OnCalculated();
    throw;
  }
  Busy = false;
  if (OnCalculated) OnCalculated();
}

void TExpression::Compute(bool lettersGiven) {
  if (lettersGiven) {
    for (std::uint32_t slot : OtherInputs)
      if (Values[slot] == UnsetValue) {
        Fresh = false;
        return;
      }
  } else {
    for (const TVariable& v : Variables)
      if (Values[v.Slot] == UnsetValue) {
        Fresh = false;
        return;
      }
  }
  long double* values = Values.data();
  long double v = 0;
  for (const TCode& c : Code) {
    const long double l = values[c.Left];
    const long double r = values[c.Right];
    long double x;
    switch (c.Op) {
    case '^':
      x = Power(l, r);
      break;
    case '*':
      x = l * r;
      break;
    case '/':
      x = Divide(l, r);
      break;
    case '%':
      x = Frac(Divide(l, r));
      break;
    case '+':
      x = l + r;
      break;
    default:
      x = l - r;
      break;
    }
    CheckFinite(x);
    if (c.Fn != fnNone) {
      x = ApplyFunction(c.Fn, x);
      CheckFinite(x);
    }
    values[c.Dest] = x;
    v = x;
  }
  v = Round(v);
  // Results are kept and shown as doubles: one beyond their range has overflowed, though
  // the 80-bit steps held it.
  if (!(std::fabs(v) <= std::numeric_limits<double>::max())) [[unlikely]]
    MathError(TMathErrorKind::Overflow, "EC_OVERFLOW");
  FResult = v;
  Fresh = true;
}

long double TExpression::Round(long double v) const {
  if (FPrecision > 0) {
    const long double scale = PowersOfTen[FPrecision];
    v = Trunc32(v) + Near32(Frac(v) * scale) / scale;
  }
  if (FRoundingState == rsNoRounding) return v;
  const bool up = FRoundingState == rsAlwaysRoundUp;
  const long double r = FRoundToNearest;
  if (r == 0) {
    if (FRoundingState == rsStandardRounding) return Near32(v);
    return Trunc32(v) + (up && Frac(v) > 0 ? 1 : 0);
  }
  if (FRoundingState == rsStandardRounding) return Trunc32(v) + r * Near32(Frac(v) / r);
  return Trunc32(v) + r * Trunc32(Frac(v) / r) + (up && Frac(v) > 0 ? r : 0);
}

long double TExpression::EvaluateRow(std::span<const long double> values) {
  if (!Valid) return MissingValue;
  Fresh = false;
  long double* slots = Values.data();
  for (const TRowInput& in : RowInputs) {
    if (in.Column >= values.size()) return MissingValue;
    const long double& v = values[in.Column];
    if (IsMissingOrUnset(v)) return MissingValue;
    std::memcpy(slots + in.Slot, &v, sizeof v);
  }
  if (!Guarded([this] { Recalculate(true); })) return MissingValue;
  return Fresh ? FResult : MissingValue;
}

} // namespace vorn
