#include "ui/files/DataFileScreenshots.h"

#include <QMdiSubWindow>

#include "core/files/Filer.h"
#include "core/platform/Paths.h"
#include "ui/app/MainWindow.h"
#include "ui/files/DataWindows.h"
#include "ui/files/FileFilterDialog.h"
#include "ui/files/OpenFileWindow.h"
#include "ui/files/ViewDataWindow.h"
#include "ui/graphs/GraphWindow.h"
#include "ui/platform/TableModel.h"

namespace vorn {

namespace {

// The demo project's file (the pictures run on it), held while its picture is drawn.
TReadingFileRef& Shown() {
  static TReadingFileRef file;
  return file;
}

TReadingFileRef DemoFile(const char* name) {
  Shown() = Filer().CreateReadingFile((DataFilePath("demo") / name).string());
  return Shown();
}

// The program's window layer, as VornA installs it at start-up.
void EnsureWindows() {
  static std::unique_ptr<TQtDataFileWindows> windows;
  if (!DataWindows()) windows = std::make_unique<TQtDataFileWindows>();
}

QWidget* InMain(TScreenshotStage& s, QWidget* window, QSize size) {
  QMdiSubWindow* sub = s.Main().AddChildWindow(window);
  sub->resize(size);
  sub->move(0, 0);
  return &s.Main();
}

} // namespace

std::vector<TScreenshot> DataFileScreenshots() {
  return {
      {"data-browser", "The data file browser on the demo project with a file picked",
       [](TScreenshotStage& s) -> QWidget* {
         EnsureWindows();
         TfrmOpenFile* browser = TQtDataFileWindows::MakeBrowser(s.Main());
         browser->show();
         TOpenFilePanel* panel = browser->Panel();
         QAbstractItemModel* m = panel->FileList()->model();
         for (int r = 0; r < m->rowCount(); ++r)
           if (m->index(r, 0).data().toString() == "NORTH" &&
               m->index(r, 1).data().toString() == ".ads")
             panel->FileList()->setCurrentIndex(m->index(r, 0));
         return &s.Main();
       }},
      {"data-table", "The data table window of a depth and velocity file",
       [](TScreenshotStage& s) -> QWidget* {
         EnsureWindows();
         return InMain(s, new TfrmViewData(DemoFile("NORTH.ADS")), {798, 435});
       }},
      {"data-graph", "The graph window of a depth and velocity file",
       [](TScreenshotStage& s) -> QWidget* {
         EnsureWindows();
         auto* graph = new TfrmViewGraph(DemoFile("NORTH.ADS"));
         QWidget* main = InMain(s, graph, {798, 518});
         graph->BuildAndShow();
         return main;
       }},
      {"rain-graph", "The graph window of a rain gauge file",
       [](TScreenshotStage& s) -> QWidget* {
         EnsureWindows();
         auto* graph = new TfrmViewGraph(DemoFile("RAIN.ADS"));
         QWidget* main = InMain(s, graph, {798, 518});
         graph->BuildAndShow();
         return main;
       }},
      {"file-filter", "The file filter dialog for a depth and velocity file",
       [](TScreenshotStage& s) -> QWidget* {
         EnsureWindows();
         return new TfrmFileFilter(*DemoFile("NORTH.ADS"), &s.Main());
       }},
  };
}

} // namespace vorn
