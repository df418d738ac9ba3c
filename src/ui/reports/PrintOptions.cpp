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
  setWindowTitle(QText(Text("UI_PO_CAPTION")));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  const auto box = [&](const QString& text, const char* name, bool checked) {
    auto* b = new QCheckBox(text, this);
    b->setObjectName(name);
    b->setChecked(checked);
    layout->addWidget(b);
    return b;
  };
  Summary = box("UI_PO_SUMMARY", "cbSummary", choice.Summary);
  Table = box("UI_PO_TABLE", "cbTable", choice.Table);
  Graphs = box("UI_PO_GRAPHS", "cbGraphs", choice.Graphs);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* print = buttons->addButton(QText(Text("UI_PO_PRINT")), QDialogButtonBox::AcceptRole);
  print->setObjectName("btnPrint");
  print->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel)->setText(QText(Text("_4CANCEL")));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TDataFilePrintChoice TfrmPrintOptions::Choice() const {
  return {Summary->isChecked(), Table->isChecked(), Graphs->isChecked()};
}

} // namespace vorn
