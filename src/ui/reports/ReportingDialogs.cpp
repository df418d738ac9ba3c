#include "ui/reports/ReportingDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/app/Projects.h"
#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/reports/Report.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/MenuCommands.h"
#include "ui/platform/Metrics.h"
#include "ui/platform/QtText.h"
#include "ui/reports/PageSetupDialog.h"
#include "ui/reports/ReportBuilder.h"

namespace vorn {

namespace {
constexpr int DefaultsHelpTopic = 6100;
constexpr int BatchHelpTopic = 6500;
} // namespace

// ---------------------------------------------------------------------------------------

TfrmReportDefaults::TfrmReportDefaults(QWidget* parent) : QDialog(parent) {
  setObjectName("frmReportDefaults");
  setWindowTitle(Q(Text("UI_RD_CAPTION")));
  setModal(true);
  DefaultItemFlags().EnsureLoaded();
  auto* layout = new QVBoxLayout(this);
  Checks = new QListWidget(this);
  Checks->setObjectName("clbDefaults");
  Checks->setAccessibleName(windowTitle());
  for (int bit = 0; bit < DefaultItemFlagCount; ++bit) {
    auto* item = new QListWidgetItem(
        Q(std::string(DefaultItemFlagTexts[static_cast<std::size_t>(bit)])), Checks);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(DefaultItemFlags().Get(bit) ? Qt::Checked : Qt::Unchecked);
  }
  Checks->setMinimumWidth(DesignPixels(this, 280));
  layout->addWidget(Checks);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Q(Text("_4OK")), QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  buttons->addButton(Q(Text("_4CANCEL")), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  buttons->addButton(Q(Text("UI_PS_HELP")), QDialogButtonBox::HelpRole)->setObjectName("btnHelp");
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmReportDefaults::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this,
          [] { ShowHelpTopic(DefaultsHelpTopic); });
  layout->addWidget(buttons);
}

void TfrmReportDefaults::accept() {
  for (int bit = 0; bit < DefaultItemFlagCount; ++bit)
    DefaultItemFlags().Set(bit, Checks->item(bit)->checkState() == Qt::Checked);
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------

TfrmSelectProject::TfrmSelectProject(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSelectProject");
  setWindowTitle(Q(Text("UI_SP_CAPTION")));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  Names = new QListWidget(this);
  Names->setObjectName("lbProjects");
  Names->setAccessibleName(windowTitle());
  for (const std::string& name : ProjectList().ListNames())
    Names->addItem(Q(name));
  layout->addWidget(Names);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Q(Text("_4OK")), QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  buttons->addButton(Q(Text("_4CANCEL")), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Names, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);
}

std::string TfrmSelectProject::Selected() const {
  const QListWidgetItem* item = Names->currentItem();
  return item && item->isSelected() ? item->text().toStdString() : std::string();
}

// ---------------------------------------------------------------------------------------

std::function<bool(TfrmSelectProject&)>& TfrmSetupBatchPrint::PickerForTesting() {
  static std::function<bool(TfrmSelectProject&)> script;
  return script;
}

TfrmSetupBatchPrint::TfrmSetupBatchPrint(QWidget* parent)
    : QDialog(parent), Settings(std::make_unique<SettingsFile>()),
      Model(std::make_unique<TBatchPrintSetup>(*Settings)) {
  setObjectName("frmSetupBatchPrint");
  setWindowTitle(Q(Text("UI_BP_CAPTION")));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* when = new QHBoxLayout;
  Enabled = new QCheckBox(Q(Text("UI_BP_ENABLED")), this);
  Enabled->setObjectName("cbEnabled");
  Enabled->setChecked(Model->Enabled);
  when->addWidget(Enabled);
  const char* names[3] = {"spDay", "spHour", "spMinute"};
  const std::string labels[3] = {Text("UI_BP_DAY"), Text("UI_BP_HOUR"), Text("UI_BP_MINUTE")};
  const int maxima[3] = {TBatchPrintSetup::MaxDays, TBatchPrintSetup::MaxHour,
                         TBatchPrintSetup::MaxMinute};
  const std::string* values[3] = {&Model->Days, &Model->Hour, &Model->Minute};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(Q(labels[i]), this);
    auto* spin = new QSpinBox(this);
    spin->setObjectName(names[i]);
    spin->setRange(0, maxima[i]);
    spin->setAccessibleName(label->text());
    label->setBuddy(spin);
    spin->setValue(IniTextToInt(*values[i], 0));
    when->addWidget(label);
    when->addWidget(spin);
    Fields[static_cast<std::size_t>(i)] = spin;
  }
  when->addStretch(1);
  layout->addLayout(when);

  auto* listLabel = new QLabel(Q(Text("UI_BP_LIST")), this);
  layout->addWidget(listLabel);
  auto* body = new QHBoxLayout;
  Entries = new QListWidget(this);
  Entries->setObjectName("lbEntries");
  Entries->setAccessibleName(listLabel->text());
  Entries->setMinimumWidth(DesignPixels(this, 320));
  listLabel->setBuddy(Entries);
  body->addWidget(Entries, 1);
  auto* side = new QVBoxLayout;
  auto button = [&](const std::string& text, const char* name) {
    auto* b = new QPushButton(Q(text), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    side->addWidget(b);
    return b;
  };
  connect(button(Text("UI_BP_ADDFILE"), "btnAddFile"), &QPushButton::clicked, this,
          &TfrmSetupBatchPrint::AddFile);
  connect(button(Text("UI_BP_ADDPROJECT"), "btnAddProject"), &QPushButton::clicked, this,
          &TfrmSetupBatchPrint::AddProject);
  connect(button(Text("UI_BP_DELETE"), "btnDelete"), &QPushButton::clicked, this,
          &TfrmSetupBatchPrint::DeleteEntry);
  connect(button(Text("UI_BP_CLEARALL"), "btnClearAll"), &QPushButton::clicked, this,
          &TfrmSetupBatchPrint::ClearAll);
  side->addStretch(1);
  connect(button(Text("UI_PS_HELP"), "btnHelp"), &QPushButton::clicked, this,
          [] { ShowHelpTopic(BatchHelpTopic); });
  connect(button(Text("UI_RB_CLOSE"), "btnClose"), &QPushButton::clicked, this, &QDialog::close);
  body->addLayout(side);
  layout->addLayout(body, 1);
  ShowEntries();
}

TfrmSetupBatchPrint::~TfrmSetupBatchPrint() = default;

void TfrmSetupBatchPrint::ShowEntries() {
  const int row = Entries->currentRow();
  Entries->clear();
  for (const std::string& e : Model->Entries)
    Entries->addItem(Q(e));
  if (Entries->count() > 0) Entries->setCurrentRow(std::clamp(row, 0, Entries->count() - 1));
}

void TfrmSetupBatchPrint::AddFile() {
  if (Model->AddFile()) ShowEntries();
}

void TfrmSetupBatchPrint::AddProject() {
  TfrmSelectProject picker(this);
  const bool ok =
      PickerForTesting() ? PickerForTesting()(picker) : picker.exec() == QDialog::Accepted;
  if (!ok) return;
  Model->AddProject(picker.Selected());
  ShowEntries();
}

void TfrmSetupBatchPrint::DeleteEntry() {
  const QListWidgetItem* item = Entries->currentItem();
  if (!item || !item->isSelected()) return;
  if (Model->Delete(Entries->currentRow())) ShowEntries();
}

void TfrmSetupBatchPrint::ClearAll() {
  Model->ClearAll();
  ShowEntries();
}

void TfrmSetupBatchPrint::done(int result) {
  Model->Enabled = Enabled->isChecked();
  std::string* values[3] = {&Model->Days, &Model->Hour, &Model->Minute};
  for (int i = 0; i < 3; ++i)
    *values[i] = Fields[static_cast<std::size_t>(i)]->cleanText().toStdString();
  if (!Model->QueryClose()) return;
  QDialog::done(result);
}

// ---------------------------------------------------------------------------------------

void RegisterReportWindows(TMenuRegistry& registry) {
  RegisterReportBuilder(registry,
                        [](TfrmMain& w, const std::string& path) { RunReportBuilder(path, &w); });
  RegisterReportingDialogs(
      registry,
      [](TfrmMain& w) {
        TfrmReportDefaults dialog(&w);
        dialog.exec();
      },
      [](TfrmMain& w) {
        TfrmSetupBatchPrint dialog(&w);
        dialog.exec();
      });
  registry.Add({.Id = "reports.pagesetup",
                .Menu = "Reports",
                .Caption = "&Page setup",
                .Order = 400,
                .Hidden = true,
                .Run = [](TfrmMain& w) { RunPageSetupDialog(&w); }});
}

} // namespace vorn
