#include "ui/app/MenuCommands.h"

#include <algorithm>

#include "core/platform/MessageBus.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/SheetWindowCommands.h"
#include "ui/files/DataFileMenu.h"
#include "ui/measure/EditUnits.h"

namespace vorn {

void TMenuRegistry::Add(TMenuCommand command) {
  for (auto& c : Items)
    if (c.Id == command.Id) {
      c = std::move(command);
      return;
    }
  Items.push_back(std::move(command));
}

const TMenuCommand* TMenuRegistry::Find(std::string_view id) const {
  for (const auto& c : Items)
    if (c.Id == id) return &c;
  return nullptr;
}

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

std::vector<const TMenuCommand*> TMenuRegistry::ToolBar() const {
  std::vector<const TMenuCommand*> out;
  for (const auto& c : Items)
    if (c.ToolBarOrder > 0) out.push_back(&c);
  std::stable_sort(out.begin(), out.end(), [](const TMenuCommand* a, const TMenuCommand* b) {
    return a->ToolBarOrder < b->ToolBarOrder;
  });
  return out;
}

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

const std::vector<std::string>& TMenuRegistry::MenuOrder() {
  static const std::vector<std::string> order{"File",  "Edit",   "Settings", "Reports",
                                              "Tools", "Window", "Help"};
  return order;
}

void RegisterShellCommands(TMenuRegistry& r) {
  // File.
  r.Add({.Id = "file.exportduv",
         .Menu = "File",
         .Caption = "Export to &DUV",
         .Order = 500,
         .SeparatorBefore = true,
         // The active window answers the message with its DUV export, when it has one.
         .Run = [](TfrmMain&) { MessageBus().PostToActive(UM_EXPORTDUV); }});
  r.Add({.Id = "file.close",
         .Menu = "File",
         .Caption = "&Close",
         .Shortcut = "Ctrl+F4",
         .Order = 700,
         .Enable = TCommandEnable::SheetActive,
         .Run = [](TfrmMain& w) { w.CloseActiveSheet(); }});
  r.Add({.Id = "file.exit",
         .Menu = "File",
         .Caption = "E&xit",
         .Shortcut = "Alt+F4",
         .Order = 1000,
         .SeparatorBefore = true,
         .Run = [](TfrmMain& w) { w.close(); }});
  // The language commands are present but never shown.
  const char* languages[] = {"English", "French", "German"};
  const char* captions[] = {"&English", "&French", "&German"};
  for (int i = 0; i < 3; ++i) {
    std::string name = languages[i];
    r.Add({.Id = "file.language." + name,
           .Menu = "File",
           .SubMenu = "&Language",
           .Caption = captions[i],
           .Order = 100 * (i + 1),
           .Hidden = true,
           .Checkable = true,
           .Run = [name](TfrmMain& w) { w.SelectLanguage(name); }});
  }

  // Edit.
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

  // Tools.
  r.Add({.Id = "tools.import",
         .Menu = "Tools",
         .Caption = "&Import module",
         .Order = 100,
         .Run = [](TfrmMain& w) { w.StartImportModule(); }});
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

  // Help.
  r.Add({.Id = "help.contents",
         .Menu = "Help",
         .Caption = "&Contents",
         .Order = 100,
         .Run = [](TfrmMain&) { ShowHelpContents(); }});
  r.Add({.Id = "help.search",
         .Menu = "Help",
         .Caption = "&Search",
         .Order = 200,
         .Run = [](TfrmMain&) { ShowHelpSearch(""); }});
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
         .Run = [](TfrmMain& w) { w.ShowHelp(); }});
  r.Add({.Id = "toolbar.workingdir",
         .ToolBarText = "...",
         .ToolBarHint = "Select working directory",
         .ToolBarOrder = 900,
         .Run = [](TfrmMain& w) { w.SelectWorkingDirectory(); }});
}

void RegisterAllMenuCommands(TMenuRegistry& registry) {
  RegisterShellCommands(registry);
  // Each subsystem that brings main-window commands adds its registration call here.
  RegisterUnitsCommands(registry);
  RegisterDataFileCommands(registry);
}

} // namespace vorn
