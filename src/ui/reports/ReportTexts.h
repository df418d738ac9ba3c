#pragma once
// Window texts of the report windows: looked up by key (Text("UI_PV_PRINT")) and handed
// to Qt.
#include <QString>
#include <string>

namespace vorn {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace vorn
