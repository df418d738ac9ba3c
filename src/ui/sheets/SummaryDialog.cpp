#include "ui/sheets/SummaryDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "core/app/StringTable.h"
#include "core/platform/RowProvider.h"
#include "core/sheets/Summary.h"
#include "ui/platform/QtText.h"
#include "ui/platform/TableModel.h"

namespace vorn {

TfrmSummary::TfrmSummary(TColumnInspector& sheet, QWidget* parent) : QDialog(parent), Sheet(sheet) {
  setObjectName("frmSummary");
  setWindowTitle(Q(Text("UI_SHEET_SUMMARYCAPTION")));
  SetUpSummaryGrid(Cells);
  Rows = std::make_unique<TGridRows>(Cells);
  Rows->Alignments.assign(SummaryColCount, TCellAlign::Left);
  for (int c = 6; c < SummaryColCount; ++c)
    Rows->Alignments[static_cast<std::size_t>(c)] = TCellAlign::Right;

  View = new TTableView(this);
  View->setObjectName("sgSummary");
  View->setAccessibleName(windowTitle());
  View->SetGridColours(true);
  View->SetProvider(Rows.get());
  View->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  Ok = new QPushButton(Q(Text("_4OK")), this);
  Ok->setObjectName("btnOk");
  Ok->setDefault(true);
  Print = new QPushButton(Q(Text("UI_SHEET_PRINT")), this);
  Print->setObjectName("btnPrint");
  Print->setEnabled(false);
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Ok);
  buttons->addWidget(Print);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(View);
  layout->addLayout(buttons);

  // A fixed size that shows the whole grid: its design widths in the view's font.
  int width = 0;
  for (int c = 0; c < SummaryColCount; ++c)
    width += View->columnWidth(c);
  const int rows = View->verticalHeader()->defaultSectionSize() * (SummaryRowCount - 1) +
                   View->horizontalHeader()->sizeHint().height();
  View->setFixedSize(width + 2 * View->frameWidth(), rows + 2 * View->frameWidth());
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmSummary::~TfrmSummary() {
  // The view goes before the rows it shows.
  View->SetProvider(nullptr);
}

void TfrmSummary::Fill() {
  FillSummary(Cells, Sheet);
  View->Refresh();
}

void TfrmSummary::showEvent(QShowEvent* event) {
  Fill();
  QDialog::showEvent(event);
  // Centred on the screen.
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void ShowSheetSummary(TColumnInspector& sheet, QWidget* parent) {
  TfrmSummary dialog(sheet, parent);
  dialog.exec();
}

} // namespace vorn
