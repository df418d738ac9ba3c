#include "ui/platform/ProgressDialog.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

#include "core/app/StringTable.h"

namespace vorn {

namespace {
constexpr int Steps = 1000;
}

TProgressDialog::TProgressDialog(QWidget* parent, const QString& caption)
    : Box(std::make_unique<QProgressDialog>(parent)) {
  Box->setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
  Box->setWindowModality(Qt::WindowModal);
  Box->setMinimumDuration(static_cast<int>(ShowAfter.count()));
  Box->setAutoClose(false);
  Box->setAutoReset(false);
  Box->setCancelButtonText(QString::fromStdString(Text("_4CANCEL")));
  Box->setAccessibleName(Box->windowTitle());
  Box->setRange(0, Steps);
  Box->setValue(0);
}

TProgressDialog::~TProgressDialog() = default;

int TProgressDialog::Scale(std::int64_t done) const {
  if (Total <= 0) return 0;
  return static_cast<int>(std::clamp<std::int64_t>(done * Steps / Total, 0, Steps));
}

void TProgressDialog::Start(std::string_view text, std::int64_t total) {
  Total = total;
  Box->setLabelText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // An unknown total shows a busy bar.
  Box->setRange(0, total > 0 ? Steps : 0);
  Box->setValue(0);
}

void TProgressDialog::Advance(std::int64_t done) {
  // setValue shows the dialog once ShowAfter has passed and, while it is shown, lets the
  // user interface answer (Cancel, repaints).
  Box->setValue(Scale(done));
  // Work shorter than ShowAfter handles no events at all: a window activation or a
  // timer waiting in the queue must not run in the middle of it. Once the dialog shows,
  // it is window-modal and the windows under the work take no input.
  if (Box->isVisible()) QApplication::processEvents();
}

bool TProgressDialog::Cancelled() const { return Box->wasCanceled(); }

} // namespace vorn
