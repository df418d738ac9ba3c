#pragma once
// The document window: what every child window of the main window offers, so that the
// main window's commands, the Window menu, drag and drop and the end of the session treat
// sheets, data tables, graphs, the data file browser and custom sections alike.
//
// Save, Save as, Export to CSV, Export to DUV and File filter reach the active window as
// posted messages (UM_SAVE, UM_SAVEAS, UM_EXPORTCSV, UM_EXPORTDUV, UM_FILEFILTER) through
// the message bus; HandleMessage turns each into RunCommand. Print and help are asked of
// the active window directly. The main window enables each command exactly while the
// active window Handles it.
//
// A window class derives from TDocumentWindow besides its Qt base and implements:
//   class TfrmViewData : public QWidget, public TDocumentWindow {
//     bool Handles(TDocCommand c) const override { return c != TDocCommand::ExportDuv; }
//     void RunCommand(TDocCommand c) override { ... }
//     int HelpTopic() const override { return 3320; }
//     bool QueryClose() override { ... }      // asks about unsaved work
//     bool HasUnsavedWork() const override { return File->Modified; }
//   };
// The window registers itself on the bus when it is made and leaves it when destroyed.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/platform/MessageBus.h"

namespace vorn {

// The commands a document window may answer.
enum class TDocCommand : std::uint8_t {
  Save,
  SaveAs,
  ExportCsv,
  ExportDuv,
  FileFilter,
  Print,
};

// The posted message that carries a command (UM_SAVE ... UM_FILEFILTER); 0 for Print,
// which is asked directly.
int MessageOfCommand(TDocCommand command);
// The command a message carries; none for other messages (units changed, zoomed...).
std::optional<TDocCommand> CommandOfMessage(int message);
// A short English name ("Save", "Export CSV") for logs and test messages.
std::string_view CommandName(TDocCommand command);

class TDocumentWindow : public TMessageTarget {
public:
  TDocumentWindow();
  ~TDocumentWindow() override;
  TDocumentWindow(const TDocumentWindow&) = delete;
  TDocumentWindow& operator=(const TDocumentWindow&) = delete;

  // Whether the window answers the command now; the main window enables the command's
  // menu entry and button by it whenever the active window changes or a window reports
  // a change (CommandsChanged).
  virtual bool Handles(TDocCommand command) const = 0;
  // Runs a command the window Handles; the main window never asks one it does not.
  virtual void RunCommand(TDocCommand command) = 0;
  // The help topic of the window in its present state (F1, the Help button).
  virtual int HelpTopic() const = 0;
  // The closing question: asks about unsaved work and returns whether the window may
  // close. Asked when the window closes, when the main window closes and when the
  // desktop session ends.
  virtual bool QueryClose() = 0;
  // Whether closing now would lose work (what QueryClose would ask about). When the
  // session ends without leave to ask, such work refuses the end.
  virtual bool HasUnsavedWork() const = 0;

  // Posted messages: a routed command runs when the window Handles it and is dropped
  // otherwise; every other message goes to Notify.
  void HandleMessage(int message) final;
  // Messages that carry no command (units changed, data files changed, graph zoomed).
  virtual void Notify(int message);

  // Called by the window when what it Handles changed (a file was opened in the
  // browser, a page changed); the main window re-evaluates its commands.
  void CommandsChanged();
};

// Told by every document window when what it Handles changed. The main window sets it.
using TCommandsChangedHook = void (*)();
void SetCommandsChangedHook(TCommandsChangedHook hook);

} // namespace vorn
