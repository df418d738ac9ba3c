#pragma once
// The main window's commands. Every menu entry and tool-bar button of the main window is
// one TMenuCommand in a registry; TfrmMain builds its menus and tool bar from it. Menus
// appear in the order File, Edit, Settings, Reports, Tools, Window, Help; a menu without
// a visible command is not shown, so a subsystem that is not built yet leaves no trace.
//
// Plugging in a window: each kind of window has one registration function below that
// adds all of its commands and its opener (the files it opens from the command line,
// drag and drop and the recent-files list); the window's task calls it once from
// RegisterAllMenuCommands() in MenuCommands.cpp with the function that makes its window:
//     RegisterSheetWindows(registry, [](TfrmMain& w, const std::string& file, int number) {
//       return MakeSheetWindow(w, file, number);
//     });
// Until then those commands are absent, never present and idle.
//
// The document commands (Save, Save as, Export to CSV, Export to DUV, File filter, Print)
// belong to the shell: they are enabled exactly while the active child window Handles
// them (TDocumentWindow) and reach it as posted messages (Print directly).
//
// A command of its own is added with registry.Add:
//   r.Add({.Id = "tools.thing", .Menu = "Tools", .Caption = "&Thing", .Order = 250,
//          .Run = [](TfrmMain& w) { ... }});
// Order places an entry within its menu. The shell's own slots leave room between them:
//   File:  100 New, 200 Open, 300 Save, 400 Save as, 500 Export to DUV, 600 Export to CSV,
//          650 File filter, 680 Print, 700 Close, 800 Open data file, 900 Transfer files,
//          950 Recent files, 1000 Exit; the hidden Language submenu holds 100 English,
//          200 French, 300 German.
//   Edit:  100 Copy to clipboard, 200 Copy All to clipboard.
//   Settings: 100 Comms, 200 Units, 300 Allow grid editing (hidden).
//   Reports:  100 New report, 200 Open report, 300 Configure default report, 400 Page
//          setup, 500 Batch print (the last three hidden).
//   Tools: 100 Import module, 200 Custom channel, 300 Explorer.
//   Window: 100 Cascade, 200 Tile horizontal, 300 Tile vertical, 400 Arrange All, 500 Next
//          window, 600 Previous window; the list of child windows follows.
//   Help:  100 Contents, 200 Search, 250 Help on the window, 300 About.
// ToolBarOrder places a tool-bar button (0: no button): 100 New, 200 Open, 300 Save,
// 400 Save graph, 500 Summary information, 600 Delete column, 700 Print/preview, 800 Help,
// 900 Select working directory ("Project:" and the directory follow it).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/DocumentOpeners.h"
#include "core/app/DocumentWindow.h"

class QWidget;

namespace vorn {

class TfrmMain;

// When a command is enabled. The main window re-evaluates this whenever the active window
// changes.
enum class TCommandEnable {
  Always,
  SheetActive,   // exactly when the active child window is an analysis sheet
  NoDialog,      // disabled while the active window is a dialog
  ActiveHandles, // exactly when the active child window Handles the command's Routes
  ChildActive,   // whenever a child window is active
};

struct TMenuCommand {
  std::string Id{};      // unique, e.g. "file.exit"; TfrmMain::Command(id) finds it
  std::string Menu{};    // "File", "Edit", "Settings", "Reports", "Tools", "Window", "Help"
  std::string SubMenu{}; // caption of a submenu of Menu ("&Language"), or empty
  std::string Caption{}; // "E&xit"; empty for a tool-bar-only button
  // "Ctrl+N", as QKeySequence reads it; may be empty; further keys for the same command
  // follow after ";" ("Ctrl+F4;Ctrl+W").
  std::string Shortcut{};
  int Order = 0; // place within the menu
  bool SeparatorBefore = false;
  bool Hidden = false; // present (and callable) but never shown
  bool Checkable = false;
  TCommandEnable Enable = TCommandEnable::Always;
  // With ActiveHandles: the document-window command this entry runs on the active window
  // (TfrmMain::RunOnActive: posted on the message bus, or asked directly for Print).
  TDocCommand Routes = TDocCommand::Save;
  std::string ToolBarText{}; // text of the tool-bar button when it has no icon ("...")
  std::string ToolBarHint{}; // hint (tool tip) of the tool-bar button
  int ToolBarOrder = 0;      // 0: no tool-bar button
  // The button's picture: an icon name of the desktop's theme ("document-save"); the
  // program's own picture stands in where the theme has none. A button without a picture
  // shows ToolBarText (or the caption).
  std::string ToolBarIcon{};
  std::function<void(TfrmMain&)> Run{};
};

// Opens one file in a window of its kind (TfrmMain::OpenFiles); raises what the reading
// raises, which the main window reports.
using TWindowOpener = std::function<void(TfrmMain&, const std::string& path)>;

class TMenuRegistry {
public:
  // Adds a command; a later entry with the same Id replaces the earlier one.
  void Add(TMenuCommand command);
  // The window that opens files of a kind; a later one replaces the earlier.
  void AddOpener(TDocumentKind kind, TWindowOpener opener);
  const TWindowOpener* Opener(TDocumentKind kind) const;
  const std::vector<TMenuCommand>& Commands() const { return Items; }
  const TMenuCommand* Find(std::string_view id) const;
  // Commands of one menu (with the submenu name, "" for the menu itself) sorted by Order.
  std::vector<const TMenuCommand*> InMenu(std::string_view menu,
                                          std::string_view subMenu = {}) const;
  // Commands with a tool-bar button, sorted by ToolBarOrder.
  std::vector<const TMenuCommand*> ToolBar() const;
  // Submenu names of a menu in the order of their first command.
  std::vector<std::string> SubMenus(std::string_view menu) const;

