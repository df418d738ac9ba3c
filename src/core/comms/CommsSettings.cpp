#include "core/comms/CommsSettings.h"

#include <algorithm>
#include <charconv>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/comms/SerialDevices.h"

namespace vorn {

const std::array<const char*, CommsDeviceCount> CommsDeviceKeys = {
    "CS_MODEM", "CS_SERIALLINK", "CS_6110", "CS_1180", "CS_6120",
    "CS_6113",  "VI_6133",       "VI_6134", "DI_HUSKY"};

std::vector<int> VisibleCommsDevices() {
  std::vector<int> r = {CommsModemDevice, CommsSerialLinkDevice};
  if (ShowsLoggerDevices)
    for (int i = 2; i < CommsDeviceCount; ++i)
      r.push_back(i);
  return r;
}

std::string CommsSection(int n) { return "Comms" + std::to_string(n); }

void ApplyPortSettings(TSerialPort& port, int n) { ApplyPortSettings(port, n, SettingsFile()); }

void ApplyPortSettings(TSerialPort& port, int n, const SettingsFile& s) {
  const std::string sec = CommsSection(n);
  port.Baud = s.GetInt(sec, "Baud", 1200);
  port.DataBits = s.GetInt(sec, "DataBits", 8);
  const std::string parity = s.GetText(sec, "Parity", "None");
  if (parity == "Even")
    port.Parity = TParity::Even;
  else if (parity == "Odd")
    port.Parity = TParity::Odd;
  else if (parity == "Mark")
    port.Parity = TParity::Mark;
  else if (parity == "Space")
    port.Parity = TParity::Space;
  else
    port.Parity = TParity::None;
  port.SoftwareFlowIn = port.SoftwareFlowOut = false;
  port.HardwareFlow = false;
  const std::string hs = s.GetText(sec, "HandShake", "None");
  if (hs == "Software") {
    port.SoftwareFlowIn = port.SoftwareFlowOut = true;
  } else if (hs == "Hardware") {
    // RTS/CTS: the driver moves RTS. DTR stays raised; lowering it would hang up a modem
    // and termios has no flow control on DTR.
    port.HardwareFlow = true;
    port.Rts = true;
    port.FlowStop = port.InputBufferSize * 9 / 10;
    port.FlowResume = port.InputBufferSize / 10;
  }
  port.PortNumber = s.GetInt(sec, "PortStd", 1);
  port.StopBits = s.GetInt(sec, "StopBits", 0);
  port.Device = s.GetText(sec, "PortDevice", "");
}

std::array<TPhoneEntry, PhoneBookSize> LoadPhoneBook(const SettingsFile& s) {
  std::array<TPhoneEntry, PhoneBookSize> book;
  for (int i = 0; i < PhoneBookSize; ++i) {
    book[i].Name = s.GetText("PhoneBook", "Name" + std::to_string(i + 1), "");
    book[i].Number = s.GetText("PhoneBook", "Number" + std::to_string(i + 1), "");
  }
  return book;
}

void SavePhoneBook(SettingsFile& s, const std::array<TPhoneEntry, PhoneBookSize>& book) {
  for (int i = 0; i < PhoneBookSize; ++i) {
    s.SetText("PhoneBook", "Name" + std::to_string(i + 1), book[i].Name);
    s.SetText("PhoneBook", "Number" + std::to_string(i + 1), book[i].Number);
  }
}

namespace {

bool ToInt(std::string_view text, int& value) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return false;
  value = v;
  return true;
}

} // namespace

TCommsSetup::TCommsSetup(SettingsFile settings) : Settings(std::move(settings)) {
  PhoneBook = LoadPhoneBook(Settings);
}

std::vector<std::string> TCommsSetup::TabTexts() const {
  std::vector<std::string> r;
  for (int d : VisibleCommsDevices())
    r.push_back(Text(CommsDeviceKeys[d]));
  return r;
}

std::array<std::string, 2> TCommsSetup::PhoneBookHeadings() const {
  return {Text("_CSNAME"), Text("_CSNUMBER")};
}

int TCommsSetup::Device() const {
  return VisibleCommsDevices()[static_cast<std::size_t>(CurrentTab)];
}

void TCommsSetup::Show() {
  Showing = true;
  PortCheck.clear();
  CurrentTab = 0;
  Load(Device());
  Modified = false;
  Showing = false;
}

void TCommsSetup::SelectTab(int tab) {
  const auto devices = VisibleCommsDevices();
  if (tab < 0 || tab >= static_cast<int>(devices.size())) return;
  if (!Showing) SaveCurrent();
  CurrentTab = tab;
  Load(Device());
}

void TCommsSetup::Load(int device) {
  TSerialPort test;
  ApplyPortSettings(test, device, Settings);
  BaudIndex = -1;
  for (std::size_t i = 0; i < BaudRates.size(); ++i)
    if (BaudRates[i] == test.Baud) BaudIndex = static_cast<int>(i);
  DataBits = test.DataBits;
  ParityIndex = static_cast<int>(test.Parity);
  if (test.SoftwareFlowIn && test.SoftwareFlowOut)
    HandshakeIndex = 0;
  else if (test.HardwareFlow)
    HandshakeIndex = 2;
  else
    HandshakeIndex = 1;
  PortNumber = test.PortNumber;
  StopBits = test.StopBits;
  DevicePath = test.DevicePath();
  ChosenDevice = !test.Device.empty();
  PortHelp.clear();
  SerialFieldsLocked = device == 2 || device == 3;
  if (SerialFieldsLocked) {
    StopBits = 1;
    HandshakeIndex = 1;
  }
  PhoneBookVisible = CurrentTab == 0;
}

