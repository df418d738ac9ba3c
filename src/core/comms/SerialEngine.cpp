#include "core/comms/SerialEngine.h"

#include <poll.h>

#include "core/comms/SerialDevices.h"
#include "core/comms/TransferLoop.h"
#include "core/comms/ZmodemReceiver.h"
#include "core/comms/ZmodemSender.h"

namespace vorn {

TSerialEngine::TSerialEngine(SettingsFile settings, std::filesystem::path destDir)
    : Settings(std::move(settings)), DestDir(std::move(destDir)) {
  Protocol.Crc32 = true;
  Protocol.HandshakeWaitMs = 60000;
  // A received file never replaces one silently: the wizard says what happens instead.
  Protocol.Overwrite = false;
  Now = SteadyMs();
}

TSerialEngine::~TSerialEngine() = default;

TPortResult TSerialEngine::OpenPort(int device, std::string* error) {
  Port.Close();
  ApplyPortSettings(Port, device, Settings);
  const TPortResult r = Port.Open(error);
  if (r == TPortResult::NoPermission && error) *error = PortPermissionHelp(Port.DevicePath());
  return r;
}

TModemEvents TSerialEngine::ModemEvents() {
  TModemEvents e;
  e.Ring = [this] {
    if (Wizard) Wizard->OnRing();
  };
  e.ConnectFailed = [this] {
    if (Wizard) Wizard->OnConnectFailed();
  };
  e.AnswerCount = [this](int n) {
    if (Wizard) Wizard->OnAnswerCount(n);
  };
  e.GeneralEvent = [this](int code, int data) {
    if (Wizard) Wizard->OnModemEvent(code, data);
  };
  e.ModemError = [this] {
    if (Wizard) Wizard->OnModemError();
  };
  e.Connected = [this](int) {
    if (Wizard) Wizard->OnConnected();
  };
  e.NoCarrier = [this] {
    if (AbortOnCarrierLoss && Zmodem && !Zmodem->Done()) Zmodem->LineLost();
    if (Wizard) Wizard->OnNoCarrier();
  };
  return e;
}

TZmodemEvents TSerialEngine::ProtocolEvents() {
  TZmodemEvents e;
  e.NextFile = [this] { return Wizard ? Wizard->OnNextFile() : std::string(); };
  e.Accept = [this](const std::string& name) { return Wizard ? Wizard->OnAccept(name) : true; };
  e.Error = [this](int code, const std::string&) {
    if (Wizard) Wizard->OnProtocolError(code);
  };
  e.Finish = [this](int code) {
    if (Wizard) Wizard->OnFinish(code);
  };
  e.Progress = [this](const std::string& n, std::int64_t p, std::int64_t s) {
    if (Progress) Progress(n, p, s);
  };
  e.Existing = [this](const std::string& name) {
    return Wizard ? Wizard->OnExisting(name, DestDir) : std::string();
  };
  return e;
}

void TSerialEngine::EnsureModem() {
  if (!Hayes) {
    Hayes = std::make_unique<TModem>(Port, ModemEvents());
    Hayes->GuardMs = ModemGuardMs;
    Hayes->DialTimeoutMs = ModemDialTimeoutMs;
  }
}

void TSerialEngine::StartModem() {
  EnsureModem();
  Hayes->Initialise(SteadyMs());
}

void TSerialEngine::AutoAnswer(int rings) {
  EnsureModem();
  Hayes->AutoAnswer(rings, SteadyMs());
}

void TSerialEngine::Dial(const std::string& number) {
  EnsureModem();
  Hayes->Dial(number, SteadyMs());
}

void TSerialEngine::HangUp() {
  if (Zmodem && !Zmodem->Done()) Zmodem->Abort();
  if (Hayes) Hayes->HangUp(SteadyMs());
}

void TSerialEngine::StartTransmit() {
  if (Zmodem) Finished = std::move(Zmodem);
  Zmodem = std::make_unique<TZmodemSender>(Protocol, ProtocolEvents());
  Zmodem->Start(SteadyMs());
}

void TSerialEngine::StartReceive() {
  if (Zmodem) Finished = std::move(Zmodem);
  Zmodem = std::make_unique<TZmodemReceiver>(Protocol, ProtocolEvents(), DestDir);
  Zmodem->Start(SteadyMs());
}

std::string TSerialEngine::ProtocolFileName() const {
  return Zmodem ? Zmodem->CurrentFileName() : std::string();
}

void TSerialEngine::LineGone() {
  Port.Close();
  if (Zmodem && !Zmodem->Done()) Zmodem->LineLost();
  if (Hayes && Hayes->InDataMode())
    Hayes->DataModeText(reinterpret_cast<const std::uint8_t*>("NO CARRIER"), 10, true);
}

bool TSerialEngine::WantsWrite() const {
  return (Hayes && !Hayes->PendingOutput().empty()) || (Zmodem && !Zmodem->PendingOutput().empty());
}

std::int64_t TSerialEngine::NextDeadline() const {
  std::int64_t d = 0;
  if (Hayes && Hayes->NextDeadline() > 0) d = Hayes->NextDeadline();
  if (Zmodem && Zmodem->NextDeadline() > 0 && (d == 0 || Zmodem->NextDeadline() < d))
    d = Zmodem->NextDeadline();
  return d;
}

void TSerialEngine::Service(std::int64_t nowMs) {
  Now = nowMs;
  Finished.reset();
  if (!Port.IsOpen()) return;
  std::uint8_t buf[16384];
  for (int rounds = 0; rounds < 8; ++rounds) {
    const ssize_t n = Port.Read(buf, sizeof buf);
    if (n < 0) {
      // The device went away (a hung-up terminal reads as an error): the line is lost.
      LineGone();
      return;
    }
    if (n == 0) break;
    std::size_t at = 0;
    const std::size_t len = static_cast<std::size_t>(n);
    if (Hayes && !Hayes->InDataMode()) at = Hayes->Receive(buf, len, Now);
    if (at < len) {
      const bool sessionActive = Zmodem && !Zmodem->Done();
      if (sessionActive) Zmodem->Receive(buf + at, len - at, Now);
      if (Hayes) Hayes->DataModeText(buf + at, len - at, !sessionActive);
    }
  }
  if (Hayes) {
    // The modem's own words after the protocol ended (the session may end mid-chunk).
    if (Hayes->InDataMode() && !(Zmodem && !Zmodem->Done())) Hayes->DataModeText(nullptr, 0, true);
    Hayes->Poll(Now);
    Hayes->CheckCarrier(Now);
  }
  if (Zmodem && !Zmodem->Done()) Zmodem->Poll(Now);
  // Modem commands first, then the protocol's bytes (the modem stays silent once online).
  for (TModem* m = Hayes.get(); m && !m->PendingOutput().empty();) {
    const auto out = m->PendingOutput();
    const ssize_t w = Port.Write(out.data(), out.size());
    if (w <= 0) break;
    m->ConsumeOutput(static_cast<std::size_t>(w));
  }
  if (Zmodem && (!Hayes || Hayes->PendingOutput().empty())) {
    for (int rounds = 0; rounds < 8 && !Zmodem->PendingOutput().empty(); ++rounds) {
      const auto out = Zmodem->PendingOutput();
      const ssize_t w = Port.Write(out.data(), out.size());
      if (w <= 0) break;
      Zmodem->ConsumeOutput(static_cast<std::size_t>(w));
      if (!Zmodem->Done()) Zmodem->Poll(Now);
    }
  }
}

bool RunEngineUntil(TSerialEngine& engine, const std::function<bool()>& done, int timeoutMs,
                    const std::function<void()>& between) {
  const std::int64_t end = SteadyMs() + timeoutMs;
  while (!done()) {
    const std::int64_t now = SteadyMs();
    if (now >= end) return false;
    engine.Service(now);
    if (between) between();
    if (done()) break;
    pollfd p{engine.Descriptor(), static_cast<short>(POLLIN | (engine.WantsWrite() ? POLLOUT : 0)),
             0};
    int timeout = 20;
    ::poll(&p, engine.Descriptor() >= 0 ? 1 : 0, timeout);
  }
  return true;
}

} // namespace vorn