  // The menus in the order they appear.
  static const std::vector<std::string>& MenuOrder();

private:
  std::vector<TMenuCommand> Items;
  std::vector<std::pair<TDocumentKind, TWindowOpener>> OpenerItems;
};

// The shell's own commands: File Save, Save as, Export to DUV, Export to CSV, File filter,
// Print, Close, Exit, the hidden languages; Tools Import module and Explorer; Window;
// Help; the tool-bar Help and working-directory buttons.
void RegisterShellCommands(TMenuRegistry& registry);

// ---------------------------------------------------------------------------------------
// Registration of the windows of other subsystems. Each adds every command of its window
// and its opener; call it once from RegisterAllMenuCommands.

// Makes a window: adds it with TfrmMain::AddChildWindow (or shows it modally) and returns
// it; nullptr when nothing was made (the window reported why).
using TWindowMaker = std::function<QWidget*(TfrmMain&)>;
// Shows a modal dialog made for this one use.
using TDialogRunner = std::function<void(TfrmMain&)>;

// Analysis sheets. make(w, fileName, number) makes a sheet window with sequence number
// `number` (TfrmMain::SheetCounter), blank when fileName is empty, adds it as a child
// window and returns it; nullptr (or an exception) when the sheet could not be opened,
// and the number is then not used up. The window implements TSheetWindowCommands.
// Adds File "&New analysis sheet" (Ctrl+N) and "&Open analysis sheet" (Ctrl+O) with their
// tool-bar buttons (disabled while a dialog is active), Edit "&Copy to clipboard" and
// "Copy &All to clipboard", the tool-bar buttons Save graph, Summary information and
// Delete column, the hidden Settings "Allow grid &editing", and the opener of .aas files.
using TSheetMaker =
    std::function<QWidget*(TfrmMain&, const std::string& fileName, int sheetNumber)>;
void RegisterSheetWindows(TMenuRegistry& registry, TSheetMaker make);

// Data files. openTable(w, path) shows the data table window of a data file (creating
// it, or bringing forward the one the file has); it is the opener of data files.
// makeBrowser makes the data file browser, kept in the main window's browser holder:
// File "Open data &file.." brings it to the front, creating it when the holder is empty.
// Either may be empty (its command or opener is then absent).
void RegisterDataFileWindows(TMenuRegistry& registry, TWindowOpener openTable,
                             TWindowMaker makeBrowser);

// Reports. runBuilder(w, fileName) runs the report builder modally for a new report
// (fileName empty) or for that report file. Adds Reports "&New report" and "&Open
// report" and the opener of .rpt files.
void RegisterReportBuilder(TMenuRegistry& registry, TWindowOpener runBuilder);

// The hidden Reports commands: "&Configure default report" (the reporting-defaults
// dialog) and "&Batch print" (the batch-print dialog). Either may be empty.
void RegisterReportingDialogs(TMenuRegistry& registry, TDialogRunner configureDefaults,
                              TDialogRunner batchPrint);

// File transfer: make(w) makes the file-transfer dialog, kept in the main window's
// transfer holder; File "&Transfer files.." shows it modally, creating it when the holder
// is empty. The dialog releases itself when closed (Qt::WA_DeleteOnClose), which empties
// the holder.
void RegisterTransferDialog(TMenuRegistry& registry, TWindowMaker make);

// Settings "C&omms": runs the comms settings dialog for device index 0.
void RegisterCommsDialog(TMenuRegistry& registry, TDialogRunner run);

// Fills a registry with every command of the program: the shell's and each built
// subsystem's. TfrmMain calls this when it is created.
void RegisterAllMenuCommands(TMenuRegistry& registry);

} // namespace vorn
