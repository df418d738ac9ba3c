#pragma once
// Only one VornA runs per user and settings directory. The first one listens on a local
// socket in the user's private runtime directory whose name derives from the user id and
// the settings directory; a later start
// connects to it, asks it to come forward and ends. A socket left behind by a killed
// instance does not block the next start: when nobody answers on it, it is removed and
// the new instance listens in its place. A lock file serialises the check, so two starts
// at the same moment cannot both become the first.
#include <QObject>
#include <QString>

class QLocalServer;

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

  // True when another instance answered and was asked to come forward (this one should
  // end). Otherwise this instance now listens and false is returned; a failure to listen
  // is reported on standard error and the program runs on alone.
  bool ActivateOtherInstance();
  bool IsListening() const;

signals:
  // A later start asked this instance to come forward.
  void ActivationRequested();

private:
  QString Name;
  QLocalServer* Server = nullptr;
};

} // namespace vorn
