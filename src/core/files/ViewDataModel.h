#pragma once
// The data table window ("View data file") as a model: the reading-set table, the
// readings table served row by row, which controls the logging mode shows (channel shape,
// interval, bucket size), the labels, the selection, and what each command does (set
// choice, ScrollToTime, bucket size, channel, copy, save, export, file filter, print,
// graph, help, closing).
#include <string>
#include <vector>

#include "core/files/FileWindow.h"
#include "core/files/ReadingFile.h"
#include "core/files/ReadingsRows.h"
#include "core/platform/RowProvider.h"
#include "core/platform/TextGrid.h"

namespace vorn {

class TViewDataModel {
public:
  // Holds the file and records window as its table window. A rain file without a rain
  // interval gets one hour. Closing gives both back.
  TViewDataModel(TReadingFileRef file, TFileTableWindow& window);
  TViewDataModel(const TViewDataModel&) = delete;
  TViewDataModel& operator=(const TViewDataModel&) = delete;

  TReadingFile& File() const { return *Hold.File(); }
  const TReadingFileRef& Handle() const { return Hold.File(); }
  // The reading-set table (titles in row 0) and the readings, as the views show them.
  const TextGrid& SetGrid() const { return Sets; }
  TGridRows& SetRows() { return SetTable; }
  TReadingsRows& Readings() { return Table; }
  const TReadingsRows& Readings() const { return Table; }

  // Controls shown by the logging mode: the channel shape (mode 3) in place of the
  // interval; the interval's caption (not for modes 3, 4 and 5); the bucket size list
  // (mode 4).
  bool ShowsChannel() const;
  bool ShowsInterval() const { return !ShowsChannel(); }
  bool ShowsIntervalCaption() const;
  bool ShowsBucketList() const;
  // "0.1 mm", "0.2 mm", "0.5 mm" and their values in mm.
  static const std::vector<std::string>& BucketTexts();
  static const std::vector<double>& BucketValues();
  // The bucket entry selected (-1: none).
  int BucketIndex = -1;

  // Labels.
  std::string FileNameLabel, SiteLabel, LoggerLabel, ModeLabel, IntervalLabel, ChannelLabel;
  // The set chosen (0 on) and the readings-table row selected (data rows, 0 on).
  int CurrentSet = 0;
  int SelectedRow = 0;

  // On show: the set table, the bucket choice, the readings, the labels; the first
  // reading selected.
  void Show();
  // On activation: the file name; a channel changed elsewhere refills the readings (true
  // then).
  bool Activate();
  // A row of the set table chosen (grid rows: 1 is the first set): the readings table
  // selects the set's first reading. The title row (0) shows "You must select a dataset
  // first".
  void SelectSet(int row);
  // Selects the row of the first reading at or after t (when there is one).
  void ScrollToTime(TDateTime t);
  // A bucket size entry chosen (-1: none, bucket size 0): the readings are refilled and
  // the file's graph window rebuilds. The file counts as modified.
  void ChooseBucket(int index);
  // The channel shape button: the channel dialog over the file's channel; on OK the
  // channel is taken (flows computed when it is defined), the file's graph window
  // rebuilds and the readings are refilled. The file counts as modified. True when the
  // channel changed.
  bool EditChannel();
  // The readings are refilled (units changed, data changed).
  void Refill();

  // Clipboard text of a selection (data rows) of the set table or of the readings table.
  std::string SetsText(const TGridRect& selection) const { return SetTable.RangeText(selection); }
  std::string ReadingsText(const TGridRect& selection) const { return Table.RangeText(selection); }

  // Buttons: Save (the file's .ads name, else Save as), Print, Switch to Graph, Help.
  void SaveButton();
  void Print();
  void ShowGraph();
  void Help();
  // "Scattergraph": the file's scattergraph window; offered (enabled) only for a file
  // with depth and velocity readings, and doing nothing for any other.
  bool ScatterEnabled() const;
  void ShowScatter();
  // Main window commands: UM_UNITSCHANGED, UM_SAVE, UM_SAVEAS, UM_EXPORTCSV, UM_FILEFILTER.
  void HandleMessage(int message);

  // Closing: true when the window may close. A modified file whose graph window is not
  // open (this is its last window) asks "Save changes to ... ?": Yes saves (and stays
  // open when the save is cancelled or fails), No closes, Cancel stays.
  bool CloseQuery();

private:
  void ShowLabels();

  TFileWindowHold Hold;
  TextGrid Sets;
  TGridRows SetTable{Sets};
  TReadingsRows Table;
};

// The question of a window closing over a modified file: "Save changes to <name> ?" with
// Yes, No and Cancel. True when the window may close (saved, or No).
bool ConfirmCloseModified(TReadingFile& file);

} // namespace vorn
