#include "core/files/OpenFileModel.h"

#include <system_error>

#include "core/app/MessageBoxes.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/files/AdsFile.h"
#include "core/files/DataFileCommands.h"
#include "core/files/DataFileWindows.h"
#include "core/files/FileBrowser.h"
#include "core/files/Filer.h"
#include "core/measure/Units.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"

namespace vorn {

namespace {

namespace fs = std::filesystem;

// The directory without a trailing separator, so that "a/b/" and "a/b" are the same.
fs::path Normal(const fs::path& dir) {
  fs::path p = dir.lexically_normal();
  if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();
  return p;
}

void ShowError(const std::string& text) {
  ShowMessageBox(Text("_2ERROR"), text, {Text("_4OK")}, 0, 0, TBoxIcon::Error);
}

} // namespace

TOpenFileModel::TOpenFileModel(bool pickDialog) : PickDialog(pickDialog) {
  FileTable.Sorter = [this](TextGrid&, int col) { SortByColumn(col); };
  SetTable.Alignments = {TCellAlign::Left,  TCellAlign::Right, TCellAlign::Right,
                         TCellAlign::Right, TCellAlign::Right, TCellAlign::Right};
  FillFileGrid(Dir, std::vector<std::string>{}, Files);
  FillSetGrid(nullptr, Sets);
}

TOpenFileModel::~TOpenFileModel() { Close(); }

std::string TOpenFileModel::PickedPath() const { return Open ? OpenPath.string() : std::string(); }

void TOpenFileModel::Show() {
  const fs::path project = Normal(WorkingDirectory());
  if (Dir != project)
    SetDirectory(project);
  else
    Rescan();
}

void TOpenFileModel::SetDirectory(const fs::path& dir) {
  Dir = Normal(dir);
  Rescan();
}

void TOpenFileModel::SetMask(int index) {
  const int count = static_cast<int>(DataFileMasks().size());
  Mask = index < 0 || index >= count ? 0 : index;
  Rescan();
}

int TOpenFileModel::RowOfName(const std::string& nameAndExt) const {
  if (nameAndExt.empty()) return -1;
  for (int row = 1; row < Files.RowCount(); ++row)
    if (Files.Cell(0, row) + Files.Cell(1, row) == nameAndExt) return row;
  return -1;
}

void TOpenFileModel::Rescan() {
  const std::string keep = CurrentFile;
  FillFileGrid(Dir, DataFileMasks()[static_cast<std::size_t>(Mask)], Files);
  Files.ColWidths =
      PickDialog ? std::vector<int>{80, 40, 40, 40, 40} : std::vector<int>{80, 60, 55, 60, 55};
  const int row = RowOfName(keep);
  SelectRow(row > 0 ? row : 1);
}

void TOpenFileModel::SortByColumn(int col) {
  SortGridByColumn(Files, col);
  const int row = RowOfName(CurrentFile);
  Selected = row > 0 ? row : 1;
  Files.Selection = {0, Selected, Files.ColCount() - 1, Selected};
}

void TOpenFileModel::SelectRow(int row) {
  if (row < 1 || row >= Files.RowCount()) return;
  Selected = row;
  Files.Selection = {0, row, Files.ColCount() - 1, row};
  // Names come from the listing; the extension cell is lower-cased, so the file's real
  // name is looked up in the directory without regard to case.
  CurrentFile = Files.Cell(0, row) + Files.Cell(1, row);
  if (CurrentFile.find('*') != std::string::npos) return;
  OpenSelected();
}

void TOpenFileModel::OpenSelected() {
  fs::path path;
  if (!CurrentFile.empty()) {
    const auto resolved = FindInDirNoCase(Dir, CurrentFile);
    path = resolved ? *resolved : Dir / CurrentFile;
  }
  std::error_code ec;
  const auto stamp = fs::last_write_time(path, ec);
  const auto size = ec ? 0 : fs::file_size(path, ec);
  // The file open already is kept when it is the same unchanged file on disk.
  if (Open && !path.empty() && path == OpenPath && !ec && stamp == OpenStamp && size == OpenSize) {
    ShowDetails();
    return;
  }
  Open = TReadingFileRef();
  OpenPath.clear();
  if (!path.empty()) {
    try {
      Open = Load(path);
    } catch (const ECancelled&) {
      // The user stopped the load: no details, nothing to report.
    } catch (const std::exception& e) {
      // The browser shows no details for a file it cannot read, and no message.
      if (PickDialog) ShowError(e.what());
    }
  }
  if (Open) {
    OpenPath = path;
    OpenStamp = ec ? fs::file_time_type{} : stamp;
    OpenSize = ec ? 0 : size;
  }
  ShowDetails();
}

TReadingFileRef TOpenFileModel::Load(const fs::path& path) {
  if (!LoadProgress) return Filer().CreateReadingFile(path.string());
  const std::unique_ptr<TProgress> progress = LoadProgress();
  InLoad = true;
  try {
    TReadingFileRef file =
        Filer().CreateReadingFile(path.string(), progress ? *progress : NoProgress());
    InLoad = false;
    return file;
  } catch (...) {
    InLoad = false;
    throw;
  }
}

void TOpenFileModel::ClearDetails() {
  SiteLabel.clear();
  LoggerLabel.clear();
  ModeLabel.clear();
  TripLevelLabel.clear();
  FilteredMark = false;
  FillSetGrid(nullptr, Sets);
}

void TOpenFileModel::ShowDetails() {
  ClearDetails();
  if (!Open) return;
  const TReadingFile& f = *Open;
  const auto& modes = LoggingModeNames();
  ModeLabel = f.Mode < modes.size() ? modes[f.Mode] : std::string();
  LoggerLabel = PickDialog || !f.LoggerId.empty() ? f.LoggerId : f.AltLoggerId;
  SiteLabel = f.SiteId;
  // The trip level is held in millimetres: shown in the display length unit it is
  // labelled with.
  if (const TReadingSet* first = f.SetAt(0))
    TripLevelLabel = CurrentUnits().FormatValue(ukLength, first->TripLevel) + " " +
                     CurrentUnits().UnitLabel(ukLength);
  FilteredMark = f.Filtered != 0;
  FillSetGrid(&f, Sets);
}

void TOpenFileModel::ViewAsTable() {
  if (Open) DataFileWindows().ShowTable(Open);
}

void TOpenFileModel::ViewAsGraph() {
  if (Open) DataFileWindows().ShowGraph(Open);
}

void TOpenFileModel::Help() { DataFileWindows().ShowHelp(HelpTopicBrowser); }

void TOpenFileModel::HandleMessage(int message) {
  switch (message) {
  case UM_UNITSCHANGED:
    ShowDetails();
    return;
  case UM_DATAFILESCHANGED:
    Rescan();
    return;
  default:
    break;
  }
  if (!Open) return;
  // The file stays held while a command runs, whatever the rescan that follows does.
  TReadingFileRef file = Open;
  switch (message) {
  case UM_SAVE:
    SaveDataFile(*file);
    break;
  case UM_SAVEAS:
    if (SaveDataFileAs(*file).Status != TSaveStatus::Cancelled) Rescan();
    break;
  case UM_EXPORTCSV: {
    const int result = ExportDataFileCsv(*file);
    if (result < 0) break;
    const std::string text =
        result == 0 ? Text("_4SAVED") : Text("_2ERROR") + " " + std::to_string(result);
    ShowMessageBox(Text("_4INFORMATION"), text, {Text("_4OK")}, 0, 0, TBoxIcon::Information);
    Rescan();
    break;
  }
  case UM_FILEFILTER:
    DataFileWindows().FileFilter(*file);
    break;
  default:
    break;
  }
}

void TOpenFileModel::Close() {
  Open = TReadingFileRef();
  OpenPath.clear();
}

} // namespace vorn
