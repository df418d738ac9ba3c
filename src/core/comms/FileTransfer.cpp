#include "core/comms/FileTransfer.h"

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/platform/Prompts.h"

namespace vorn {

TFileTransfer::TFileTransfer(TTransferEngine& engine, const SettingsFile& settings)
    : PhoneBook(LoadPhoneBook(settings)), Engine(engine) {}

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
  std::string name;
  if (Prompts().ChooseOpenFile(name, TFileKind::Any) && !name.empty()) FilesToSend.push_back(name);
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

void TFileTransfer::OnProtocolError(int code) {
  SetStatus(Text("_4PROTOCOLERROR") + " " + std::to_string(code));
}

void TFileTransfer::OnFinish(int code) {
  if (InTransfer) return;
  SetStatus(Text("_4FILEFINISHED") + " " + Engine.ProtocolFileName());
  if (UsedModem) Engine.HangUp();
  // Only a successful finish is reported as complete; a failed one names its code.
  if (code == 0)
    Prompts().PlainMessage(Text("_4TRANSFERCOMPLETE"));
  else
    Prompts().PlainMessage(Text("_4PROTOCOLERROR") + " " + std::to_string(code));
}

} // namespace vorn
