#pragma once
// Texts handed to Qt: a looked-up or computed std::string (UTF-8) as a QString.
//   label->setText(Q(Text("UI_PV_PRINT")));
#include <QString>
#include <string>

namespace vorn {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace vorn
