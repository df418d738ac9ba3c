/*
 * Builds the program's main frame: an MDI area for document and sheet windows, a menu bar and tool
 * bar made from the commands registered at construction, a status line with a fixed version label,
 * and a recent-files menu. Actions are kept by command id; whenever the active child or the focus
 * changes, UpdateCommandStates enables each by its command's rule and tells the message bus which
 * child is active. Files reach windows through the openers taken from the registry, and OpenFiles
 * keeps the recent list in step with what opened. Closing runs each document's close question
 * through the event filter unless a shutdown is under way.
 */
#include "ui/app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <exception>

#include "core/Version.h"
#include "core/app/DocumentWindow.h"
#include "core/app/MessageBoxes.h"
#include "core/app/Projects.h"
#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"
#include "ui/app/AboutBox.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/SheetWindowCommands.h"
#include "ui/platform/RememberGeometry.h"

namespace vorn {

namespace {
// Set by the constructor and cleared by the destructor only while it still points at the window
// being destroyed.
TfrmMain* TheMainWindow = nullptr;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Adds the keyboard mnemonic to the known menu names; any other name gets nullptr and is then used
// as its own caption.
const char* MenuCaption(const std::string& name) {
  if (name == "File") return "&File";
  if (name == "Edit") return "&Edit";
  if (name == "Settings") return "&Settings";
  if (name == "Reports") return "&Reports";
  if (name == "Tools") return "&Tools";
  if (name == "Window") return "&Window";
  if (name == "Help") return "&Help";
  return nullptr;
}

// Each name is also the tail of a checkable command id, "file.language." followed by the name.
const char* const LanguageNames[] = {"English", "French", "German"};

// A tool-bar picture: the desktop theme's, else the style's own where it has one that
// fits; a null icon leaves the button its text.
QIcon ToolBarIcon(const std::string& name, const QStyle* style) {
  if (name.empty()) return {};
  // Built once; a theme icon is looked up first and this style icon is only its fallback.
  static const std::map<std::string, QStyle::StandardPixmap> own = {
      {"document-new", QStyle::SP_FileIcon},
      {"document-open", QStyle::SP_DialogOpenButton},
      {"document-save", QStyle::SP_DialogSaveButton},
      {"dialog-information", QStyle::SP_MessageBoxInformation},
      {"edit-delete", QStyle::SP_TrashIcon},
      {"help-contents", QStyle::SP_DialogHelpButton},
  };
  QIcon fallback;
  if (auto it = own.find(name); it != own.end()) fallback = style->standardIcon(it->second);
  return QIcon::fromTheme(Q(name), fallback);
}
} // namespace

TfrmMain* MainWindow() { return TheMainWindow; }

std::string& CurrentLanguage() {
  static std::string language = "English";
  return language;
}

// Caps the window at 800 by 600 and maximises it on screens no wider than 800: a 1920 by 1080
// screen gives 800 by 600 normal, a 800 by 600 screen gives 800 by 600 maximised.
TMainWindowSize MainWindowSizeFor(int screenWidth, int screenHeight) {
  return {std::min(screenWidth, 800), std::min(screenHeight, 600), screenWidth <= 800};
}

// Pulls a child back into the area left after the status line, the tool bar and a 10-pixel margin.
// Child at (100, 300) sized 400 by 300 in a 800 by 600 client with bars of 20 and 30: 300 + 300
// exceeds the free height 550, so top becomes 600 - 20 - 30 - 300 - 10 = 240; 100 + 400 fits in
// 790, so left stays 100.
QPoint FitChildPosition(const QRect& child, int clientWidth, int clientHeight, int statusHeight,
                        int toolBarHeight) {
  const int freeHeight = clientHeight - statusHeight - toolBarHeight;
  const int freeWidth = clientWidth - 10;
  int left = child.x();
  int top = child.y();
  if (top + child.height() > freeHeight)
    top = clientHeight - statusHeight - toolBarHeight - child.height() - 10;
  if (left + child.width() > freeWidth) left = freeWidth - child.width();
  // A window taller or wider than the free area keeps its caption inside it.
  return {std::max(0, left), std::max(0, top)};
}

// Horizontal tiling splits the height into rows, vertical tiling splits the width into columns;
// the last tile takes the remainder. Three rows over a height of 100 give heights 33, 33 and 34 at
// offsets 0, 33 and 66.
std::vector<QRect> TileRects(int n, const QRect& area, bool horizontal) {
  std::vector<QRect> out;
  if (n <= 0) return out;
  const int total = horizontal ? area.height() : area.width();
  const int step = total / n;
  for (int i = 0; i < n; ++i) {
    int size = (i == n - 1) ? total - i * step : step;
    if (horizontal)
      out.emplace_back(area.x(), area.y() + i * step, area.width(), size);
    else
      out.emplace_back(area.x() + i * step, area.y(), size, area.height());
  }
  return out;
}

TfrmMain::TfrmMain(QWidget* parent, const std::function<void(TMenuRegistry&)>& registerCommands)
    : QMainWindow(parent) {
  // Set first so MainWindow() already answers during the rest of construction.
  TheMainWindow = this;
  setObjectName("frmMain");
  setWindowTitle(MainWindowTitle);

  Mdi = new QMdiArea(this);
  Mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(Mdi);

  Tools = addToolBar("Tool bar");
  Tools->setObjectName("ToolBar");
  Tools->setMovable(false);
  Project = new QLabel(this);
  Project->setObjectName("ProjectLabel");

  // The version text is not managed by the status line's layout: it keeps its place
  // 60 pixels from the right edge whatever the status line shows.
  Version = new QLabel(VersionText(), statusBar());
  Version->setObjectName("VersionLabel");
  Version->adjustSize();
  statusBar()->installEventFilter(this);

  // Registration must come before the openers and BuildCommands, which both read Commands;
  // BuildCommands must come before FillRecentMenu and the language check marks, which look up its
  // menus and actions.
  registerCommands(Commands);
  for (int k = 0; k < DocumentKindCount; ++k) {
    const auto kind = static_cast<TDocumentKind>(k);
    if (const TWindowOpener* opener = Commands.Opener(kind))
      Openers.Register(kind,
                       [this, opener = *opener](const std::string& path) { opener(*this, path); });
  }
  BuildCommands();
  try {
    Recent.Load(SettingsFile());
  } catch (const std::exception&) {
    // An unreadable settings file shows no recent files.
  }
  // An empty recent list still creates the submenu, disabled.
  FillRecentMenu();
  setAcceptDrops(true);

  // The saved language; its command carries the check mark.
  std::string language = SettingsFile().GetText("Language", "Lang", "English");
  for (const char* name : LanguageNames)
    if (QAction* a = Command(std::string("file.language.") + name)) a->setChecked(language == name);
  CurrentLanguage() = language;

  if (QScreen* s = screen()) ApplyScreenSize(s->availableGeometry().size());
  // Where the user left it last time, once there is a last time.
  RememberGeometry(this, "frmMain");
  ShowProjectDirectory();
  // Numbers the sheets OpenSheet makes; it only advances when a sheet is actually made.
  SheetCounter = 1;

  // The active-window handler.
  ActiveHandler = connect(Mdi, &QMdiArea::subWindowActivated, this,
                          [this](QMdiSubWindow*) { UpdateCommandStates(); });
  FocusHandler = connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget*, QWidget*) { UpdateCommandStates(); });

  // Lets other code request a refresh of the command states; it reaches the window through
  // MainWindow() and is removed in the destructor.
  SetCommandsChangedHook([] {
    if (TfrmMain* w = MainWindow()) w->UpdateCommandStates();
  });
  // A direct connection, so the answer is given inside the session manager's request rather than
  // after it has returned.
  connect(qApp, &QGuiApplication::commitDataRequest, this, &TfrmMain::CommitSession,
          Qt::DirectConnection);

  // Only while batch printing is enabled does closing ask for confirmation.
  BatchPrintEnabled = SettingsFile().GetBool("Batch printing", "Enabled", false);
  UpdateCommandStates();
}

