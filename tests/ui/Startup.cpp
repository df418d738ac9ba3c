// Start-up pieces: the single-instance socket (including one left by a killed copy), the
// locale taken from Qt, message delivery from the event loop, the exit-time saves.
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUuid>
#include <QWidget>
#include <QtTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "UiFixture.h"
#include "core/app/SettingsFile.h"
#include "core/measure/Units.h"
#include "core/platform/MessageBus.h"
#include "ui/app/QtTranslations.h"
#include "ui/app/SingleInstance.h"
#include "ui/app/Startup.h"

using namespace vorn;

namespace {
QString UniqueName() {
  return "vorn-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
}

// A socket file with nobody listening on it, as a killed instance leaves behind.
bool LeaveStaleSocket(const QString& name) {
  const QByteArray path = QFile::encodeName(QDir::temp().filePath(name));
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
  bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok && QFileInfo::exists(QString::fromLocal8Bit(path));
}

class TRecorder : public TMessageTarget {
public:
  std::vector<int> Got;
  void HandleMessage(int m) override { Got.push_back(m); }
};
} // namespace

class TestStartup : public QObject {
  Q_OBJECT
  test::TUiFixture F;

private slots:
  void init() { F.Begin(); }
  void cleanup() { F.End(); }

  void secondInstanceAsksTheFirst() {
    const QString name = UniqueName();
    TSingleInstance first(name);
    QVERIFY(!first.ActivateOtherInstance());
    QVERIFY(first.IsListening());
    QSignalSpy asked(&first, &TSingleInstance::ActivationRequested);

    TSingleInstance second(name);
    QVERIFY(second.ActivateOtherInstance());
    QVERIFY(!second.IsListening());
    QVERIFY(asked.wait(5000));
    QCOMPARE(asked.count(), 1);
  }

  void staleSocketDoesNotBlock() {
    const QString name = UniqueName();
    QVERIFY(LeaveStaleSocket(name));
    TSingleInstance next(name);
    QVERIFY(!next.ActivateOtherInstance());
    QVERIFY(next.IsListening());
    // And it answers the start after it.
    QSignalSpy asked(&next, &TSingleInstance::ActivationRequested);
    TSingleInstance later(name);
    QVERIFY(later.ActivateOtherInstance());
    QVERIFY(asked.wait(5000));
  }

