#pragma once
// The serial engine the transfer wizard drives: one serial port, the modem on it and a
// ZMODEM session, fed from the user-interface thread. Service() moves whatever bytes can
// move without blocking and runs the timers; VornA calls it from a notifier on
// Descriptor() and a timer, RunEngineUntil() does the same with poll().
#include <filesystem>
#include <functional>
#include <memory>

#include "core/comms/FileTransfer.h"
#include "core/comms/Modem.h"
#include "core/comms/SerialPort.h"
#include "core/comms/Zmodem.h"

namespace vorn {

class TSerialEngine : public TTransferEngine {
public:
  // Received files go to destDir (the working directory).
  TSerialEngine(SettingsFile settings, std::filesystem::path destDir);
  ~TSerialEngine() override;
  // The wizard that receives the events.
  void Attach(TFileTransfer& wizard) { Wizard = &wizard; }

  TPortResult OpenPort(int device, std::string* error) override;
  void SetAbortOnCarrierLoss(bool on) override { AbortOnCarrierLoss = on; }
  void StartModem() override;
  void AutoAnswer(int rings) override;
  void Dial(const std::string& number) override;
  void HangUp() override;
  void StartTransmit() override;
  void StartReceive() override;
  void ShowStatusWindow() override {
    StatusWindowVisible = true;
    if (StatusWindowShown) StatusWindowShown();
  }
  std::string ProtocolFileName() const override;

  void Service(std::int64_t nowMs);
  int Descriptor() const { return Port.Descriptor(); }
  bool WantsWrite() const;
  std::int64_t NextDeadline() const;

  TSerialPort Port;
  TZmodemSettings Protocol; // CRC-32, 60-second handshake, no silent overwrite
  int ModemGuardMs = 1000;
  int ModemDialTimeoutMs = 30000;
  bool StatusWindowVisible = false;
  std::function<void()> StatusWindowShown; // the window that shows the progress
  // Progress of the session for the status window.
  std::function<void(const std::string& name, std::int64_t pos, std::int64_t size)> Progress;
  TZmodemSession* Session() const { return Zmodem.get(); }
  TModem* Modem() const { return Hayes.get(); }

private:
  TModemEvents ModemEvents();
  TZmodemEvents ProtocolEvents();
  void EnsureModem();
  void LineGone();
  SettingsFile Settings;
  std::filesystem::path DestDir;
  TFileTransfer* Wizard = nullptr;
  std::unique_ptr<TModem> Hayes;
  std::unique_ptr<TZmodemSession> Zmodem;
  std::unique_ptr<TZmodemSession>
      Finished; // kept until the next Service(), never freed inside its own event
  bool AbortOnCarrierLoss = false;
  std::int64_t Now = 0;
};

// Services the engine with poll() until done() is true or timeoutMs passes. Returns
// whether done() became true.
bool RunEngineUntil(TSerialEngine& engine, const std::function<bool()>& done, int timeoutMs,
                    const std::function<void()>& between = {});

} // namespace vorn
