#include "ui/platform/Metrics.h"

#include <QFontMetricsF>
#include <QWidget>
#include <cmath>

namespace vorn {

namespace {
// Average character width of 8-point "MS Sans Serif" at 96 dots per inch.
constexpr double DesignCharWidth = 6.0;
} // namespace

double DesignScale(const QWidget* widget) {
  return QFontMetricsF(widget->font()).averageCharWidth() / DesignCharWidth;
}

int DesignPixels(const QWidget* widget, int designPixels) {
  return static_cast<int>(std::lround(designPixels * DesignScale(widget)));
}

} // namespace vorn
