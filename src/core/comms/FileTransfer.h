#pragma once
// The file-transfer wizard without its widgets (TfrmFileTransfer shows a TFileTransfer):
// its four pages, the Next and Back rules, the checks and messages, what it asks of the
// serial engine, the engine events it handles and the status texts it shows.
#include <array>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/comms/CommsSettings.h"

namespace vorn {

// The serial port, modem and ZMODEM engine as the wizard drives it. TSerialEngine is the
// real one; tests use a recording fake.
class TTransferEngine {
public:
  virtual ~TTransferEngine() = default;
  // Configures the port from the device's settings (ApplyPortSettings) and opens it.
  virtual TPortResult OpenPort(int device, std::string* error) = 0;
  virtual void SetAbortOnCarrierLoss(bool on) = 0;
  virtual void StartModem() = 0;
  virtual void AutoAnswer(int rings) = 0;
  virtual void Dial(const std::string& number) = 0;
  virtual void HangUp() = 0; // cancels a call and hangs up
  virtual void StartTransmit() = 0;
  virtual void StartReceive() = 0;
  virtual void ShowStatusWindow() = 0;
  virtual std::string ProtocolFileName() const = 0;
};

// A port failure other than a bad port: raised to the caller, who shows it.
class ECommsError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The first of "name (1).ext", "name (2).ext" ... that does not exist in dir.
std::string FreeFileName(const std::filesystem::path& dir, const std::string& name);

class TFileTransfer {
public:
  enum TPage { SendOrReceive = 0, SelectFilesAndPhone = 1, StartSending = 2, StartReceiving = 3 };
  enum class TChoice { None, Send, Receive };
  enum class TDirection { None, Send, Receive };

  // The phone book is loaded from the settings file.
  TFileTransfer(TTransferEngine& engine, const SettingsFile& settings = SettingsFile());

  // Pages and buttons.
  int Page() const { return CurrentPage; }
  bool BackEnabled() const { return CurrentPage > 0; }
  bool NextEnabled() const { return CurrentPage < 2; }
  int HelpTopic() const;
  void Next();
  void Back();
  std::array<std::string, 2> PhoneBookHeadings() const;

  // Page 0.
  TChoice Choice = TChoice::None;
  // Page 1.
  // The open-file dialog ("All files|*.*"), several files at once; the chosen files are
  // appended in the dialog's order.
  void SelectFiles();
  void AddFilesToSend(const std::vector<std::string>& files);
  void RemoveFileToSend(int index); // an index out of range changes nothing
  void SelectPhoneCell(int row);    // row 0..5
  void SetUseDirectLink(bool on);
  bool UseDirectLink() const { return DirectLink; }
  bool PhoneBookEnabled() const { return !DirectLink; }
  std::string NumberToCall;
  // Page 3: "receive over the direct link".
  bool ReceiveDirect = false;
  // What happens to a received file whose name exists in the receiving directory: it is
  // stored under a free name ("rain (1).log"), or the user is asked (replace, keep both,
  // skip). Kept in the settings file, section "FileTransfer", key "ExistingFiles"
  // ("Rename" or "Ask"). A received file never replaces one silently.
  enum class TExisting { Rename, Ask };
  TExisting ExistingFiles() const { return Existing; }
  void SetExistingFiles(TExisting how);

  // Start buttons (speed buttons that stay down while a start is under way).
  void StartSendingNow();
  void StartReceivingNow();
  bool StartSendDown = false;
  bool StartReceiveDown = false;
  // Cancel in the status window: sends the abort sequence to the other side (the
  // protocol removes a partial file) and hangs up a call. The finish that follows shows
  // "cancelled" and no completion message.
  void CancelTransfer();
  bool Cancelling = false;

  // Engine events.
  void OnRing();
  void OnConnectFailed();
  void OnAnswerCount(int ringsRemaining);
  void OnModemEvent(int code, int data);
  void OnModemError();
  void OnConnected();
  void OnNoCarrier();
  std::string OnNextFile();
  bool OnAccept(const std::string& name);
  // A received file's name exists in dir: the name to store it under as ExistingFiles()
  // says, or empty to skip it.
  std::string OnExisting(const std::string& name, const std::filesystem::path& dir);
  void OnProtocolError(int code);
  void OnFinish(int code);

  // Shown state.
  std::string Status;
  std::function<void(const std::string&)> StatusChanged; // every new status text
  TDirection Direction = TDirection::None;
  bool InTransfer = false;
  int FileCounter = 0;
  std::vector<std::string> FilesToSend, FilesSent, FilesReceived;
  std::array<TPhoneEntry, PhoneBookSize> PhoneBook;

private:
  bool OpenPort(int device);
  void SetStatus(std::string text);
  TTransferEngine& Engine;
  SettingsFile Settings;
  TExisting Existing = TExisting::Rename;
  int CurrentPage = 0;
  bool DirectLink = false;
  bool UsedModem = false;
};

} // namespace vorn
