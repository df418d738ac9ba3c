#pragma once
// The about box: the program's name and the version text of the main window.
#include <QDialog>
#include <QString>

class QLabel;

namespace vorn {

class TfrmAbout : public QDialog {
  Q_OBJECT
public:
  TfrmAbout(const QString& version, QWidget* parent = nullptr);
  QString VersionShown() const;

private:
  QLabel* Version = nullptr;
};

} // namespace vorn
