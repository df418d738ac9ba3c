#include "ui/files/DataFileMenu.h"

#include "ui/app/MainWindow.h"
#include "ui/app/MenuCommands.h"
#include "ui/files/DataWindows.h"

namespace vorn {

void RegisterDataFileCommands(TMenuRegistry& r) {
  RegisterDataFileWindows(
      r,
      [](TfrmMain&, const std::string& path) {
        if (TQtDataFileWindows* windows = DataWindows()) windows->OpenDataFile(path);
      },
      [](TfrmMain& main) -> QWidget* { return TQtDataFileWindows::MakeBrowser(main); });
}

} // namespace vorn