TfrmMain::~TfrmMain() {
  disconnect(ActiveHandler);
  disconnect(FocusHandler);
  disconnect(ScreenHandler);
  MessageBus().SetActive(nullptr);
  if (TheMainWindow == this) {
    TheMainWindow = nullptr;
    // The hook is cleared only by the registered window, so destroying another frame leaves it
    // working.
    SetCommandsChangedHook(nullptr);
  }
}

void TfrmMain::BuildCommands() {
  // Each command gets one action, stored in Actions under its id; a command without a caption uses
  // its tool-bar text. A shortcut of "Ctrl+W;Ctrl+F4" gives the action both keys.
  auto makeAction = [this](const TMenuCommand& c) {
    QString text = Q(c.Caption.empty() ? c.ToolBarText : c.Caption);
    auto* a = new QAction(text, this);
    a->setObjectName(Q(c.Id));
    if (!c.Shortcut.empty()) {
      QList<QKeySequence> keys;
      for (const QString& k : Q(c.Shortcut).split(';', Qt::SkipEmptyParts))
        keys << QKeySequence(k.trimmed());
      a->setShortcuts(keys);
    }
    a->setCheckable(c.Checkable);
    a->setVisible(!c.Hidden);
    std::string id = c.Id;
    // The command is looked up by id when triggered, so a command without Run does nothing;
    // EUnexpectedPrompt passes through unchanged while any other std::exception is shown as a
    // warning.
    connect(a, &QAction::triggered, this, [this, id] {
      const TMenuCommand* cmd = Commands.Find(id);
      if (!cmd || !cmd->Run) return;
      try {
        cmd->Run(*this);
      } catch (const EUnexpectedPrompt&) {
        throw;
      } catch (const std::exception& e) {
        Warn(e.what());
      }
    });
    Actions[c.Id] = a;
    return a;
  };

  for (const std::string& name : TMenuRegistry::MenuOrder()) {
    auto items = Commands.InMenu(name);
    auto subs = Commands.SubMenus(name);
    // Menus without commands are skipped, except Window, which always exists because its window
    // list is filled when it opens.
    if (items.empty() && subs.empty() && name != "Window") continue;
    auto* menu = menuBar()->addMenu(MenuCaption(name) ? MenuCaption(name) : Q(name));
    menu->setObjectName(Q("menu" + name));
    Menus[name] = menu;
    bool anyVisible = false;
    for (const auto* c : items) {
      if (c->SeparatorBefore) menu->addSeparator();
      menu->addAction(makeAction(*c));
      anyVisible = anyVisible || !c->Hidden;
    }
    for (const std::string& sub : subs) {
      QMenu* subMenu = menu->addMenu(Q(sub));
      bool subVisible = false;
      for (const auto* c : Commands.InMenu(name, sub)) {
        if (c->SeparatorBefore) subMenu->addSeparator();
        subMenu->addAction(makeAction(*c));
        subVisible = subVisible || !c->Hidden;
      }
      subMenu->menuAction()->setVisible(subVisible);
      anyVisible = anyVisible || subVisible;
    }
    if (name == "Window") {
      WindowMenu = menu;
      anyVisible = true;
      connect(menu, &QMenu::aboutToShow, this, &TfrmMain::FillWindowMenu);
    }
    // A menu or submenu whose commands are all hidden is hidden itself.
    menu->menuAction()->setVisible(anyVisible);
  }

  for (const auto* c : Commands.ToolBar()) {
    // A command already in a menu shares its action, so check mark and enabled state are the same
    // on both.
    QAction* a = Command(c->Id);
    if (!a) a = makeAction(*c);
    // Set explicitly: a tool button strips a trailing "..." from an action's text.
    if (!c->ToolBarText.empty()) a->setIconText(Q(c->ToolBarText));
    if (!c->ToolBarHint.empty()) a->setToolTip(Q(c->ToolBarHint));
    if (QIcon icon = ToolBarIcon(c->ToolBarIcon, style()); !icon.isNull()) a->setIcon(icon);
    Tools->addAction(a);
    if (auto* w = Tools->widgetForAction(a)) {
      w->setObjectName(Q("button." + c->Id));
      // Screen readers name a picture button by its hint.
      const std::string name = !c->ToolBarHint.empty()   ? c->ToolBarHint
                               : !c->ToolBarText.empty() ? c->ToolBarText
                                                         : c->Caption;
      w->setAccessibleName(Q(name).remove('&'));
    }
  }
  Tools->addWidget(Project);
}

