#include "core/app/DocumentWindow.h"

namespace vorn {

namespace {
TCommandsChangedHook ChangedHook = nullptr;

struct TCommandRow {
  TDocCommand Command;
  int Message;
  std::string_view Name;
};
constexpr TCommandRow CommandRows[] = {
    {TDocCommand::Save, UM_SAVE, "Save"},
    {TDocCommand::SaveAs, UM_SAVEAS, "Save as"},
    {TDocCommand::ExportCsv, UM_EXPORTCSV, "Export CSV"},
    {TDocCommand::ExportDuv, UM_EXPORTDUV, "Export DUV"},
    {TDocCommand::FileFilter, UM_FILEFILTER, "File filter"},
    {TDocCommand::Print, 0, "Print"},
};
} // namespace

int MessageOfCommand(TDocCommand command) {
  for (const auto& r : CommandRows)
    if (r.Command == command) return r.Message;
  return 0;
}

std::optional<TDocCommand> CommandOfMessage(int message) {
  if (message == 0) return std::nullopt;
  for (const auto& r : CommandRows)
    if (r.Message == message) return r.Command;
  return std::nullopt;
}

std::string_view CommandName(TDocCommand command) {
  for (const auto& r : CommandRows)
    if (r.Command == command) return r.Name;
  return {};
}

TDocumentWindow::TDocumentWindow() { MessageBus().Register(this); }

TDocumentWindow::~TDocumentWindow() = default;

void TDocumentWindow::HandleMessage(int message) {
  if (const auto command = CommandOfMessage(message)) {
    // A window may stop handling a command between the post and the delivery (its file
    // was closed): the message is dropped then.
    if (Handles(*command)) RunCommand(*command);
    return;
  }
  Notify(message);
}

void TDocumentWindow::Notify(int) {}

void TDocumentWindow::CommandsChanged() {
  if (ChangedHook) ChangedHook();
}

void SetCommandsChangedHook(TCommandsChangedHook hook) { ChangedHook = hook; }

} // namespace vorn
