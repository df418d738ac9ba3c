#include "ui/reports/PrintOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/files/WindowTexts.h"

namespace vorn {

TfrmPrintOptions::TfrmPrintOptions(const TDataFilePrintChoice& choice, QWidget* parent)
    : QDialog(parent) {
  setObjectName("frmPrintOptions");
  setWindowTitle(WindowText("UI_PO_CAPTION"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  const auto box = [&](const char* key, const char* name, bool checked) {
    auto* b = new QCheckBox(WindowText(key), this);
    b->setObjectName(name);
    b->setChecked(checked);
    layout->addWidget(b);
    return b;
  };
  Summary = box("UI_PO_SUMMARY", "cbSummary", choice.Summary);
  Table = box("UI_PO_TABLE", "cbTable", choice.Table);
  Graphs = box("UI_PO_GRAPHS", "cbGraphs", choice.Graphs);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* print = buttons->addButton(WindowText("UI_PO_PRINT"), QDialogButtonBox::AcceptRole);
  print->setObjectName("btnPrint");
  print->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel)->setText(WindowText("_4CANCEL"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TDataFilePrintChoice TfrmPrintOptions::Choice() const {
  return {Summary->isChecked(), Table->isChecked(), Graphs->isChecked()};
}

} // namespace vorn
