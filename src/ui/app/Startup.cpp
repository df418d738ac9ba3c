#include "ui/app/Startup.h"

#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "core/app/General.h"
#include "core/app/MessageBoxes.h"
#include "core/app/Projects.h"
#include "core/app/SettingsFile.h"
#include "core/files/AdsFile.h"
#include "core/files/ReadResult.h"
#include "core/measure/Units.h"
#include "core/platform/Format.h"
#include "core/platform/IniFile.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"
#include "core/reports/PageSetup.h"
#include "core/reports/Report.h"
#include "ui/app/MainWindow.h"
#include "ui/app/QtTranslations.h"
#include "ui/app/SingleInstance.h"
#include "ui/files/DataWindows.h"
#include "ui/platform/QtPrompts.h"

namespace vorn {

namespace {

// SIGTERM, SIGINT and SIGHUP close the main window cleanly, so the exit-time saves run.
// The handler only writes a byte to a pipe; the event loop reads it.
int TerminationPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
  const int saved = errno;
  char c = 1;
  if (TerminationPipe[1] >= 0) (void)!::write(TerminationPipe[1], &c, 1);
  errno = saved;
}

std::unique_ptr<QSocketNotifier> WatchTerminationSignals(QObject* parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, TerminationPipe) != 0)
    return nullptr;
  struct sigaction sa {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
    ::sigaction(sig, &sa, nullptr);
  auto notifier =
      std::make_unique<QSocketNotifier>(TerminationPipe[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, parent, [] {
    char buf[16];
    while (::read(TerminationPipe[0], buf, sizeof buf) > 0) {
    }
    if (TfrmMain* w = MainWindow())
      w->CloseForShutdown();
    else
      QCoreApplication::quit();
  });
  return notifier;
}

void StopWatchingTerminationSignals() {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
    ::sigaction(sig, &sa, nullptr);
  for (int& fd : TerminationPipe)
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
}

bool RunStep(const char* what, void (*step)()) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "VornA: %s: %s\n", what, e.what());
    return false;
  }
}

} // namespace

bool SaveProgramStateAtExit() {
  bool ok = true;
  ok = RunStep("saving the reporting defaults",
               [] {
                 if (!DefaultItemFlags().Loaded()) return;
                 SettingsFile settings;
                 DefaultItemFlags().Save(settings);
               }) &&
       ok;
  ok = RunStep("saving the display units", [] { CurrentUnits().SaveToSettings(); }) && ok;
  ok = RunStep("saving the current project", [] { ProjectList().SaveCurrentToSettings(); }) && ok;
  ok = RunStep("saving the projects file", [] { ProjectList().SaveProjectsFile(); }) && ok;
  return ok;
}

void WarnUnreadableSettings() {
  for (const TUnreadableFile& f : TakeUnreadableFiles())
    Warn(Format(ResultText("FL_SETTINGSUNREADABLE"), f.Path.string(), f.Reason));
}

void SetProgramIdentity() {
  const QString id = QStringLiteral("org.vornanalysis.VornA");
  QGuiApplication::setDesktopFileName(id);
  QApplication::setWindowIcon(QIcon::fromTheme(id, QIcon(QStringLiteral(":/icons/app.svg"))));
}

void InstallMessageBusDelivery() {
  static bool scheduled = false;
  MessageBus().OnPosted = [] {
    if (scheduled || !qApp) return;
    scheduled = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
          scheduled = false;
          MessageBus().Deliver();
        },
        Qt::QueuedConnection);
  };
}

std::string TimePatternWithoutZone(const std::string& pattern) {
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == 't') {
      // Drop the token and the blanks before it.
      while (!out.empty() && out.back() == ' ')
        out.pop_back();
      while (i + 1 < pattern.size() && pattern[i + 1] == 't')
        ++i;
      continue;
    }
    out += c;
  }
  std::size_t start = out.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::size_t end = out.find_last_not_of(' ');
  return out.substr(start, end - start + 1);
}

TLocale LocaleFromQt(const QLocale& locale) {
  TLocale l;
  l.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdString();
  l.LongTimeFormat = TimePatternWithoutZone(locale.timeFormat(QLocale::LongFormat).toStdString());
  const QString dp = locale.decimalPoint();
  l.DecimalSeparator = (dp.size() == 1 && dp[0].unicode() < 128 && dp[0].unicode() > 32)
                           ? static_cast<char>(dp[0].unicode())
                           : '.';
  for (int m = 1; m <= 12; ++m)
    l.ShortMonthNames[static_cast<std::size_t>(m - 1)] =
        locale.monthName(m, QLocale::ShortFormat).toStdString();
  return l;
}

