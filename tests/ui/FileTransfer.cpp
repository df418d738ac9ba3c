// The file-transfer wizard against lrzsz over a socat pseudo-terminal pair: its pages and
// messages, sending the demo files to rz, receiving them from sz (an existing file is
// kept and the new one renamed), and Cancel in the middle of a transfer. Skipped where
// socat or lrzsz is missing.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include "../core/comms/PtyPair.h"
#include "UiFixture.h"
#include "core/app/SettingsFile.h"
#include "ui/comms/FileTransferWizard.h"
#include "ui/comms/TransferStatusWindow.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

const char* DemoFiles[] = {"NORTH.HED", "NORTH.DAT", "EAST.FLO", "RAIN.LOG", "RAIN.ADS"};

QByteArray Bytes(const fs::path& p) {
  QFile f(QString::fromStdString(p.string()));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool HaveTools() {
  return test::HaveProgram("socat") && test::HaveProgram("sz") && test::HaveProgram("rz");
}

// Waits for a child while the event loop runs (the window must go on reading the line,
// or the other side may block on a full pseudo-terminal). Its exit status, or -1 when it
// did not end in time (it is killed then).
int WaitWhileServing(pid_t pid, int timeoutMs) {
  int status = 0;
  QDeadlineTimer end(timeoutMs);
  while (!end.hasExpired()) {
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    QTest::qWait(20);
  }
  return test::WaitChild(pid, 0);
}

bool Logged(const test::TUiFixture& f, const std::string& line) {
  return std::find(f.Script->Log.begin(), f.Script->Log.end(), line) != f.Script->Log.end();
}

} // namespace

class TestFileTransfer : public QObject {
  Q_OBJECT
  test::TUiFixture F;
  fs::path Work;

  // The serial link's device is one end of the pair.
  void UseLink(const std::string& device) {
    SettingsFile s;
    s.SetText("Comms1", "PortDevice", device);
    s.SetText("Comms1", "Baud", "115200");
  }

private slots:
  void init() {
    F.Begin();
    Work = F.Path("work").toStdString();
    fs::remove_all(Work);
    fs::create_directories(Work / "dst");
  }
  void cleanup() { F.End(); }

  void pagesAskForWhatIsMissing() {
    SettingsFile s;
    s.SetText("PhoneBook", "Name1", "Depot");
    s.SetText("PhoneBook", "Number1", "01632 960123");
    TfrmFileTransfer w(nullptr, SettingsFile(), Work / "dst");
    QCOMPARE(w.Pages()->currentIndex(), 0);
    QVERIFY(!w.BackButton()->isEnabled());
    QVERIFY(!w.ImportChoice()->isEnabled());
    F.Script->Plain();
    w.NextButton()->click();
    QCOMPARE(F.Script->Log.back(),
             std::string("plain Please choose whether to send or to receive files."));
    QCOMPARE(w.Pages()->currentIndex(), 0);

    w.SendChoice()->click();
    w.NextButton()->click();
    QCOMPARE(w.Pages()->currentIndex(), 1);
    F.Script->Files("/d/a.log\n/d/b.flo").Files("/d/c.ads");
    w.SelectFilesButton()->click();
    w.SelectFilesButton()->click();
    QCOMPARE(w.FileList()->count(), 3);
    QCOMPARE(w.FileList()->item(2)->text(), QString("/d/c.ads"));
    w.FileList()->setCurrentRow(1);
    w.RemoveFileButton()->click();
    QCOMPARE(w.FileList()->count(), 2);

    F.Script->Plain();
    w.NextButton()->click();
    QCOMPARE(F.Script->Log.back(), std::string("plain Please enter or select a number to call."));
    w.PhoneBook()->setCurrentCell(0, 0);
    QCOMPARE(w.NumberEdit()->text(), QString("01632 960123"));
    w.DirectLinkBox()->click();
    QVERIFY(!w.PhoneBook()->isEnabled());
    QVERIFY(!w.NumberEdit()->isEnabled());
    w.NextButton()->click();
    QCOMPARE(w.Pages()->currentIndex(), 2);
    QVERIFY(!w.NextButton()->isEnabled());
    w.BackButton()->click();
    QCOMPARE(w.Pages()->currentIndex(), 1);
    w.BackButton()->click();
    w.ReceiveChoice()->click();
    w.NextButton()->click();
    QCOMPARE(w.Pages()->currentIndex(), 3);
    QCOMPARE(w.Model().HelpTopic(), 3630);

    // A port that does not open: the warning, and nothing stays under way.
    SettingsFile().SetText("Comms1", "PortDevice", (Work / "no-such-tty").string());
    TfrmFileTransfer again(nullptr, SettingsFile(), Work / "dst");
    again.ReceiveChoice()->click();
    again.NextButton()->click();
    again.ReceiveDirectBox()->click();
    F.Script->Box(0);
    again.StartReceiveButton()->click();
    QVERIFY(F.Script->Log.back().find("Unable to connect to the comms port") != std::string::npos);
    QVERIFY(!again.StartReceiveButton()->isChecked());
    QVERIFY(again.StartReceiveButton()->isEnabled());
  }

