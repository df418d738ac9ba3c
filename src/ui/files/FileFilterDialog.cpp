#include "ui/files/FileFilterDialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "core/app/StringTable.h"
#include "core/measure/Units.h"
#include "core/platform/Locale.h"
#include "ui/platform/QtText.h"

namespace vorn {

namespace {

QComboBox* UnitList(QWidget* parent, const char* name, int selector, int index) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  std::vector<std::string> labels;
  TUnits::ListLabels(labels, selector);
  for (const std::string& l : labels)
    list->addItem(Q(l));
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
  return list;
}

} // namespace

TfrmFileFilter::TfrmFileFilter(TReadingFile& file, QWidget* parent)
    : QDialog(parent), Filter(file) {
  setObjectName("frmFileFilter");
  setWindowTitle(Q(Text("UI_FF_CAPTION")));
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  const auto edit = [&](const char* name, const QString& accessible) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setAccessibleName(accessible);
    return e;
  };

  auto* name = new QHBoxLayout;
  auto* nameCaption = new QLabel(Q(Text("UI_FF_NAME")), this);
  QLineEdit* nameEdit = edit("edName", nameCaption->text());
  nameCaption->setBuddy(nameEdit);
  auto* nameButton = new QPushButton("...", this);
  nameButton->setObjectName("btnName");
  nameButton->setAccessibleName(Q(Text("UI_FF_CHOOSENAME")));
  name->addWidget(nameCaption);
  name->addWidget(nameEdit, 1);
  name->addWidget(nameButton);
  layout->addLayout(name);
  connect(nameButton, &QPushButton::clicked, this, [this, nameEdit] {
    FromFields();
    if (Filter.ChooseNewName()) nameEdit->setText(Q(Filter.NewName));
  });

  auto* times = new QGridLayout;
  const auto moment = [&](const QString& text, const char* dateName, const char* timeName,
                          int row) {
    auto* caption = new QLabel(text, this);
    QLineEdit* date = edit(dateName, caption->text() + " " + Q(Text("UI_FF_DATE")));
    date->setInputMask("99/99/9999");
    QLineEdit* time = edit(timeName, caption->text() + " " + Q(Text("UI_FF_TIME")));
    time->setInputMask("99:99:99");
    caption->setBuddy(date);
    auto* pick = new QPushButton("...", this);
    pick->setObjectName(QString(dateName) + "Button");
    pick->setAccessibleName(Q(Text("UI_FF_PICKDATE")));
    connect(pick, &QPushButton::clicked, this, [this, date] { PickDate(date); });
    times->addWidget(caption, row, 0);
    times->addWidget(date, row, 1);
    times->addWidget(pick, row, 2);
    times->addWidget(time, row, 3);
  };
  moment(Q(Text("UI_FF_START")), "edStartDate", "edStartTime", 0);
  moment(Q(Text("UI_FF_STOP")), "edStopDate", "edStopTime", 1);
  layout->addLayout(times);

  auto* limits = new QGridLayout;
  limits->addWidget(new QLabel(Q(Text("UI_FF_MIN")), this), 0, 1);
  limits->addWidget(new QLabel(Q(Text("UI_FF_MAX")), this), 0, 2);
  limits->addWidget(new QLabel(Q(Text("UI_FF_UNITS")), this), 0, 3);
  const auto limit = [&](const QString& text, const char* minName, const char* maxName, int row,
                         bool enabled, QComboBox* units) {
    auto* caption = new QLabel(text, this);
    QLineEdit* lo = edit(minName, caption->text() + " " + Q(Text("UI_FF_MIN")));
    QLineEdit* hi = edit(maxName, caption->text() + " " + Q(Text("UI_FF_MAX")));
    caption->setBuddy(lo);
    for (QLineEdit* e : {lo, hi}) {
      auto* v = new QDoubleValidator(e);
      v->setNotation(QDoubleValidator::StandardNotation);
      e->setValidator(v);
      e->setEnabled(enabled);
    }
    limits->addWidget(caption, row, 0);
    limits->addWidget(lo, row, 1);
    limits->addWidget(hi, row, 2);
    if (units) {
      units->setEnabled(enabled);
      units->setAccessibleName(caption->text() + " " + Q(Text("UI_FF_UNITS")));
      limits->addWidget(units, row, 3);
    }
    return caption;
  };
  LengthList = UnitList(this, "cbLength", ulsLength, Filter.LengthUnit);
  VelocityList = UnitList(this, "cbVelocity", ulsVelocity, Filter.VelocityUnit);
  FlowVolumeList = UnitList(this, "cbFlowVolume", ulsVolume, Filter.FlowVolumeUnit);
  FlowTimeList = UnitList(this, "cbFlowTime", ulsTime, Filter.FlowTimeUnit);
  limit(Q(Text("UI_FF_DEPTH")), "edDepthMin", "edDepthMax", 1, Filter.DepthEnabled(), LengthList);
  limit(Q(Text("UI_FF_VELOCITY")), "edVelocityMin", "edVelocityMax", 2, Filter.VelocityEnabled(),
        VelocityList);
  // The flow limits stay hidden, as their unit lists.
  QLabel* flow =
      limit(Q(Text("UI_FF_FLOW")), "edFlowMin", "edFlowMax", 3, Filter.FlowEnabled(), nullptr);
  for (QWidget* w : {static_cast<QWidget*>(flow), static_cast<QWidget*>(Field("edFlowMin")),
                     static_cast<QWidget*>(Field("edFlowMax")),
                     static_cast<QWidget*>(FlowVolumeList), static_cast<QWidget*>(FlowTimeList)})
    w->setVisible(false);
  limit(Q(Text("UI_FF_TIPS")), "edTipsMin", "edTipsMax", 4, Filter.TipsEnabled(), nullptr);
  layout->addLayout(limits);
  for (QComboBox* list : {LengthList, VelocityList, FlowVolumeList, FlowTimeList})
    connect(list, &QComboBox::activated, this, [this] {
      FromFields();
      ApplyDecimals();
    });

  auto* buttons = new QDialogButtonBox(this);
  Save = buttons->addButton(Q(Text("UI_FF_SAVE")), QDialogButtonBox::AcceptRole);
  Save->setObjectName("btnSave");
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setText(Q(Text("_4CANCEL")));
  layout->addWidget(buttons);
  connect(Save, &QPushButton::clicked, this, &TfrmFileFilter::SaveCopy);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  ToFields();
  ApplyDecimals();
}

