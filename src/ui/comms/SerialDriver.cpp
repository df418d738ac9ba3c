#include "ui/comms/SerialDriver.h"

#include <QSocketNotifier>
#include <algorithm>
#include <poll.h>

#include "core/comms/SerialEngine.h"
#include "core/comms/TransferLoop.h"

namespace vorn {

TSerialDriver::TSerialDriver(TSerialEngine& engine, QObject* parent)
    : QObject(parent), Engine(engine) {
  Timer.setSingleShot(true);
  connect(&Timer, &QTimer::timeout, this, &TSerialDriver::Run);
}

TSerialDriver::~TSerialDriver() = default;

void TSerialDriver::Kick() { Run(); }

void TSerialDriver::Run() {
  if (InService) {
    // A question asked inside an engine event runs its own event loop: the engine is
    // not serviced again underneath it. The notifiers (level-triggered) would fire
    // without end, so they rest until the service under way ends and re-arms them.
    if (ReadNotifier) ReadNotifier->setEnabled(false);
    if (WriteNotifier) WriteNotifier->setEnabled(false);
    return;
  }
  InService = true;
  Engine.Service(SteadyMs());
  InService = false;
  Arm();
  emit Serviced();
}

void TSerialDriver::Arm() {
  const int fd = Engine.Descriptor();
  if (fd != Fd) {
    ReadNotifier.reset();
    WriteNotifier.reset();
    Fd = fd;
    if (fd >= 0) {
      ReadNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      WriteNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
      connect(ReadNotifier.get(), &QSocketNotifier::activated, this, &TSerialDriver::Run);
      connect(WriteNotifier.get(), &QSocketNotifier::activated, this, &TSerialDriver::Run);
    }
  }
  if (ReadNotifier) ReadNotifier->setEnabled(true);
  if (WriteNotifier) WriteNotifier->setEnabled(Engine.WantsWrite());
  if (fd < 0) {
    Timer.stop();
    return;
  }
  int wait = IdleMs;
  const std::int64_t deadline = Engine.NextDeadline();
  if (deadline > 0)
    wait = static_cast<int>(std::clamp<std::int64_t>(deadline - SteadyMs(), 0, IdleMs));
  Timer.start(wait);
}

void TSerialDriver::Flush(int timeoutMs) {
  const std::int64_t end = SteadyMs() + timeoutMs;
  while (Engine.Descriptor() >= 0 && Engine.WantsWrite() && SteadyMs() < end && !InService) {
    InService = true;
    Engine.Service(SteadyMs());
    InService = false;
    pollfd p{Engine.Descriptor(), POLLOUT, 0};
    if (p.fd >= 0) ::poll(&p, 1, 20);
  }
  Arm();
}

} // namespace vorn
