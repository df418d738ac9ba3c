#include "ui/comms/FileTransferWizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/app/MessageBoxes.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/comms/TransferLoop.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/comms/SerialDriver.h"
#include "ui/comms/TransferStatusWindow.h"
#include "ui/platform/Captions.h"
#include "ui/platform/Metrics.h"
#include "ui/platform/QtText.h"
#include "ui/platform/RememberGeometry.h"

namespace vorn {

namespace {

// Enabled fields in the window colour, disabled ones in the button face.
void ShowEnabled(QWidget* w, bool on) {
  w->setEnabled(on);
  QPalette p = w->palette();
  p.setColor(QPalette::Base,
             w->style()->standardPalette().color(on ? QPalette::Base : QPalette::Button));
  w->setPalette(p);
}

} // namespace

TfrmFileTransfer::TfrmFileTransfer(QWidget* parent, SettingsFile settings,
                                   std::filesystem::path destDir)
    : QDialog(parent), Settings(std::move(settings)) {
  setObjectName("frmFileTransfer");
  setWindowTitle(Q(Text("UI_FT_CAPTION")));
  Engine = std::make_unique<TSerialEngine>(Settings, std::move(destDir));
  Wizard = std::make_unique<TFileTransfer>(*Engine, Settings);
  Engine->Attach(*Wizard);
  Driver = std::make_unique<TSerialDriver>(*Engine);
  StatusWin = new TfrmTransferStatus(StatusModel, this);

  // Page 0: send or receive.
  auto* page0 = new QWidget;
  SendRadio = new QRadioButton(Q(Text("UI_FT_SEND")), page0);
  SendRadio->setObjectName("rbSend");
  ReceiveRadio = new QRadioButton(Q(Text("UI_FT_RECEIVE")), page0);
  ReceiveRadio->setObjectName("rbReceive");
  ImportRadio = new QRadioButton(Q(Text("UI_FT_IMPORT")), page0);
  ImportRadio->setObjectName("rbImport");
  ImportRadio->setEnabled(false);
  {
    auto* l = new QVBoxLayout(page0);
    auto* heading = new QLabel(Q(Text("UI_FT_CHOOSE")), page0);
    heading->setStyleSheet("font-weight: bold");
    l->addWidget(heading);
    for (QRadioButton* r : {SendRadio, ReceiveRadio, ImportRadio}) {
      r->setAccessibleName(r->text());
      l->addWidget(r);
    }
    l->addStretch();
  }
  connect(SendRadio, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Wizard->Choice = TFileTransfer::TChoice::Send;
  });
  connect(ReceiveRadio, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Wizard->Choice = TFileTransfer::TChoice::Receive;
  });

  // Page 1: the files and the number to call.
  auto* page1 = new QWidget;
  auto* filesBox = new QGroupBox(Q(Text("UI_FT_FILES")), page1);
  Files = new QListWidget(filesBox);
  Files->setObjectName("lbFiles");
  Files->setAccessibleName(filesBox->title());
  Files->setSelectionMode(QAbstractItemView::SingleSelection);
  SelectFiles = new QPushButton(Q(Text("UI_FT_SELECTFILES")), filesBox);
  SelectFiles->setObjectName("btnSelectFiles");
  RemoveFile = new QPushButton(Q(Text("UI_FT_REMOVEFILE")), filesBox);
  RemoveFile->setObjectName("btnRemoveFile");
  {
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(SelectFiles);
    buttons->addWidget(RemoveFile);
    buttons->addStretch();
    auto* l = new QHBoxLayout(filesBox);
    l->addWidget(Files, 1);
    l->addLayout(buttons);
  }
  Direct = new QCheckBox(Q(Text("UI_FT_DIRECT")), page1);
  Direct->setObjectName("cbDirect");
  auto* phoneBox = new QGroupBox(Q(Text("UI_FT_PHONEBOOK")), page1);
  Phone = new QTableWidget(PhoneBookSize, 2, phoneBox);
  Phone->setObjectName("sgPhoneBook");
  Phone->setAccessibleName(phoneBox->title());
  Phone->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Phone->setSelectionMode(QAbstractItemView::SingleSelection);
  const auto headings = Wizard->PhoneBookHeadings();
  Phone->setHorizontalHeaderLabels({Q(headings[0]), Q(headings[1])});
  Phone->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Phone->setFixedHeight(Phone->horizontalHeader()->sizeHint().height() +
                        PhoneBookSize * Phone->verticalHeader()->defaultSectionSize() +
                        2 * Phone->frameWidth());
  for (int r = 0; r < PhoneBookSize; ++r) {
    Phone->setItem(r, 0, new QTableWidgetItem(Q(Wizard->PhoneBook[std::size_t(r)].Name)));
    Phone->setItem(r, 1, new QTableWidgetItem(Q(Wizard->PhoneBook[std::size_t(r)].Number)));
  }
  auto* numberLabel = new QLabel(Q(Text("UI_FT_NUMBER")), phoneBox);
  Number = new QLineEdit(phoneBox);
  Number->setObjectName("edNumber");
  numberLabel->setBuddy(Number);
  Number->setAccessibleName(PlainCaption(numberLabel->text()));
  {
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(numberLabel);
    numberRow->addWidget(Number, 1);
    auto* l = new QVBoxLayout(phoneBox);
    l->addWidget(Phone);
    l->addLayout(numberRow);
    auto* page = new QVBoxLayout(page1);
    page->addWidget(filesBox, 1);
    page->addWidget(Direct);
    page->addWidget(phoneBox);
  }
  connect(SelectFiles, &QPushButton::clicked, this, [this] {
    Wizard->SelectFiles();
    ShowModel();
  });
  connect(RemoveFile, &QPushButton::clicked, this, [this] {
    Wizard->RemoveFileToSend(Files->currentRow());
    ShowModel();
  });
  connect(Phone, &QTableWidget::currentCellChanged, this, [this](int row, int) {
    if (Filling || row < 0) return;
    Wizard->SelectPhoneCell(row);
    ShowModel();
  });
  connect(Number, &QLineEdit::textEdited, this,
          [this](const QString& t) { Wizard->NumberToCall = t.toStdString(); });
  connect(Direct, &QCheckBox::toggled, this, [this](bool on) {
    if (Filling) return;
    Wizard->SetUseDirectLink(on);
    ShowModel();
  });

  // Page 2: start sending.
  auto* page2 = new QWidget;
  StartSend = new QPushButton(Q(Text("UI_FT_STARTSEND")), page2);
  StartSend->setObjectName("btnStartSend");
  StartSend->setCheckable(true);
  {
    auto* l = new QVBoxLayout(page2);
    auto* note = new QLabel(Q(Text("UI_FT_SENDREADY")), page2);
    note->setWordWrap(true);
    l->addWidget(note);
    l->addWidget(StartSend, 0, Qt::AlignLeft);
    l->addStretch();
  }
  connect(StartSend, &QPushButton::clicked, this, [this] { Start(true); });

  // Page 3: start receiving.
  auto* page3 = new QWidget;
  ReceiveDirect = new QCheckBox(Q(Text("UI_FT_RECEIVEDIRECT")), page3);
  ReceiveDirect->setObjectName("cbReceiveDirect");
  auto* existBox = new QGroupBox(Q(Text("UI_FT_EXISTING")), page3);
  ExistRename = new QRadioButton(Q(Text("UI_FT_EXISTRENAME")), existBox);
  ExistRename->setObjectName("rbExistRename");
  ExistAsk = new QRadioButton(Q(Text("UI_FT_EXISTASK")), existBox);
  ExistAsk->setObjectName("rbExistAsk");
  StartReceive = new QPushButton(Q(Text("UI_FT_STARTRECEIVE")), page3);
  StartReceive->setObjectName("btnStartReceive");
  StartReceive->setCheckable(true);
  {
    auto* el = new QVBoxLayout(existBox);
    el->addWidget(ExistRename);
    el->addWidget(ExistAsk);
    auto* l = new QVBoxLayout(page3);
    auto* note = new QLabel(Q(Text("UI_FT_RECEIVEREADY")), page3);
    note->setWordWrap(true);
    l->addWidget(ReceiveDirect);
    l->addWidget(note);
    l->addWidget(existBox);
    l->addWidget(StartReceive, 0, Qt::AlignLeft);
    l->addStretch();
  }
  connect(ReceiveDirect, &QCheckBox::toggled, this,
          [this](bool on) { Wizard->ReceiveDirect = on; });
  connect(ExistAsk, &QRadioButton::toggled, this, [this](bool on) {
    if (Filling) return;
    Wizard->SetExistingFiles(on ? TFileTransfer::TExisting::Ask : TFileTransfer::TExisting::Rename);
  });
  connect(StartReceive, &QPushButton::clicked, this, [this] { Start(false); });
  for (QAbstractButton* b :
       std::initializer_list<QAbstractButton*>{Direct, StartSend, ReceiveDirect, ExistRename,
                                               ExistAsk, StartReceive, SelectFiles, RemoveFile})
    b->setAccessibleName(PlainCaption(b->text()));

  Stack = new QStackedWidget(this);
  Stack->setObjectName("pcPages");
  for (QWidget* p : {page0, page1, page2, page3})
    Stack->addWidget(p);

  Status = new QLabel(this);
  Status->setObjectName("lblStatus");
  Status->setAccessibleName(Q(Text("UI_FT_STATUS")));
  Status->setTextInteractionFlags(Qt::TextSelectableByMouse);

  Help = new QPushButton(Q(Text("UI_FT_HELP")), this);
  Help->setObjectName("btnHelp");
  Back = new QPushButton(Q(Text("UI_FT_BACK")), this);
  Back->setObjectName("btnBack");
  Next = new QPushButton(Q(Text("UI_FT_NEXT")), this);
  Next->setObjectName("btnNext");
  CancelBtn = new QPushButton(Q(Text("UI_FT_CANCEL")), this);
  CancelBtn->setObjectName("btnCancel");
  for (QPushButton* b : {Help, Back, Next, CancelBtn}) {
    b->setAutoDefault(false);
    b->setAccessibleName(PlainCaption(b->text()));
  }
  Next->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Help);
  buttons->addStretch();
  buttons->addWidget(Back);
  buttons->addWidget(Next);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Stack, 1);
  layout->addWidget(Status);
  layout->addLayout(buttons);
  setMinimumSize(DesignPixels(this, 460), DesignPixels(this, 400));

  connect(Back, &QPushButton::clicked, this, [this] {
    Wizard->Back();
    ShowModel();
  });
  connect(Next, &QPushButton::clicked, this, [this] {
    Wizard->Next();
    ShowModel();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &TfrmFileTransfer::reject);
  connect(Help, &QPushButton::clicked, this, [this] { ShowHelpTopic(Wizard->HelpTopic()); });

  // Engine and protocol news.
  Wizard->StatusChanged = [this](const std::string& s) {
    Status->setText(Q(s));
    StatusWin->SetStatusText(Q(s));
  };
  Engine->StatusWindowShown = [this] {
    StatusWin->Refresh();
    StatusWin->show();
  };
  Engine->Progress = [this](const std::string& name, std::int64_t pos, std::int64_t size) {
    StatusModel.Progress(name, pos, size, SteadyMs());
    if (!StatusWin->isVisible()) StatusWin->show();
    StatusWin->Refresh();
  };
  connect(Driver.get(), &TSerialDriver::Serviced, this, &TfrmFileTransfer::AfterService);
  connect(StatusWin, &TfrmTransferStatus::CancelRequested, this, &TfrmFileTransfer::CancelTransfer);

  ShowModel();
  RememberGeometry(this, "frmFileTransfer");
}

