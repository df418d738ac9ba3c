#include "core/app/NumberField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/platform/Locale.h"
#include "core/platform/Prompts.h"

namespace vorn {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr int SignificantDigits = 12;
constexpr int MaxDecimalPlaces = 18;

// Adds one to a string of decimal digits; true when it carried out of the first digit
// (the digits are then all "0" and a leading "1" is due).
bool Increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}
} // namespace

TNumberText ScanNumberText(std::string_view text, char separator) {
  std::size_t i = text.size();
  while (i > 0 && IsBlank(text[i - 1]))
    --i;
  bool exponent = false, point = false;
  int counted = 0, decimals = 0;
  while (i > 0) {
    const char c = text[i - 1];
    if (IsDigit(c)) {
      // taken
    } else if ((c == 'E' || c == 'e') && !exponent) {
      exponent = true;
    } else if (c == separator && !point) {
      point = true;
      decimals = counted == 0 ? 1 : counted;
    } else {
      break;
    }
    if (!point) ++counted;
    --i;
  }
  if (i > 0 && text[i - 1] == '-') --i;
  while (i > 0 && IsBlank(text[i - 1]))
    --i;
  return {i == 0, point ? decimals : 0};
}

long double NumberTextValue(std::string_view text, char separator, bool* ok) {
  if (ok) *ok = false;
  if (!ScanNumberText(text, separator).IsNumber) return 0;
  std::string mantissa = "0", exponent = "0";
  bool negative = false, inExponent = false;
  for (char c : text) {
    if (c == '-')
      negative = true;
    else if (c == 'E' || c == 'e')
      inExponent = true;
    else if (c == separator && !inExponent)
      mantissa += '.';
    else if (IsDigit(c))
      (inExponent ? exponent : mantissa) += c;
  }
  // Exponents beyond any finite value are cut, so that the conversion sees a short text.
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  if (exponent.size() > 6) exponent = "999999";
  const std::string whole = mantissa + "e" + exponent;
  long double v = std::strtold(whole.c_str(), nullptr);
  if (!std::isfinite(v)) return 0;
  if (negative) v = -v;
  if (v == 0) v = 0; // no negative zero
  if (ok) *ok = true;
  return v;
}

std::string FixedNumberText(long double x, int decimals, char separator) {
  decimals = std::clamp(decimals, 0, MaxDecimalPlaces);
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  const bool negative = std::signbit(x);
  const long double magnitude = std::fabs(x);

  std::string digits; // significant digits, value = 0.digits * 10^(point)
  int point = 0;
  if (magnitude != 0) {
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 19);
    const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = s.find('e');
    for (char c : s.substr(0, e))
      if (IsDigit(c)) digits += c;
    int exp10 = 0;
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp10);
    point = exp10 + 1;
    // Halves away from zero at the twelfth significant digit.
    const bool up = digits[SignificantDigits] >= '5';
    digits.resize(SignificantDigits);
    if (up && Increment(digits)) {
      digits = "1" + digits.substr(0, SignificantDigits - 1);
      ++point;
    }
  }

  std::string out;
  if (point > SignificantDigits) {
    // More whole digits than the precision: exponent form.
    out = digits.substr(0, 1) + "." + digits.substr(1);
    out[1] = separator;
    const int exp10 = point - 1;
    out += "E+";
    if (exp10 < 10) out += '0';
    out += std::to_string(exp10);
    return negative ? "-" + out : out;
  }

  // Whole and fraction digits of the 12-digit value, then rounded to `decimals`.
  std::string whole, fraction;
  if (digits.empty() || point <= 0) {
    whole = "0";
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else {
    whole = digits.substr(0, static_cast<std::size_t>(point));
    whole.append(static_cast<std::size_t>(std::max(0, point - static_cast<int>(digits.size()))),
                 '0');
    fraction = static_cast<std::size_t>(point) < digits.size()
                   ? digits.substr(static_cast<std::size_t>(point))
                   : std::string();
  }
  const bool up = fraction.size() > static_cast<std::size_t>(decimals) &&
                  fraction[static_cast<std::size_t>(decimals)] >= '5';
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  if (up) {
    std::string all = whole + fraction;
    if (Increment(all)) all = "1" + all;
    whole = all.substr(0, all.size() - fraction.size());
    fraction = all.substr(all.size() - fraction.size());
  }
  out = whole;
  if (decimals > 0) out += separator + fraction;
  const bool zero = out.find_first_of("123456789") == std::string::npos;
  return negative && !zero ? "-" + out : out;
}

TNumberField::TNumberField() : Separator(CurrentLocale().DecimalSeparator) {}

long long TNumberField::AsInteger() const { return static_cast<long long>(std::nearbyint(Number)); }

bool TNumberField::SetValue(std::string_view text) {
  if (text.empty()) {
    Number = 0;
    LastValue = "0";
    return true;
  }
  bool ok = false;
  const long double v = NumberTextValue(text, Separator, &ok);
  if (!ok) {
    Text.assign(text);
    CaretPos = static_cast<int>(Text.size());
    const std::string message = std::string(text) + " is an invalid (non-numeric) value";
    if (ShowMessage)
      ShowMessage(message);
    else
      Prompts().PlainMessage(message);
    return false;
  }
  SetAsFloat(v);
  return true;
}

void TNumberField::SetAsFloat(long double x) {
  Number = x;
  LastValue = FixedNumberText(x, Places, Separator);
  Text = LastValue;
  CaretPos = static_cast<int>(Text.size());
}

void TNumberField::SetDecimalPlaces(int n) {
  n = std::clamp(n, 0, MaxDecimalPlaces);
  if (n == Places) return;
  Places = n;
  if (!LastValue.empty()) SetAsFloat(Number);
}

bool TNumberField::TextEdited(std::string_view text, int caret) {
  if (!text.empty()) {
    const TNumberText scan = ScanNumberText(text, Separator);
    bool ok = scan.IsNumber && scan.Decimals <= Places;
    long double v = ok ? NumberTextValue(text, Separator, &ok) : 0;
    if (!ok) {
      // The offending key has no effect.
      Text = LastValue;
      CaretPos = std::clamp(caret - 1, 0, static_cast<int>(Text.size()));
      return false;
    }
    Text.assign(text);
    LastValue = Text;
    Number = v;
  } else {
    Text.clear();
    LastValue.clear();
    Number = ValueOnEmpty;
  }
  CaretPos = std::clamp(caret, 0, static_cast<int>(Text.size()));
  return true;
}

void TNumberField::Exit() {
  if (!Text.empty()) {
    SetAsFloat(Number);
    return;
  }
  Number = 0;
  if (OnExitEmpty) OnExitEmpty();
}

} // namespace vorn
