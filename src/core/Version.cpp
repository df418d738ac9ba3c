#include "core/Version.h"

namespace vorn {
const char* VersionText() { return "v3.00"; }
} // namespace vorn
