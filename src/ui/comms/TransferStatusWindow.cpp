#include "ui/comms/TransferStatusWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/StringTable.h"
#include "core/comms/TransferStatus.h"
#include "ui/platform/Metrics.h"
#include "ui/platform/QtText.h"

namespace vorn {

namespace {
void ShowPercent(QProgressBar* bar, int percent) {
  if (percent < 0) {
    bar->setRange(0, 0); // busy
  } else {
    bar->setRange(0, 100);
    bar->setValue(percent);
  }
}
} // namespace

TfrmTransferStatus::TfrmTransferStatus(const TTransferStatus& status, QWidget* parent)
    : QDialog(parent), Model(status) {
  setObjectName("frmTransferStatus");
  setWindowTitle(Q(Text("UI_ST_CAPTION")));
  Status = new QLabel(this);
  Status->setObjectName("lblStatus");
  Count = new QLabel(this);
  Count->setObjectName("lblCount");
  File = new QLabel(this);
  File->setObjectName("lblFile");
  File->setMinimumWidth(DesignPixels(this, 320));
  File->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Bytes = new QLabel(this);
  Bytes->setObjectName("lblBytes");
  Rate = new QLabel(this);
  Rate->setObjectName("lblRate");
  FileProgress = new QProgressBar(this);
  FileProgress->setObjectName("pbFile");
  BatchProgress = new QProgressBar(this);
  BatchProgress->setObjectName("pbBatch");
  Cancel = new QPushButton(Q(Text("UI_ST_CANCEL")), this);
  Cancel->setObjectName("btnCancel");
  Cancel->setAccessibleName(Cancel->text());

  auto* form = new QFormLayout;
  auto add = [&](const char* key, QWidget* w) {
    auto* label = new QLabel(Q(Text(key)), this);
    label->setBuddy(w);
    w->setAccessibleName(label->text());
    form->addRow(label, w);
  };
  add("UI_ST_FILE", File);
  form->addRow(QString(), Bytes);
  form->addRow(QString(), Rate);
  add("UI_ST_THISFILE", FileProgress);
  add("UI_ST_ALLFILES", BatchProgress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Status);
  layout->addWidget(Count);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(Cancel, &QPushButton::clicked, this, &TfrmTransferStatus::reject);
  Refresh();
}

void TfrmTransferStatus::Refresh() {
  File->setText(Q(Model.FileName()));
  Bytes->setText(Q(Model.BytesText()));
  Rate->setText(Q(Model.RateText()));
  Count->setText(Q(Model.CountText()));
  ShowPercent(FileProgress, Model.FilePercent());
  ShowPercent(BatchProgress, Model.BatchPercent());
}

void TfrmTransferStatus::SetStatusText(const QString& text) { Status->setText(text); }

void TfrmTransferStatus::Reset() { Cancel->setEnabled(true); }

void TfrmTransferStatus::reject() {
  if (!Cancel->isEnabled()) return;
  Cancel->setEnabled(false);
  Status->setText(Q(Text("UI_ST_CANCELLING")));
  emit CancelRequested();
}

} // namespace vorn
