#pragma once
// The file-kind filters in the form the Qt file dialog reads; the kinds themselves are in
// core/platform/FileKinds.h.
#include <QString>

#include "core/platform/FileKinds.h"

namespace vorn {

// A filter text of "description|pattern" pairs ("A (*.a)|*.a|B|*.b;*.c") in the form the Qt
// file dialog reads ("A (*.a);;B (*.b *.c)"): each description followed by its pattern in
// parentheses (a pattern list the description already ends with is replaced).
QString QtFilterFromText(const QString& filterText);

} // namespace vorn
