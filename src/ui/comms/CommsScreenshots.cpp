#include "ui/comms/CommsScreenshots.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>

#include "core/app/SettingsFile.h"
#include "core/comms/TransferStatus.h"
#include "ui/app/MainWindow.h"
#include "ui/comms/CommsSetupDialog.h"
#include "ui/comms/FileTransferWizard.h"
#include "ui/comms/TransferStatusWindow.h"

namespace vorn {

namespace {

// Two phone book entries, as an engineer keeps them.
void SamplePhoneBook() {
  SettingsFile s;
  s.SetText("PhoneBook", "Name1", "Depot");
  s.SetText("PhoneBook", "Number1", "01632 960123");
  s.SetText("PhoneBook", "Name2", "North outfall site");
  s.SetText("PhoneBook", "Number2", "01632 960456");
}

// A device tree with a serial port, a USB adapter (with its stable name) and a modem.
std::filesystem::path SampleDevices(const std::filesystem::path& dir) {
  const QString root = QString::fromStdString((dir / "devices").string());
  QDir().mkpath(root + "/dev/serial/by-id");
  for (const char* n : {"ttyS0", "ttyUSB0", "ttyACM0"})
    QFile(root + "/dev/" + n).open(QIODevice::WriteOnly);
  QFile::link("../../ttyUSB0", root + "/dev/serial/by-id/usb-FTDI_FT232R_A9X1B2-if00-port0");
  return root.toStdString();
}

QWidget* CommsSetup(TScreenshotStage& s, int tab) {
  SamplePhoneBook();
  auto* d = new TfrmCommsSetup(&s.Main(), SettingsFile(), SampleDevices(s.SampleDir()));
  d->Tabs()->setCurrentIndex(tab);
  return d;
}

// The wizard moved on by its own buttons: send (with the phone book's second number
// chosen) or receive over a direct link.
QWidget* Wizard(TScreenshotStage& s, int step) {
  SamplePhoneBook();
  auto* w = new TfrmFileTransfer(&s.Main(), SettingsFile(), s.SampleDir());
  if (step == 0) return w;
  if (step <= 2) {
    w->SendChoice()->click();
    w->NextButton()->click();
    w->PhoneBook()->setCurrentCell(1, 0);
    if (step == 2) w->NextButton()->click();
    return w;
  }
  w->ReceiveChoice()->click();
  w->NextButton()->click();
  w->ReceiveDirectBox()->click();
  return w;
}

// A batch of three files, the second one under way.
QWidget* Status(TScreenshotStage& s) {
  static TTransferStatus model;
  model.Begin(0, {2692, 1048576, 160});
  model.Progress("NORTH.DAT", 2692, 2692, 300);
  model.Progress("site-survey-2024.ads", 0, 1048576, 300);
  model.Progress("site-survey-2024.ads", 393216, 1048576, 2700);
  auto* w = new TfrmTransferStatus(model, &s.Main());
  w->SetStatusText("Sending /home/engineer/surveys/site-survey-2024.ads");
  w->Refresh();
  return w;
}

} // namespace

std::vector<TScreenshot> CommsScreenshots() {
  return {
      {"comms-settings", "The comms settings dialog, modem tab",
       [](TScreenshotStage& s) { return CommsSetup(s, 0); }},
      {"comms-settings-serial-link", "The comms settings dialog, serial link tab",
       [](TScreenshotStage& s) { return CommsSetup(s, 1); }},
      {"transfer-1-send-or-receive", "The file transfer wizard's first page",
       [](TScreenshotStage& s) { return Wizard(s, 0); }},
      {"transfer-2-files-and-number", "The wizard's files and phone number page",
       [](TScreenshotStage& s) { return Wizard(s, 1); }},
      {"transfer-3-start-sending", "The wizard's page that starts sending",
       [](TScreenshotStage& s) { return Wizard(s, 2); }},
      {"transfer-4-start-receiving", "The wizard's page that starts receiving",
       [](TScreenshotStage& s) { return Wizard(s, 3); }},
      {"transfer-status", "The status window of a transfer under way", Status},
  };
}

} // namespace vorn
