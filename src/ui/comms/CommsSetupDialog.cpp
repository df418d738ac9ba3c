#include "ui/comms/CommsSetupDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/Prompts.h"
#include "ui/app/HelpWindow.h"
#include "ui/platform/Captions.h"
#include "ui/platform/Metrics.h"
#include "ui/platform/QtText.h"
#include "ui/platform/RememberGeometry.h"

namespace vorn {

TfrmCommsSetup::TfrmCommsSetup(QWidget* parent, SettingsFile settings,
                               const std::filesystem::path& deviceRoot)
    : QDialog(parent), Setup(std::move(settings)) {
  setObjectName("frmCommsSetup");
  setWindowTitle(Q(Text("UI_COMMS_CAPTION")));
  Setup.DeviceRoot = deviceRoot;

  TabBar = new QTabBar(this);
  TabBar->setObjectName("tabDevices");
  for (const std::string& t : Setup.TabTexts())
    TabBar->addTab(Q(t));

  auto* form = new QFormLayout;
  auto addRow = [&](const char* key, QWidget* field) {
    auto* label = new QLabel(Q(Text(key)), this);
    label->setBuddy(field);
    field->setAccessibleName(PlainCaption(label->text()));
    form->addRow(label, field);
  };
  Baud = new QComboBox(this);
  Baud->setObjectName("cbBaud");
  for (int b : TCommsSetup::BaudRates)
    Baud->addItem(QString::number(b));
  addRow("UI_COMMS_BAUD", Baud);
  DataBits = new QLineEdit(this);
  DataBits->setObjectName("edDataBits");
  addRow("UI_COMMS_DATABITS", DataBits);
  Parity = new QComboBox(this);
  Parity->setObjectName("cbParity");
  for (const char* key : {"UI_COMMS_PARITY0", "UI_COMMS_PARITY1", "UI_COMMS_PARITY2",
                          "UI_COMMS_PARITY3", "UI_COMMS_PARITY4"})
    Parity->addItem(Q(Text(key)));
  addRow("UI_COMMS_PARITY", Parity);
  Handshake = new QComboBox(this);
  Handshake->setObjectName("cbHandshake");
  for (const char* key : {"UI_COMMS_HANDSHAKE0", "UI_COMMS_HANDSHAKE1", "UI_COMMS_HANDSHAKE2"})
    Handshake->addItem(Q(Text(key)));
  addRow("UI_COMMS_HANDSHAKE", Handshake);
  Device = new QComboBox(this);
  Device->setObjectName("cbDevice");
  Device->setEditable(true);
  Device->setInsertPolicy(QComboBox::NoInsert);
  Device->setMinimumContentsLength(28);
  addRow("UI_COMMS_DEVICE", Device);
  Port = new QLineEdit(this);
  Port->setObjectName("edPort");
  addRow("UI_COMMS_PORT", Port);
  StopBits = new QLineEdit(this);
  StopBits->setObjectName("edStopBits");
  addRow("UI_COMMS_STOPBITS", StopBits);
  for (QLineEdit* e : {DataBits, Port, StopBits})
    e->setMaximumWidth(DesignPixels(this, 60));

  PortCheck = new QLabel(this);
  PortCheck->setObjectName("lblPortCheck");
  PortCheck->setStyleSheet("color: #b00000; font-weight: bold");
  PortHelp = new QLabel(this);
  PortHelp->setObjectName("lblPortHelp");
  PortHelp->setWordWrap(true);
  PortHelp->setTextInteractionFlags(Qt::TextSelectableByMouse);

  PhoneLabel = new QLabel(Q(Text("UI_COMMS_PHONEBOOK")), this);
  Phone = new QTableWidget(PhoneBookSize, 2, this);
  Phone->setObjectName("sgPhoneBook");
  Phone->setAccessibleName(PhoneLabel->text());
  PhoneLabel->setBuddy(Phone);
  const auto headings = Setup.PhoneBookHeadings();
  Phone->setHorizontalHeaderLabels({Q(headings[0]), Q(headings[1])});
  Phone->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Phone->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Phone->setMinimumWidth(DesignPixels(this, 300));
  Phone->setFixedHeight(Phone->horizontalHeader()->sizeHint().height() +
                        PhoneBookSize * Phone->verticalHeader()->defaultSectionSize() +
                        2 * Phone->frameWidth());
  for (int r = 0; r < PhoneBookSize; ++r) {
    const TPhoneEntry& e = Setup.PhoneBook[static_cast<std::size_t>(r)];
    Phone->setItem(r, 0, new QTableWidgetItem(Q(e.Name)));
    Phone->setItem(r, 1, new QTableWidgetItem(Q(e.Number)));
  }

  Save = new QPushButton(Q(Text("UI_COMMS_SAVE")), this);
  Save->setObjectName("btnSave");
  CloseBtn = new QPushButton(Q(Text("UI_COMMS_CLOSE")), this);
  CloseBtn->setObjectName("btnClose");
  Help = new QPushButton(Q(Text("UI_COMMS_HELP")), this);
  Help->setObjectName("btnHelp");
  for (QPushButton* b : {Save, CloseBtn, Help}) {
    b->setAccessibleName(PlainCaption(b->text()));
    b->setAutoDefault(false);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Save);
  buttons->addWidget(CloseBtn);
  buttons->addWidget(Help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TabBar);
  layout->addLayout(form);
  layout->addWidget(PortCheck);
  layout->addWidget(PortHelp);
  layout->addWidget(PhoneLabel);
  layout->addWidget(Phone);
  layout->addStretch();
  layout->addLayout(buttons);
  QWidget* order[] = {TabBar, Baud,     DataBits, Parity, Handshake, Device,
                      Port,   StopBits, Phone,    Save,   CloseBtn,  Help};
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);

