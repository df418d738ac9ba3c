#pragma once
// Only one VornA runs per user and settings directory. The first one listens on a local
// socket in the user's private runtime directory whose name derives from the user id and
// the settings directory; a later start connects to it, hands over the files named on its
// command line, asks it to come forward and ends. A socket left behind by a killed
// instance does not block the next start: when nobody answers on it, it is removed and
// the new instance listens in its place. A lock file serialises the check, so two starts
// at the same moment cannot both become the first.
//
// The request on the socket is a few lines of UTF-8 text:
//   activate                 always first: come forward
//   open <path>              one line per file, an absolute path; "\" is written "\\"
//                            and a line break "\n"
//   (an empty line)          the end of the request
// A request cut short (the sender died or closed early) still asks to come forward and
// opens the complete "open" lines it holds; a line that is not understood is skipped.
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace vorn {

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  explicit TSingleInstance(QString serverName = DefaultServerName(), QObject* parent = nullptr);
  ~TSingleInstance() override;

  // "<runtime directory>/vorn-<uid>-<first 16 hex digits of the SHA-1 of the settings
  // directory>"; a bare name (in the temporary directory) when there is no runtime
  // directory.
  static QString DefaultServerName();
  const QString& ServerName() const { return Name; }

  // True when another instance answered: it was handed the files (absolute paths) and
  // asked to come forward, and this one should end. Otherwise this instance now listens
  // and false is returned; a failure to listen is reported on standard error and the
  // program runs on alone.
  bool ActivateOtherInstance(const QStringList& files = {});
  bool IsListening() const;

  // The request a later start sends, and what the running one reads from it.
  struct TRequest {
    bool Activate = false;
    QStringList Files;
  };
  static QByteArray EncodeRequest(const QStringList& files);
  // Reads the complete lines of a request (a last line without its line break is left
  // out); `complete` tells whether the closing empty line was met.
  static TRequest DecodeRequest(const QByteArray& bytes, bool* complete = nullptr);

  // Longest request taken, in bytes; a peer that sends more is cut off and what it sent
  // is dropped.
  static constexpr qsizetype MaxRequestBytes = 1 << 20;

signals:
  // A later start asked this instance to come forward.
  void ActivationRequested();
  // A later start was given these files (absolute paths, in command-line order). Sent
  // before ActivationRequested of the same request.
  void FilesRequested(const QStringList& files);

private:
  void Take(QLocalSocket* peer);
  void Finish(QLocalSocket* peer);

  QString Name;
  QLocalServer* Server = nullptr;
};

// The paths among VornA's command-line arguments (without the program name): every
// argument that does not start with "-", and every one after "--", made absolute
// against the directory given (the working directory of the start).
QStringList PathArguments(const QStringList& arguments, const QString& startDir);

} // namespace vorn
