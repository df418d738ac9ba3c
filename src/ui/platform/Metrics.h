#pragma once
// Sizes from font metrics. The windows were laid out in pixels of a 96-dots-per-inch
// screen with the 8-point "MS Sans Serif" font; a design size is turned into the
// widget's own by the ratio of its font's average character width to that font's, so
// that windows keep their proportions with any font and at any scale.
class QWidget;

namespace vorn {

// Width of one design pixel in the widget's font.
double DesignScale(const QWidget* widget);
// A design size in the widget's pixels.
int DesignPixels(const QWidget* widget, int designPixels);

} // namespace vorn
