#include "ui/app/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace vorn {

TQtTranslations::TQtTranslations() = default;

TQtTranslations::~TQtTranslations() {
  if (Installed && QCoreApplication::instance())
    QCoreApplication::removeTranslator(Installed.get());
}

QString TQtTranslations::DefaultDirectory() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QString TQtTranslations::FileBaseFor(std::string_view language) {
  if (language == "French") return QStringLiteral("qtbase_fr");
  if (language == "German") return QStringLiteral("qtbase_de");
  return {};
}

bool TQtTranslations::Apply(std::string_view language, const QString& directory) {
  if (Installed) {
    QCoreApplication::removeTranslator(Installed.get());
    Installed.reset();
  }
  const QString base = FileBaseFor(language);
  if (base.isEmpty()) return false;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(base, directory)) {
    std::fprintf(stderr, "VornA: Qt's %s texts (%s.qm) are not in %s; Qt's dialogs stay English\n",
                 std::string(language).c_str(), qPrintable(base),
                 qPrintable(QDir::toNativeSeparators(directory)));
    return false;
  }
  if (!QCoreApplication::installTranslator(translator.get())) return false;
  Installed = std::move(translator);
  return true;
}

} // namespace vorn
