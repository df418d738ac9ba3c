#include "ui/reports/PageSetupDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/MessageBoxes.h"
#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"
#include "core/reports/PageSetup.h"
#include "render/QtCanvas.h"
#include "ui/app/HelpWindow.h"
#include "ui/platform/EntryFields.h"
#include "ui/platform/Metrics.h"
#include "ui/reports/ReportTexts.h"

namespace vorn {

namespace {
constexpr int PageSetupHelpTopic = 6200;
constexpr int PreviewSize = 128; // design pixels, the cover's logo box height
} // namespace

TfrmPageSetup::TfrmPageSetup(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPageSetup");
  setWindowTitle(Q(Text("UI_PS_CAPTION")));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(Q(Text("UI_PS_COVERSHEET")), this);
  auto* form = new QFormLayout(group);
  Logo = new TZelEditBtn(group);
  Logo->setObjectName("edLogo");
  Logo->setAccessibleName(Q(Text("UI_PS_LOGO")));
  connect(Logo, &TZelEditBtn::ButtonClicked, this, &TfrmPageSetup::ChooseLogo);
  form->addRow(Q(Text("UI_PS_LOGO")), Logo);
  Preview = new QLabel(group);
  Preview->setObjectName("imgLogo");
  Preview->setAccessibleName(Q(Text("UI_PS_PREVIEW")));
  Preview->setFixedSize(DesignPixels(this, 2 * PreviewSize), DesignPixels(this, PreviewSize));
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setFrameShape(QFrame::StyledPanel);
  form->addRow(QString(), Preview);
  Name = new QLineEdit(group);
  Name->setObjectName("edName");
  Name->setAccessibleName(Q(Text("UI_PS_NAME")));
  form->addRow(Q(Text("UI_PS_NAME")), Name);
  Address = new QPlainTextEdit(group);
  Address->setObjectName("mmAddress");
  Address->setAccessibleName(Q(Text("UI_PS_ADDRESS")));
  Address->setTabChangesFocus(true);
  Address->setFixedHeight(fontMetrics().height() * 6);
  form->addRow(Q(Text("UI_PS_ADDRESS")), Address);
  layout->addWidget(group);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Q(Text("_4OK")), QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  buttons->addButton(Q(Text("_4CANCEL")), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  // Kept hidden and without action; outside the button box, which shows every button
  // it lays out.
  auto* test = new QPushButton(Q(Text("UI_PS_TESTPRINT")), this);
  test->setObjectName("btnTestPrint");
  test->hide();
  QPushButton* help = buttons->addButton(Q(Text("UI_PS_HELP")), QDialogButtonBox::HelpRole);
  help->setObjectName("btnHelp");
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPageSetup::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this,
          [] { ShowHelpTopic(PageSetupHelpTopic); });
  layout->addWidget(buttons);
  setTabOrder(Logo, Name);
  setTabOrder(Name, Address);

  // The fields start empty, then take the page setup.
  const TPageSetup& ps = PageSetup();
  Logo->setText(Q(ps.CompanyLogo));
  if (!ps.CompanyLogo.empty() && FileExists(ps.CompanyLogo)) ShowLogo(ps.CompanyLogo);
  Name->setText(Q(ps.CompanyName));
  Address->setPlainText(Q(ps.AddressText()));
}

bool TfrmPageSetup::ShowLogo(const std::string& path) {
  Preview->setPixmap({});
  // A path to no file is kept without a preview; the cover then prints without the logo.
  if (!FileExists(path)) return true;
  QImage image;
  switch (LogoPreviewOf(path)) {
  case TLogoPreview::None:
    return true;
  case TLogoPreview::Bitmap:
  case TLogoPreview::Icon:
    image.load(Q(path));
    break;
  case TLogoPreview::Metafile: {
    QImage canvasImage(Preview->size(), QImage::Format_RGB32);
    canvasImage.fill(Qt::white);
    QPainter p(&canvasImage);
    TQtCanvas canvas(p);
    const bool drawn = canvas.DrawPicture({0, 0, canvasImage.width(), canvasImage.height()}, path);
    p.end();
    if (drawn) image = canvasImage;
    break;
  }
  }
  if (image.isNull()) {
    Warn(Format(LanguageFileText("RS_BADPICTURE"), path));
    return false;
  }
  Preview->setPixmap(QPixmap::fromImage(
      image.scaled(Preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  return true;
}

void TfrmPageSetup::ChooseLogo() {
  std::string path = Logo->text().toStdString();
  if (!Prompts().ChoosePicture(path) || path.empty()) return;
  Logo->setText(Q(path));
  ShowLogo(path);
}

void TfrmPageSetup::accept() {
  SettingsFile settings;
  if (!ConfirmPageSetup(Logo->text().toStdString(), Name->text().toStdString(),
                        Address->toPlainText().toStdString(), settings))
    return;
  QDialog::accept();
}

void RunPageSetupDialog(QWidget* parent) {
  TfrmPageSetup dialog(parent);
  dialog.exec();
}

} // namespace vorn
