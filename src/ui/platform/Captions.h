#pragma once
// Caption texts of controls.
#include <QString>

namespace vorn {

// A label's caption without its shortcut marks ("&Port" -> "Port"; "&&" stays one "&"):
// the accessible name of the control it labels.
QString PlainCaption(const QString& caption);

} // namespace vorn
