// The main window's commands with the windows of the other subsystems plugged in (as
// stand-ins): document commands by the active window, sheet numbers, holders, opening
// files (recent files, drag and drop), the closing question and the standard keys.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "FakeWindows.h"
#include "UiFixture.h"
#include "core/app/SettingsFile.h"
#include "core/platform/MessageBus.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MainWindow.h"

using namespace vorn;
using test::TFakeDocument;
using test::TFakeSheet;

namespace {

QString Str(const std::string& s) { return QString::fromStdString(s); }

// What the registered stand-in windows were asked.
struct TPlugged {
  std::vector<std::string> Sheets;  // "number file" of each sheet made
  std::vector<std::string> Tables;  // data files opened
  std::vector<std::string> Reports; // report builder runs ("" for a new report)
  int BrowsersMade = 0;
  int TransfersMade = 0;
  int CommsRuns = 0;
  bool RefuseNextSheet = false;
};
TPlugged* Plugged = nullptr;

void RegisterStandIns(TMenuRegistry& r) {
  RegisterAllMenuCommands(r);
  RegisterSheetWindows(r, [](TfrmMain& w, const std::string& file, int number) -> QWidget* {
    if (Plugged->RefuseNextSheet) {
      Plugged->RefuseNextSheet = false;
      return nullptr;
    }
    Plugged->Sheets.push_back(std::to_string(number) + " " + file);
    auto* sheet = new TFakeSheet(file, number);
    w.AddChildWindow(sheet);
    return sheet;
  });
  RegisterDataFileWindows(
      r,
      [](TfrmMain& w, const std::string& path) {
        if (path.find("broken") != std::string::npos)
          throw std::runtime_error("Invalid file format " + path);
        Plugged->Tables.push_back(path);
        auto* table = new TFakeDocument;
        table->Handled = {TDocCommand::Save, TDocCommand::SaveAs, TDocCommand::ExportCsv,
                          TDocCommand::FileFilter, TDocCommand::Print};
        table->setWindowTitle("View data file");
        w.AddChildWindow(table);
      },
      [](TfrmMain& w) -> QWidget* {
        ++Plugged->BrowsersMade;
        auto* browser = new TFakeDocument;
        browser->Topic = 3300;
        w.AddChildWindow(browser);
        return browser;
      });
  RegisterReportBuilder(
      r, [](TfrmMain&, const std::string& path) { Plugged->Reports.push_back(path); });
  RegisterTransferDialog(r, [](TfrmMain& w) -> QWidget* {
    ++Plugged->TransfersMade;
    auto* d = new QDialog(&w);
    d->setAttribute(Qt::WA_DeleteOnClose);
    QTimer::singleShot(0, d, &QDialog::reject);
    return d;
  });
  RegisterCommsDialog(r, [](TfrmMain&) { ++Plugged->CommsRuns; });
}

std::vector<std::string> Paths(std::initializer_list<QString> l) {
  std::vector<std::string> out;
  for (const QString& s : l)
    out.push_back(s.toStdString());
  return out;
}

} // namespace

class TestMainCommands : public QObject {
  Q_OBJECT
  test::TUiFixture F;
  TPlugged P;

  QString Touch(const QString& name) {
    QFile f(F.Path(name));
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return F.Path(name);
  }

private slots:
  void init() {
    F.Begin();
    P = {};
    Plugged = &P;
  }
  void cleanup() {
    MessageBus().Deliver();
    F.End();
  }