// nullptr for an unknown id, which callers check before use.
QAction* TfrmMain::Command(std::string_view id) const {
  auto it = Actions.find(id);
  return it == Actions.end() ? nullptr : it->second;
}

QMenu* TfrmMain::Menu(std::string_view name) const {
  auto it = Menus.find(name);
  return it == Menus.end() ? nullptr : it->second;
}

QWidget* TfrmMain::ActiveChild() const {
  // currentSubWindow, not activeSubWindow: the child stays current while another
  // top-level window (a dialog, the help window) has the focus.
  QMdiSubWindow* sub = Mdi->currentSubWindow();
  return sub ? sub->widget() : nullptr;
}

// Null when there is no child or the child is not of that type.
TDocumentWindow* TfrmMain::ActiveDocument() const {
  return dynamic_cast<TDocumentWindow*>(ActiveChild());
}

TSheetWindowCommands* TfrmMain::ActiveSheet() const {
  return dynamic_cast<TSheetWindowCommands*>(ActiveChild());
}

// Every child is deleted when closed, so callers must not keep the widget after its window closes.
QMdiSubWindow* TfrmMain::AddChildWindow(QWidget* widget) {
  QMdiSubWindow* sub = Mdi->addSubWindow(widget);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The frame's own menu would claim the keys of File Close (Ctrl+W, Ctrl+F4) as well,
  // and a key claimed twice does nothing: the main window's commands keep them.
  if (QMenu* menu = sub->systemMenu())
    for (QAction* a : menu->actions())
      a->setShortcuts({});
  // The closing question runs however the window is closed: its close box, File Close,
  // the main window closing.
  if (dynamic_cast<TDocumentWindow*>(widget)) widget->installEventFilter(this);
  // Each kind of window comes back where it was last (its object name names the kind).
  if (!widget->objectName().isEmpty()) RememberGeometry(widget, widget->objectName());
  widget->show();
  Mdi->setActiveSubWindow(sub);
  UpdateCommandStates();
  return sub;
}

