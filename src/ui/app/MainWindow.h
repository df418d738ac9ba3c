#pragma once
// TfrmMain: the multiple-document main window "Vorn Analysis module". It holds almost no
// state of its own: the working directory belongs to the project list, documents belong
// to their windows. Menus and tool bar come from the command registry (MenuCommands.h).
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/DocumentOpeners.h"
#include "core/app/RecentFiles.h"
#include "ui/app/MenuCommands.h"

class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSessionManager;
class QToolBar;

namespace vorn {

class TDocumentWindow;
class TSheetWindowCommands;

inline constexpr const char* MainWindowTitle = "Vorn Analysis module";
// Distance of the version text's left edge from the right edge of the status line.
inline constexpr int VersionTextFromRight = 60;

// The size the main window takes on a screen of the given size: width at most 800,
// height at most 600; maximised when the screen is at most 800 pixels wide.
struct TMainWindowSize {
  int Width = 0;
  int Height = 0;
  bool Maximised = false;
};
TMainWindowSize MainWindowSizeFor(int screenWidth, int screenHeight);

// Where a child window goes so that it stays inside the free client area. The free height
// is clientHeight - statusHeight - toolBarHeight, the free width clientWidth - 10. A
// window whose bottom lies below the free height moves up so that its bottom is 10 pixels
// above it; one whose right edge lies beyond the free width moves left so that its right
// edge meets it. A window larger than the free area stops at 0 so that its caption stays
// reachable. Returns the new top-left corner.
QPoint FitChildPosition(const QRect& child, int clientWidth, int clientHeight, int statusHeight,
                        int toolBarHeight);

// Rectangles of n tiled windows in an area: one above the other (horizontal) or side by
// side (vertical). The last window takes what the division leaves over.
std::vector<QRect> TileRects(int n, const QRect& area, bool horizontal);

// The user-interface language name: "English" when the program starts, replaced by the
// saved choice while the main window is built.
std::string& CurrentLanguage();

class TfrmMain : public QMainWindow {
  Q_OBJECT
public:
  // The menus, tool bar and openers come from registerCommands (tests pass their own
  // windows' registrations besides the program's).
  explicit TfrmMain(
      QWidget* parent = nullptr,
      const std::function<void(TMenuRegistry&)>& registerCommands = RegisterAllMenuCommands);
  ~TfrmMain() override;

  // Handed to each new analysis sheet window as its sequence number, then incremented.
  int SheetCounter = 1;
  // "Batch printing"/"Enabled", read when the window is built.
  bool BatchPrintEnabled = false;

  QMdiArea* MdiArea() const { return Mdi; }
  // The action of a registered command (nullptr for an unknown id).
  QAction* Command(std::string_view id) const;
  // The top-level menu of that name ("File"...), nullptr when it has no commands.
  QMenu* Menu(std::string_view name) const;
  const TMenuRegistry& Registry() const { return Commands; }
  QToolBar* ToolBar() const { return Tools; }
  QLabel* VersionLabel() const { return Version; }
  QLabel* ProjectLabel() const { return Project; }

  // The active child window's widget, that widget as a document window, and as an
  // analysis sheet (nullptr when it is not one).
  QWidget* ActiveChild() const;
  TDocumentWindow* ActiveDocument() const;
  TSheetWindowCommands* ActiveSheet() const;
  // Adds a widget as a child window, shows it and makes it active. When the widget is a
  // TDocumentWindow its closing question (QueryClose) runs whenever it is closed. A
  // widget with an object name ("frmViewData") comes back where the last window of that
  // name was closed.
  QMdiSubWindow* AddChildWindow(QWidget* widget);
  // Runs a document command on the active window when it Handles it: Save, Save as and
  // the exports and the file filter are posted to it on the message bus, Print is asked
  // directly.
  void RunOnActive(TDocCommand command);

  // Opens files in the windows of their kinds (command line, drag and drop, recent
  // files, a second start): data files in data table windows, .aas in sheet windows,
  // .rpt in the report builder, .pip in the custom section editor. A file that opened
  // goes to the top of the recent files; one that could not be opened is reported and
  // leaves the list. Returns one result per path.
  std::vector<TOpenResult> OpenFiles(const std::vector<std::string>& paths);
  const TRecentFiles& RecentFiles() const { return Recent; }
  // A sheet window with the next sheet number (blank when fileName is empty); the
  // number is used up only when the window was made.
  QWidget* OpenSheet(const TSheetMaker& make, const std::string& fileName);
  // The data file browser: brought to the front, made by make when its holder is empty.
  QWidget* ShowDataBrowser(const TWindowMaker& make);
  QWidget* DataBrowser() const { return BrowserHolder.data(); }
  // The file-transfer dialog: made when its holder is empty, shown modally.
  QWidget* ShowTransferDialog(const TWindowMaker& make);
  QWidget* TransferDialog() const { return TransferHolder.data(); }
  // Settings, Allow grid editing: toggles its check and tells the active sheet.
  void ToggleGridEditing();
  // The closing question of every document window, as the desktop session ends: true
  // when all agree, false at the first that refuses (the session end is then refused).
  bool QueryEndSession();
  // Whether any document window holds unsaved work.
  bool HoldsUnsavedWork() const;
  // Moves a child window (its sub-window or its widget) into the free client area.
  void FitChildWindow(QWidget* window);

  // Size rule for a screen of that size (start-up and screen changes).
  void ApplyScreenSize(QSize screen);
  // Shows "Project:" and the current project's directory.
  void ShowProjectDirectory();
  // Runs the active-window handler: SetActive on the message bus and the enabled state of
  // every command.
  void UpdateCommandStates();
  // Brings the window (and an open dialog over it) to the front: a second start asks this.
  void BringToFront();
  // Closes without the batch-printing question (the process was asked to terminate).
  void CloseForShutdown();

  // Commands.
  void SelectWorkingDirectory();
  void SelectLanguage(const std::string& name);
  void StartImportModule();
  void OpenExplorer();
  void ShowAbout();
  void ShowHelp(); // tool-bar Help and F1: the active window's topic, else 3000
  void CloseActiveChild();
  void Cascade();
  // Makes the next (or previous) child window active, in the order they were activated.
  void NextWindow(bool forward);
  void TileHorizontal();
  void TileVertical();
  void ArrangeIcons();

signals:
  // The window has closed (its close was accepted); VornA then leaves its message loop.
  void Closed();

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void BuildCommands();
  void FillWindowMenu();
  void PlaceVersionLabel();
  void WatchScreen();
  bool ConfirmClose();
  void FillRecentMenu();
  void RememberRecent();
  void CommitSession(QSessionManager& manager);

  TMenuRegistry Commands;
  std::map<std::string, QAction*, std::less<>> Actions;
  std::map<std::string, QMenu*, std::less<>> Menus;
  QMenu* WindowMenu = nullptr;
  QMenu* RecentMenu = nullptr;
  TDocumentOpeners Openers;
  TRecentFiles Recent;
  QPointer<QWidget> BrowserHolder;
  QPointer<QWidget> TransferHolder;
  QList<QAction*> WindowListActions;
  QMdiArea* Mdi = nullptr;
  QToolBar* Tools = nullptr;
  QLabel* Version = nullptr;
  QLabel* Project = nullptr;
  bool ShownOnce = false;
  bool ShuttingDown = false;
  QMetaObject::Connection ActiveHandler;
  QMetaObject::Connection FocusHandler;
  QMetaObject::Connection ScreenHandler;
};

// The program's main window while it exists (nullptr otherwise).
TfrmMain* MainWindow();

} // namespace vorn
