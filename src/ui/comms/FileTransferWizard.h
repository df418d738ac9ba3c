#pragma once
// The file-transfer wizard (TfrmFileTransfer): four pages (send or receive; the files and
// the number to call; start sending; start receiving) with Back, Next, Cancel and Help,
// over a TFileTransfer whose serial engine runs on this thread (TSerialDriver); the
// status window shows each transfer's progress. Received files go to the working
// directory. The window is kept in the main window's transfer holder and releases
// itself when closed.
#include <QDialog>
#include <filesystem>
#include <memory>

#include "core/app/SettingsFile.h"
#include "core/comms/FileTransfer.h"
#include "core/comms/SerialEngine.h"
#include "core/comms/TransferStatus.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

namespace vorn {

class TfrmMain;
class TfrmTransferStatus;
class TSerialDriver;

class TfrmFileTransfer : public QDialog {
  Q_OBJECT
public:
  // Settings (ports, phone book, the existing-file choice) from the settings file given;
  // received files go to destDir.
  TfrmFileTransfer(QWidget* parent, SettingsFile settings, std::filesystem::path destDir);
  ~TfrmFileTransfer() override;

  TFileTransfer& Model() { return *Wizard; }
  TSerialEngine& SerialEngine() { return *Engine; }
  TfrmTransferStatus* StatusWindow() const { return StatusWin; }
  QStackedWidget* Pages() const { return Stack; }
  QRadioButton* SendChoice() const { return SendRadio; }
  QRadioButton* ReceiveChoice() const { return ReceiveRadio; }
  QRadioButton* ImportChoice() const { return ImportRadio; }
  QListWidget* FileList() const { return Files; }
  QPushButton* SelectFilesButton() const { return SelectFiles; }
  QPushButton* RemoveFileButton() const { return RemoveFile; }
  QTableWidget* PhoneBook() const { return Phone; }
  QLineEdit* NumberEdit() const { return Number; }
  QCheckBox* DirectLinkBox() const { return Direct; }
  QPushButton* StartSendButton() const { return StartSend; }
  QCheckBox* ReceiveDirectBox() const { return ReceiveDirect; }
  QRadioButton* RenameChoice() const { return ExistRename; }
  QRadioButton* AskChoice() const { return ExistAsk; }
  QPushButton* StartReceiveButton() const { return StartReceive; }
  QLabel* StatusLine() const { return Status; }
  QPushButton* BackButton() const { return Back; }
  QPushButton* NextButton() const { return Next; }
  QPushButton* CancelButton() const { return CancelBtn; }
  QPushButton* HelpButton() const { return Help; }

  // Cancel: stops a transfer under way (the abort sequence goes out first), then closes.
  void reject() override;
  // Whether a start is under way (a start button is down).
  bool Busy() const;

private:
  void ShowModel();
  void Start(bool send);
  void CancelTransfer();
  void AfterService();
  SettingsFile Settings;
  std::unique_ptr<TSerialEngine> Engine;
  std::unique_ptr<TFileTransfer> Wizard;
  std::unique_ptr<TSerialDriver> Driver;
  TTransferStatus StatusModel;
  TfrmTransferStatus* StatusWin = nullptr;
  bool Filling = false;
  QStackedWidget* Stack = nullptr;
  QRadioButton* SendRadio = nullptr;
  QRadioButton* ReceiveRadio = nullptr;
  QRadioButton* ImportRadio = nullptr;
  QListWidget* Files = nullptr;
  QPushButton* SelectFiles = nullptr;
  QPushButton* RemoveFile = nullptr;
  QTableWidget* Phone = nullptr;
  QLineEdit* Number = nullptr;
  QCheckBox* Direct = nullptr;
  QPushButton* StartSend = nullptr;
  QCheckBox* ReceiveDirect = nullptr;
  QRadioButton* ExistRename = nullptr;
  QRadioButton* ExistAsk = nullptr;
  QPushButton* StartReceive = nullptr;
  QLabel* Status = nullptr;
  QPushButton* Back = nullptr;
  QPushButton* Next = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* Help = nullptr;
};

// File "&Transfer files..": the wizard for the main window's holder (WA_DeleteOnClose).
QWidget* MakeTransferDialog(TfrmMain& main);

} // namespace vorn