void TfrmMain::RunOnActive(TDocCommand command) {
  TDocumentWindow* doc = ActiveDocument();
  // Nothing happens without an active document or when it does not handle the command; commands
  // that have a message number go through the message bus, others run directly.
  if (!doc || !doc->Handles(command)) return;
  if (const int message = MessageOfCommand(command))
    MessageBus().Post(doc, message);
  else
    doc->RunCommand(command);
}

// A path that opened is recorded as an absolute normalised path ("a.dat" in working directory "/w"
// becomes "/w/a.dat"). Any other result removes the path as given, except a failure on a file that
// still exists, which leaves the list unchanged. The list is saved once after all paths.
std::vector<TOpenResult> TfrmMain::OpenFiles(const std::vector<std::string>& paths) {
  std::vector<TOpenResult> results;
  for (const std::string& path : paths) {
    const TOpenResult r = Openers.Open(path);
    fs::path full(path);
    if (full.is_relative()) full = WorkingDirectory() / full;
    if (r == TOpenResult::Opened)
      Recent.Add(full.lexically_normal().string());
    else if (r != TOpenResult::Failed || !FileExists(full))
      Recent.Remove(path);
    results.push_back(r);
  }
  RememberRecent();
  UpdateCommandStates();
  return results;
}

QWidget* TfrmMain::OpenSheet(const TSheetMaker& make, const std::string& fileName) {
  // The frame is not redrawn while the new sheet is built.
  setUpdatesEnabled(false);
  QWidget* sheet = nullptr;
  try {
    // The counter is passed before it is advanced; updates are switched back on even when the
    // maker throws.
    sheet = make(*this, fileName, SheetCounter);
  } catch (...) {
    setUpdatesEnabled(true);
    throw;
  }
  setUpdatesEnabled(true);
  // A null sheet leaves the counter as it was.
  if (!sheet) return nullptr;
  ++SheetCounter;
  if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(sheet->parentWidget())) {
    Mdi->setActiveSubWindow(sub);
    sub->raise();
  }
  UpdateCommandStates();
  return sheet;
}

