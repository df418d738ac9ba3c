#include "ui/app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "core/platform/Paths.h"

namespace vorn {

namespace {
constexpr char ActivateLine[] = "activate";
constexpr char OpenPrefix[] = "open ";
// A peer that neither finishes its request nor closes is dropped after this long.
constexpr int PeerTimeoutMs = 5000;
const char* const BufferProperty = "vornRequest";
const char* const DoneProperty = "vornRequestDone";

QByteArray EscapePath(const QByteArray& path) {
  QByteArray out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

QByteArray UnescapePath(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      out += next == 'n' ? '\n' : next;
    } else {
      out += c;
    }
  }
  return out;
}
} // namespace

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

QByteArray TSingleInstance::EncodeRequest(const QStringList& files) {
  QByteArray request = QByteArray(ActivateLine) + '\n';
  for (const QString& file : files)
    request += OpenPrefix + EscapePath(file.toUtf8()) + '\n';
  request += '\n';
  return request;
}

TSingleInstance::TRequest TSingleInstance::DecodeRequest(const QByteArray& bytes, bool* complete) {
  TRequest request;
  bool ended = false;
  qsizetype start = 0;
  while (!ended) {
    const qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) break; // a last line without its line break is not complete
    const QByteArray line = bytes.mid(start, end - start);
    start = end + 1;
    if (line.isEmpty())
      ended = true;
    else if (line == ActivateLine)
      request.Activate = true;
    else if (line.startsWith(OpenPrefix)) {
      const QString path =
          QString::fromUtf8(UnescapePath(line.mid(qsizetype(sizeof OpenPrefix) - 1)));
      // Only absolute paths: the running instance cannot know the sender's directory.
      if (QDir::isAbsolutePath(path)) request.Files << path;
    }
  }
  if (complete) *complete = ended;
  return request;
}

bool TSingleInstance::ActivateOtherInstance(const QStringList& files) {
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
      socket.write(EncodeRequest(files));
      socket.waitForBytesWritten(2000);
      socket.disconnectFromServer();
      if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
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
      peer->setParent(this);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] { Take(peer); });
      connect(peer, &QLocalSocket::disconnected, this, [this, peer] { Finish(peer); });
      QTimer::singleShot(PeerTimeoutMs, peer, [this, peer] { Finish(peer); });
      if (peer->bytesAvailable() > 0) Take(peer);
      if (peer->state() == QLocalSocket::UnconnectedState) Finish(peer);
    }
  });
  (void)locked;
  return false;
}

// Gathers what a peer sent; acts as soon as the closing empty line has come.
void TSingleInstance::Take(QLocalSocket* peer) {
  if (peer->property(DoneProperty).toBool()) {
    peer->readAll();
    return;
  }
  QByteArray buffer = peer->property(BufferProperty).toByteArray() + peer->readAll();
  if (buffer.size() > MaxRequestBytes) {
    std::fprintf(stderr, "VornA: a request of more than %lld bytes on %s was dropped\n",
                 static_cast<long long>(MaxRequestBytes), qPrintable(Name));
    peer->setProperty(DoneProperty, true);
    peer->setProperty(BufferProperty, QByteArray());
    peer->abort();
    peer->deleteLater();
    return;
  }
  peer->setProperty(BufferProperty, buffer);
  bool complete = false;
  DecodeRequest(buffer, &complete);
  if (complete) Finish(peer);
}

// Acts on the request once (at its end, when the peer closed, or when it took too long)
// and lets the connection go.
void TSingleInstance::Finish(QLocalSocket* peer) {
  if (peer->property(DoneProperty).toBool()) return;
  peer->setProperty(DoneProperty, true);
  const QByteArray buffer = peer->property(BufferProperty).toByteArray() + peer->readAll();
  peer->setProperty(BufferProperty, QByteArray());
  peer->disconnectFromServer();
  peer->deleteLater();
  const TRequest request = DecodeRequest(buffer);
  if (!request.Files.isEmpty()) emit FilesRequested(request.Files);
  if (request.Activate) emit ActivationRequested();
}

QStringList PathArguments(const QStringList& arguments, const QString& startDir) {
  QStringList paths;
  bool onlyPaths = false;
  const QDir base(startDir);
  for (const QString& arg : arguments) {
    if (!onlyPaths && arg == "--") {
      onlyPaths = true;
      continue;
    }
    if (arg.isEmpty() || (!onlyPaths && arg.startsWith('-'))) continue;
    paths << QDir::cleanPath(base.absoluteFilePath(arg));
  }
  return paths;
}

} // namespace vorn
