#pragma once
// The locale service: short date and long time patterns, decimal separator and short
// month names. The defaults are dd/MM/yyyy, HH:mm:ss, "." and Jan..Dec; VornA fills it
// from the system locale at start-up, vorn keeps the defaults so its output is the same
// everywhere. Numbers are always formatted in the C locale and the separator swapped in.
#include <array>
#include <string>

namespace vorn {

struct TLocale {
  std::string ShortDateFormat = "dd/MM/yyyy";
  std::string LongTimeFormat = "HH:mm:ss";
  char DecimalSeparator = '.';
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
};

// The program-wide locale. Tests and VornA replace it with SetCurrentLocale.
const TLocale& CurrentLocale();
void SetCurrentLocale(const TLocale& locale);

} // namespace vorn
