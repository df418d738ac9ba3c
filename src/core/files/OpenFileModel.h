#pragma once
// The data file browser ("Open A File") and the pick dialog of the column inspector, as a
// model the windows show: the directory and type filter, the file list grid, the details
// and reading sets of the file picked, which buttons are enabled, and the commands the
// browser takes from the main window (save, save as, CSV export, data files changed,
// file filter).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/files/ReadingFile.h"
#include "core/platform/Progress.h"
#include "core/platform/RowProvider.h"
#include "core/platform/TextGrid.h"

namespace vorn {

class TOpenFileModel {
public:
  // pickDialog: the modal pick dialog (errors of a file opened for its details are shown;
  // the logger label shows LoggerId only) instead of the browser (errors are silent).
  explicit TOpenFileModel(bool pickDialog = false);
  // Releases the file open for its details.
  ~TOpenFileModel();
  TOpenFileModel(const TOpenFileModel&) = delete;
  TOpenFileModel& operator=(const TOpenFileModel&) = delete;

  const bool PickDialog;

  // The directory listed and the index of the type filter (DataFileMasks()).
  const std::filesystem::path& Directory() const { return Dir; }
  int MaskIndex() const { return Mask; }
  // The file list grid (titles in row 0) and the reading-set grid of the file open.
  const TextGrid& FileGrid() const { return Files; }
  const TextGrid& SetGrid() const { return Sets; }
  // The same as the views show them; a click on a title of the file list sorts it by
  // that column (SortByColumn).
  TGridRows& FileRows() { return FileTable; }
  TGridRows& SetRows() { return SetTable; }
  // The data row selected in the file list grid (1 on).
  int SelectedRow() const { return Selected; }

  // Details of the file open: empty texts when none is.
  std::string CurrentFile; // name and extension of the selected row
  std::string SiteLabel, LoggerLabel, ModeLabel, TripLevelLabel;
  bool FilteredMark = false; // "*" beside the name: the file is a filtered copy
  // The file open for its details (null when none), and its handle.
  TReadingFile* File() const { return Open.get(); }
  const TReadingFileRef& Handle() const { return Open; }
  // The view buttons (browser) and OK (pick dialog) are enabled while a file is open.
  bool ViewEnabled() const { return static_cast<bool>(Open); }
  // The full path of the file open (pick dialog's answer); empty when none is.
  std::string PickedPath() const;

  // Where the loads of files opened for their details report (a progress dialog in
  // VornA): one is made for each load; none set, loads report nothing. A cancelled load
  // leaves the row without details and shows no message.
  std::function<std::unique_ptr<TProgress>()> LoadProgress;
  // True while a file is being loaded (the progress lets events through meanwhile).
  bool Loading() const { return InLoad; }

  // On show: moves to the current project's directory, or, when there already, lists it.
  void Show();
  // Changing directory or type filter lists the files afresh.
  void SetDirectory(const std::filesystem::path& dir);
  void SetMask(int index);
  // Lists the directory again. The file selected stays selected while it is listed (and
  // is read again only when it changed on disk); otherwise the first row is selected.
  void Rescan();
  // Selects a data row of the file list: its name goes into CurrentFile and the file is
  // opened for its details (the file open so far is released first).
  void SelectRow(int row);
  // Sorts the file list by a column's text (a press on its title); the selected file
  // stays selected.
  void SortByColumn(int col);

  // "View as table" and "View as graph" (also a double-click on the list): the windows of
  // the open file.
  void ViewAsTable();
  void ViewAsGraph();
  void Help();
  // The main window's commands: UM_SAVE, UM_SAVEAS, UM_EXPORTCSV, UM_DATAFILESCHANGED,
  // UM_FILEFILTER, and UM_UNITSCHANGED (the trip level is shown in display units).
  void HandleMessage(int message);
  // Closing: the file open is released.
  void Close();

private:
  void OpenSelected();
  TReadingFileRef Load(const std::filesystem::path& path);
  void ShowDetails();
  void ClearDetails();
  int RowOfName(const std::string& nameAndExt) const;

  std::filesystem::path Dir;
  int Mask = 0;
  TextGrid Files, Sets;
  TGridRows FileTable{Files}, SetTable{Sets};
  int Selected = 1;
  TReadingFileRef Open;
  std::filesystem::path OpenPath;
  std::filesystem::file_time_type OpenStamp{};
  std::uintmax_t OpenSize = 0;
  bool InLoad = false;
};

} // namespace vorn
