#include "ui/reports/AnalPrintOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/StringTable.h"
#include "core/files/LocaleDateText.h"
#include "ui/platform/EntryFields.h"
#include "ui/platform/QtText.h"

namespace vorn {

namespace {
// Dates the picker offers: up to 31 December 2099.
const TDateTime LastDate = EncodeDate(2099, 12, 31);
} // namespace

TfrmAnalPrintOpt::TfrmAnalPrintOpt(TTableTimes times, TAnalPrintMode mode, QWidget* parent)
    : QDialog(parent), Model(std::move(times), mode) {
  setObjectName("frmAnalPrintOpt");
  setWindowTitle(Q(Text("UI_AP_CAPTION")));
  setModal(true);
  const TAnalPrintControls shown = Model.Controls();

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const char* partKeys[3] = {"UI_AP_HOUR", "UI_AP_MINUTE", "UI_AP_SECOND"};
  const int maxima[3] = {23, 59, 59};
  for (int end = 0; end < 2; ++end) {
    const auto e = static_cast<std::size_t>(end);
    Labels[e] = new QLabel(Q(Text(end == 0 ? "UI_AP_START" : "UI_AP_END")), this);
    auto* date = new TZelEditBtn(this);
    date->setObjectName(end == 0 ? "edStartDate" : "edEndDate");
    date->setReadOnly(true);
    date->setAccessibleName(Labels[e]->text());
    Labels[e]->setBuddy(date);
    Dates[e] = date;
    connect(date, &TZelEditBtn::ButtonClicked, this, [this, end] { PickDate(end); });
    grid->addWidget(Labels[e], end, 0);
    grid->addWidget(date, end, 1);
    for (int part = 0; part < 3; ++part) {
      auto* spin = new QSpinBox(this);
      spin->setRange(0, maxima[part]);
      spin->setObjectName(QString("sp%1%2").arg(end == 0 ? "Start" : "End").arg(part));
      spin->setAccessibleName(Labels[e]->text() + " " + Q(Text(partKeys[part])));
      spin->setToolTip(Q(Text(partKeys[part])));
      Times[e * 3 + static_cast<std::size_t>(part)] = spin;
      grid->addWidget(spin, end, 2 + part);
    }
    Labels[e]->setVisible(shown.Dates);
    date->setVisible(shown.Dates);
    for (int part = 0; part < 3; ++part)
      Times[e * 3 + static_cast<std::size_t>(part)]->setVisible(shown.Dates);
  }
  layout->addLayout(grid);

  PageCount = new QPushButton(Q(Text("UI_AP_PAGECOUNT")), this);
  PageCount->setObjectName("btnPageCount");
  PageCount->setVisible(shown.PageCount);
  connect(PageCount, &QPushButton::clicked, this, [this] {
    ReadFields();
    Model.ShowPageCount();
  });
  Daily = new QCheckBox(Q(Text("UI_AP_DAILY")), this);
  Daily->setObjectName("cbDaily");
  Daily->setVisible(shown.Daily);
  ScatterNumbers = new QCheckBox(Q(Text("UI_AP_SCATTERNUMBERS")), this);
  ScatterNumbers->setObjectName("cbScatterNumbers");
  ScatterNumbers->setChecked(Model.ScatterNumbers);
  ScatterNumbers->setVisible(shown.Scatter);
  ScatterGraph = new QCheckBox(Q(Text("UI_AP_SCATTERGRAPH")), this);
  ScatterGraph->setObjectName("cbScatterGraph");
  ScatterGraph->setChecked(Model.ScatterGraph);
  ScatterGraph->setVisible(shown.Scatter);
  auto* options = new QHBoxLayout;
  options->addWidget(PageCount);
  options->addWidget(Daily);
  options->addWidget(ScatterNumbers);
  options->addWidget(ScatterGraph);
  options->addStretch(1);
  layout->addLayout(options);

  auto* buttons = new QDialogButtonBox(this);
  Print = buttons->addButton(Q(Text("UI_AP_PRINT")), QDialogButtonBox::AcceptRole);
  Print->setObjectName("btnPrint");
  Print->setDefault(true);
  QPushButton* cancel = buttons->addButton(Q(Text("_4CANCEL")), QDialogButtonBox::RejectRole);
  cancel->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmAnalPrintOpt::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  ShowDates();
}

void TfrmAnalPrintOpt::ShowDates() {
  const TPrintDateTime* fields[2] = {&Model.Start, &Model.End};
  for (int end = 0; end < 2; ++end) {
    const TPrintDateTime& f = *fields[end];
    Dates[static_cast<std::size_t>(end)]->setText(Q(LocaleDateText(f.Date)));
    const int parts[3] = {f.Hour, f.Minute, f.Second};
    for (int part = 0; part < 3; ++part)
      Times[static_cast<std::size_t>(end * 3 + part)]->setValue(parts[part]);
  }
}

void TfrmAnalPrintOpt::ReadFields() {
  TPrintDateTime* fields[2] = {&Model.Start, &Model.End};
  for (int end = 0; end < 2; ++end) {
    fields[end]->Hour = Times[static_cast<std::size_t>(end * 3)]->value();
    fields[end]->Minute = Times[static_cast<std::size_t>(end * 3 + 1)]->value();
    fields[end]->Second = Times[static_cast<std::size_t>(end * 3 + 2)]->value();
  }
  Model.Daily = Daily->isChecked();
  Model.ScatterNumbers = ScatterNumbers->isChecked();
  Model.ScatterGraph = ScatterGraph->isChecked();
}

void TfrmAnalPrintOpt::PickDate(int end) {
  ReadFields();
  TPrintDateTime& f = end == 0 ? Model.Start : Model.End;
  TDateTime date = f.Date;
  TZelCal picker(this);
  const QWidget* field = Dates[static_cast<std::size_t>(end)];
  const QPoint at = field->mapTo(this, QPoint(0, field->height()));
  if (!picker.Execute(date, at.x(), at.y(), LastDate)) return;
  f.Date = date;
  ShowDates();
}

void TfrmAnalPrintOpt::accept() {
  ReadFields();
  if (!Model.Print()) return;
  QDialog::accept();
}

std::optional<TSheetPrintChoice> RunAnalPrintOptions(TTableTimes times, TAnalPrintMode mode,
                                                     QWidget* parent) {
  TfrmAnalPrintOpt dialog(std::move(times), mode, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Options().Choice();
}

} // namespace vorn