  void serverNameFollowsUserAndSettingsDirectory() {
    const QString a = TSingleInstance::DefaultServerName();
    QVERIFY(QFileInfo(a).fileName().startsWith(QString("vorn-%1-").arg(::getuid())));
    // In the user's own runtime directory, where no other user can put a socket.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QCOMPARE(QFileInfo(a).absolutePath(), QDir(runtime).absolutePath());
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(F.Path("other")));
    const QString b = TSingleInstance::DefaultServerName();
    qputenv("XDG_CONFIG_HOME", saved);
    QVERIFY(a != b);
    QCOMPARE(TSingleInstance::DefaultServerName(), a);
  }

  void secondInstanceHandsOverItsFiles() {
    const QString name = UniqueName();
    TSingleInstance first(name);
    QVERIFY(!first.ActivateOtherInstance());
    QStringList events;
    connect(&first, &TSingleInstance::FilesRequested, this,
            [&](const QStringList& files) { events << "open:" + files.join('|'); });
    connect(&first, &TSingleInstance::ActivationRequested, this, [&] { events << "activate"; });

    // Names a line-based request could mangle: blanks, a line break, backslashes, accents,
    // a name that looks like a request line.
    const QStringList files{"/survey/North Site.ads", "/survey/odd\\name\\\\.aas",
                            QString("/survey/two") + QChar('\n') + "lines.rpt",
                            "/survey/débit été.pip", "/survey/open /x.hed"};
    TSingleInstance second(name);
    QVERIFY(second.ActivateOtherInstance(files));
    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events[0], "open:" + files.join('|'));
    QCOMPARE(events[1], QString("activate"));

    // A start without files only brings the first forward.
    events.clear();
    TSingleInstance third(name);
    QVERIFY(third.ActivateOtherInstance());
    QTRY_COMPARE(events, QStringList{"activate"});
  }

  void requestsAreReadLineByLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("activate");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("complete");
    QTest::newRow("bring forward") << QByteArray("activate\n\n") << true << QStringList{} << true;
    // What a start of an earlier version sends before it closes.
    QTest::newRow("no end line") << QByteArray("activate\n") << true << QStringList{} << false;
    QTest::newRow("files in order") << QByteArray("activate\nopen /b/2.aas\nopen /a/1.ads\n\n")
                                    << true << QStringList{"/b/2.aas", "/a/1.ads"} << true;
    QTest::newRow("escapes") << QByteArray("activate\nopen /a\\\\b\\nc.ads\n\n") << true
                             << QStringList{QString("/a\\b") + QChar('\n') + "c.ads"} << true;
    // The running copy cannot know the sender's directory; nonsense is skipped.
    QTest::newRow("relative and unknown lines")
        << QByteArray("activate\nopen site.ads\nhello\nopen /ok.ads\n\n") << true
        << QStringList{"/ok.ads"} << true;
    QTest::newRow("cut short") << QByteArray("activate\nopen /a.ads\nopen /b.a") << true
                               << QStringList{"/a.ads"} << false;
    QTest::newRow("nothing after the end") << QByteArray("activate\nopen /a.ads\n\nopen /b.ads\n")
                                           << true << QStringList{"/a.ads"} << true;
    QTest::newRow("empty") << QByteArray() << false << QStringList{} << false;
    QTest::newRow("files without activate")
        << QByteArray("open /a.ads\n\n") << false << QStringList{"/a.ads"} << true;
  }
  void requestsAreReadLineByLine() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, activate);
    QFETCH(QStringList, files);
    QFETCH(bool, complete);
    bool ended = !complete;
    const TSingleInstance::TRequest request = TSingleInstance::DecodeRequest(bytes, &ended);
    QCOMPARE(request.Activate, activate);
    QCOMPARE(request.Files, files);
    QCOMPARE(ended, complete);
  }

  void oversizedRequestIsDroppedAndTheNextStartIsServed() {
    const QString name = UniqueName();
    TSingleInstance first(name);
    QVERIFY(!first.ActivateOtherInstance());
    QSignalSpy opened(&first, &TSingleInstance::FilesRequested);
    QSignalSpy asked(&first, &TSingleInstance::ActivationRequested);
    {
      QLocalSocket flood;
      flood.connectToServer(first.ServerName());
      QVERIFY(flood.waitForConnected(2000));
      const QByteArray line = "open /" + QByteArray(1000, 'x') + "\n";
      QByteArray request = "activate\n";
      while (request.size() <= TSingleInstance::MaxRequestBytes)
        request += line;
      request += "\n";
      flood.write(request);
      flood.waitForBytesWritten(5000);
      // The running copy cuts the connection.
      QTRY_COMPARE_WITH_TIMEOUT(flood.state(), QLocalSocket::UnconnectedState, 5000);
    }
    QTest::qWait(100);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(asked.count(), 0);

    TSingleInstance next(name);
    QVERIFY(next.ActivateOtherInstance({"/survey/a.ads"}));
    QTRY_COMPARE(asked.count(), 1);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened[0][0].toStringList(), QStringList{"/survey/a.ads"});
  }

  void pathArgumentsAreMadeAbsolute_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("relative, absolute, up")
        << QStringList{"north.ads", "/data/south.aas", "../old/rain.log", "./x/../y.rpt"}
        << QStringList{"/home/eng/survey/north.ads", "/data/south.aas", "/home/eng/old/rain.log",
                       "/home/eng/survey/y.rpt"};
    QTest::newRow("options skipped until --")
        << QStringList{"--verbose", "a.ads", "--", "-odd.ads", "--"}
        << QStringList{"/home/eng/survey/a.ads", "/home/eng/survey/-odd.ads",
                       "/home/eng/survey/--"};
    QTest::newRow("empty argument") << QStringList{""} << QStringList{};
  }
  void pathArgumentsAreMadeAbsolute() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, paths);
    QCOMPARE(PathArguments(arguments, "/home/eng/survey"), paths);
  }

  void qtTextsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("French") << "French" << true << "Annuler";
    QTest::newRow("German") << "German" << true << "Abbrechen";
    QTest::newRow("English") << "English" << false << "Cancel";
    QTest::newRow("unknown") << "Klingon" << false << "Cancel";
  }
  void qtTextsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, loaded);
    QFETCH(QString, cancel);
    TQtTranslations translations;
    // Another language first: applying replaces it rather than stacking on it.
    QVERIFY(translations.Apply("German"));
    QCOMPARE(translations.Apply(language.toStdString()), loaded);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
  }

  void qtTextsStayEnglishWithoutTheirFile() {
    QTemporaryDir empty;
    TQtTranslations translations;
    QVERIFY(!translations.Apply("French", empty.path()));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
    // Gone with the object that installed them.
    {
      TQtTranslations german;
      QVERIFY(german.Apply("German"));
    }
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
  }

  void timePatternWithoutZone_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing zone") << "HH:mm:ss t"
                                   << "HH:mm:ss";
    QTest::newRow("long zone") << "h:mm:ss AP tttt"
                               << "h:mm:ss AP";
    QTest::newRow("leading zone") << "t HH:mm:ss"
                                  << "HH:mm:ss";
    QTest::newRow("quoted t kept") << "HH 'at' mm"
                                   << "HH 'at' mm";
    QTest::newRow("no zone") << "HH:mm:ss"
                             << "HH:mm:ss";
  }
  void timePatternWithoutZone() {
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(TimePatternWithoutZone(pattern.toStdString())), expected);
  }

  void localeFromQt() {
    TLocale german = LocaleFromQt(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(german.DecimalSeparator, ',');
    QVERIFY(!QString::fromStdString(german.LongTimeFormat).contains('t'));
    QCOMPARE(QString::fromStdString(german.ShortMonthNames[2]),
             QLocale(QLocale::German).monthName(3, QLocale::ShortFormat));
    TLocale c = LocaleFromQt(QLocale::c());
    QCOMPARE(c.DecimalSeparator, '.');
    QCOMPARE(QString::fromStdString(c.ShortMonthNames[0]), QString("Jan"));
    QVERIFY(!c.ShortDateFormat.empty());
    // A system without a chosen locale keeps the program's defaults.
    TLocale none = LocaleForSystem(QLocale::c());
    QCOMPARE(QString::fromStdString(none.ShortDateFormat), QString("dd/MM/yyyy"));
    QCOMPARE(QString::fromStdString(none.LongTimeFormat), QString("HH:mm:ss"));
    TLocale british = LocaleForSystem(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(british.ShortDateFormat, QLocale(QLocale::English, QLocale::UnitedKingdom)
                                          .dateFormat(QLocale::ShortFormat)
                                          .toStdString());
  }

  void everyWindowHasTheProgramsIcon() {
    // Not installed, the theme has no icon of ours: the built-in drawing must serve.
    SetProgramIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QString("org.vornanalysis.VornA"));
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(!QApplication::windowIcon().pixmap(32, 32).isNull());
    QWidget window;
    QVERIFY(!window.windowIcon().isNull());
  }

  void postedMessagesArriveFromTheEventLoop() {
    InstallMessageBusDelivery();
    TRecorder r;
    MessageBus().Register(&r);
    MessageBus().Post(&r, UM_SAVE);
    MessageBus().Post(&r, UM_EXPORTCSV);
    QVERIFY(r.Got.empty()); // posted, not sent
    QTRY_COMPARE(r.Got, (std::vector<int>{UM_SAVE, UM_EXPORTCSV}));
    MessageBus().Unregister(&r);
    MessageBus().OnPosted = nullptr;
  }

  void exitSavesTheCurrentProject() {
    const QString dir = F.Path("site");
    QDir().mkpath(dir);
    ProjectList().SetWorkingDirectory(dir.toStdString());
    ProjectList().SelectByName(dir.toStdString());
    QFile::remove(QString::fromStdString((F.SettingsDir / "Vorn.ini").string()));
    TUnits units;
    units.Length = 2;   // mm
    units.Velocity = 1; // cm/s
    TUnitsGuard unitsGuard(units);
    QVERIFY(SaveProgramStateAtExit());
    SettingsFile ini(F.SettingsDir / "Vorn.ini");
    QCOMPARE(QString::fromStdString(ini.GetText("Units", "Length", "")), QString("mm"));
    QCOMPARE(QString::fromStdString(ini.GetText("Units", "Velocity", "")), QString("cm/s"));
    QCOMPARE(QString::fromStdString(ini.GetText("Projects", "Current project", "")), dir);
    QCOMPARE(QString::fromStdString(ini.GetText("Projects", "Current directory", "")), dir);
    QFile prj(QString::fromStdString((F.SettingsDir / "Vorn.prj").string()));
    QVERIFY(prj.open(QIODevice::ReadOnly));
    QCOMPARE(prj.readAll(), (dir + "\r\n" + dir + "\r\n\r\n~\r\n").toUtf8());
  }

  void exitSavesGoOnAfterAFailure() {
    // A settings file that cannot be written must not keep the projects file from being
    // written.
    const QString blocked = F.Path("blocked");
    QFile file(blocked); // a file where the settings directory should be
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    TProjectList list((F.SettingsDir / "Vorn.prj"), blocked.toStdString() + "/Vorn.ini");
    list.LoadProjects();
    SetProjectList(&list);
    QFile::remove(QString::fromStdString((F.SettingsDir / "Vorn.prj").string()));
    QVERIFY(!SaveProgramStateAtExit());
    QVERIFY(QFile::exists(QString::fromStdString((F.SettingsDir / "Vorn.prj").string())));
    SetProjectList(F.List.get());
  }

  void unreadableSettingsAreNamedOnceAndNeverWritten() {
    // A settings file that exists but cannot be read (a directory of that name, which
    // even root cannot read as a file) and a projects file that can.
    const auto ini = F.SettingsDir / "Vorn.ini";
    QDir().mkpath(QString::fromStdString(ini.string()));
    TakeUnreadableFiles();
    TProjectList list(F.SettingsDir / "Vorn.prj", ini);
    list.LoadProjects();
    SetProjectList(&list);
    F.Script->Box(0);
    WarnUnreadableSettings();
    QCOMPARE(F.Script->Log.size(), std::size_t(1));
    QVERIFY2(F.Script->Log[0].find(ini.string() + " cannot be read (Is a directory)") !=
                 std::string::npos,
             F.Script->Log[0].c_str());
    WarnUnreadableSettings(); // once
    QCOMPARE(F.Script->Log.size(), std::size_t(1));
    QVERIFY(SaveProgramStateAtExit());
    QVERIFY(QFileInfo(QString::fromStdString(ini.string())).isDir());
    SetProjectList(F.List.get());
  }
};

QTEST_MAIN(TestStartup)
#include "Startup.moc"
