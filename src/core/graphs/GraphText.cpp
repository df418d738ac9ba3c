#include "core/graphs/GraphText.h"

#include <charconv>
#include <cmath>

#include "core/measure/DateTime.h"
#include "core/measure/Units.h"
#include "core/platform/Locale.h"

namespace vorn {

namespace {
void AppendNumber(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width)
    out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}
} // namespace

std::string FormatDateTimePattern(std::string_view pattern, double t) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(t, f)) return {};
  const TLocale& locale = CurrentLocale();
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c)
      ++run;
    switch (c) {
    case 'd':
      AppendNumber(out, f.Day, run >= 2 ? 2 : 1);
      break;
    case 'M':
      if (run >= 3)
        out += locale.ShortMonthNames[static_cast<std::size_t>(f.Month - 1)];
      else
        AppendNumber(out, f.Month, static_cast<int>(run));
      break;
    case 'y':
      if (run >= 3)
        AppendNumber(out, f.Year, 4);
      else
        AppendNumber(out, f.Year % 100, 2);
      break;
    case 'H':
      AppendNumber(out, f.Hour, run >= 2 ? 2 : 1);
      break;
    case 'h': {
      const int h12 = f.Hour % 12 == 0 ? 12 : f.Hour % 12;
      AppendNumber(out, h12, run >= 2 ? 2 : 1);
      break;
    }
    case 'm':
      AppendNumber(out, f.Minute, run >= 2 ? 2 : 1);
      break;
    case 's':
      AppendNumber(out, f.Second, run >= 2 ? 2 : 1);
      break;
    case 'A':
    case 'a':
      if (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
        const bool pm = f.Hour >= 12;
        out += c == 'A' ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
        run = 2;
      } else {
        out.append(run, c);
      }
      break;
    case '\'': {
      const std::size_t end = pattern.find('\'', i + 1);
      if (end == std::string_view::npos) {
        out.append(pattern.substr(i + 1));
        return out;
      }
      if (end == i + 1)
        out += '\''; // '' is a quote
      else
        out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    default:
      out.append(run, c);
    }
    i += run;
  }
  return out;
}

std::string GraphTimeText(double t) {
  return FormatDateTimePattern(CurrentLocale().LongTimeFormat, t);
}
std::string GraphDateText(double t) {
  return FormatDateTimePattern(CurrentLocale().ShortDateFormat, t);
}

std::string GraphValueText(double value, int decimals) {
  return FormatDisplayNumber(value, decimals, CurrentLocale().DecimalSeparator);
}

std::string GraphLogAxisText(double value) {
  if (!std::isfinite(value)) return {};
  char buf[64];
  const bool wide = std::fabs(value) >= 1e7;
  const auto res =
      wide ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6)
           : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  std::string text(buf, res.ptr);
  if (wide) {
    // 1.234568e+07 -> 1.234568E+07
    const auto e = text.find('e');
    if (e != std::string::npos) text[e] = 'E';
  }
  if (text == "-0.00") text = "0.00";
  for (char& ch : text)
    if (ch == '.') ch = CurrentLocale().DecimalSeparator;
  return text;
}

} // namespace vorn
