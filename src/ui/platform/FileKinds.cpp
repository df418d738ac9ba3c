#include "ui/platform/FileKinds.h"

#include <QStringList>

namespace vorn {

QString QtFilterFromText(const QString& filterText) {
  const QStringList parts = filterText.split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(';', ' ');
    // A pattern list that the description already shows in parentheses is shown once,
    // in the form Qt reads.
    if (description.endsWith(')')) {
      const int open = description.lastIndexOf('(');
      if (open >= 0 && description.mid(open).contains('*'))
        description = description.left(open).trimmed();
    }
    filters << (description.isEmpty() ? QString() : description + " ") + "(" + patterns + ")";
  }
  if (filters.isEmpty()) filters << "* (*)";
  return filters.join(";;");
}

} // namespace vorn