  void documentCommandsFollowWhatTheActiveWindowHandles() {
    TfrmMain w(nullptr, RegisterStandIns);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    struct TRow {
      const char* Id;
      TDocCommand Command;
    };
    const TRow rows[] = {{"file.save", TDocCommand::Save},
                         {"file.saveas", TDocCommand::SaveAs},
                         {"file.exportcsv", TDocCommand::ExportCsv},
                         {"file.exportduv", TDocCommand::ExportDuv},
                         {"file.filefilter", TDocCommand::FileFilter},
                         {"file.print", TDocCommand::Print}};
    // No window: every document command is disabled, and so is Close.
    for (const auto& r : rows)
      QVERIFY2(!w.Command(r.Id)->isEnabled(), r.Id);
    QVERIFY(!w.Command("file.close")->isEnabled());

    // A window that handles Save and the file filter only.
    auto* doc = new TFakeDocument;
    doc->Handled = {TDocCommand::Save, TDocCommand::FileFilter};
    w.AddChildWindow(doc);
    for (const auto& r : rows) {
      const bool handled = doc->Handles(r.Command);
      QCOMPARE(w.Command(r.Id)->isEnabled(), handled);
      w.Command(r.Id)->trigger(); // a disabled action does not run
    }
    // Routed commands arrive as posted messages, later.
    QVERIFY(doc->Ran.empty());
    MessageBus().Deliver();
    QCOMPARE(doc->Ran, (std::vector<TDocCommand>{TDocCommand::Save, TDocCommand::FileFilter}));
    QVERIFY(w.Command("file.close")->isEnabled());

    // The window starts handling more (a file opened in it): it says so, commands follow.
    doc->Handled.push_back(TDocCommand::Print);
    doc->CommandsChanged();
    QVERIFY(w.Command("file.print")->isEnabled());
    w.Command("file.print")->trigger(); // asked directly, no message
    QCOMPARE(doc->Ran.back(), TDocCommand::Print);

    // A sheet handles all of them; the tool-bar buttons follow the same rules.
    w.Command("file.new")->trigger();
    for (const auto& r : rows)
      QVERIFY2(w.Command(r.Id)->isEnabled(), r.Id);
    for (const char* id : {"toolbar.savegraph", "toolbar.summary", "toolbar.deletecolumn",
                           "edit.copy", "edit.copyall"})
      QVERIFY2(w.Command(id)->isEnabled(), id);
    auto* sheet = dynamic_cast<TFakeSheet*>(w.ActiveChild());
    QVERIFY(sheet);
    w.Command("toolbar.summary")->trigger();
    w.Command("toolbar.deletecolumn")->trigger();
    w.Command("toolbar.savegraph")->trigger();
    QCOMPARE(sheet->Calls, (std::vector<std::string>{"summary", "delete column", "save graph"}));
    QVERIFY(w.ToolBar()->actions().contains(w.Command("file.print")));
    QCOMPARE(w.Command("file.print")->toolTip(), QString("Print/preview"));
    QCOMPARE(w.Command("file.save")->toolTip(), QString("Save to disk"));

    // Back on the plain window the sheet's buttons are disabled again.
    w.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
    for (const char* id : {"toolbar.savegraph", "toolbar.summary", "edit.copy", "file.exportduv"})
      QVERIFY2(!w.Command(id)->isEnabled(), id);
  }

  void hiddenGridEditingReachesTheActiveSheet() {
    TfrmMain w(nullptr, RegisterStandIns);
    w.Command("file.new")->trigger();
    auto* sheet = dynamic_cast<TFakeSheet*>(w.ActiveChild());
    QVERIFY(!w.Command("settings.gridediting")->isVisible());
    w.Command("settings.gridediting")->trigger();
    w.Command("settings.gridediting")->trigger();
    QCOMPARE(sheet->Calls, (std::vector<std::string>{"editing on", "editing off"}));
  }

  void sheetNumbersCountOnlySheetsMade() {
    TfrmMain w(nullptr, RegisterStandIns);
    const QString aas = Touch("june.aas");
    w.Command("file.new")->trigger();
    F.Script->Open("", false); // cancelled: no number used
    w.Command("file.open")->trigger();
    F.Script->Open(aas.toStdString());
    w.Command("file.open")->trigger();
    P.RefuseNextSheet = true; // a sheet that could not be made uses no number
    w.Command("file.new")->trigger();
    w.Command("file.new")->trigger();
    QCOMPARE(P.Sheets, (std::vector<std::string>{"1 ", "2 " + aas.toStdString(), "3 "}));
    QCOMPARE(w.SheetCounter, 4);
    QCOMPARE(Str(F.Script->Log[0]), QString("open 1"));
  }

