#include "ui/platform/MessageBoxDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "core/app/MessageBoxes.h"

namespace vorn {

int MessageBoxTextWidth(int textWidth) {
  const int maxWidth = static_cast<int>(std::lround(MessageBoxClientWidth * 0.8));
  return std::min(textWidth, maxWidth);
}

TMessageBoxLayout LayoutMessageBox(int buttonCount, int textWidth, int wrappedTextHeight) {
  TMessageBoxLayout l;
  const int width = MessageBoxTextWidth(textWidth);
  l.Text = QRect((MessageBoxClientWidth - width) / 2, MessageBoxTextTop, width, wrappedTextHeight);
  // Keep at least the gap the standard layout has between a one-line text and the buttons.
  const int extra = std::max(0, l.Text.bottom() + 1 + 8 - MessageBoxButtonTop);
  l.Client = QSize(MessageBoxClientWidth, MessageBoxClientHeight + extra);
  int left = MessageBoxFirstButtonLeft(buttonCount);
  for (int i = 0; i < buttonCount; ++i) {
    l.Buttons.emplace_back(left, MessageBoxButtonTop + extra, MessageBoxButtonWidth, 25);
    left += MessageBoxButtonPitch;
  }
  return l;
}

QString CutButtonCaption(const QString& caption) {
  if (caption.size() <= MessageBoxMaxCaption) return caption;
  int n = MessageBoxMaxCaption;
  // Never split a surrogate pair.
  if (caption.at(n - 1).isHighSurrogate()) --n;
  return caption.left(n);
}

TfrmMessageBox::TfrmMessageBox(const QString& caption, const QString& text,
                               const QStringList& buttons, int cancelIndex, int defaultIndex,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Cancel(cancelIndex), Default(defaultIndex) {
  // A box that is ended without an answer (the program shuts down) answers cancel.
  setResult(cancelIndex);
  setObjectName("ZelMessageBox");
  setWindowTitle(caption);
  setModal(true);
  QFont f = font();
  f.setPixelSize(11);
  setFont(f);

  Label = new QLabel(text, this);
  Label->setObjectName("Text");
  Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label->setWordWrap(true);
  Label->setTextFormat(Qt::PlainText);

  // The natural width is the widest line; the wrapped height follows the label's width.
  QFontMetrics fm(f);
  int natural = 0;
  for (const QString& line : text.split('\n'))
    natural = std::max(natural, fm.horizontalAdvance(line));
  natural += 2;
  const int width = MessageBoxTextWidth(natural);
  const int height =
      fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignHCenter, text)
          .height();
  TMessageBoxLayout l = LayoutMessageBox(static_cast<int>(buttons.size()), natural, height);
  Label->setGeometry(l.Text);

  for (int i = 0; i < buttons.size(); ++i) {
    auto* b = new QPushButton(CutButtonCaption(buttons[i]), this);
    b->setObjectName(QString("Button%1").arg(i));
    b->setGeometry(l.Buttons[static_cast<std::size_t>(i)]);
    b->setAutoDefault(true);
    connect(b, &QPushButton::clicked, this, [this, i] { done(i); });
    ButtonList.push_back(b);
  }
  if (Default >= 0 && Default < static_cast<int>(ButtonList.size())) {
    ButtonList[static_cast<std::size_t>(Default)]->setDefault(true);
    ButtonList[static_cast<std::size_t>(Default)]->setFocus();
  }
  setFixedSize(l.Client);
}

void TfrmMessageBox::reject() { done(Cancel); }

void TfrmMessageBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* s = screen()) {
    QRect r = s->availableGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
  if (Default >= 0 && Default < static_cast<int>(ButtonList.size()))
    ButtonList[static_cast<std::size_t>(Default)]->setFocus();
}

} // namespace vorn
