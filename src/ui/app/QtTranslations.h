#pragma once
// Qt's own texts (the buttons and labels of the file, print and colour dialogs, the
// standard buttons) in the language of the windows: Qt's translation files qtbase_fr and
// qtbase_de from Qt's translations directory, for "French" and "German". English needs
// none.
#include <QString>
#include <memory>
#include <string_view>

class QTranslator;

namespace vorn {

class TQtTranslations {
public:
  TQtTranslations();
  ~TQtTranslations();
  TQtTranslations(const TQtTranslations&) = delete;
  TQtTranslations& operator=(const TQtTranslations&) = delete;

  // Qt's translations directory (/usr/share/qt6/translations on Debian).
  static QString DefaultDirectory();
  // The file base name of Qt's translation for a language of the windows: "qtbase_fr"
  // for "French", "qtbase_de" for "German", empty for English and any other name.
  static QString FileBaseFor(std::string_view language);

  // Puts Qt's translation for the language in force in the running application (a
  // QCoreApplication must exist), replacing the one this object installed before.
  // Returns true when a translation is in force afterwards; false for English, and for
  // French or German when the file is not in the directory (Qt's texts then stay
  // English, which is reported on standard error).
  bool Apply(std::string_view language, const QString& directory = DefaultDirectory());

private:
  std::unique_ptr<QTranslator> Installed;
};

} // namespace vorn