QLineEdit* TfrmFileFilter::Field(const char* name) const { return findChild<QLineEdit*>(name); }

namespace {

// Each text field of the dialog and the filter's text it shows.
template <typename Filter> auto FieldTexts(Filter& m) {
  using Text = decltype(&m.NewName);
  return std::array<std::pair<const char*, Text>, 13>{{{"edName", &m.NewName},
                                                       {"edStartDate", &m.StartDate},
                                                       {"edStartTime", &m.StartTime},
                                                       {"edStopDate", &m.StopDate},
                                                       {"edStopTime", &m.StopTime},
                                                       {"edDepthMin", &m.DepthMin},
                                                       {"edDepthMax", &m.DepthMax},
                                                       {"edVelocityMin", &m.VelocityMin},
                                                       {"edVelocityMax", &m.VelocityMax},
                                                       {"edFlowMin", &m.FlowMin},
                                                       {"edFlowMax", &m.FlowMax},
                                                       {"edTipsMin", &m.TipsMin},
                                                       {"edTipsMax", &m.TipsMax}}};
}

} // namespace

void TfrmFileFilter::ToFields() {
  for (const auto& [name, value] : FieldTexts(std::as_const(Filter)))
    Field(name)->setText(Q(*value));
}

void TfrmFileFilter::FromFields() {
  TFileFilterModel& m = Filter;
  for (const auto& [name, value] : FieldTexts(m))
    *value = Field(name)->text().trimmed().toStdString();
  m.LengthUnit = LengthList->currentIndex();
  m.VelocityUnit = VelocityList->currentIndex();
  m.FlowVolumeUnit = FlowVolumeList->currentIndex();
  m.FlowTimeUnit = FlowTimeList->currentIndex();
}

void TfrmFileFilter::ApplyDecimals() {
  const std::pair<const char*, int> decimals[] = {
      {"edDepthMin", Filter.DepthDecimals()},       {"edDepthMax", Filter.DepthDecimals()},
      {"edVelocityMin", Filter.VelocityDecimals()}, {"edVelocityMax", Filter.VelocityDecimals()},
      {"edFlowMin", Filter.FlowDecimals()},         {"edFlowMax", Filter.FlowDecimals()},
      {"edTipsMin", Filter.TipsDecimals()},         {"edTipsMax", Filter.TipsDecimals()}};
  QLocale locale = QLocale::c();
  if (CurrentLocale().DecimalSeparator == ',') locale = QLocale(QLocale::French);
  for (const auto& [name, count] : decimals) {
    auto* v = const_cast<QDoubleValidator*>(
        qobject_cast<const QDoubleValidator*>(Field(name)->validator()));
    if (!v) continue;
    v->setDecimals(count);
    v->setLocale(locale);
  }
}

void TfrmFileFilter::PickDate(QLineEdit* field) {
  QDialog picker(this);
  picker.setWindowTitle(Q(Text("UI_FF_PICKDATE")));
  auto* layout = new QVBoxLayout(&picker);
  auto* calendar = new QCalendarWidget(&picker);
  calendar->setObjectName("calendar");
  calendar->setMaximumDate(QDate(2099, 12, 31));
  if (const auto d = TFileFilterModel::ParseDateField(field->text().toStdString())) {
    int y = 0, m = 0, day = 0;
    DecodeDate(*d, y, m, day);
    calendar->setSelectedDate(QDate(y, m, day));
  }
  layout->addWidget(calendar);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
  connect(calendar, &QCalendarWidget::activated, &picker, &QDialog::accept);
  if (picker.exec() != QDialog::Accepted) return;
  const QDate d = calendar->selectedDate();
  field->setText(Q(TFileFilterModel::DateFieldText(EncodeDate(d.year(), d.month(), d.day()))));
}

void TfrmFileFilter::SaveCopy() {
  FromFields();
  if (Filter.Save()) accept();
}

} // namespace vorn
