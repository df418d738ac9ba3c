// The main window: title, size rule, child placement, version text, the close question,
// the working-directory and language commands, the commands that need a sheet.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "FakeWindows.h"
#include "UiFixture.h"
#include "core/app/SettingsFile.h"
#include "core/platform/MessageBus.h"
#include "ui/app/AboutBox.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/SheetWindowCommands.h"

using namespace vorn;

namespace {

using test::TFakeSheet;

// Another child window that is no document window.
class TOtherWindow : public QWidget, public TMessageTarget {
public:
  // Holds every message handed to this window, in arrival order, so a test can show that a command
  // sent it nothing.
  std::vector<int> Messages;
  void HandleMessage(int message) override { Messages.push_back(message); }
};

// The program's commands and a sheet window that makes fake sheets.
void RegisterWithSheets(TMenuRegistry& r) {
  RegisterAllMenuCommands(r);
  // The sheet factory gets the main window, a file name and a number. It builds a fake sheet and
  // makes it a child window through AddChildWindow before returning it, so sheet commands find it
  // as the active child.
  RegisterSheetWindows(r, [](TfrmMain& w, const std::string& file, int number) {
    auto* sheet = new TFakeSheet(file, number);
    w.AddChildWindow(sheet);
    return sheet;
  });
}

// Turns std::string values into QString so that QCOMPARE compares, and on failure prints, two
// QStrings.
QString Str(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// Qt Test runs each private slot as a case. init and cleanup wrap every case, so each test starts
// with F.Begin() and ends with F.End(). F.Script answers the boxes and prompts the window raises,
// and records them in F.Script->Log.
class TestMainWindow : public QObject {
  Q_OBJECT
  test::TUiFixture F;

private slots:
  void init() { F.Begin(); }
  void cleanup() { F.End(); }

  void titleAndVersionText() {
    TfrmMain w;
    QCOMPARE(w.windowTitle(), QString("Vorn Analysis module"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.VersionLabel()->text(), QString("v3.00"));
    // The version text keeps its place 60 pixels from the right edge as the window resizes.
    for (int width : {700, 520}) {
      // Makes the window normal first, so the resize below changes the window's real size.
      w.showNormal();
      w.resize(width, 400);
      // The status bar takes its new width through the event loop, so this polls until it matches
      // before the label is measured.
      QTRY_COMPARE(w.statusBar()->width(), w.width());
      // At width 700 the label must sit at x 640; at 520 it must sit at x 460.
      QCOMPARE(w.VersionLabel()->x(), w.statusBar()->width() - 60);
      QVERIFY(w.VersionLabel()->isVisible());
    }
  }

  void sizeRule_data() {
    QTest::addColumn<int>("screenW");
    QTest::addColumn<int>("screenH");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("maximised");
    // The rows trace the rule: a screen 800 or fewer pixels wide maximises the window, while 801
    // wide gives 800 x 600. The height never exceeds the screen, so 1920 x 500 gives 800 x 500.
    QTest::newRow("1024 wide: 800x600, normal") << 1024 << 768 << 800 << 600 << false;
    QTest::newRow("800 wide: maximised") << 800 << 600 << 800 << 600 << true;
    QTest::newRow("801 wide: normal") << 801 << 601 << 800 << 600 << false;
    QTest::newRow("small screen") << 640 << 480 << 640 << 480 << true;
    QTest::newRow("wide and low") << 1920 << 500 << 800 << 500 << false;
  }
  void sizeRule() {
    QFETCH(int, screenW);
    QFETCH(int, screenH);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, maximised);
    // The pure size rule is checked first; then the same screen is applied to a real window.
    TMainWindowSize s = MainWindowSizeFor(screenW, screenH);
    QCOMPARE(s.Width, w);
    QCOMPARE(s.Height, h);
    QCOMPARE(s.Maximised, maximised);

    TfrmMain window;
    window.ApplyScreenSize({screenW, screenH});
    QCOMPARE(window.isMaximized(), maximised);
    // A maximised window's size comes from the window system, so only a normal window's size is
    // compared.
    if (!maximised) QCOMPARE(window.size(), QSize(w, h));
  }

  void fitChildPosition_data() {
    QTest::addColumn<QRect>("child");
    QTest::addColumn<QPoint>("expected");
    // Client 800 x 500, status line 20, tool bar 30: free height 450, free width 790.
    QTest::newRow("inside stays") << QRect(10, 10, 200, 100) << QPoint(10, 10);
    // Bottom 350 + 100 = 450 equals the free height, so the child does not move.
    QTest::newRow("bottom on the free edge stays") << QRect(10, 350, 200, 100) << QPoint(10, 350);
    // Bottom 500 passes 450, so the child moves up until its bottom is 10 above the free edge: 450
    // - 10 - 100 = 340.
    QTest::newRow("below moves up, 10 above") << QRect(10, 400, 200, 100) << QPoint(10, 340);
    // Right edge 900 passes the free width 790, so x becomes 790 - 200 = 590.
    QTest::newRow("beyond the right moves left") << QRect(700, 10, 200, 100) << QPoint(590, 10);
    QTest::newRow("both") << QRect(700, 400, 200, 100) << QPoint(590, 340);
    // 450 - 10 - 600 would be negative; y stops at 0 so the caption stays reachable.
    QTest::newRow("taller than the area keeps its caption")
        << QRect(10, 50, 200, 600) << QPoint(10, 0);
  }
  void fitChildPosition() {
    QFETCH(QRect, child);
    QFETCH(QPoint, expected);
    // The arguments after the rectangle are client width, client height, status line height and
    // tool bar height.
    QCOMPARE(FitChildPosition(child, 800, 500, 20, 30), expected);
  }

  void fitChildWindowMovesARealChild() {
    TfrmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* child = new QWidget;
    child->resize(200, 120);
    QMdiSubWindow* sub = w.AddChildWindow(child);
    sub->resize(200, 120);
    const QSize area = w.MdiArea()->viewport()->size();
    // Places the subwindow so it sticks out past the bottom-right corner of the viewport.
    sub->move(area.width() - 50, area.height() - 20);
    w.FitChildWindow(child);
    // QRect::bottom() and right() are one less than the edge, hence the + 1. After fitting, the
    // subwindow ends 10 pixels inside both edges of the viewport.
    QCOMPARE(sub->geometry().bottom() + 1, area.height() - 10);
    QCOMPARE(sub->geometry().right() + 1, area.width() - 10);
  }

  void closeAsksWhenBatchPrinting() {
    // The setting is written before the window is built, because the window takes
    // BatchPrintEnabled from it when constructed.
    SettingsFile().SetBool("Batch printing", "Enabled", true);
    TfrmMain w;
    QVERIFY(w.BatchPrintEnabled);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Queues button index 1, No, as the answer to the next box, so close() is refused.
    F.Script->Box(1); // No
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    // The box is logged as "box <caption>: <text>".
    QCOMPARE(Str(F.Script->Log.back()),
             Str("box " + Text("_2WARNING") + ": " + LanguageFileText("ASTR_QKILLBATCHPRINT")));
    // Guards against a passing comparison of two empty texts.
    QVERIFY(!LanguageFileText("ASTR_QKILLBATCHPRINT").empty());

    F.Script->Escape(); // Escape keeps the program running too
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());

    // Button 0 is Yes: the close goes through and Closed is emitted exactly once.
    F.Script->Box(0); // Yes
    QSignalSpy closed(&w, &TfrmMain::Closed);
    QVERIFY(w.close());
    QCOMPARE(closed.count(), 1);
  }

  void closeWithoutBatchPrintingAsksNothing() {
    TfrmMain w;
    QVERIFY(!w.BatchPrintEnabled);
    w.show();
    QVERIFY(w.close());
    // An empty log shows that no box was raised.
    QVERIFY(F.Script->Log.empty());
  }

  void workingDirectoryCommand() {
    TfrmMain w;
    // The label reads "Project: " followed by the current project's directory.
    QCOMPARE(w.ProjectLabel()->text(), "Project: " + Str(ProjectList().CurrentProject().Directory));
    const QString before = w.ProjectLabel()->text();

    // Cancelled: nothing changes.
    F.Script->Directory("", false);
    // The prompt is answered as cancelled, so the command must leave the label as it was.
    w.Command("toolbar.workingdir")->trigger();
    QCOMPARE(w.ProjectLabel()->text(), before);

    // A directory that does not exist changes nothing either.
    F.Script->Directory(F.Path("missing").toStdString());
    w.Command("toolbar.workingdir")->trigger();
    // A path that does not exist must not become the first project's directory.
    QCOMPARE(Str(ProjectList().ProjectAt(0)->Directory) == F.Path("missing"), false);

    const QString dir = F.Path("survey");
    // The directory is created so that the command accepts it.
    QVERIFY(QDir().mkpath(dir));
    F.Script->Directory(dir.toStdString());
    w.Command("toolbar.workingdir")->trigger();
    QCOMPARE(w.ProjectLabel()->text(), "Project: " + dir);
    QCOMPARE(Str(ProjectList().CurrentProject().Directory), dir);
    // A chosen directory is stored under both Projects keys, as current directory and as current
    // project.
    QCOMPARE(Str(SettingsFile().GetText("Projects", "Current directory", "")), dir);
    QCOMPARE(Str(SettingsFile().GetText("Projects", "Current project", "")), dir);

    auto* button =
        qobject_cast<QToolButton*>(w.ToolBar()->widgetForAction(w.Command("toolbar.workingdir")));
    // The action shows up on the tool bar as a tool button captioned "...", with its description
    // only in the tooltip.
    QVERIFY(button);
    QCOMPARE(button->text(), QString("..."));
    QCOMPARE(w.Command("toolbar.workingdir")->toolTip(), QString("Select working directory"));
    QCOMPARE(w.Command("toolbar.workingdir")->text(), QString("..."));
  }

  void menusHoldOnlyBuiltCommands() {
    TfrmMain w;
    // A menu is shown exactly when it has a command to show: nothing is a stub.
    for (QAction* m : w.menuBar()->actions()) {
      bool any = false;
      for (QAction* a : m->menu()->actions())
        any = any || (a->isVisible() && !a->isSeparator());
      // A menu is visible exactly when it holds a visible command that is not a separator; &Window
      // may be visible either way.
      QCOMPARE(m->isVisible(), any || m->text() == "&Window");
    }
    QStringList shown;
    for (QAction* a : w.menuBar()->actions())
      if (a->isVisible()) shown << a->text();
    for (const char* menu : {"&File", "&Settings", "&Tools", "&Window", "&Help"})
      QVERIFY2(shown.contains(menu), menu);
    // Edit holds only the sheet's commands: it appears with the sheet window, which the
    // program registers; the shell alone has no Edit menu.
    QVERIFY(shown.contains("&Edit"));
    // The second constructor argument chooses the registration. With only the shell commands, an
    // Edit menu is either absent or hidden, and both are accepted.
    TfrmMain shellOnly(nullptr, RegisterShellCommands);
    QVERIFY(!shellOnly.Menu("Edit") || !shellOnly.Menu("Edit")->menuAction()->isVisible());
    TfrmMain withSheets(nullptr, RegisterWithSheets);
    QVERIFY(withSheets.Menu("Edit")->menuAction()->isVisible());
    QCOMPARE(withSheets.Command("edit.copy")->shortcut(), QKeySequence("Ctrl+C"));

    // The shell's File entries keep their order, Exit last.
    QStringList file;
    for (QAction* a : w.Menu("File")->actions())
      if (a->isVisible() && !a->isSeparator()) file << a->text();
    // Export to &DUV comes before &Close, and E&xit closes the list.
    QVERIFY(file.indexOf("Export to &DUV") >= 0);
    QVERIFY(file.indexOf("Export to &DUV") < file.indexOf("&Close"));
    QCOMPARE(file.last(), QString("E&xit"));
    QCOMPARE(w.Command("file.exit")->shortcut(), QKeySequence("Alt+F4"));
    // Each listed command must exist and be visible.
    for (const char* id :
         {"window.cascade", "window.tileh", "window.tilev", "window.arrange", "help.contents",
          "help.search", "help.about", "tools.import", "tools.explorer"})
      QVERIFY2(w.Command(id) && w.Command(id)->isVisible(), id);
  }

  void registryOrdersAndReplaces() {
    TMenuRegistry r;
    r.Add({.Id = "b", .Menu = "File", .Caption = "B", .Order = 200});
    r.Add({.Id = "a", .Menu = "File", .Caption = "A", .Order = 100, .ToolBarOrder = 20});
    r.Add({.Id = "s", .Menu = "File", .SubMenu = "&Sub", .Caption = "S", .Order = 50});
    r.Add({.Id = "t", .ToolBarText = "T", .ToolBarOrder = 10});
    // A second Add with an existing Id replaces the entry instead of adding one, so "b" now has
    // caption B2 and order 150.
    r.Add({.Id = "b", .Menu = "File", .Caption = "B2", .Order = 150}); // replaces b
    QStringList file;
    for (const auto* c : r.InMenu("File"))
      file << QString::fromStdString(c->Caption);
    // InMenu sorts by Order: A at 100, then B2 at 150. S is left out because it sits in a submenu.
    QCOMPARE(file, QStringList({"A", "B2"}));
    QCOMPARE(r.SubMenus("File"), std::vector<std::string>{"&Sub"});
    QCOMPARE(r.InMenu("File", "&Sub").size(), std::size_t(1));
    QStringList bar;
    for (const auto* c : r.ToolBar())
      bar << QString::fromStdString(c->Id);
    // The tool bar holds only entries with a ToolBarOrder, sorted by it: t at 10, then a at 20.
    QCOMPARE(bar, QStringList({"t", "a"}));
    // Four distinct Ids remain: a, b, s and t.
    QCOMPARE(r.Commands().size(), std::size_t(4));
  }

  void languageCommands() {
    SettingsFile().SetText("Language", "Lang", "French");
    // The running language is set apart from the stored one, so the test can show which one the
    // window takes.
    CurrentLanguage() = "English";
    TfrmMain w;
    // Building the window sets the running language from the Lang setting.
    QCOMPARE(Str(CurrentLanguage()), QString("French"));
    QVERIFY(w.Command("file.language.French")->isChecked());
    QVERIFY(!w.Command("file.language.English")->isChecked());
    // German is hidden from the menu, yet its action can still be triggered below.
    QVERIFY(!w.Command("file.language.German")->isVisible());

    w.Command("file.language.German")->trigger();
    // Choosing a language stores it at once; the check marks move so that only German is checked.
    QCOMPARE(Str(SettingsFile().GetText("Language", "Lang", "")), QString("German"));
    QVERIFY(w.Command("file.language.German")->isChecked());
    QVERIFY(!w.Command("file.language.French")->isChecked());
    QVERIFY(!w.Command("file.language.English")->isChecked());
    // The running program keeps its language until the next start.
    QCOMPARE(Str(CurrentLanguage()), QString("French"));
    // CurrentLanguage is global, so it is put back for later tests.
    CurrentLanguage() = "English";
  }

  void noLanguageSectionGivesEnglish() {
    CurrentLanguage() = "German";
    TfrmMain w;
    // With no Lang setting written in this test, construction resets the running language to
    // English.
    QCOMPARE(Str(CurrentLanguage()), QString("English"));
    QVERIFY(w.Command("file.language.English")->isChecked());
  }

  void sheetCommandsFollowTheActiveWindow() {
    TfrmMain w(nullptr, RegisterWithSheets);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const char* sheetCommands[] = {"edit.copy", "edit.copyall", "file.exportduv"};
    for (const char* id : sheetCommands)
      QVERIFY2(!w.Command(id)->isEnabled(), id);
    // Close has no child window to act on yet.
    QVERIFY(!w.Command("file.close")->isEnabled());

    auto* sheet = new TFakeSheet;
    sheet->setWindowTitle("Sheet 1");
    // The newly added sheet becomes the active child, which enables the sheet commands and makes
    // it the bus's active target.
    QMdiSubWindow* sheetSub = w.AddChildWindow(sheet);
    for (const char* id : sheetCommands)
      QVERIFY2(w.Command(id)->isEnabled(), id);
    QCOMPARE(MessageBus().Active(), static_cast<TMessageTarget*>(sheet));
    w.Command("edit.copy")->trigger();
    w.Command("edit.copyall")->trigger();
    // Copies holds one flag per copy request: Copy sends true and Copy all sends false.
    QCOMPARE(sheet->Copies, (std::vector<bool>{true, false}));

    // Export to DUV goes to the active window as a posted message.
    w.Command("file.exportduv")->trigger();
    // Export goes through the message bus, so it reaches the sheet only once the posted messages
    // are delivered.
    MessageBus().Deliver();
    QCOMPARE(sheet->Ran, std::vector<TDocCommand>{TDocCommand::ExportDuv});

    // A graph or data window disables them again.
    auto* other = new TOtherWindow;
    w.AddChildWindow(other);
    for (const char* id : sheetCommands)
      QVERIFY2(!w.Command(id)->isEnabled(), id);
    QCOMPARE(MessageBus().Active(), static_cast<TMessageTarget*>(other));
    w.Command("edit.copy")->trigger();
    // With another window active, Copy reaches the sheet no more; its record stays at two.
    QCOMPARE(sheet->Copies.size(), std::size_t(2));

    // The other window receives no DUV message it cannot answer.
    w.Command("file.exportduv")->trigger();
    MessageBus().Deliver();
    QVERIFY(other->Messages.empty());

    // Close closes the active child window, here the sheet.
    QVERIFY(w.Command("file.close")->isEnabled());
    w.MdiArea()->setActiveSubWindow(sheetSub);
    QVERIFY(w.Command("file.close")->isEnabled());
    QPointer<TFakeSheet> gone(sheet);
    w.Command("file.close")->trigger();
    // The sheet may be deleted later in the event loop, so the guarded pointer is polled until it
    // clears.
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(w.MdiArea()->subWindowList().size(), 1);
  }

  void windowMenuListsAndTilesChildren() {
    TfrmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const char* title : {"First", "Second", "Third"}) {
      auto* c = new QWidget;
      c->setWindowTitle(title);
      w.AddChildWindow(c)->resize(150, 100);
    }
    // Emitting aboutToShow makes the Window menu rebuild its child list without opening the menu.
    emit w.Menu("Window")->aboutToShow();
    QStringList listed;
    for (QAction* a : w.Menu("Window")->actions())
      if (a->text().contains("First") || a->text().contains("Second") ||
          a->text().contains("Third"))
        listed << a->text();
    // Children are listed in the order they were added, numbered from 1 with accelerator marks.
    QCOMPARE(listed, QStringList({"&1 First", "&2 Second", "&3 Third"}));

    const QRect area = w.MdiArea()->viewport()->rect();
    w.Command("window.tileh")->trigger();
    auto subs = w.MdiArea()->subWindowList();
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(subs[i]->width(), area.width());
      // Tiling horizontally gives each child the full width, stacked in steps of a third of the
      // height: for a height of 450 the tops are 0, 150 and 300.
      QCOMPARE(subs[i]->y(), i * (area.height() / 3));
    }
    w.Command("window.tilev")->trigger();
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(subs[i]->height(), area.height());
      QCOMPARE(subs[i]->x(), i * (area.width() / 3));
    }
  }

  void aboutBoxShowsTheVersion() {
    TfrmMain w;
    QString name, version;
    // The About box runs modally, so trigger() blocks. This timer fires inside the box's own event
    // loop, reads the box, then accepts it so trigger() returns.
    QTimer::singleShot(0, [&] {
      if (auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget())) {
        version = about->VersionShown();
        if (auto* label = about->findChild<QLabel*>("ProductName")) name = label->text();
        about->accept();
      }
    });
    w.Command("help.about")->trigger();
    QCOMPARE(version, QString("v3.00"));
    QVERIFY(name.contains("Vorn Analysis module"));
  }

  void helpButtonShowsTheSheetsTopicOrTheMainPage() {
    TfrmMain w(nullptr, RegisterWithSheets);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Help pages come from the source data directory; the test needs them to load.
    QVERIFY(HelpWindow().LoadFrom(VORN_SOURCE_DATA_DIR "/help"));
    // Returns the file name of the shown page, plus "#" and the fragment when the URL has one.
    auto shownPage = [] {
      QUrl u = HelpWindow().Browser()->source();
      return QFileInfo(u.toLocalFile()).fileName() + (u.hasFragment() ? "#" + u.fragment() : "");
    };
    w.Command("toolbar.help")->trigger();
    // With no child window the help button opens the main page.
    QCOMPARE(shownPage(), QString("index.html"));
    w.AddChildWindow(new TFakeSheet);
    w.Command("toolbar.help")->trigger();
    // With a sheet active it opens the sheets page at its table anchor.
    QCOMPARE(shownPage(), QString("sheets.html#table"));
    QVERIFY(HelpWindow().isVisible());
  }

  void importModuleMissingSaysSo() {
    // Points the executable directory at an empty folder, so the import module is not found.
    SetExecutableDirForTesting(F.Path("bin").toStdString());
    QDir().mkpath(F.Path("bin"));
    TfrmMain w;
    F.Script->Plain();
    w.Command("tools.import")->trigger();
    // Resets the directory straight after the command so that later tests use the normal one.
    SetExecutableDirForTesting({});
    QCOMPARE(Str(F.Script->Log.back()), Str("plain " + LanguageFileText("ASTR_NOINPUTMODULE")));
    QVERIFY(!LanguageFileText("ASTR_NOINPUTMODULE").empty());
  }

  void importModuleStartsWhenPresent() {
    QDir().mkpath(F.Path("bin2"));
    const QString marker = F.Path("bin2/started");
    QFile module(F.Path("bin2/VornI"));
    QVERIFY(module.open(QIODevice::WriteOnly));
    module.write(QString("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    module.close();
    // Without owner execute permission the script could not be started.
    module.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetExecutableDirForTesting(F.Path("bin2").toStdString());
    TfrmMain w;
    w.Command("tools.import")->trigger(); // no message expected
    SetExecutableDirForTesting({});
    // The module runs as a separate process, so the test waits up to 10 seconds for its marker.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
  }
};

// QTEST_MAIN builds the application and runs every slot. The .moc include supplies the meta-object
// code for this Q_OBJECT class, which is declared in a source file.
QTEST_MAIN(TestMainWindow)
#include "MainWindow.moc"
