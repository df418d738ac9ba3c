#include "ui/platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/app/General.h"

namespace vorn {

void CopyTextToClipboard(const std::string& text) {
  QClipboard* c = QGuiApplication::clipboard();
  c->clear();
  c->setText(QString::fromStdString(text));
}

void CopyGridToClipboard(const TextGrid& grid, bool selectionOnly) {
  CopyTextToClipboard(TGeneral::GridClipboardText(grid, selectionOnly));
}

void CopyImageToClipboard(const QImage& image) {
  QClipboard* c = QGuiApplication::clipboard();
  c->clear();
  c->setImage(image);
}

std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

} // namespace vorn