QWidget* TfrmMain::ShowDataBrowser(const TWindowMaker& make) {
  // Made on the first call and reused while the holder still holds it; a minimised browser is
  // restored.
  if (!BrowserHolder) BrowserHolder = make(*this);
  QWidget* browser = BrowserHolder.data();
  if (!browser) return nullptr;
  QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(browser->parentWidget());
  if (sub) {
    if (sub->isMinimized()) sub->showNormal();
    Mdi->setActiveSubWindow(sub);
    sub->raise();
  } else {
    browser->show();
    browser->raise();
  }
  UpdateCommandStates();
  return browser;
}

QWidget* TfrmMain::ShowTransferDialog(const TWindowMaker& make) {
  if (!TransferHolder) TransferHolder = make(*this);
  QWidget* dialog = TransferHolder.data();
  if (!dialog) return nullptr;
  // A QDialog runs modally here and this call returns only after it closes; any other widget is
  // shown application-modal and the call returns at once.
  if (auto* d = qobject_cast<QDialog*>(dialog))
    d->exec();
  else {
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
  }
  return TransferHolder.data();
}

void TfrmMain::ToggleGridEditing() {
  // The action has toggled its check mark already when it was triggered.
  QAction* a = Command("settings.gridediting");
  if (!a) return;
  if (TSheetWindowCommands* sheet = ActiveSheet()) sheet->SetGridEditing(a->isChecked());
}

void TfrmMain::FitChildWindow(QWidget* window) {
  QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window);
  // Walks up from any widget inside a child to its frame; a widget outside any child is left where
  // it is.
  for (QWidget* w = window; !sub && w; w = w->parentWidget())
    sub = qobject_cast<QMdiSubWindow*>(w);
  if (!sub) return;
  const int statusHeight = statusBar()->isVisible() ? statusBar()->height() : 0;
  const int toolBarHeight = Tools->isVisible() ? Tools->height() : 0;
  // The MDI area is what is left of the client area once the tool bar and the status line
  // have taken theirs.
  const QSize area = Mdi->viewport()->size();
  // The client height handed on has the bars added back, because FitChildPosition subtracts them
  // again.
  sub->move(FitChildPosition(sub->geometry(), area.width(),
                             area.height() + statusHeight + toolBarHeight, statusHeight,
                             toolBarHeight));
}

void TfrmMain::ApplyScreenSize(QSize screenSize) {
  TMainWindowSize s = MainWindowSizeFor(screenSize.width(), screenSize.height());
  // When maximising, the size is set first so it is the size the window returns to; otherwise the
  // maximised state is cleared before the resize.
  if (s.Maximised) {
    resize(s.Width, s.Height);
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    setWindowState(windowState() & ~Qt::WindowMaximized);
    resize(s.Width, s.Height);
  }
}

void TfrmMain::ShowProjectDirectory() {
  QString dir;
  // Without any project the label reads "Project: " with nothing after it.
  if (ProjectList().Count() > 0) dir = Q(ProjectList().CurrentProject().Directory);
  Project->setText("Project: " + dir);
  Project->setToolTip(dir);
}

void TfrmMain::UpdateCommandStates() {
  QWidget* active = ActiveChild();
  MessageBus().SetActive(dynamic_cast<TMessageTarget*>(active));
  const bool sheet = ActiveSheet() != nullptr;
  TDocumentWindow* doc = ActiveDocument();
  QWidget* top = QApplication::activeModalWidget();
  if (!top) top = QApplication::activeWindow();
  // Only a visible QDialog other than this window counts; a modal widget is preferred over the
  // active window.
  const bool dialog =
      top && top != this && top->isVisible() && qobject_cast<QDialog*>(top) != nullptr;
  // Commands without an action are skipped; each other action is set from its command's rule every
  // time.
  for (const auto& c : Commands.Commands()) {
    QAction* a = Command(c.Id);
    if (!a) continue;
    switch (c.Enable) {
    case TCommandEnable::Always:
      a->setEnabled(true);
      break;
    case TCommandEnable::SheetActive:
      a->setEnabled(sheet);
      break;
    case TCommandEnable::NoDialog:
      a->setEnabled(!dialog);
      break;
    case TCommandEnable::ActiveHandles:
      a->setEnabled(doc && doc->Handles(c.Routes));
      break;
    case TCommandEnable::ChildActive:
      a->setEnabled(active != nullptr);
      break;
    }
  }
}

