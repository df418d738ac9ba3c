#include "core/comms/FileTransfer.h"

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/comms/Zmodem.h"
#include "core/platform/Format.h"
#include "core/platform/Prompts.h"

namespace vorn {

TFileTransfer::TFileTransfer(TTransferEngine& engine, const SettingsFile& settings)
    : PhoneBook(LoadPhoneBook(settings)), Engine(engine), Settings(settings) {
  Existing = Settings.GetText("FileTransfer", "ExistingFiles", "Rename") == "Ask"
                 ? TExisting::Ask
                 : TExisting::Rename;
}

void TFileTransfer::SetExistingFiles(TExisting how) {
  Existing = how;
  Settings.SetText("FileTransfer", "ExistingFiles", how == TExisting::Ask ? "Ask" : "Rename");
}

std::string FreeFileName(const std::filesystem::path& dir, const std::string& name) {
  const std::filesystem::path p(name);
  // "archive.tar.gz" keeps only its last extension apart; a leading dot is no extension.
  const std::string stem = p.stem().string(), ext = p.extension().string();
  for (int i = 1;; ++i) {
    std::string candidate = stem + " (" + std::to_string(i) + ")" + ext;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(dir / candidate, ec)))
      return candidate;
  }
}

std::array<std::string, 2> TFileTransfer::PhoneBookHeadings() const {
  return {Text("_4NAME"), Text("_4NUMBER")};
}

int TFileTransfer::HelpTopic() const {
  if (CurrentPage == 0) return 3610;
  if (CurrentPage == 1) return 3620;
  return 3630;
}

void TFileTransfer::Next() {
  if (CurrentPage == SendOrReceive) {
    if (Choice == TChoice::Send)
      CurrentPage = SelectFilesAndPhone;
    else if (Choice == TChoice::Receive)
      CurrentPage = StartReceiving;
    else
      Prompts().PlainMessage(Text("_4SENDORRECEIVE"));
  } else if (CurrentPage == SelectFilesAndPhone) {
    if (FilesToSend.empty()) {
      Prompts().PlainMessage(Text("_4SELECTSOMEFILES"));
      StartSendDown = false;
    } else if (DirectLink || !NumberToCall.empty()) {
      CurrentPage = StartSending;
    } else {
      Prompts().PlainMessage(Text("_4SELECTPHONENUM"));
      StartSendDown = false;
    }
  }
}

void TFileTransfer::Back() {
  if (CurrentPage == SelectFilesAndPhone || CurrentPage == StartReceiving)
    CurrentPage = SendOrReceive;
  else if (CurrentPage == StartSending)
    CurrentPage = SelectFilesAndPhone;
}

void TFileTransfer::SelectFiles() {
  std::vector<std::string> names;
  if (!Prompts().ChooseOpenFiles(names, Text("FT_FILTER"))) return;
  for (std::string& n : names)
    if (!n.empty()) FilesToSend.push_back(std::move(n));
}

void TFileTransfer::RemoveFileToSend(int index) {
  if (index < 0 || index >= static_cast<int>(FilesToSend.size())) return;
  FilesToSend.erase(FilesToSend.begin() + index);
}

void TFileTransfer::AddFilesToSend(const std::vector<std::string>& files) {
  FilesToSend.insert(FilesToSend.end(), files.begin(), files.end());
}

void TFileTransfer::SelectPhoneCell(int row) {
  if (row < 0 || row >= PhoneBookSize) return;
  NumberToCall = PhoneBook[static_cast<std::size_t>(row)].Number;
}

void TFileTransfer::SetUseDirectLink(bool on) { DirectLink = on; }

void TFileTransfer::SetStatus(std::string text) {
  Status = std::move(text);
  if (StatusChanged) StatusChanged(Status);
}

bool TFileTransfer::OpenPort(int device) {
  std::string why;
  const TPortResult r = Engine.OpenPort(device, &why);
  if (r == TPortResult::Ok) return true;
  if (r == TPortResult::InvalidPort) {
    Warn(Text("_4CHECKCOMMS"));
    return false;
  }
  if (r == TPortResult::NoPermission) {
    // The device is there but refused: say which group grants it.
    Warn(Text("_4CHECKCOMMS") + "\n\n" + why);
    return false;
  }
  throw ECommsError(why);
}

void TFileTransfer::StartSendingNow() {
  Direction = TDirection::Send;
  StartSendDown = true;
  if (DirectLink) {
    Engine.SetAbortOnCarrierLoss(false);
    if (!OpenPort(CommsSerialLinkDevice)) return;
    UsedModem = false;
    SetStatus(Text("_4SENDINGDATA"));
    FileCounter = 0;
    Engine.StartTransmit();
  } else {
    Engine.SetAbortOnCarrierLoss(true);
    if (!OpenPort(CommsModemDevice)) return;
    UsedModem = true;
    SetStatus(Text("_4DIALING") + " " + NumberToCall);
    Engine.Dial(NumberToCall);
  }
}

