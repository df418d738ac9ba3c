#include "ui/files/DataFileMenu.h"

#include "ui/app/MenuCommands.h"
#include "ui/files/DataWindows.h"

namespace vorn {

void RegisterDataFileCommands(TMenuRegistry& r) {
  r.Add({.Id = "file.opendata",
         .Menu = "File",
         .Caption = "Open data &file..",
         .Order = 800,
         .Run = [](TfrmMain&) {
           if (TQtDataFileWindows* windows = DataWindows()) windows->ShowBrowser();
         }});
}

} // namespace vorn
