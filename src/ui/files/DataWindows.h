#pragma once
// VornA's windows of data files: the one data file browser, a data table window and a
// graph window per reading file, the file filter and print dialogs, reached by the core
// models through TDataFileWindows. New windows become child windows of the main window
// when there is one (top-level windows otherwise, as in the window tests).
#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "core/files/DataFileWindows.h"
#include "ui/files/OpenFileWindow.h"
#include "ui/files/ViewDataWindow.h"
#include "ui/graphs/GraphWindow.h"
#include "ui/scatter/ScatterWindow.h"

class QMdiSubWindow;
class QWidget;

namespace vorn {

class TfrmMain;

class TQtDataFileWindows : public QObject, public TDataFileWindows {
  Q_OBJECT
public:
  TQtDataFileWindows();
  ~TQtDataFileWindows() override;

  void ShowTable(const TReadingFileRef& file) override;
  void ShowTableAt(const TReadingFileRef& file, TDateTime t) override;
  void ShowGraph(const TReadingFileRef& file) override;
  // The scattergraph window of the file: a click on a reading there scrolls the file's
  // open table and graph windows to it.
  void ShowScatter(const TReadingFileRef& file) override;
  void FileFilter(TReadingFile& file) override;
  void PrintDataFile(const TReadingFileRef& file) override;
  bool EditChannel(TChannel& channel) override;
  void ExportDuv(const std::string& path, TReadingFile& file, TDateTime start,
                 TDateTime end) override;
  void ShowHelp(int topic) override;

  // The open windows of a file (null when it has none).
  static TfrmViewData* TableOf(const TReadingFile& file);
  static TfrmViewGraph* GraphOf(const TReadingFile& file);
  TfrmScatter* ScatterOf(const TReadingFile& file) const;
  // The data file browser: created when there is none (in the main window's holder when
  // there is a main window), then brought forward.
  TfrmOpenFile* ShowBrowser();
  // A new browser as a child window of main.
  static TfrmOpenFile* MakeBrowser(TfrmMain& main);
  // Reads a data file and shows it in a data table window. Raises what the reading
  // raises (the caller shows it); a file of no known kind raises EInvalidFileFormat. A
  // long load shows its progress; Cancel stops it with ECancelled and opens nothing.
  void OpenDataFile(const std::string& path);
  // The window became the active child window.
  void Activated(QWidget* window);

private:
  void Place(QWidget* window);

  QPointer<TfrmOpenFile> OpenBrowser;
  // The open scattergraph windows (a closed one leaves a null pointer behind).
  std::vector<QPointer<TfrmScatter>> Scatters;
  TDataFileWindows* Previous = nullptr;
};

// Restores a window (or the child-window frame around it) and brings it to the front.
void BringWindowForward(QWidget* window);

// The program's window layer while it exists (installed at start-up with the main
// window; the window tests make their own).
TQtDataFileWindows* DataWindows();

} // namespace vorn
