#include "ui/reports/DataFilePrintOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/StringTable.h"
#include "ui/platform/QtText.h"

namespace vorn {

TfrmPrintOptions::TfrmPrintOptions(const TDataFilePrintChoice& choice, QWidget* parent)
    : QDialog(parent) {
  setObjectName("frmPrintOptions");
  setWindowTitle(Q(Text("UI_PO_CAPTION")));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto box = [&](const char* key, const char* name, bool checked) {
    auto* b = new QCheckBox(Q(Text(key)), this);
    b->setObjectName(name);
    b->setAccessibleName(b->text().remove('&'));
    b->setChecked(checked);
    layout->addWidget(b);
    return b;
  };
  Summary = box("UI_PO_SUMMARY", "cbSummary", choice.Summary);
  Table = box("UI_PO_TABLE", "cbTable", choice.Table);
  Graphs = box("UI_PO_GRAPHS", "cbGraphs", choice.Graphs);

  auto* buttons = new QDialogButtonBox(this);
  Print = buttons->addButton(Q(Text("UI_AP_PRINT")), QDialogButtonBox::AcceptRole);
  Print->setObjectName("btnPrint");
  Print->setDefault(true);
  QPushButton* cancel = buttons->addButton(Q(Text("_4CANCEL")), QDialogButtonBox::RejectRole);
  cancel->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

TDataFilePrintChoice TfrmPrintOptions::Choice() const {
  TDataFilePrintChoice c;
  c.Summary = Summary->isChecked();
  c.Table = Table->isChecked();
  c.Graphs = Graphs->isChecked();
  return c;
}

std::optional<TDataFilePrintChoice> RunPrintOptions(const TDataFilePrintChoice& choice,
                                                    QWidget* parent) {
  TfrmPrintOptions dialog(choice, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

} // namespace vorn
