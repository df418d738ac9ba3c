/*
 * Builds a modal dialog with the product name, the version text it is handed and a short
 * description, closed by a single OK button that accepts it; VersionShown reads back whatever text
 * the version label holds.
 */
#include "ui/app/AboutBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/StringTable.h"

namespace vorn {

TfrmAbout::TfrmAbout(const QString& version, QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle("About");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel("<b>Vorn Analysis module</b>");
  name->setObjectName("ProductName");
  name->setAlignment(Qt::AlignCenter);
  Version = new QLabel(version);
  Version->setObjectName("Version");
  Version->setAlignment(Qt::AlignCenter);
  auto* about = new QLabel("Analysis of flow-survey data: depth, velocity and rain loggers,\n"
                           "flows, analysis sheets, reports and file transfer.");
  about->setAlignment(Qt::AlignCenter);
  layout->addWidget(name);
  layout->addWidget(Version);
  layout->addWidget(about);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  // The OK caption is looked up in the program's string table by its key, so it follows the
  // program's texts rather than the button box's default.
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromStdString(Text("_4OK")));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

QString TfrmAbout::VersionShown() const { return Version->text(); }

} // namespace vorn
