#include "core/graphs/GraphText.h"

#include <charconv>
#include <cmath>

#include "core/files/LocaleDateText.h"
#include "core/measure/DateTime.h"
#include "core/measure/Units.h"
#include "core/platform/Locale.h"

namespace vorn {

std::string FormatDateTimePattern(std::string_view pattern, double t) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(t, f)) return {};
  return FormatDatePattern(pattern, f);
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
