#pragma once
// The locale service: short date and long time patterns, decimal separator and short
// month names. The defaults are dd/MM/yyyy, HH:mm:ss, "." and Jan..Dec; VornA fills it
// from the system locale at start-up, vorn keeps the defaults so its output is the same
// everywhere. Numbers are always formatted in the C locale and the separator swapped in.
#include <array>
#include <string>

#include "core/platform/ProgramWide.h"

namespace vorn {

struct TLocale {
  std::string ShortDateFormat = "dd/MM/yyyy";
  std::string LongTimeFormat = "HH:mm:ss";
  char DecimalSeparator = '.';
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
};

// The program-wide locale.
const TLocale& CurrentLocale();
// Copies locale into the program-wide locale (VornA at start-up, from the system's).
void SetCurrentLocale(const TLocale& locale);
// Installs locale (the caller keeps it); nullptr restores the built-in one. Returns the
// previous one.
TLocale* InstallLocale(TLocale* locale);
// Installs a locale for the lifetime of the guard (tests).
using TLocaleGuard = TInstallGuard<TLocale, &InstallLocale>;

} // namespace vorn