TLocale LocaleForSystem(const QLocale& system) {
  if (system.language() == QLocale::C) return TLocale{};
  return LocaleFromQt(system);
}

int RunVornA(int argc, char** argv) {
  // 1. Program-wide objects, before any window. No text can be looked up yet.
  General();
  std::string loadError;
  try {
    ProjectList().LoadProjects();
  } catch (const std::exception& e) {
    loadError = e.what();
  }
  if (ProjectList().Count() == 0) {
    const std::string dir = ExecutableDir().string() + "/";
    ProjectList().AddProject(dir, dir);
  }
  PageSetup().Load(); // a logo that no longer loads is ignored silently
  DefaultItemFlags().EnsureLoaded();
  CurrentUnits().LoadFromSettings();

  // 2. The windowing framework.
  QApplication app(argc, argv);
  QApplication::setApplicationName("VornA");
  SetProgramIdentity();
  QApplication::setQuitOnLastWindowClosed(false);

  // From here on a termination request closes the program cleanly (it is acted on once
  // the message loop runs, when the main window exists).
  struct TStopWatching {
    ~TStopWatching() { StopWatchingTerminationSignals(); }
  } stopWatching; // runs after the notifier below is gone
  auto terminationNotifier = WatchTerminationSignals(&app);

  // 3. One copy only: a copy already running takes over the files named here.
  const QStringList paths = PathArguments(QApplication::arguments().mid(1), QDir::currentPath());
  TSingleInstance instance;
  if (instance.ActivateOtherInstance(paths)) return 0;

  // "VornA DIRECTORY" starts with DIRECTORY as the working directory, as the
  // working-directory command would set it (scripts/run opens the demo project so);
  // "VornA FILE..." opens the files once the main window is shown.
  std::vector<std::string> filesToOpen;
  bool directoryTaken = false;
  for (const QString& path : paths) {
    if (!QFileInfo(path).isDir()) {
      filesToOpen.push_back(path.toStdString());
      continue;
    }
    if (directoryTaken) continue;
    directoryTaken = true;
    const std::string dir = path.toStdString();
    if (ProjectList().SetWorkingDirectory(dir)) ProjectList().SelectByName(dir);
  }

  // Without its language file every window would show bare text keys: say so where the
  // user who started it from a shell can see it.
  if (!FileExists(DataFilePath("vorn.lan")))
    std::fprintf(stderr, "VornA: no language file %s (nor in ../share/vorn); windows show keys\n",
                 (ExecutableDir() / "vorn.lan").c_str());

  SetCurrentLocale(LocaleForSystem(QLocale::system()));
  InstallMessageBusDelivery();

  // Qt's own dialogs and buttons speak the saved language of the windows.
  TQtTranslations qtTranslations;
  qtTranslations.Apply(SettingsFile().GetText("Language", "Lang", "English"));

  // 4. and 5. The main window (it reads the saved language), then the dialog holder.
  CurrentLanguage() = "English";
  TQtPrompts prompts;
  TPromptsGuard promptsGuard(prompts);
  auto frmMain = std::make_unique<TfrmMain>();
  // The windows of data files: browser, tables, graphs, and what their models ask for.
  TQtDataFileWindows dataWindows;
  QObject::connect(frmMain->MdiArea(), &QMdiArea::subWindowActivated, &dataWindows,
                   [&dataWindows](QMdiSubWindow* sub) {
                     if (sub) dataWindows.Activated(sub->widget());
                   });
  QObject::connect(&instance, &TSingleInstance::ActivationRequested, frmMain.get(),
                   &TfrmMain::BringToFront);
  // Files named by a later start open here, in the windows of their kinds.
  QObject::connect(&instance, &TSingleInstance::FilesRequested, frmMain.get(),
                   [w = frmMain.get()](const QStringList& files) {
                     std::vector<std::string> list;
                     for (const QString& f : files)
                       if (!QFileInfo(f).isDir()) list.push_back(f.toStdString());
                     w->OpenFiles(list);
                   });
  QObject::connect(frmMain.get(), &TfrmMain::Closed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);

  // 6. Shown: the string tables come into being.
  frmMain->show();
  if (!loadError.empty()) Warn(loadError);
  WarnUnreadableSettings();
  if (!filesToOpen.empty()) frmMain->OpenFiles(filesToOpen);

  // 7. The message loop.
  QApplication::exec();

  frmMain.reset();
  terminationNotifier.reset();
  MessageBus().OnPosted = nullptr;
  return SaveProgramStateAtExit() ? 0 : 1;
}

} // namespace vorn