  void sendsTheDemoFilesToRz() {
    if (!HaveTools()) QSKIP("socat or lrzsz is not installed");
    test::TPtyPair pty(Work);
    QVERIFY(pty.Ready());
    UseLink(pty.B);
    const pid_t rz = test::Spawn({"rz", "-q"}, pty.A, Work / "dst");
    TfrmFileTransfer w(nullptr, SettingsFile(), Work / "unused");
    w.show();
    w.SendChoice()->click();
    w.NextButton()->click();
    std::string names;
    for (const char* f : DemoFiles)
      names += std::string(VORN_SOURCE_DATA_DIR) + "/demo/" + f + "\n";
    F.Script->Files(names);
    w.SelectFilesButton()->click();
    w.DirectLinkBox()->click();
    w.NextButton()->click();
    F.Script->Plain();
    w.StartSendButton()->click();
    QVERIFY(w.StartSendButton()->isChecked());
    QVERIFY(!w.StartSendButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(Logged(F, "plain Transfer is complete"), 60000);
    QCOMPARE(WaitWhileServing(rz, 20000), 0);
    for (const char* f : DemoFiles)
      QCOMPARE(Bytes(Work / "dst" / f), Bytes(fs::path(VORN_SOURCE_DATA_DIR) / "demo" / f));
    QCOMPARE(w.Model().FilesSent.size(), std::size(DemoFiles));
    QCOMPARE(w.StatusWindow()->CountLabel()->text(), QString("File 5 of 5"));
    QCOMPARE(w.StatusWindow()->BatchBar()->value(), 100);
    QTRY_VERIFY(!w.StatusWindow()->isVisible());
    QVERIFY(!w.StartSendButton()->isChecked());
    QVERIFY(w.StartSendButton()->isEnabled());
  }

  void receivesFromSzKeepingAnExistingFile() {
    if (!HaveTools()) QSKIP("socat or lrzsz is not installed");
    test::TPtyPair pty(Work);
    QVERIFY(pty.Ready());
    UseLink(pty.B);
    const fs::path demo = fs::path(VORN_SOURCE_DATA_DIR) / "demo";
    {
      QFile old(QString::fromStdString((Work / "dst/RAIN.LOG").string()));
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("an older rain file");
    }
    TfrmFileTransfer w(nullptr, SettingsFile(), Work / "dst");
    w.show();
    w.ReceiveChoice()->click();
    w.NextButton()->click();
    w.ReceiveDirectBox()->click();
    QVERIFY(w.RenameChoice()->isChecked());
    F.Script->Plain();
    w.StartReceiveButton()->click();
    QVERIFY(w.StatusWindow()->isVisible());
    std::vector<std::string> argv = {"sz", "-q"};
    for (const char* f : DemoFiles)
      argv.push_back(f);
    const pid_t sz = test::Spawn(argv, pty.A, demo);
    QTRY_VERIFY_WITH_TIMEOUT(Logged(F, "plain Transfer is complete"), 60000);
    QCOMPARE(WaitWhileServing(sz, 20000), 0);
    for (const char* f : DemoFiles) {
      const std::string stored = std::string(f) == "RAIN.LOG" ? "RAIN (1).LOG" : f;
      QCOMPARE(Bytes(Work / "dst" / stored), Bytes(demo / f));
    }
    QCOMPARE(Bytes(Work / "dst/RAIN.LOG"), QByteArray("an older rain file"));
    QCOMPARE(w.Model().FilesReceived.size(), std::size(DemoFiles));
    QCOMPARE(w.Model().FilesReceived[3], std::string("RAIN (1).LOG"));
  }

  void cancelInTheMiddleEndsBothSides() {
    if (!HaveTools()) QSKIP("socat or lrzsz is not installed");
    test::TPtyPair pty(Work);
    QVERIFY(pty.Ready());
    UseLink(pty.B);
    fs::create_directories(Work / "src");
    {
      QFile big(QString::fromStdString((Work / "src/big.dat").string()));
      QVERIFY(big.open(QIODevice::WriteOnly));
      QByteArray block(1 << 20, '\0');
      for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 2654435761u) >> 13);
      for (int i = 0; i < 64; ++i)
        big.write(block);
    }
    TfrmFileTransfer w(nullptr, SettingsFile(), Work / "dst");
    w.show();
    w.ReceiveChoice()->click();
    w.NextButton()->click();
    w.ReceiveDirectBox()->click();
    w.StartReceiveButton()->click();
    const pid_t sz = test::Spawn({"sz", "-q", "big.dat"}, pty.A, Work / "src");
    QTRY_VERIFY_WITH_TIMEOUT(w.StatusWindow()->FileBar()->value() >= 2, 30000);
    QVERIFY(w.StatusWindow()->FileBar()->value() < 100);
    w.StatusWindow()->CancelButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Busy(), 20000);
    QVERIFY(WaitWhileServing(sz, 20000) != -1); // sz heard the abort and ended by itself
    QCOMPARE(w.StatusLine()->text(), QString("cancelled"));
    QVERIFY(!fs::exists(Work / "dst/big.dat"));
    QVERIFY2(fs::is_empty(Work / "dst"), "no partial file left");
    QVERIFY(F.Script->Log.empty()); // no completion message
    QVERIFY(w.StartReceiveButton()->isEnabled());
  }
};

QTEST_MAIN(TestFileTransfer)
#include "FileTransfer.moc"
