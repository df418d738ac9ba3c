#pragma once
// Window texts of the data-file windows, looked up by key in the current language.
#include <QString>
#include <string_view>

#include "core/app/StringTable.h"

namespace vorn {

inline QString WindowText(std::string_view key) { return QString::fromStdString(Text(key)); }

} // namespace vorn
