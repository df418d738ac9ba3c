#include "ui/platform/QtPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QStringList>
#include <QVBoxLayout>

#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "ui/platform/FileKinds.h"
#include "ui/platform/MessageBoxDialog.h"
#include "ui/platform/Metrics.h"
#include "ui/platform/PicturePreview.h"
#include "ui/platform/QtText.h"

namespace vorn {

namespace {
// The chosen file of an accepted dialog, or empty.
QString RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

bool ConfirmCreate(const std::string& name) {
  return QMessageBox::question(TQtPrompts::DialogParent(), Q(Text("OP_SAVECAPTION")),
                               Q(Format(Text("UI_CREATEPROMPT"), name)),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

bool ConfirmReplace(const std::string& name) {
  return QMessageBox::question(TQtPrompts::DialogParent(), QApplication::applicationName(),
                               Q(name) + " already exists.\nDo you want to replace it?",
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}
} // namespace

QWidget* TQtPrompts::DialogParent() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

std::string TQtPrompts::StartFolder() {
  if (ProjectList().Count() > 0) {
    const std::string& dir = ProjectList().CurrentProject().Directory;
    if (DirectoryExists(dir)) return dir;
  }
  return WorkingDirectory().string();
}

std::string TQtPrompts::StartFile(const std::string& name) {
  if (name.empty()) return StartFolder();
  if (name.find('/') != std::string::npos) return name;
  return (fs::path(StartFolder()) / name).string();
}

int TQtPrompts::MessageBox(const std::string& caption, const std::string& text,
                           const std::vector<std::string>& buttons, int cancelIndex,
                           int defaultIndex, TBoxIcon) {
  QStringList captions;
  for (const auto& b : buttons)
    captions << Q(b);
  TfrmMessageBox box(Q(caption), Q(text), captions, cancelIndex, defaultIndex, DialogParent());
  return box.exec();
}

void TQtPrompts::PlainMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), Q(text), QMessageBox::Ok,
                  DialogParent());
  box.exec();
}

bool TQtPrompts::ChooseSaveFile(std::string& name, TFileKind kind) {
  QFileDialog dialog(DialogParent(), Q(Text("OP_SAVECAPTION")), Q(StartFolder()),
                     QtFilterFromText(Q(Text(FileKindFilterKey(kind)))));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Callers of data-file saves handle an existing file themselves (they may append).
  const bool confirm = kind != TFileKind::Ads;
  if (!confirm) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.selectFile(Q(StartFile(name)));
  // A name that would create a new file is asked about first; No goes back to the dialog.
  while (true) {
    const QString chosen = RunFileDialog(dialog);
    if (chosen.isEmpty()) return false;
    std::string result = NameForKind(chosen.toStdString(), kind);
    if (!FileExists(result)) {
      if (!ConfirmCreate(result)) {
        dialog.selectFile(Q(result));
        continue;
      }
    } else if (confirm && result != chosen.toStdString() && !ConfirmReplace(result)) {
      // The dialog asked about the name typed; a changed extension names another file.
      return false;
    }
    name = result;
    return true;
  }
}

bool TQtPrompts::ChooseOpenFiles(std::vector<std::string>& names, const std::string& filterText) {
  QFileDialog dialog(DialogParent(), Q(Text("OP_OPENCAPTION")), Q(StartFolder()),
                     QtFilterFromText(Q(filterText)));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Each an existing file in an existing directory.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  names.clear();
  for (const QString& f : files)
    names.push_back(f.toStdString());
  return true;
}

bool TQtPrompts::ChooseOpenFile(std::string& name, TFileKind kind) {
  QFileDialog dialog(DialogParent(), Q(Text("OP_OPENCAPTION")), Q(StartFolder()),
                     QtFilterFromText(Q(Text(FileKindFilterKey(kind)))));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.selectFile(Q(StartFile(name)));
  const QString chosen = RunFileDialog(dialog);
  if (chosen.isEmpty()) return false;
  name = NameWithDefaultExtension(chosen.toStdString(), FileKindDefaultExtension(kind));
  return true;
}

bool TQtPrompts::ChoosePicture(std::string& name) {
  QFileDialog dialog(DialogParent(), Q(Text("OP_OPENPICTURECAPTION")), Q(StartFolder()),
                     QtFilterFromText(PictureFilterText));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The preview needs the dialog's own widgets.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* preview = new QLabel;
  const int side = DesignPixels(&dialog, 160);
  preview->setFixedSize(side, side);
  preview->setAlignment(Qt::AlignCenter);
  preview->setFrameShape(QFrame::StyledPanel);
  preview->setObjectName("PicturePreview");
  preview->setAccessibleName(Q(Text("UI_PREVIEW")));
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& file) {
    const QImage image = PicturePreview(file, preview->size());
    if (image.isNull()) {
      preview->setPixmap({});
      preview->setText(Q(Text("UI_NOPREVIEW")));
      return;
    }
    preview->setPixmap(QPixmap::fromImage(image));
  });
  dialog.selectFile(Q(StartFile(name)));
  const QString chosen = RunFileDialog(dialog);
  if (chosen.isEmpty()) return false;
  name = chosen.toStdString();
  return true;
}

bool TQtPrompts::ChooseDirectory(std::string& path) {
  // A path that cannot be shown starts at the home directory.
  const std::string start = DirectoryExists(path) ? path : HomeDir().string();
  const QString chosen =
      QFileDialog::getExistingDirectory(DialogParent(), "Select Directory", Q(start));
  if (chosen.isEmpty()) return false;
  path = chosen.toStdString();
  return true;
}

bool TQtPrompts::InputBox(const std::string& caption, const std::string& prompt,
                          std::string& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(DialogParent(), Q(caption), Q(prompt),
                                             QLineEdit::Normal, Q(value), &ok);
  if (!ok) return false;
  value = text.toStdString();
  return true;
}

bool TQtPrompts::CheckBoxes(const std::string& caption, const std::string& heading,
                            std::vector<TCheckItem>& items) {
  QDialog dialog(DialogParent());
  dialog.setWindowTitle(Q(caption));
  auto* layout = new QVBoxLayout(&dialog);
  if (!heading.empty()) layout->addWidget(new QLabel(Q(heading), &dialog));
  std::vector<QCheckBox*> boxes;
  for (const auto& item : items) {
    auto* box = new QCheckBox(Q(item.Caption), &dialog);
    box->setChecked(item.Checked);
    box->setEnabled(item.Enabled);
    layout->addWidget(box);
    boxes.push_back(box);
  }
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(Q(Text("_4OK")), QDialogButtonBox::AcceptRole);
  buttons->addButton(Q(Text("_4CANCEL")), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].Enabled) items[i].Checked = boxes[i]->isChecked();
  return true;
}

} // namespace vorn
