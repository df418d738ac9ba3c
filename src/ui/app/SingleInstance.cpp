#include "ui/app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdio>
#include <unistd.h>

#include "core/platform/Paths.h"

namespace vorn {

namespace {
constexpr const char* ActivateRequest = "activate\n";
}

TSingleInstance::TSingleInstance(QString serverName, QObject* parent)
    : QObject(parent), Name(std::move(serverName)) {}

TSingleInstance::~TSingleInstance() {
  if (Server) Server->close();
}

QString TSingleInstance::DefaultServerName() {
  const QByteArray dir = QByteArray::fromStdString(SettingsDir().lexically_normal().string());
  const QByteArray hash = QCryptographicHash::hash(dir, QCryptographicHash::Sha1).toHex().left(16);
  const QString name =
      QString("vorn-%1-%2").arg(static_cast<qulonglong>(::getuid())).arg(QString::fromLatin1(hash));
  // The user's private runtime directory (Qt insists that only the user may enter it), so
  // that nobody else can put a socket of that name in the way.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(name);
  return name;
}

bool TSingleInstance::IsListening() const { return Server && Server->isListening(); }

bool TSingleInstance::ActivateOtherInstance() {
  // Beside the socket: a full path names its directory, a bare name lives in the temporary
  // directory.
  QLockFile lock(QDir::isAbsolutePath(Name) ? Name + ".lock"
                                            : QDir::temp().filePath(Name + ".lock"));
  lock.setStaleLockTime(10000);
  // Without the lock (another start holds it far too long) go on regardless: running
  // twice is better than not starting.
  const bool locked = lock.tryLock(5000);

  {
    QLocalSocket socket;
    socket.connectToServer(Name);
    if (socket.waitForConnected(1000)) {
      socket.write(ActivateRequest);
      socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(500);
      return true;
    }
  }

  // Nobody answers: whatever socket file is there belongs to a dead instance.
  QLocalServer::removeServer(Name);
  Server = new QLocalServer(this);
  Server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!Server->listen(Name)) {
    std::fprintf(stderr, "VornA: cannot listen on %s: %s\n", qPrintable(Name),
                 qPrintable(Server->errorString()));
  }
  connect(Server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = Server->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      auto take = [this, peer] {
        if (peer->readAll().contains("activate")) emit ActivationRequested();
      };
      connect(peer, &QLocalSocket::readyRead, this, take);
      if (peer->bytesAvailable() > 0) take();
    }
  });
  (void)locked;
  return false;
}

} // namespace vorn
