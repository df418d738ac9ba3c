#include "core/platform/Locale.h"

namespace vorn {
namespace {
TLocale& Instance() {
  static TLocale locale;
  return locale;
}
} // namespace

const TLocale& CurrentLocale() { return Instance(); }
void SetCurrentLocale(const TLocale& locale) { Instance() = locale; }

} // namespace vorn
