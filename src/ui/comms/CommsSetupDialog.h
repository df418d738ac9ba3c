#pragma once
// The comms settings dialog (TfrmCommsSetup): one tab per device above the port fields
// (baud rate, data bits, parity, handshake, device, port number, stop bits), the port
// check under them, the modem's phone book, and "Save Changes", "Close", "Help". It shows
// a TCommsSetup and forwards every edit to it; the rules are the core's.
#include <QDialog>

#include "core/comms/CommsSettings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace vorn {

inline constexpr int CommsSetupHelpTopic = 3600;

class TfrmCommsSetup : public QDialog {
  Q_OBJECT
public:
  // Edits the settings file given (the program's by default); devices are listed under
  // deviceRoot ("/" on a running system).
  explicit TfrmCommsSetup(QWidget* parent = nullptr, SettingsFile settings = SettingsFile(),
                          const std::filesystem::path& deviceRoot = "/");

  TCommsSetup& Model() { return Setup; }
  QTabBar* Tabs() const { return TabBar; }
  QComboBox* BaudBox() const { return Baud; }
  QLineEdit* DataBitsEdit() const { return DataBits; }
  QComboBox* ParityBox() const { return Parity; }
  QComboBox* HandshakeBox() const { return Handshake; }
  QComboBox* DeviceBox() const { return Device; }
  QLineEdit* PortEdit() const { return Port; }
  QLineEdit* StopBitsEdit() const { return StopBits; }
  QLabel* PortCheckLabel() const { return PortCheck; }
  QLabel* PortHelpLabel() const { return PortHelp; }
  QTableWidget* PhoneBook() const { return Phone; }
  QPushButton* SaveButton() const { return Save; }
  QPushButton* CloseButton() const { return CloseBtn; }
  QPushButton* HelpButton() const { return Help; }

  // Escape, "Close" and the window's close box: asks "Save changes?" when modified.
  void reject() override;

private:
  void ShowModel();
  // A number field was left: hands its text to the core; a text that is not a number
  // is reported and kept.
  void NumberEdited(QLineEdit* edit, bool (TCommsSetup::*set)(std::string_view));
  void DeviceChosen(const QString& path);
  TCommsSetup Setup;
  bool Filling = false;
  QTabBar* TabBar = nullptr;
  QComboBox* Baud = nullptr;
  QLineEdit* DataBits = nullptr;
  QComboBox* Parity = nullptr;
  QComboBox* Handshake = nullptr;
  QComboBox* Device = nullptr;
  QLineEdit* Port = nullptr;
  QLineEdit* StopBits = nullptr;
  QLabel* PortCheck = nullptr;
  QLabel* PortHelp = nullptr;
  QLabel* PhoneLabel = nullptr;
  QTableWidget* Phone = nullptr;
  QPushButton* Save = nullptr;
  QPushButton* CloseBtn = nullptr;
  QPushButton* Help = nullptr;
};

// Settings "C&omms": the dialog for this one use, shown modally.
void RunCommsSetup(QWidget* parent);

} // namespace vorn
