#pragma once
// Window texts of the data-file windows: a looked-up text as a QString. Each key is
// written out as a literal where its text is used, so that the key check of the tests
// finds it.
#include <QString>
#include <string>

#include "core/app/StringTable.h"

namespace vorn {

inline QString QText(const std::string& text) { return QString::fromStdString(text); }

} // namespace vorn