void TCommsSetup::SetDataBits(int value) {
  DataBits = std::clamp(value, 5, 8);
  Modified = true;
}

void TCommsSetup::SetPortNumber(int value) {
  PortNumber = std::clamp(value, 1, 20);
  // A device chosen by name ("PortDevice") stays in force; the dialog locks the number
  // field while one is chosen.
  if (!ChosenDevice) DevicePath = "/dev/ttyS" + std::to_string(PortNumber - 1);
  CheckPort();
  Modified = true;
}

void TCommsSetup::CheckPort() {
  TSerialPort test;
  ApplyPortSettings(test, Device(), Settings);
  test.PortNumber = PortNumber;
  test.Device = ChosenDevice ? DevicePath : std::string();
  const TPortResult r = test.Open();
  test.Close();
  PortCheck = r == TPortResult::Ok ? std::string() : Text("_5INVALIDPORT");
  PortHelp = r == TPortResult::NoPermission ? PortPermissionHelp(test.DevicePath()) : std::string();
}

std::vector<std::string> TCommsSetup::Devices() const {
  std::vector<std::string> list = ListSerialDevices(DeviceRoot);
  if (!DevicePath.empty() && std::find(list.begin(), list.end(), DevicePath) == list.end())
    list.insert(list.begin(), DevicePath);
  return list;
}

void TCommsSetup::SelectDevice(const std::string& path) {
  if (path.empty()) return;
  // "/dev/ttyS<n>" with n 0 to 19 written plainly is the port number n + 1.
  const std::string builtIn = "/dev/ttyS";
  int number = -1;
  if (path.size() > builtIn.size() && path.size() <= builtIn.size() + 2 &&
      path.compare(0, builtIn.size(), builtIn) == 0) {
    const std::string digits = path.substr(builtIn.size());
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        std::to_string(std::stoi(digits)) == digits)
      number = std::stoi(digits);
  }
  if (number >= 0 && number < 20) {
    PortNumber = number + 1;
    ChosenDevice = false;
  } else {
    ChosenDevice = true;
  }
  DevicePath = path;
  CheckPort();
  Modified = true;
}

void TCommsSetup::SetStopBits(int value) {
  StopBits = std::clamp(value, 0, 8);
  Modified = true;
}

bool TCommsSetup::SetDataBitsText(std::string_view text) {
  int v;
  if (!ToInt(text, v)) return false;
  SetDataBits(v);
  return true;
}

bool TCommsSetup::SetPortNumberText(std::string_view text) {
  int v;
  if (!ToInt(text, v)) return false;
  SetPortNumber(v);
  return true;
}

bool TCommsSetup::SetStopBitsText(std::string_view text) {
  int v;
  if (!ToInt(text, v)) return false;
  SetStopBits(v);
  return true;
}

void TCommsSetup::SelectBaud(int index) {
  BaudIndex = index >= 0 && index < static_cast<int>(BaudRates.size()) ? index : -1;
  Modified = true;
}

void TCommsSetup::SelectParity(int index) {
  ParityIndex = index >= 0 && index < static_cast<int>(ParityWords.size()) ? index : -1;
  Modified = true;
}

void TCommsSetup::SelectHandshake(int index) {
  HandshakeIndex = index >= 0 && index < static_cast<int>(HandshakeWords.size()) ? index : -1;
  Modified = true;
}

void TCommsSetup::SetPhoneEntry(int row, std::string name, std::string number) {
  if (row < 0 || row >= PhoneBookSize) return;
  PhoneBook[static_cast<std::size_t>(row)] = {std::move(name), std::move(number)};
}

void TCommsSetup::SaveCurrent() {
  const int n = Device();
  const std::string sec = CommsSection(n);
  Settings.SetText(sec, "Baud",
                   BaudIndex >= 0 ? std::to_string(BaudRates[static_cast<std::size_t>(BaudIndex)])
                                  : std::string());
  Settings.SetInt(sec, "DataBits", DataBits);
  Settings.SetText(sec, "Parity",
                   ParityIndex >= 0 ? ParityWords[static_cast<std::size_t>(ParityIndex)] : "None");
  Settings.SetText(sec, "HandShake",
                   HandshakeIndex >= 0 ? HandshakeWords[static_cast<std::size_t>(HandshakeIndex)]
                                       : "None");
  Settings.SetInt(sec, "PortStd", PortNumber);
  Settings.SetInt(sec, "StopBits", StopBits);
  if (ChosenDevice)
    Settings.SetText(sec, "PortDevice", DevicePath);
  else
    Settings.DeleteKey(sec, "PortDevice");
  if (n == CommsModemDevice) SavePhoneBook(Settings, PhoneBook);
}

bool TCommsSetup::SaveChanges() {
  SaveCurrent();
  return true;
}

bool TCommsSetup::CloseQuery() {
  if (!Modified) return true;
  const int pressed = ShowMessageBox(Text("_4CONFIRMATION"), Text("_SAVECHANGES"),
                                     {Text("_2YES"), Text("_2NO"), Text("_EP_CANCEL")}, 2, 0);
  if (pressed == 0) {
    SaveCurrent();
    return true;
  }
  return pressed == 1;
}

} // namespace vorn