void TfrmMain::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  // A modal dialog is brought up after the frame so it is not left behind it.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (modal->isMinimized()) modal->showNormal();
    modal->raise();
    modal->activateWindow();
  }
}

void TfrmMain::CloseForShutdown() {
  // With this set, closeEvent skips the confirmation, document windows are not asked, and children
  // that stay open do not stop the close.
  ShuttingDown = true;
  close();
}

bool TfrmMain::ConfirmClose() {
  if (!BatchPrintEnabled) return true;
  // Escape and closing the box keep the program running.
  int answer = ShowMessageBox(Text("_2WARNING"), LanguageFileText("ASTR_QKILLBATCHPRINT"),
                              {Text("_4YES"), Text("_4NO")}, 1, 0, TBoxIcon::Warning);
  // Only the first button, Yes, closes the program.
  return answer == 0;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!ShuttingDown && !ConfirmClose()) {
    event->ignore();
    return;
  }
  // Child windows may refuse (unsaved work); the program then keeps running.
  Mdi->closeAllSubWindows();
  // Any child still open means one refused, and the close is abandoned unless shutting down.
  if (!ShuttingDown && !Mdi->subWindowList().isEmpty()) {
    event->ignore();
    return;
  }
  disconnect(ActiveHandler);
  disconnect(FocusHandler);
  MessageBus().SetActive(nullptr);
  event->accept();
  // Emitted only once the close has been accepted.
  emit Closed();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Everything below runs on the first show only.
  if (ShownOnce) return;
  ShownOnce = true;
  // From here on texts can be looked up.
  if (!StringTablesReady()) InitStringTables();
  SetLanguage(CurrentLanguage());
  // The native window exists only once shown, which WatchScreen needs.
  WatchScreen();
  PlaceVersionLabel();
}

