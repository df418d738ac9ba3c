#include "ui/platform/Captions.h"

#include <QRegularExpression>

namespace vorn {

QString PlainCaption(const QString& caption) {
  QString s = caption;
  s.remove(QRegularExpression("&(?!&)"));
  return s;
}

} // namespace vorn
