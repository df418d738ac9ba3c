#pragma once
// Runs the serial engine on the user-interface thread: a socket notifier on the port's
// descriptor (reading, and writing while the engine has bytes to send) and a timer for
// the engine's next deadline call TSerialEngine::Service, so that windows stay alive
// during a transfer and Cancel acts at once. The engine's events (and any question they
// ask) run inside Service; a nested event loop meanwhile does not service it again.
#include <QObject>
#include <QTimer>
#include <memory>

class QSocketNotifier;

namespace vorn {

class TSerialEngine;

class TSerialDriver : public QObject {
  Q_OBJECT
public:
  explicit TSerialDriver(TSerialEngine& engine, QObject* parent = nullptr);
  ~TSerialDriver() override;

  // Services the engine now and watches its port; call after every operation that
  // opens the port or starts the modem or the protocol.
  void Kick();
  // Services the engine until it has nothing left to write (the abort sequence after
  // Cancel), at most timeoutMs; for a window that is about to go.
  void Flush(int timeoutMs);
  // The longest wait between two services while the port is open (carrier checks).
  static constexpr int IdleMs = 200;

signals:
  // After every service: the window shows the new state.
  void Serviced();

private:
  void Run();
  void Arm();
  TSerialEngine& Engine;
  std::unique_ptr<QSocketNotifier> ReadNotifier, WriteNotifier;
  int Fd = -1;
  QTimer Timer;
  bool InService = false;
};

} // namespace vorn