// Resizes for the current screen whenever its free area changes and, when the window moves to
// another screen, drops the old screen's connection, sizes for the new one at once and watches it
// instead.
void TfrmMain::WatchScreen() {
  QWindow* w = windowHandle();
  if (!w) return;
  auto follow = [this](QScreen* s) {
    disconnect(ScreenHandler);
    if (!s) return;
    ApplyScreenSize(s->availableGeometry().size());
    ScreenHandler = connect(s, &QScreen::availableGeometryChanged, this,
                            [this](const QRect& r) { ApplyScreenSize(r.size()); });
  };
  connect(w, &QWindow::screenChanged, this, follow);
  if (QScreen* s = w->screen())
    ScreenHandler = connect(s, &QScreen::availableGeometryChanged, this,
                            [this](const QRect& r) { ApplyScreenSize(r.size()); });
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // The status bar and the document windows are both watched here: the first keeps the version
  // label in place, the second lets each document refuse its close.
  if (watched == statusBar() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
    PlaceVersionLabel();
  if (event->type() == QEvent::Close && !ShuttingDown) {
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* doc = dynamic_cast<TDocumentWindow*>(widget);
    if (doc && !doc->QueryClose()) {
      event->ignore();
      // Returning true with the event ignored stops the child from closing.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  // Local files of a kind some window opens are taken.
  if (!event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile() && Openers.CanOpen(url.toLocalFile().toStdString())) {
      event->acceptProposedAction();
      return;
    }
}

void TfrmMain::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  if (paths.empty()) return;
  event->acceptProposedAction();
  // Opened after the drop has finished, so that a question or an error box does not
  // hold the dragging application.
  QMetaObject::invokeMethod(
      this, [this, paths] { OpenFiles(paths); }, Qt::QueuedConnection);
}

void TfrmMain::FillRecentMenu() {
  // The submenu is made once, on the first call that finds both the File menu and the Exit
  // command; until then nothing happens.
  if (!RecentMenu) {
    QMenu* file = Menu("File");
    QAction* exit = Command("file.exit");
    if (!file || !exit) return;
    RecentMenu = new QMenu("Recent &files", file);
    RecentMenu->setObjectName("menuRecentFiles");
    // Before the separator that precedes Exit.
    const auto actions = file->actions();
    const int at = static_cast<int>(actions.indexOf(exit));
    // With File ending "..., separator, Exit" the submenu goes before the separator; when Exit is
    // first or not preceded by a separator it goes directly before Exit.
    QAction* before = at > 0 && actions[at - 1]->isSeparator() ? actions[at - 1] : exit;
    file->insertMenu(before, RecentMenu);
  }
  RecentMenu->clear();
  int index = 0;
  for (const std::string& path : Recent.Files()) {
    // Indices start at 0 for the first recent file.
    QAction* a = RecentMenu->addAction(Q(TRecentFiles::MenuText(index++, path)));
    a->setData(Q(path));
    a->setToolTip(Q(path));
    // Entries no opener can take stay listed but disabled.
    a->setEnabled(Openers.CanOpen(path));
    connect(a, &QAction::triggered, this, [this, path] { OpenFiles({path}); });
  }
  RecentMenu->menuAction()->setEnabled(!Recent.Files().empty());
}

void TfrmMain::RememberRecent() {
  // A failure to save is shown as a warning; the menu is refilled either way.
  try {
    SettingsFile settings;
    Recent.Save(settings);
  } catch (const std::exception& e) {
    Warn(e.what());
  }
  FillRecentMenu();
}

bool TfrmMain::QueryEndSession() {
  // Stops at the first document that refuses; those before it have already answered.
  for (QMdiSubWindow* sub : Mdi->subWindowList())
    if (auto* doc = dynamic_cast<TDocumentWindow*>(sub->widget()))
      if (!doc->QueryClose()) return false;
  return true;
}

bool TfrmMain::HoldsUnsavedWork() const {
  for (QMdiSubWindow* sub : Mdi->subWindowList())
    if (auto* doc = dynamic_cast<TDocumentWindow*>(sub->widget()))
      if (doc->HasUnsavedWork()) return true;
  return false;
}

void TfrmMain::CommitSession(QSessionManager& manager) {
  // Without leave to ask, unsaved work cannot be settled: the session end is refused.
  if (!manager.allowsInteraction()) {
    // Without interaction, the session end is refused only when some document holds unsaved work.
    if (HoldsUnsavedWork()) manager.cancel();
    return;
  }
  // The program ends with the session without closing its windows: what the user
  // answered here is final.
  const bool agreed = QueryEndSession();
  manager.release();
  if (!agreed) manager.cancel();
}

void TfrmMain::PlaceVersionLabel() {
  QStatusBar* bar = statusBar();
  // The label sits VersionTextFromRight pixels left of the right edge and is centred vertically: a
  // bar 22 high and a label 16 high give y = 3. Raising keeps it above the status line's own
  // widgets.
  Version->move(bar->width() - VersionTextFromRight, (bar->height() - Version->height()) / 2);
  Version->raise();
}

void TfrmMain::FillWindowMenu() {
  // The list from the last opening, its separator included, is removed and deleted before the
  // current windows are listed again.
  for (QAction* a : WindowListActions) {
    WindowMenu->removeAction(a);
    delete a;
  }
  WindowListActions.clear();
  const auto subs = Mdi->subWindowList();
  if (subs.isEmpty()) return;
  WindowListActions.append(WindowMenu->addSeparator());
  int n = 1;
  for (QMdiSubWindow* sub : subs) {
    QString title = sub->windowTitle();
    if (title.isEmpty() && sub->widget()) title = sub->widget()->windowTitle();
    // Windows 1 to 9 get their number as mnemonic; from 10 on the number is plain text.
    QString text =
        n < 10 ? QString("&%1 %2").arg(n).arg(title) : QString("%1 %2").arg(n).arg(title);
    QAction* a = WindowMenu->addAction(text);
    a->setCheckable(true);
    a->setChecked(sub == Mdi->currentSubWindow());
    // A minimised window is restored before it is activated.
    connect(a, &QAction::triggered, this, [this, sub] {
      if (sub->isMinimized()) sub->showNormal();
      Mdi->setActiveSubWindow(sub);
    });
    WindowListActions.append(a);
    ++n;
  }
}

void TfrmMain::SelectWorkingDirectory() {
  std::string path =
      ProjectList().Count() > 0 ? ProjectList().CurrentProject().Directory : std::string();
  // Cancelling the directory choice changes nothing.
  if (!Prompts().ChooseDirectory(path)) return;
  ProjectList().SetWorkingDirectory(path);
  ProjectList().SelectByName(path);
  ShowProjectDirectory();
}

void TfrmMain::SelectLanguage(const std::string& name) {
  // The language is used from the next start: CurrentLanguage and the string tables keep
  // the one they have.
  SettingsFile().SetText("Language", "Lang", name);
  for (const char* n : LanguageNames)
    if (QAction* a = Command(std::string("file.language.") + n)) a->setChecked(name == n);
}

void TfrmMain::StartImportModule() {
  // The import module is started next to the executable with that directory as its working
  // directory; a missing file, one that is not executable, or a failed start all end in the same
  // message.
  const fs::path module = ExecutableDir() / "VornI";
  const QString program = Q(module.string());
  if (FileExists(module) && QFileInfo(program).isExecutable() &&
      QProcess::startDetached(program, {}, Q(ExecutableDir().string())))
    return;
  Prompts().PlainMessage(LanguageFileText("ASTR_NOINPUTMODULE"));
}

void TfrmMain::OpenExplorer() {
  const QString dir = Q(WorkingDirectory().string());
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(dir)))
    Prompts().PlainMessage("The file manager could not be started for " + dir.toStdString());
}

