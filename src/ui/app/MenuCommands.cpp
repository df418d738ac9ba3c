/*
 * Collects the main window's commands and document openers in a registry, then answers the queries
 * the window builds its menus and tool bar from. The registry keeps commands and openers in
 * vectors in the order they were first registered. A second registration with the same id or kind
 * replaces the first in place. InMenu, ToolBar and SubMenus return stably sorted views of pointers
 * into that storage. The Register functions add commands whose Run lambdas call back into
 * TfrmMain, and RegisterAllMenuCommands chains them as the constructor's default. Most of them add
 * nothing when the function they are given is empty.
 */
#include "ui/app/MenuCommands.h"

#include <algorithm>

#include "core/platform/MessageBus.h"
#include "core/platform/Prompts.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/SheetWindowCommands.h"
#include "ui/comms/CommsSetupDialog.h"
#include "ui/comms/FileTransferWizard.h"
#include "ui/files/DataFileMenu.h"
#include "ui/measure/CustomSection.h"
#include "ui/measure/EditUnits.h"
#include "ui/reports/ReportingDialogs.h"
#include "ui/sheets/AnalysisSheet.h"

namespace vorn {

// A command with an id already present overwrites that entry and keeps its position, so a later
// registration wins without making a duplicate. New ids are appended at the end.
void TMenuRegistry::Add(TMenuCommand command) {
  for (auto& c : Items)
    if (c.Id == command.Id) {
      c = std::move(command);
      return;
    }
  Items.push_back(std::move(command));
}

// This is a linear search. The returned pointer points into Items, and a later Add that appends
// may reallocate the vector, so the pointer should not be kept across registrations.
const TMenuCommand* TMenuRegistry::Find(std::string_view id) const {
  for (const auto& c : Items)
    if (c.Id == id) return &c;
  return nullptr;
}

// Commands without a caption are left out, including the tool-bar-only ones. Hidden commands are
// still returned. The stable sort keeps registration order among equal Order values.
std::vector<const TMenuCommand*> TMenuRegistry::InMenu(std::string_view menu,
                                                       std::string_view subMenu) const {
  std::vector<const TMenuCommand*> out;
  for (const auto& c : Items)
    if (c.Menu == menu && c.SubMenu == subMenu && !c.Caption.empty()) out.push_back(&c);
  std::stable_sort(out.begin(), out.end(), [](const TMenuCommand* a, const TMenuCommand* b) {
    return a->Order < b->Order;
  });
  return out;
}

// A ToolBarOrder of 0 means the command is not on the tool bar. The shell and sheet registrations
// here give 100 (new), 200 (open), 300 (save), 400 (save graph), 500 (summary), 600 (delete
// column), 700 (print), 800 (help) and 900 (working directory).
std::vector<const TMenuCommand*> TMenuRegistry::ToolBar() const {
  std::vector<const TMenuCommand*> out;
  for (const auto& c : Items)
    if (c.ToolBarOrder > 0) out.push_back(&c);
  std::stable_sort(out.begin(), out.end(), [](const TMenuCommand* a, const TMenuCommand* b) {
    return a->ToolBarOrder < b->ToolBarOrder;
  });
  return out;
}

// Submenu names are ordered by the lowest Order among their commands. For example, "&Language"
// comes first in File through its English entry at Order 100.
std::vector<std::string> TMenuRegistry::SubMenus(std::string_view menu) const {
  std::vector<const TMenuCommand*> sorted;
  for (const auto& c : Items)
    if (c.Menu == menu && !c.SubMenu.empty()) sorted.push_back(&c);
  std::stable_sort(sorted.begin(), sorted.end(), [](const TMenuCommand* a, const TMenuCommand* b) {
    return a->Order < b->Order;
  });
  std::vector<std::string> out;
  for (const auto* c : sorted)
    if (std::find(out.begin(), out.end(), c->SubMenu) == out.end()) out.push_back(c->SubMenu);
  return out;
}

// The list is built once, on the first call. It fixes the left-to-right order of the top-level
// menus.
const std::vector<std::string>& TMenuRegistry::MenuOrder() {
  static const std::vector<std::string> order{"File",  "Edit",   "Settings", "Reports",
                                              "Tools", "Window", "Help"};
  return order;
}

// Same replace-or-append rule as Add, keyed by document kind.
void TMenuRegistry::AddOpener(TDocumentKind kind, TWindowOpener opener) {
  for (auto& o : OpenerItems)
    if (o.first == kind) {
      o.second = std::move(opener);
      return;
    }
  OpenerItems.emplace_back(kind, std::move(opener));
}

// An opener that is registered but holds an empty function counts as missing, and the caller gets
// nullptr.
const TWindowOpener* TMenuRegistry::Opener(TDocumentKind kind) const {
  for (const auto& o : OpenerItems)
    if (o.first == kind && o.second) return &o.second;
  return nullptr;
}

namespace {
// A File command that runs a document command on the active window.
TMenuCommand Routed(std::string id, std::string caption, int order, TDocCommand command) {
  // The document command is captured by value. Routes records which command the entry forwards,
  // and ActiveHandles ties its enabled state to the active window handling it.
  return {.Id = std::move(id),
          .Menu = "File",
          .Caption = std::move(caption),
          .Order = order,
          .Enable = TCommandEnable::ActiveHandles,
          .Routes = command,
          .Run = [command](TfrmMain& w) { w.RunOnActive(command); }};
}
} // namespace

void RegisterShellCommands(TMenuRegistry& r) {
  // File: the document commands reach whichever window is active and handles them.
  {
    // Save is also the third tool-bar button and starts a new separated group in the File menu.
    TMenuCommand save = Routed("file.save", "&Save", 300, TDocCommand::Save);
    save.Shortcut = "Ctrl+S";
    save.SeparatorBefore = true;
    save.ToolBarHint = "Save to disk";
    save.ToolBarOrder = 300;
    save.ToolBarIcon = "document-save";
    r.Add(std::move(save));
  }
  {
    TMenuCommand saveAs = Routed("file.saveas", "Save &as", 400, TDocCommand::SaveAs);
    saveAs.Shortcut = "Ctrl+Shift+S";
    r.Add(std::move(saveAs));
  }
  r.Add(Routed("file.exportduv", "Export to &DUV", 500, TDocCommand::ExportDuv));
  r.Add(Routed("file.exportcsv", "Export to CS&V", 600, TDocCommand::ExportCsv));
  r.Add(Routed("file.filefilter", "File &filter...", 650, TDocCommand::FileFilter));
  {
    TMenuCommand print = Routed("file.print", "&Print...", 680, TDocCommand::Print);
    print.Shortcut = "Ctrl+P";
    print.ToolBarHint = "Print/preview";
    print.ToolBarOrder = 700;
    print.ToolBarIcon = "document-print";
    r.Add(std::move(print));
  }
  // The shortcut text names two key sequences separated by ';'.
  r.Add({.Id = "file.close",
         .Menu = "File",
         .Caption = "&Close",
         .Shortcut = "Ctrl+F4;Ctrl+W",
         .Order = 700,
         .SeparatorBefore = true,
         .Enable = TCommandEnable::ChildActive,
         .Run = [](TfrmMain& w) { w.CloseActiveChild(); }});
  // Exit goes through close(), so it passes the same closeEvent checks as closing the window
  // frame.
  r.Add({.Id = "file.exit",
         .Menu = "File",
         .Caption = "E&xit",
         .Shortcut = "Alt+F4;Ctrl+Q",
         .Order = 1000,
         .SeparatorBefore = true,
         .Run = [](TfrmMain& w) { w.close(); }});
  // The language commands are present but never shown.
  const char* languages[] = {"English", "French", "German"};
  // The captions parallel the languages by index, and the loop bound of 3 must match both arrays.
  const char* captions[] = {"&English", "&French", "&German"};
  for (int i = 0; i < 3; ++i) {
    // Each lambda gets its own copy of the name, so every command selects its own language after
    // the loop ends.
    std::string name = languages[i];
    // This yields the ids "file.language.English", "file.language.French" and
    // "file.language.German", with Orders 100, 200 and 300.
    r.Add({.Id = "file.language." + name,
           .Menu = "File",
           .SubMenu = "&Language",
           .Caption = captions[i],
           .Order = 100 * (i + 1),
           .Hidden = true,
           .Checkable = true,
           .Run = [name](TfrmMain& w) { w.SelectLanguage(name); }});
  }

  // Tools.
  r.Add({.Id = "tools.import",
         .Menu = "Tools",
         .Caption = "&Import module",
         .Order = 100,
         .Run = [](TfrmMain& w) { w.StartImportModule(); }});
  // Order 300 places Explorer after Import (100) in the Tools menu.
  r.Add({.Id = "tools.explorer",
         .Menu = "Tools",
         .Caption = "&Explorer",
         .Order = 300,
         .Run = [](TfrmMain& w) { w.OpenExplorer(); }});

  // Window.
  r.Add({.Id = "window.cascade",
         .Menu = "Window",
         .Caption = "&Cascade",
         .Order = 100,
         .Run = [](TfrmMain& w) { w.Cascade(); }});
  // The tiling and arrange entries have no Enable rule and stay available with no child open.
  r.Add({.Id = "window.tileh",
         .Menu = "Window",
         .Caption = "Tile &horizontal",
         .Order = 200,
         .Run = [](TfrmMain& w) { w.TileHorizontal(); }});
  r.Add({.Id = "window.tilev",
         .Menu = "Window",
         .Caption = "Tile &vertical",
         .Order = 300,
         .Run = [](TfrmMain& w) { w.TileVertical(); }});
  r.Add({.Id = "window.arrange",
         .Menu = "Window",
         .Caption = "&Arrange All",
         .Order = 400,
         .Run = [](TfrmMain& w) { w.ArrangeIcons(); }});

  // Next and previous are enabled only while a child window is active.
  r.Add({.Id = "window.next",
         .Menu = "Window",
         .Caption = "&Next window",
         .Shortcut = "Ctrl+Tab",
         .Order = 500,
         .SeparatorBefore = true,
         .Enable = TCommandEnable::ChildActive,
         .Run = [](TfrmMain& w) { w.NextWindow(true); }});
  r.Add({.Id = "window.previous",
         .Menu = "Window",
         .Caption = "&Previous window",
         .Shortcut = "Ctrl+Shift+Tab",
         .Order = 600,
         .Enable = TCommandEnable::ChildActive,
         .Run = [](TfrmMain& w) { w.NextWindow(false); }});

  // Help.
  r.Add({.Id = "help.contents",
         .Menu = "Help",
         .Caption = "&Contents",
         .Order = 100,
         .Run = [](TfrmMain&) { ShowHelpContents(); }});
  // An empty string starts the search with no term.
  r.Add({.Id = "help.search",
         .Menu = "Help",
         .Caption = "&Search",
         .Order = 200,
         .Run = [](TfrmMain&) { ShowHelpSearch(""); }});
  // F1 and the tool-bar Help button both run ShowHelp.
  r.Add({.Id = "help.window",
         .Menu = "Help",
         .Caption = "&Help on this window",
         .Shortcut = "F1",
         .Order = 250,
         .Run = [](TfrmMain& w) { w.ShowHelp(); }});
  r.Add({.Id = "help.about",
         .Menu = "Help",
         .Caption = "&About..",
         .Order = 300,
         .SeparatorBefore = true,
         .Run = [](TfrmMain& w) { w.ShowAbout(); }});

  // Tool-bar buttons without a menu entry.
  r.Add({.Id = "toolbar.help",
         .ToolBarText = "Help",
         .ToolBarHint = "Help",
         .ToolBarOrder = 800,
         .ToolBarIcon = "help-contents",
         .Run = [](TfrmMain& w) { w.ShowHelp(); }});
  // Tool-bar-only entries have no Menu or Caption, so InMenu never lists them.
  r.Add({.Id = "toolbar.workingdir",
         .ToolBarText = "...",
         .ToolBarHint = "Select working directory",
         .ToolBarOrder = 900,
         .Run = [](TfrmMain& w) { w.SelectWorkingDirectory(); }});
}

// With an empty maker, neither the sheet commands nor the Sheet opener are registered.
void RegisterSheetWindows(TMenuRegistry& r, TSheetMaker make) {
  if (!make) return;
  // The new-sheet command (empty name, so a blank sheet) and the Sheet opener share this lambda,
  // so both use up sheet numbers in the same way.
  auto open = [make](TfrmMain& w, const std::string& file) { w.OpenSheet(make, file); };
  r.Add({.Id = "file.new",
         .Menu = "File",
         .Caption = "&New analysis sheet",
         .Shortcut = "Ctrl+N",
         .Order = 100,
         .Enable = TCommandEnable::NoDialog,
         .ToolBarHint = "Open a blank analysis sheet",
         .ToolBarOrder = 100,
         .ToolBarIcon = "document-new",
         .Run = [open](TfrmMain& w) { open(w, {}); }});
  // Open goes through OpenFiles rather than calling open directly, so the chosen file is
  // dispatched by its kind and updates the recent files.
  r.Add({.Id = "file.open",
         .Menu = "File",
         .Caption = "&Open analysis sheet",
         .Shortcut = "Ctrl+O",
         .Order = 200,
         .Enable = TCommandEnable::NoDialog,
         .ToolBarHint = "Open an existing analysis sheet",
         .ToolBarOrder = 200,
         .ToolBarIcon = "document-open",
         .Run = [open](TfrmMain& w) {
           std::string name;
           // Cancelling uses up no sheet number.
           if (Prompts().ChooseOpenFile(name, TFileKind::Aas)) w.OpenFiles({name});
         }});
  // OpenFiles reaches sheet windows through this opener.
  r.AddOpener(TDocumentKind::Sheet, open);
  // Copy and Copy all differ only in the flag passed to CopyToClipboard.
  r.Add({.Id = "edit.copy",
         .Menu = "Edit",
         .Caption = "&Copy to clipboard",
         .Shortcut = "Ctrl+C",
         .Order = 100,
         .Enable = TCommandEnable::SheetActive,
         .Run = [](TfrmMain& w) {
           if (auto* s = w.ActiveSheet()) s->CopyToClipboard(true);
         }});
  r.Add({.Id = "edit.copyall",
         .Menu = "Edit",
         .Caption = "Copy &All to clipboard",
         .Shortcut = "Ctrl+A",
         .Order = 200,
         .Enable = TCommandEnable::SheetActive,
         .Run = [](TfrmMain& w) {
           if (auto* s = w.ActiveSheet()) s->CopyToClipboard(false);
         }});
  // The entry is hidden but checkable. ToggleGridEditing flips its check and tells the active
  // sheet.
  r.Add({.Id = "settings.gridediting",
         .Menu = "Settings",
         .Caption = "Allow grid &editing",
         .Order = 300,
         .Hidden = true,
         .Checkable = true,
         .Run = [](TfrmMain& w) { w.ToggleGridEditing(); }});
  // Run checks ActiveSheet again, because Enable only sets the button state; a run with no sheet
  // active does nothing.
  r.Add({.Id = "toolbar.savegraph",
         .Enable = TCommandEnable::SheetActive,
         .ToolBarText = "Save graph",
         .ToolBarOrder = 400,
         .ToolBarIcon = "image-x-generic",
         .Run = [](TfrmMain& w) {
           if (auto* s = w.ActiveSheet()) s->SaveGraph();
         }});
  r.Add({.Id = "toolbar.summary",
         .Enable = TCommandEnable::SheetActive,
         .ToolBarText = "Summary",
         .ToolBarHint = "Summary information",
         .ToolBarOrder = 500,
         .ToolBarIcon = "dialog-information",
         .Run = [](TfrmMain& w) {
           if (auto* s = w.ActiveSheet()) s->ShowSummary();
         }});
  r.Add({.Id = "toolbar.deletecolumn",
         .Enable = TCommandEnable::SheetActive,
         .ToolBarText = "Delete column",
         .ToolBarHint = "Delete column",
         .ToolBarOrder = 600,
         .ToolBarIcon = "edit-delete",
         .Run = [](TfrmMain& w) {
           if (auto* s = w.ActiveSheet()) s->DeleteCurrentColumn();
         }});
}

// The opener and the browser command are registered independently of each other.
void RegisterDataFileWindows(TMenuRegistry& r, TWindowOpener openTable, TWindowMaker makeBrowser) {
  if (openTable) r.AddOpener(TDocumentKind::DataFile, std::move(openTable));
  if (makeBrowser)
    r.Add({.Id = "file.opendata",
           .Menu = "File",
           .Caption = "Open data &file..",
           .Order = 800,
           .SeparatorBefore = true,
           .Run = [makeBrowser](TfrmMain& w) { w.ShowDataBrowser(makeBrowser); }});
}

// runBuilder serves both as New report (with an empty file) and as the Report opener.
void RegisterReportBuilder(TMenuRegistry& r, TWindowOpener runBuilder) {
  if (!runBuilder) return;
  r.Add({.Id = "reports.new",
         .Menu = "Reports",
         .Caption = "&New report",
         .Order = 100,
         .Run = [runBuilder](TfrmMain& w) { runBuilder(w, {}); }});
  // Opening a report goes through OpenFiles, so the .rpt file reaches the builder by its kind and
  // updates the recent files.
  r.Add({.Id = "reports.open",
         .Menu = "Reports",
         .Caption = "&Open report",
         .Order = 200,
         .Run = [](TfrmMain& w) {
           std::string name;
           if (Prompts().ChooseOpenFile(name, TFileKind::Rpt)) w.OpenFiles({name});
         }});
  // The move must come after the New report lambda has taken its copy, because moving earlier
  // would leave that copy empty.
  r.AddOpener(TDocumentKind::Report, std::move(runBuilder));
}

// Both dialogs are registered as hidden Reports entries, each only when given.
void RegisterReportingDialogs(TMenuRegistry& r, TDialogRunner configureDefaults,
                              TDialogRunner batchPrint) {
  if (configureDefaults)
    r.Add({.Id = "reports.defaults",
           .Menu = "Reports",
           .Caption = "&Configure default report",
           .Order = 300,
           .Hidden = true,
           .Run = std::move(configureDefaults)});
  if (batchPrint)
    r.Add({.Id = "reports.batchprint",
           .Menu = "Reports",
           .Caption = "&Batch print",
           .Order = 500,
           .Hidden = true,
           .Run = std::move(batchPrint)});
}

// The transfer command opens the dialog through ShowTransferDialog, which makes it only when its
// holder is empty.
void RegisterTransferDialog(TMenuRegistry& r, TWindowMaker make) {
  if (!make) return;
  r.Add({.Id = "file.transfer",
         .Menu = "File",
         .Caption = "&Transfer files..",
         .Order = 900,
         .Run = [make](TfrmMain& w) { w.ShowTransferDialog(make); }});
}

// The comms runner is stored as the command's Run directly.
void RegisterCommsDialog(TMenuRegistry& r, TDialogRunner run) {
  if (!run) return;
  r.Add({.Id = "settings.comms",
         .Menu = "Settings",
         .Caption = "C&omms",
         .Order = 100,
         .Run = std::move(run)});
}

// Because Add replaces by id, a registration later in this sequence overrides an earlier one with
// the same id. The shell commands come first.
void RegisterAllMenuCommands(TMenuRegistry& registry) {
  RegisterShellCommands(registry);
  // Each subsystem that brings main-window commands adds its registration call here.
  RegisterUnitsCommands(registry);
  RegisterSectionEditor(registry);
  RegisterSheetWindows(registry, MakeSheetWindow);
  // The comms setup is handed the main window as its parent.
  RegisterCommsDialog(registry, [](TfrmMain& w) { RunCommsSetup(&w); });
  RegisterTransferDialog(registry, MakeTransferDialog);
  RegisterDataFileCommands(registry);
  RegisterReportWindows(registry);
}

} // namespace vorn
