#pragma once
// Comms settings: the devices, their stored port settings ("Comms" + n), the phone book
// ("PhoneBook"), ApplyPortSettings, and the logic of the comms settings dialog
// (TfrmCommsSetup shows a TCommsSetup).
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/SettingsFile.h"
#include "core/comms/SerialPort.h"

namespace vorn {

constexpr int CommsModemDevice = 0;
constexpr int CommsSerialLinkDevice = 1;
constexpr int CommsDeviceCount = 9;

// Tab text keys by device index.
extern const std::array<const char*, CommsDeviceCount> CommsDeviceKeys;

// The logger devices (2 to 8) are shown only by the sibling programs; this program is the
// analysis module and shows only the modem and the serial link.
constexpr bool ShowsLoggerDevices = false;
// Device indexes shown as tabs, in tab order.
std::vector<int> VisibleCommsDevices();

// "Comms" followed by n in decimal.
std::string CommsSection(int n);

// Reads section "Comms" + n and configures the port (it is not opened): baud ("Baud",
// 1200), data bits ("DataBits", 8), parity ("Parity": "Even", "Odd", "Mark", "Space",
// else none), flow control ("HandShake": "Software" is XON/XOFF both ways, "Hardware" is
// RTS/CTS, else none), port number ("PortStd", 1), stop bits ("StopBits", 0), and the
// device path "PortDevice" when present.
void ApplyPortSettings(TSerialPort& port, int n, const SettingsFile& settings);
void ApplyPortSettings(TSerialPort& port, int n);

struct TPhoneEntry {
  std::string Name, Number;
};
constexpr int PhoneBookSize = 6;
std::array<TPhoneEntry, PhoneBookSize> LoadPhoneBook(const SettingsFile& settings);
void SavePhoneBook(SettingsFile& settings, const std::array<TPhoneEntry, PhoneBookSize>& book);

// The comms settings dialog without its widgets.
class TCommsSetup {
public:
  static constexpr std::array<int, 8> BaudRates = {110, 300, 600, 1200, 2400, 4800, 9600, 19200};
  static constexpr std::array<const char*, 5> ParityWords = {"None", "Odd", "Even", "Mark",
                                                             "Space"};
  static constexpr std::array<const char*, 3> HandshakeWords = {"Software", "None", "Hardware"};

  explicit TCommsSetup(SettingsFile settings = SettingsFile());

  // Tab texts of the visible devices; phone-book grid heading texts.
  std::vector<std::string> TabTexts() const;
  std::array<std::string, 2> PhoneBookHeadings() const;

  // Showing: clears the port-check label, selects tab 0, loads its settings, not modified.
  void Show();
  // Selecting a tab (index into VisibleCommsDevices()): saves the device being left
  // (without a question, unless the dialog is being shown) and loads the new one.
  void SelectTab(int tab);
  int Tab() const { return CurrentTab; }
  int Device() const;

  // Field state as the dialog shows it; -1 means nothing selected.
  int BaudIndex = -1;
  int DataBits = 8;
  int ParityIndex = 0;
  int HandshakeIndex = 1;
  int PortNumber = 1;
  int StopBits = 0;
  std::string DevicePath;          // the device the port number (or "PortDevice") names
  bool ChosenDevice = false;       // DevicePath was chosen by name ("PortDevice"); the
                                   // port number is then not used (its field is locked)
  std::string PortCheck;           // the port-check label
  std::string PortHelp;            // below it: what to do when the device was refused
  bool SerialFieldsLocked = false; // devices 2 and 3: baud, bits, parity, stop, handshake
  bool PhoneBookVisible = true;
  std::array<TPhoneEntry, PhoneBookSize> PhoneBook;
  bool Modified = false;

  // Field edits with their rules. The *Text forms convert first and return false (the
  // field keeping its text, nothing changed) when the text is not a whole number.
  void SetDataBits(int value);
  void SetPortNumber(int value);
  void SetStopBits(int value);
  bool SetDataBitsText(std::string_view text);
  bool SetPortNumberText(std::string_view text);
  bool SetStopBitsText(std::string_view text);
  void SelectBaud(int index);
  void SelectParity(int index);
  void SelectHandshake(int index);
  void SetPhoneEntry(int row, std::string name, std::string number); // row 0..5

  // The devices to choose from: those present under DeviceRoot (ListSerialDevices),
  // with the current device first when it is not among them (a device named in the
  // settings that is unplugged now, or any other terminal such as a pseudo-terminal).
  std::vector<std::string> Devices() const;
  // Choosing a device by name: a path that the port number names (/dev/ttyS0 to
  // /dev/ttyS19) sets that number; any other is kept in "PortDevice". Checks the port as
  // a port-number edit does and marks modified. An empty text is ignored.
  void SelectDevice(const std::string& path);
  std::filesystem::path DeviceRoot = "/";

  // Writes the current device's fields (and, for the modem, the phone book).
  void SaveCurrent();
  // "Save Changes": saves and closes. Returns true (closed).
  bool SaveChanges();
  // "Close" or closing the window: asks "Save changes?" when modified. Returns true when
  // the dialog may close.
  bool CloseQuery();

private:
  void Load(int device);
  void CheckPort();
  SettingsFile Settings;
  int CurrentTab = 0;
  bool Showing = false;
};

} // namespace vorn