void TfrmMain::ShowAbout() {
  // Shown modally; the box lives only for this call.
  TfrmAbout about(VersionText(), this);
  about.exec();
}

void TfrmMain::ShowHelp() {
  // The active document's own help topic, or the main topic when no document is active.
  if (TDocumentWindow* doc = ActiveDocument())
    ShowHelpTopic(doc->HelpTopic());
  else
    ShowHelpTopic(MainHelpTopic);
}

void TfrmMain::CloseActiveChild() {
  // Closing goes through the event filter, so a document can still refuse.
  if (QMdiSubWindow* sub = Mdi->currentSubWindow()) sub->close();
}

void TfrmMain::Cascade() { Mdi->cascadeSubWindows(); }

void TfrmMain::NextWindow(bool forward) {
  if (forward)
    Mdi->activateNextSubWindow();
  else
    Mdi->activatePreviousSubWindow();
}

namespace {
// Hidden and minimised children take no part in tiling.
QList<QMdiSubWindow*> ShownChildren(QMdiArea* mdi) {
  QList<QMdiSubWindow*> out;
  for (QMdiSubWindow* s : mdi->subWindowList())
    if (s->isVisible() && !s->isMinimized()) out.append(s);
  return out;
}
} // namespace

void TfrmMain::TileHorizontal() {
  auto subs = ShownChildren(Mdi);
  auto rects = TileRects(static_cast<int>(subs.size()), Mdi->viewport()->rect(), true);
  for (int i = 0; i < subs.size(); ++i) {
    // A maximised child is restored first so the new geometry applies to it.
    if (subs[i]->isMaximized()) subs[i]->showNormal();
    subs[i]->setGeometry(rects[static_cast<std::size_t>(i)]);
  }
}

void TfrmMain::TileVertical() {
  auto subs = ShownChildren(Mdi);
  auto rects = TileRects(static_cast<int>(subs.size()), Mdi->viewport()->rect(), false);
  for (int i = 0; i < subs.size(); ++i) {
    if (subs[i]->isMaximized()) subs[i]->showNormal();
    subs[i]->setGeometry(rects[static_cast<std::size_t>(i)]);
  }
}

// The row height comes from the first minimised child. In an area 400 wide and 400 high with
// children 160 by 30, they go to (0, 370), (160, 370), then, since 320 + 160 exceeds 400, to (0,
// 340).
void TfrmMain::ArrangeIcons() {
  // Minimised child windows line up along the bottom edge, left to right, row above row.
  const QRect area = Mdi->viewport()->rect();
  int x = 0, y = area.bottom() + 1;
  int rowHeight = 0;
  for (QMdiSubWindow* s : Mdi->subWindowList()) {
    if (!s->isMinimized()) continue;
    QSize size = s->size();
    if (rowHeight == 0) {
      rowHeight = size.height();
      y = area.bottom() + 1 - rowHeight;
    }
    if (x > 0 && x + size.width() > area.width()) {
      x = 0;
      y -= rowHeight;
    }
    s->move(x, y);
    x += size.width();
  }
}

} // namespace vorn