TfrmFileTransfer::~TfrmFileTransfer() {
  // The engine's events point into this window: none may come while it goes.
  Engine->Progress = nullptr;
  Engine->StatusWindowShown = nullptr;
  Wizard->StatusChanged = nullptr;
}

void TfrmFileTransfer::ShowModel() {
  Filling = true;
  const int page = Wizard->Page();
  Stack->setCurrentIndex(page);
  Back->setEnabled(Wizard->BackEnabled());
  Next->setEnabled(Wizard->NextEnabled());
  SendRadio->setChecked(Wizard->Choice == TFileTransfer::TChoice::Send);
  ReceiveRadio->setChecked(Wizard->Choice == TFileTransfer::TChoice::Receive);
  Files->clear();
  for (const std::string& f : Wizard->FilesToSend)
    Files->addItem(Q(f));
  RemoveFile->setEnabled(!Wizard->FilesToSend.empty());
  Direct->setChecked(Wizard->UseDirectLink());
  ShowEnabled(Phone, Wizard->PhoneBookEnabled());
  ShowEnabled(Number, Wizard->PhoneBookEnabled());
  if (Number->text().toStdString() != Wizard->NumberToCall)
    Number->setText(Q(Wizard->NumberToCall));
  ReceiveDirect->setChecked(Wizard->ReceiveDirect);
  ExistRename->setChecked(Wizard->ExistingFiles() == TFileTransfer::TExisting::Rename);
  ExistAsk->setChecked(Wizard->ExistingFiles() == TFileTransfer::TExisting::Ask);
  StartSend->setChecked(Wizard->StartSendDown);
  StartReceive->setChecked(Wizard->StartReceiveDown);
  // A start under way holds both start buttons and the page.
  const bool busy = Busy();
  StartSend->setEnabled(!busy);
  StartReceive->setEnabled(!busy);
  ReceiveDirect->setEnabled(!busy);
  Back->setEnabled(Wizard->BackEnabled() && !busy);
  Status->setVisible(page >= TFileTransfer::StartSending);
  Filling = false;
}

