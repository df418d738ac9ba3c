#include "ui/files/DataWindows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/files/DataFileCommands.h"
#include "core/files/FileWindow.h"
#include "core/files/Filer.h"
#include "core/files/ReaderErrors.h"
#include "core/measure/InOutError.h"
#include "core/platform/Prompts.h"
#include "core/sheets/WRC.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/files/FileFilterDialog.h"
#include "ui/files/OpenFileWindow.h"
#include "ui/files/ViewDataWindow.h"
#include "ui/graphs/GraphWindow.h"
#include "ui/measure/EditChannel.h"
#include "ui/platform/ProgressDialog.h"
#include "ui/reports/DataFilePrintOptions.h"
#include "ui/reports/Preview.h"

namespace vorn {

namespace {

TQtDataFileWindows* Installed = nullptr;

QWidget* DialogParent() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = QApplication::activeWindow();
  return w;
}

} // namespace

TQtDataFileWindows* DataWindows() { return Installed; }

TQtDataFileWindows::TQtDataFileWindows() : Previous(SetDataFileWindows(this)) { Installed = this; }

TQtDataFileWindows::~TQtDataFileWindows() {
  SetDataFileWindows(Previous);
  if (Installed == this) Installed = nullptr;
}

TfrmViewData* TQtDataFileWindows::TableOf(const TReadingFile& file) {
  return dynamic_cast<TfrmViewData*>(file.TableWindow());
}

TfrmViewGraph* TQtDataFileWindows::GraphOf(const TReadingFile& file) {
  return dynamic_cast<TfrmViewGraph*>(file.GraphWindow());
}

void TQtDataFileWindows::Place(QWidget* window) {
  if (TfrmMain* main = MainWindow()) {
    QMdiSubWindow* sub = main->AddChildWindow(window);
    sub->resize(window->size());
    main->FitChildWindow(sub);
  } else {
    window->show();
  }
}

void BringWindowForward(QWidget* window) {
  QWidget* frame = window;
  for (QWidget* w = window; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      frame = sub;
      if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
      break;
    }
  if (frame->isMinimized()) frame->showNormal();
  frame->show();
  frame->raise();
  window->activateWindow();
}

void TQtDataFileWindows::ShowTable(const TReadingFileRef& file) {
  if (!file) return;
  TfrmViewData* table = TableOf(*file);
  if (!table) {
    table = new TfrmViewData(file);
    Place(table);
  }
  table->BringToFront();
}

void TQtDataFileWindows::ShowTableAt(const TReadingFileRef& file, TDateTime t) {
  ShowTable(file);
  if (TfrmViewData* table = file ? TableOf(*file) : nullptr) table->ScrollToTime(t);
}

void TQtDataFileWindows::ShowGraph(const TReadingFileRef& file) {
  if (!file) return;
  TfrmViewGraph* graph = GraphOf(*file);
  if (!graph) {
    graph = new TfrmViewGraph(file);
    Place(graph);
  }
  // The whole file in view each time the window is brought forward.
  graph->BuildAndShow();
  graph->BringToFront();
}

TfrmScatter* TQtDataFileWindows::ScatterOf(const TReadingFile& file) const {
  for (const QPointer<TfrmScatter>& w : Scatters)
    if (w && &w->File() == &file) return w;
  return nullptr;
}

void TQtDataFileWindows::ShowScatter(const TReadingFileRef& file) {
  if (!file || !HasDepthAndVelocity(*file)) return;
  TfrmScatter* scatter = ScatterOf(*file);
  if (!scatter) {
    std::erase_if(Scatters, [](const QPointer<TfrmScatter>& w) { return w.isNull(); });
    scatter = new TfrmScatter(file);
    TReadingFile* shown = file.get();
    connect(scatter, &TfrmScatter::ReadingClicked, this,
            [shown](double t) { ShowTimeInFileWindows(*shown, t); });
    Scatters.emplace_back(scatter);
    Place(scatter);
  }
  BringWindowForward(scatter);
}

void TQtDataFileWindows::FileFilter(TReadingFile& file) {
  TfrmFileFilter dialog(file, DialogParent());
  dialog.exec();
}

void TQtDataFileWindows::PrintDataFile(const TReadingFileRef& file) {
  if (!file) return;
  const auto choice =
      RunPrintOptions({.Summary = true, .Table = false, .Graphs = true}, DialogParent());
  if (!choice) return;
  // The preview holds the file while it lays the pages out.
  PreviewReport(DataFilePrintJob(file, *choice));
}

bool TQtDataFileWindows::EditChannel(TChannel& channel) {
  return vorn::EditChannel(channel, DialogParent());
}

void TQtDataFileWindows::ExportDuv(const std::string& path, TReadingFile& file, TDateTime start,
                                   TDateTime end) {
  try {
    WRC().Export(path, file, nullptr, start, end);
  } catch (const std::exception& e) {
    Warn(e.what());
  }
}

void TQtDataFileWindows::ShowHelp(int topic) { ShowHelpTopic(topic); }

TfrmOpenFile* TQtDataFileWindows::MakeBrowser(TfrmMain& main) {
  auto* browser = new TfrmOpenFile;
  QMdiSubWindow* sub = main.AddChildWindow(browser);
  sub->resize(browser->size());
  main.FitChildWindow(sub);
  return browser;
}

TfrmOpenFile* TQtDataFileWindows::ShowBrowser() {
  if (TfrmMain* main = MainWindow())
    return qobject_cast<TfrmOpenFile*>(
        main->ShowDataBrowser([](TfrmMain& w) -> QWidget* { return MakeBrowser(w); }));
  if (!OpenBrowser) {
    OpenBrowser = new TfrmOpenFile;
    OpenBrowser->show();
  }
  BringWindowForward(OpenBrowser);
  return OpenBrowser;
}

void TQtDataFileWindows::OpenDataFile(const std::string& path) {
  // A long load shows its progress; Cancel stops it (ECancelled) and opens nothing.
  TProgressDialog progress(DialogParent());
  TReadingFileRef file = Filer().CreateReadingFile(path, progress);
  if (!file) throw EInvalidFileFormat("FL_INVALIDFILE", path);
  ShowTable(file);
}

void TQtDataFileWindows::Activated(QWidget* window) {
  if (auto* table = qobject_cast<TfrmViewData*>(window)) table->Activated();
  if (auto* graph = qobject_cast<TfrmViewGraph*>(window)) graph->Activated();
  if (auto* scatter = qobject_cast<TfrmScatter*>(window)) scatter->Activated();
}

} // namespace vorn