  void newAndOpenAreDisabledWhileADialogIsActive() {
    TfrmMain w(nullptr, RegisterStandIns);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.Command("file.new")->isEnabled());
    bool newEnabled = true, openEnabled = true, saveEnabledWithoutWindow = true;
    QTimer::singleShot(0, [&] {
      w.UpdateCommandStates();
      newEnabled = w.Command("file.new")->isEnabled();
      openEnabled = w.Command("file.open")->isEnabled();
      saveEnabledWithoutWindow = w.Command("file.save")->isEnabled();
      if (QWidget* m = QApplication::activeModalWidget()) qobject_cast<QDialog*>(m)->reject();
    });
    QDialog dialog(&w);
    dialog.exec();
    QVERIFY(!newEnabled);
    QVERIFY(!openEnabled);
    QVERIFY(!saveEnabledWithoutWindow);
    w.UpdateCommandStates();
    QVERIFY(w.Command("file.new")->isEnabled());
  }

  void holdersMakeTheBrowserAndTransferDialogOnce() {
    TfrmMain w(nullptr, RegisterStandIns);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Command("file.opendata")->trigger();
    QWidget* browser = w.DataBrowser();
    QVERIFY(browser);
    w.Command("file.new")->trigger(); // another window comes in front
    w.Command("file.opendata")->trigger();
    QCOMPARE(P.BrowsersMade, 1);
    QCOMPARE(w.ActiveChild(), browser);
    // Closed: the holder is empty and the next command makes a new browser.
    QPointer<QWidget> gone(browser);
    w.Command("file.close")->trigger();
    QTRY_VERIFY(gone.isNull());
    QVERIFY(!w.DataBrowser());
    w.Command("file.opendata")->trigger();
    QCOMPARE(P.BrowsersMade, 2);

    // The transfer dialog releases itself when closed, emptying its holder.
    w.Command("file.transfer")->trigger();
    QTRY_VERIFY(!w.TransferDialog());
    w.Command("file.transfer")->trigger();
    QCOMPARE(P.TransfersMade, 2);

    w.Command("settings.comms")->trigger();
    QCOMPARE(P.CommsRuns, 1);
  }

  void reportsOpenInTheBuilder() {
    TfrmMain w(nullptr, RegisterStandIns);
    const QString rpt = Touch("month.rpt");
    w.Command("reports.new")->trigger();
    F.Script->Open(rpt.toStdString());
    w.Command("reports.open")->trigger();
    QCOMPARE(P.Reports, (std::vector<std::string>{"", rpt.toStdString()}));
    QCOMPARE(Str(F.Script->Log[0]), QString("open 8"));
  }

  void openFilesHandsEachFileToItsWindowAndRemembersIt() {
    TfrmMain w(nullptr, RegisterStandIns);
    const QString hed = Touch("NORTH.HED"), aas = Touch("june.aas"), rpt = Touch("m.rpt"),
                  bad = Touch("broken.ads"), txt = Touch("notes.txt");
    F.Script->Box(0).Box(0); // notes.txt is no kind we open; broken.ads fails to read
    auto results = w.OpenFiles(Paths({hed, txt, aas, bad, rpt}));
    QCOMPARE(results, (std::vector<TOpenResult>{TOpenResult::Opened, TOpenResult::Unknown,
                                                TOpenResult::Opened, TOpenResult::Failed,
                                                TOpenResult::Opened}));
    QCOMPARE(P.Tables, Paths({hed}));
    QCOMPARE(P.Sheets, std::vector<std::string>{"1 " + aas.toStdString()});
    QCOMPARE(P.Reports, Paths({rpt}));
    QVERIFY(Str(F.Script->Log[1]).contains("Invalid file format"));

    // Newest first, in the settings and in the File menu.
    QCOMPARE(w.RecentFiles().Files(), Paths({rpt, aas, hed}));
    QCOMPARE(Str(SettingsFile().GetText("Recent files", "File1", "")), rpt);
    QMenu* recent = w.findChild<QMenu*>("menuRecentFiles");
    QVERIFY(recent);
    QCOMPARE(recent->actions().size(), 3);
    QCOMPARE(recent->actions()[2]->text(), "&3 NORTH.HED  (" + F.Temp.path() + ")");

    // A new start shows the same list; choosing an entry opens the file again.
    TfrmMain again(nullptr, RegisterStandIns);
    QMenu* recent2 = again.findChild<QMenu*>("menuRecentFiles");
    QCOMPARE(recent2->actions().size(), 3);
    recent2->actions()[2]->trigger();
    QCOMPARE(P.Tables, Paths({hed, hed}));
    QCOMPARE(again.RecentFiles().Files().front(), hed.toStdString());

    // A file that has gone leaves the list with its message.
    QFile::remove(aas);
    F.Script->Box(0);
    recent2 = again.findChild<QMenu*>("menuRecentFiles");
    for (QAction* a : recent2->actions())
      if (a->data().toString() == aas) a->trigger();
    QCOMPARE(again.RecentFiles().Files(), Paths({hed, rpt}));
    QVERIFY(Str(F.Script->Log.back()).contains("does not exist"));
  }

  void recentFilesOfKindsWithoutWindowAreGreyed() {
    const QString rpt = Touch("m.rpt");
    {
      TfrmMain w(nullptr, RegisterStandIns);
      w.OpenFiles(Paths({rpt}));
    }
    // A program without a report builder: a File menu with Exit and no window openers.
    TfrmMain plain(nullptr, [](TMenuRegistry& r) {
      r.Add({.Id = "file.exit", .Menu = "File", .Caption = "E&xit", .Run = [](TfrmMain&) {}});
    });
    QMenu* recent = plain.findChild<QMenu*>("menuRecentFiles");
    QCOMPARE(recent->actions().size(), 1);
    QVERIFY(!recent->actions()[0]->isEnabled());
  }

  void droppedFilesOpenInTheirWindows() {
    TfrmMain w(nullptr, RegisterStandIns);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString hed = Touch("SOUTH.HED"), aas = Touch("drop.aas");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(hed), QUrl::fromLocalFile(aas)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QTRY_COMPARE(P.Tables, Paths({hed}));
    QCOMPARE(P.Sheets, std::vector<std::string>{"1 " + aas.toStdString()});

    // Nothing we open: the drag is refused.
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(Touch("notes.txt"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    refused.ignore();
    QApplication::sendEvent(&w, &refused);
    QVERIFY(!refused.isAccepted());
  }

  void closingQuestionKeepsWindowsWithUnsavedWork() {
    TfrmMain w(nullptr, RegisterStandIns);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* doc = new TFakeDocument;
    doc->CloseAnswers = {false, false, true};
    QPointer<TFakeDocument> alive(doc);
    w.AddChildWindow(doc);

    w.Command("file.close")->trigger(); // refused
    QCoreApplication::processEvents();
    QVERIFY(alive);
    QVERIFY(!w.close()); // refused again: the program keeps running
    QVERIFY(w.isVisible());
    QVERIFY(alive);
    QCOMPARE(doc->CloseQuestions, 2);
    QSignalSpy closed(&w, &TfrmMain::Closed);
    QVERIFY(w.close());
    QCOMPARE(closed.count(), 1);
  }

  void sessionEndAsksEveryWindow() {
    TfrmMain w(nullptr, RegisterStandIns);
    auto* a = new TFakeDocument;
    auto* b = new TFakeDocument;
    w.AddChildWindow(a);
    w.AddChildWindow(b);
    b->Unsaved = true;
    QVERIFY(w.HoldsUnsavedWork());
    b->CloseAnswers = {false};
    QVERIFY(!w.QueryEndSession());
    QCOMPARE(a->CloseQuestions, 1);
    QCOMPARE(b->CloseQuestions, 1);
    QVERIFY(w.QueryEndSession());
    QCOMPARE(w.MdiArea()->subWindowList().size(), 2); // asked, not closed
  }

  void standardKeys() {
    TfrmMain w(nullptr, RegisterStandIns);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.Command("file.close")->shortcuts().contains(QKeySequence("Ctrl+W")));
    QVERIFY(w.Command("file.close")->shortcuts().contains(QKeySequence("Ctrl+F4")));
    QVERIFY(w.Command("file.exit")->shortcuts().contains(QKeySequence("Ctrl+Q")));
    QCOMPARE(w.Command("help.window")->shortcut(), QKeySequence("F1"));

    // F1 shows the active window's help topic, the main page without one.
    QVERIFY(HelpWindow().LoadFrom(VORN_SOURCE_DATA_DIR "/help"));
    auto shownPage = [] {
      QUrl u = HelpWindow().Browser()->source();
      return QFileInfo(u.toLocalFile()).fileName() + (u.hasFragment() ? "#" + u.fragment() : "");
    };
    w.activateWindow();
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(shownPage(), QString("index.html"));
    w.Command("file.opendata")->trigger();
    w.activateWindow();
    QTest::keyClick(w.ActiveChild(), Qt::Key_F1);
    QCOMPARE(shownPage(), QString("datafiles.html#browser"));
    HelpWindow().close();

    // Ctrl+Tab walks the child windows; Ctrl+W closes the active one.
    w.Command("file.new")->trigger();
    QWidget* sheet = w.ActiveChild();
    QTest::keyClick(w.ActiveChild(), Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY(w.ActiveChild() != sheet);
    QTest::keyClick(w.ActiveChild(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(w.ActiveChild(), sheet);
    QTest::keyClick(w.ActiveChild(), Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY(w.ActiveChild() != sheet);
    QPointer<QWidget> gone(w.ActiveChild());
    QTest::keyClick(w.ActiveChild(), Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(w.MdiArea()->subWindowList().size(), 1);
  }
};

QTEST_MAIN(TestMainCommands)
#include "MainCommands.moc"
