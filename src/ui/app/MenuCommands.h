#pragma once
// The main window's commands. Every menu entry and tool-bar button of the main window is
// one TMenuCommand in a registry; TfrmMain builds its menus and tool bar from it. Menus
// appear in the order File, Edit, Settings, Reports, Tools, Window, Help; a menu without
// a visible command is not shown, so a subsystem that is not built yet leaves no trace.
//
// Adding the commands of a subsystem:
//   1. write, in your own folder, a function that adds your entries:
//        void RegisterSheetCommands(TMenuRegistry& r) {
//          r.Add({.Id = "file.new", .Menu = "File", .Caption = "&New analysis sheet",
//                 .Shortcut = "Ctrl+N", .Order = 100, .Enable = TCommandEnable::NoDialog,
//                 .ToolBarHint = "Open a blank analysis sheet", .ToolBarOrder = 100,
//                 .Run = [](TfrmMain& w) { ... }});
//        }
//   2. call it from RegisterAllMenuCommands() in MenuCommands.cpp (one line).
// Order places an entry within its menu. The shell's own slots leave room between them:
//   File:  100 New, 200 Open, 300 Save, 400 Save as, 500 Export to DUV, 600 Export to CSV,
//          700 Close, 800 Open data file, 900 Transfer files, 1000 Exit; the hidden
//          Language submenu holds 100 English, 200 French, 300 German.
//   Edit:  100 Copy to clipboard, 200 Copy All to clipboard.
//   Settings: 100 Comms, 200 Units, 300 Allow grid editing (hidden).
//   Reports:  100 New report, 200 Open report, 300 Configure default report, 400 Page
//          setup, 500 Batch print (the last three hidden).
//   Tools: 100 Import module, 200 Custom channel, 300 Explorer.
//   Window: 100 Cascade, 200 Tile horizontal, 300 Tile vertical, 400 Arrange All; the
//          list of child windows follows.
//   Help:  100 Contents, 200 Search, 300 About.
// ToolBarOrder places a tool-bar button (0: no button): 100 New, 200 Open, 300 Save,
// 400 Save graph, 500 Summary information, 600 Delete column, 700 Print/preview, 800 Help,
// 900 Select working directory ("Project:" and the directory follow it).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TfrmMain;

// When a command is enabled. The main window re-evaluates this whenever the active window
// changes.
enum class TCommandEnable {
  Always,
  SheetActive, // exactly when the active child window is an analysis sheet
  NoDialog,    // disabled while the active window is a dialog
};

struct TMenuCommand {
  std::string Id{};       // unique, e.g. "file.exit"; TfrmMain::Command(id) finds it
  std::string Menu{};     // "File", "Edit", "Settings", "Reports", "Tools", "Window", "Help"
  std::string SubMenu{};  // caption of a submenu of Menu ("&Language"), or empty
  std::string Caption{};  // "E&xit"; empty for a tool-bar-only button
  std::string Shortcut{}; // "Ctrl+N", as QKeySequence reads it; may be empty
  int Order = 0;          // place within the menu
  bool SeparatorBefore = false;
  bool Hidden = false; // present (and callable) but never shown
  bool Checkable = false;
  TCommandEnable Enable = TCommandEnable::Always;
  std::string ToolBarText{}; // text of the tool-bar button when it has no icon ("...")
  std::string ToolBarHint{}; // hint (tool tip) of the tool-bar button
  int ToolBarOrder = 0;      // 0: no tool-bar button
  std::function<void(TfrmMain&)> Run{};
};

class TMenuRegistry {
public:
  // Adds a command; a later entry with the same Id replaces the earlier one.
  void Add(TMenuCommand command);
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
};

// The shell's own commands (File Export to DUV, Close, Exit, the hidden languages; Edit
// Copy and Copy All; Tools Import module and Explorer; Window; Help; the working-directory
// button).
void RegisterShellCommands(TMenuRegistry& registry);

// Fills a registry with every command of the program: the shell's and each built
// subsystem's. TfrmMain calls this when it is created.
void RegisterAllMenuCommands(TMenuRegistry& registry);

} // namespace vorn