  connect(TabBar, &QTabBar::currentChanged, this, [this](int tab) {
    if (Filling) return;
    Setup.SelectTab(tab);
    ShowModel();
  });
  connect(Baud, &QComboBox::activated, this, [this](int i) { Setup.SelectBaud(i); });
  connect(Parity, &QComboBox::activated, this, [this](int i) { Setup.SelectParity(i); });
  connect(Handshake, &QComboBox::activated, this, [this](int i) { Setup.SelectHandshake(i); });
  connect(DataBits, &QLineEdit::editingFinished, this,
          [this] { NumberEdited(DataBits, &TCommsSetup::SetDataBitsText); });
  connect(Port, &QLineEdit::editingFinished, this,
          [this] { NumberEdited(Port, &TCommsSetup::SetPortNumberText); });
  connect(StopBits, &QLineEdit::editingFinished, this,
          [this] { NumberEdited(StopBits, &TCommsSetup::SetStopBitsText); });
  connect(Device, &QComboBox::textActivated, this, &TfrmCommsSetup::DeviceChosen);
  connect(Device->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { DeviceChosen(Device->currentText()); });
  connect(Phone, &QTableWidget::cellChanged, this, [this](int row, int) {
    if (Filling) return;
    Setup.SetPhoneEntry(row, Phone->item(row, 0)->text().toStdString(),
                        Phone->item(row, 1)->text().toStdString());
  });
  connect(Save, &QPushButton::clicked, this, [this] {
    Setup.SaveChanges();
    QDialog::accept();
  });
  connect(CloseBtn, &QPushButton::clicked, this, &TfrmCommsSetup::reject);
  connect(Help, &QPushButton::clicked, this, [] { ShowHelpTopic(CommsSetupHelpTopic); });

  Setup.Show();
  ShowModel();
  RememberGeometry(this, "frmCommsSetup");
}

void TfrmCommsSetup::ShowModel() {
  Filling = true;
  TabBar->setCurrentIndex(Setup.Tab());
  Baud->setCurrentIndex(Setup.BaudIndex);
  DataBits->setText(QString::number(Setup.DataBits));
  Parity->setCurrentIndex(Setup.ParityIndex);
  Handshake->setCurrentIndex(Setup.HandshakeIndex);
  Port->setText(QString::number(Setup.PortNumber));
  StopBits->setText(QString::number(Setup.StopBits));
  Device->clear();
  for (const std::string& d : Setup.Devices())
    Device->addItem(Q(d));
  Device->setCurrentText(Q(Setup.DevicePath));
  for (QWidget* w : std::initializer_list<QWidget*>{Baud, DataBits, Parity, Handshake, StopBits})
    w->setEnabled(!Setup.SerialFieldsLocked);
  Port->setEnabled(!Setup.ChosenDevice);
  PortCheck->setText(Q(Setup.PortCheck));
  PortHelp->setText(Q(Setup.PortHelp));
  PortHelp->setVisible(!Setup.PortHelp.empty());
  PhoneLabel->setVisible(Setup.PhoneBookVisible);
  Phone->setVisible(Setup.PhoneBookVisible);
  Filling = false;
}

void TfrmCommsSetup::NumberEdited(QLineEdit* edit, bool (TCommsSetup::*set)(std::string_view)) {
  if (Filling) return;
  const std::string text = edit->text().toStdString();
  if (!(Setup.*set)(text)) {
    Prompts().PlainMessage(Format(Text("UI_COMMS_NOTANUMBER"), text));
    return; // the field keeps its text
  }
  const bool keepFocus = edit->hasFocus();
  ShowModel();
  if (keepFocus) edit->selectAll();
}

void TfrmCommsSetup::DeviceChosen(const QString& path) {
  if (Filling || path.trimmed().isEmpty() || path.toStdString() == Setup.DevicePath) return;
  Setup.SelectDevice(path.trimmed().toStdString());
  ShowModel();
}

void TfrmCommsSetup::reject() {
  if (Setup.CloseQuery()) QDialog::reject();
}

void RunCommsSetup(QWidget* parent) {
  TfrmCommsSetup dialog(parent);
  dialog.exec();
}

} // namespace vorn
