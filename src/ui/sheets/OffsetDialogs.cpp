#include "ui/sheets/OffsetDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/app/StringTable.h"
#include "ui/app/HelpWindow.h"
#include "ui/platform/EntryFields.h"

namespace vorn {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// OK, Cancel and Help in the language of the window.
QDialogButtonBox* DialogButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(Q(Text("_4OK")));
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(Text("_4CANCEL")));
  buttons->button(QDialogButtonBox::Help)->setText(Q(Text("UI_SHEET_HELP")));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog,
                   [] { ShowHelpTopic(SheetDialogsHelpTopic); });
  return buttons;
}

QLabel* Instructions(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(Q(text), parent);
  label->setWordWrap(true);
  return label;
}

// A spin field showing its number with at least two digits ("07").
class TTwoDigitSpin : public QSpinBox {
public:
  TTwoDigitSpin(int maximum, QWidget* parent) : QSpinBox(parent) {
    setRange(0, maximum);
    setAlignment(Qt::AlignRight);
  }

protected:
  QString textFromValue(int value) const override {
    return QString("%1").arg(value, 2, 10, QChar('0'));
  }
};

} // namespace

// ---- Time offset.

TfrmTimeOffset::TfrmTimeOffset(double offset, QWidget* parent) : QDialog(parent) {
  setObjectName("frmTimeOffset");
  setWindowTitle(Q(LanguageFileText("ASTR_TIMEOFFSETDLG")));
  const TTimeOffsetFields fields = TTimeOffsetFields::FromOffset(offset);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Instructions(LanguageFileText("ASTR_OFFSETINSTRUCTIONS"), this));

  auto* grid = new QGridLayout;
  const QString names[4] = {Q(Text("UI_SHEET_DAYS")), Q(Text("UI_SHEET_HOURS")),
                            Q(Text("UI_SHEET_MINUTES")), Q(Text("UI_SHEET_SECONDS"))};
  const int maxima[4] = {99, 23, 59, 59};
  const std::string* texts[4] = {&fields.Day, &fields.Hour, &fields.Minute, &fields.Second};
  for (int i = 0; i < 4; ++i) {
    QSpinBox* spin = i == 0 ? new QSpinBox(this) : new TTwoDigitSpin(maxima[i], this);
    if (i == 0) {
      spin->setRange(0, maxima[0]);
      spin->setAlignment(Qt::AlignRight);
    }
    spin->setObjectName(QString("edOffset%1").arg(i));
    spin->setValue(std::stoi(*texts[i]));
    spin->setAccessibleName(names[i]);
    spin->setMinimumWidth(fontMetrics().horizontalAdvance("0000") * 2);
    auto* label = new QLabel(names[i], this);
    label->setBuddy(spin);
    grid->addWidget(label, 0, i);
    grid->addWidget(spin, 1, i);
    Spins[static_cast<std::size_t>(i)] = spin;
  }
  layout->addLayout(grid);

  auto* direction = new QGroupBox(this);
  auto* row = new QHBoxLayout(direction);
  Forwards = new QRadioButton(Q(LanguageFileText("ASTR_FORWARDS")), direction);
  Backwards = new QRadioButton(Q(LanguageFileText("ASTR_BACKWARDS")), direction);
  Forwards->setObjectName("rbForwards");
  Backwards->setObjectName("rbBackwards");
  row->addWidget(Forwards);
  row->addWidget(Backwards);
  (fields.Forwards ? Forwards : Backwards)->setChecked(true);
  layout->addWidget(direction);
  layout->addWidget(DialogButtons(this));
  Result = offset;
}

TTimeOffsetFields TfrmTimeOffset::Fields() const {
  TTimeOffsetFields f;
  f.Forwards = Forwards->isChecked();
  f.Day = Spins[0]->cleanText().toStdString();
  f.Hour = Spins[1]->cleanText().toStdString();
  f.Minute = Spins[2]->cleanText().toStdString();
  f.Second = Spins[3]->cleanText().toStdString();
  return f;
}

void TfrmTimeOffset::accept() {
  double offset = 0;
  if (!Fields().ToOffset(offset)) {
    ShowInvalidEntry();
    return;
  }
  Result = offset;
  QDialog::accept();
}

// ---- Date and time.

