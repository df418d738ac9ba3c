#pragma once
// What the windows of a data file (the browser, the data table window, the graph window)
// ask of the program's window layer: opening each other, the modal dialogs they start and
// help. VornA answers with its windows; without one installed nothing happens (vorn).
// Windows that are open already are reached through the file's own links (TableWindow,
// GraphWindow).
#include <string>

#include "core/files/ReadingFile.h"
#include "core/measure/DateTime.h"

namespace vorn {

class TChannel;

class TDataFileWindows {
public:
  virtual ~TDataFileWindows() = default;
  // The file's data table window: created (holding the file) when the file has none,
  // then restored and brought to the front.
  virtual void ShowTable(const TReadingFileRef& file) = 0;
  // The same with the table scrolled to the first reading at or after t.
  virtual void ShowTableAt(const TReadingFileRef& file, TDateTime t) = 0;
  // The file's graph window: created (holding the file) when the file has none, then
  // built with the whole file in view, restored and brought to the front.
  virtual void ShowGraph(const TReadingFileRef& file) = 0;
  // The file's scattergraph window: created (holding the file) when the file has none,
  // then restored and brought to the front. Only for files with depth and velocity
  // (HasDepthAndVelocity).
  virtual void ShowScatter(const TReadingFileRef& file) = 0;
  // The file filter dialog for the file, modal.
  virtual void FileFilter(TReadingFile& file) = 0;
  // The data-file print: the print options, then the preview of the file's report.
  virtual void PrintDataFile(const TReadingFileRef& file) = 0;
  // The channel dialog over channel; true (channel changed) when the user pressed OK.
  virtual bool EditChannel(TChannel& channel) = 0;
  // The DUV export of the file's readings from start to end into path (the graph
  // window's current view), with its own messages.
  virtual void ExportDuv(const std::string& path, TReadingFile& file, TDateTime start,
                         TDateTime end) = 0;
  // A help topic.
  virtual void ShowHelp(int topic) = 0;
};

// The program-wide window layer (one that does nothing until VornA installs its own).
TDataFileWindows& DataFileWindows();
// Installs windows (the caller keeps ownership); nullptr restores the default. Returns
// the previous one.
TDataFileWindows* SetDataFileWindows(TDataFileWindows* windows);

// Help topics of the windows.
constexpr int HelpTopicBrowser = 3300;
constexpr int HelpTopicGraph = 3310;
constexpr int HelpTopicTable = 3320;

} // namespace vorn