bool TfrmFileTransfer::Busy() const { return Wizard->StartSendDown || Wizard->StartReceiveDown; }

void TfrmFileTransfer::Start(bool send) {
  if (Busy()) return;
  std::vector<std::int64_t> sizes;
  if (send)
    for (const std::string& f : Wizard->FilesToSend) {
      std::error_code ec;
      const auto n = std::filesystem::file_size(f, ec);
      sizes.push_back(ec ? 0 : static_cast<std::int64_t>(n));
    }
  StatusModel.Begin(SteadyMs(), sizes);
  StatusWin->Reset();
  StatusWin->SetStatusText({});
  try {
    if (send)
      Wizard->StartSendingNow();
    else
      Wizard->StartReceivingNow();
  } catch (const ECommsError& e) {
    Wizard->StartSendDown = Wizard->StartReceiveDown = false;
    Warn(e.what());
  }
  // A start that failed (the port) leaves nothing under way.
  if (!Engine->Port.IsOpen()) Wizard->StartSendDown = Wizard->StartReceiveDown = false;
  ShowModel();
  Driver->Kick();
}

void TfrmFileTransfer::CancelTransfer() {
  if (!Busy()) return;
  Wizard->CancelTransfer();
  Driver->Kick();
}

void TfrmFileTransfer::AfterService() {
  const TZmodemSession* session = Engine->Session();
  if (StatusWin->isVisible() && (!session || session->Done()) && !Busy()) StatusWin->hide();
  ShowModel();
}

void TfrmFileTransfer::reject() {
  if (Busy()) {
    Wizard->CancelTransfer();
    Driver->Flush(2000);
  }
  StatusWin->hide();
  QDialog::reject();
}

QWidget* MakeTransferDialog(TfrmMain& main) {
  auto* dialog = new TfrmFileTransfer(&main, SettingsFile(), WorkingDirectory());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  return dialog;
}

} // namespace vorn
