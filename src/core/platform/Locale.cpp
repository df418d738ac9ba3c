#include "core/platform/Locale.h"

#include "core/platform/ProgramWide.h"

namespace vorn {
namespace {
constinit TProgramWide<TLocale> LocaleSlot;
} // namespace

const TLocale& CurrentLocale() { return LocaleSlot.Get(); }
void SetCurrentLocale(const TLocale& locale) { LocaleSlot.Get() = locale; }
TLocale* InstallLocale(TLocale* locale) { return LocaleSlot.Install(locale); }

} // namespace vorn