TfrmDateTimeOffset::TfrmDateTimeOffset(const std::string& title, bool automatic, TDateTime dateTime,
                                       QWidget* parent)
    : QDialog(parent) {
  setObjectName("frmDateTimeOffset");
  setWindowTitle(Q(title));
  const TDateTimeEntry entry = TDateTimeEntry::From(automatic, dateTime);
  ResultAutomatic = automatic;
  ResultTime = dateTime;

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const QString names[6] = {Q(Text("UI_SHEET_YEAR")),   Q(Text("UI_SHEET_MONTH")),
                            Q(Text("UI_SHEET_DAY")),    Q(Text("UI_SHEET_HOUR")),
                            Q(Text("UI_SHEET_MINUTE")), Q(Text("UI_SHEET_SECOND"))};
  const double values[6] = {entry.Year, entry.Month,  entry.Day,
                            entry.Hour, entry.Minute, entry.Second};
  for (int i = 0; i < 6; ++i) {
    auto* edit = new TNumEdit(this);
    edit->SetDecimalPlaces(0);
    edit->SetAsFloat(values[i]);
    edit->setObjectName(QString("edDateTime%1").arg(i));
    edit->setAccessibleName(names[i]);
    auto* label = new QLabel(names[i], this);
    label->setBuddy(edit);
    grid->addWidget(label, (i / 3) * 2, i % 3);
    grid->addWidget(edit, (i / 3) * 2 + 1, i % 3);
    Edits[static_cast<std::size_t>(i)] = edit;
    Labels[static_cast<std::size_t>(i)] = label;
  }
  layout->addLayout(grid);
  AutoBox = new QCheckBox(Q(Text("AS_SETAUTOMATIC")), this);
  AutoBox->setObjectName("cbAutomatic");
  AutoBox->setChecked(automatic);
  connect(AutoBox, &QCheckBox::toggled, this, [this] { FollowAutomatic(); });
  layout->addWidget(AutoBox);
  layout->addWidget(DialogButtons(this));
  FollowAutomatic();
}

void TfrmDateTimeOffset::FollowAutomatic() {
  const bool enabled = !AutoBox->isChecked();
  for (std::size_t i = 0; i < Edits.size(); ++i) {
    Edits[i]->setEnabled(enabled);
    Labels[i]->setEnabled(enabled);
  }
}

TDateTimeEntry TfrmDateTimeOffset::Entry() const {
  TDateTimeEntry e;
  e.Automatic = AutoBox->isChecked();
  double* fields[6] = {&e.Year, &e.Month, &e.Day, &e.Hour, &e.Minute, &e.Second};
  for (std::size_t i = 0; i < Edits.size(); ++i)
    *fields[i] = static_cast<double>(Edits[i]->AsFloat());
  return e;
}

void TfrmDateTimeOffset::accept() {
  bool automatic = ResultAutomatic;
  TDateTime t = ResultTime;
  if (!Entry().Apply(automatic, t)) {
    ShowInvalidEntry();
    return;
  }
  ResultAutomatic = automatic;
  ResultTime = t;
  QDialog::accept();
}

// ---- Averaging.

TfrmAveraging::TfrmAveraging(double period, QWidget* parent) : QDialog(parent), Model(period) {
  setObjectName("frmAveraging");
  setWindowTitle(Q(LanguageFileText("ASTR_AVGOFFSETDLG")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Instructions(LanguageFileText("ASTR_INTERVALINSTRUCTIONS"), this));
  Periodic = new QRadioButton(Q(LanguageFileText("ASTR_PERIODIC")), this);
  Averaged = new QRadioButton(Q(LanguageFileText("ASTR_AVERAGED")), this);
  Periodic->setObjectName("rbPeriodic");
  Averaged->setObjectName("rbAveraged");
  layout->addWidget(Periodic);
  layout->addWidget(Averaged);
  List = new QListWidget(this);
  List->setObjectName("lbPeriods");
  List->setAccessibleName(Q(LanguageFileText("ASTR_AVERAGED")));
  for (int i = 0; i < static_cast<int>(AveragingPeriods().size()); ++i)
    List->addItem(Q(AveragingPeriodText(i)));
  List->setMinimumHeight(List->sizeHintForRow(0) * 8);
  layout->addWidget(List);
  layout->addWidget(DialogButtons(this));

  connect(Periodic, &QRadioButton::clicked, this, [this] {
    Model.ChoosePeriodic();
    ShowChoice();
  });
  connect(Averaged, &QRadioButton::clicked, this, [this] {
    Model.ChooseAveraged();
    ShowChoice();
  });
  connect(List, &QListWidget::currentRowChanged, this, [this](int row) {
    if (Model.Averaged()) Model.Select(row);
  });
  ShowChoice();
}

void TfrmAveraging::ShowChoice() {
  (Model.Averaged() ? Averaged : Periodic)->setChecked(true);
  List->setEnabled(Model.Averaged());
  const QSignalBlocker block(List);
  List->setCurrentRow(Model.Selected());
  if (Model.Selected() < 0) List->clearSelection();
}

// ---- The dialogs as calls.

bool RunTimeOffsetDialog(double& offset, QWidget* parent) {
  TfrmTimeOffset dialog(offset, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  offset = dialog.Offset();
  return true;
}

bool RunDateTimeDialog(const std::string& title, bool& automatic, TDateTime& dateTime,
                       QWidget* parent) {
  TfrmDateTimeOffset dialog(title, automatic, dateTime, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  automatic = dialog.Automatic();
  dateTime = dialog.DateTime();
  return true;
}

bool RunAveragingDialog(double& period, QWidget* parent) {
  TfrmAveraging dialog(period, parent);
  if (dialog.exec() != QDialog::Accepted || !dialog.Choice().Changed()) return false;
  period = dialog.Choice().Result();
  return true;
}

} // namespace vorn