void TFileTransfer::StartReceivingNow() {
  Direction = TDirection::Receive;
  StartReceiveDown = true;
  if (ReceiveDirect) {
    Engine.SetAbortOnCarrierLoss(false);
    if (!OpenPort(CommsSerialLinkDevice)) return;
    UsedModem = false;
    SetStatus(Text("_4RECEIVINGDATA"));
    FileCounter = 0;
    Engine.ShowStatusWindow();
    Engine.StartReceive();
  } else {
    Engine.SetAbortOnCarrierLoss(true);
    if (!OpenPort(CommsModemDevice)) return;
    UsedModem = true;
    Engine.StartModem();
    Engine.AutoAnswer(1);
  }
}

void TFileTransfer::OnRing() { SetStatus(Text("_4RING")); }
void TFileTransfer::OnConnectFailed() { SetStatus(Text("_4CONNECTFAIL")); }
void TFileTransfer::OnAnswerCount(int ringsRemaining) {
  SetStatus(Text("_4ANSWERCOUNT") + " " + std::to_string(ringsRemaining));
}
void TFileTransfer::OnModemEvent(int code, int data) {
  SetStatus(Text("_4MODEMEVENT") + " " + std::to_string(code) + " : " + std::to_string(data));
}
void TFileTransfer::OnModemError() {
  StartSendDown = false;
  StartReceiveDown = false;
}

void TFileTransfer::OnConnected() {
  SetStatus(Text("_4CONNECTED"));
  InTransfer = true;
  if (Direction == TDirection::Receive) {
    Engine.StartReceive();
  } else {
    SetStatus(Text("_4SETTOZERO"));
    FileCounter = 0;
    Engine.StartTransmit();
  }
  Engine.ShowStatusWindow();
}

void TFileTransfer::OnNoCarrier() {
  SetStatus(Text("_4DISCONNECTED"));
  Engine.HangUp();
  // The call is over: a new start is possible.
  StartSendDown = StartReceiveDown = false;
}

std::string TFileTransfer::OnNextFile() {
  ++FileCounter;
  InTransfer = true;
  if (FileCounter > static_cast<int>(FilesToSend.size())) {
    InTransfer = false;
    return {};
  }
  // The whole path: the sender opens it and bounds only the name it sends.
  const std::string name = FilesToSend[static_cast<std::size_t>(FileCounter - 1)];
  SetStatus(Text("_4SENDING") + " " + name);
  FilesSent.push_back(name);
  return name;
}

bool TFileTransfer::OnAccept(const std::string& name) {
  FilesReceived.push_back(name);
  return true;
}

std::string TFileTransfer::OnExisting(const std::string& name, const std::filesystem::path& dir) {
  std::string chosen = FreeFileName(dir, name);
  if (Existing == TExisting::Ask) {
    const int pressed = Prompts().MessageBox(
        Text("_4CONFIRMATION"), Format(Text("UI_FT_REPLACEQ"), name, dir.string()),
        {Text("UI_FT_REPLACE"), Text("UI_FT_KEEPBOTH"), Text("UI_FT_SKIP")}, 2, 1,
        TBoxIcon::Question);
    if (pressed == 0) chosen = name;
    if (pressed != 0 && pressed != 1) chosen.clear();
  }
  // The list shows the name the file is stored under.
  if (!FilesReceived.empty() && FilesReceived.back() == name) {
    if (chosen.empty())
      FilesReceived.pop_back();
    else
      FilesReceived.back() = chosen;
  }
  if (!chosen.empty() && chosen != name) SetStatus(Format(Text("UI_FT_RECEIVEDAS"), name, chosen));
  return chosen;
}

void TFileTransfer::CancelTransfer() {
  Cancelling = true;
  Engine.HangUp();
}

void TFileTransfer::OnProtocolError(int code) {
  SetStatus(Text("_4PROTOCOLERROR") + " " + std::to_string(code));
}

void TFileTransfer::OnFinish(int code) {
  if (Cancelling) {
    // Stopped by the user: no completion message, and a start is possible again.
    Cancelling = false;
    InTransfer = false;
    StartSendDown = StartReceiveDown = false;
    SetStatus(ZmodemCodeText(code));
    return;
  }
  if (InTransfer) {
    // A session that failed within the batch leaves the start buttons free.
    if (code != 0) StartSendDown = StartReceiveDown = false;
    return;
  }
  StartSendDown = StartReceiveDown = false;
  SetStatus(Text("_4FILEFINISHED") + " " + Engine.ProtocolFileName());
  if (UsedModem) Engine.HangUp();
  // Only a successful finish is reported as complete; a failed one names its code.
  if (code == 0)
    Prompts().PlainMessage(Text("_4TRANSFERCOMPLETE"));
  else
    Prompts().PlainMessage(Text("_4PROTOCOLERROR") + " " + std::to_string(code));
}

} // namespace vorn
