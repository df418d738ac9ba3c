#include "core/files/ViewDataModel.h"

#include <cmath>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/files/DataFileCommands.h"
#include "core/files/DataFileWindows.h"
#include "core/files/FileBrowser.h"
#include "core/measure/DatesLib.h"
#include "core/platform/Format.h"
#include "core/platform/MessageBus.h"

namespace vorn {

namespace {

TReadingFile& PrepareRain(TReadingFile& file) {
  if (file.Mode == 4 && file.RainInterval == 0) file.SetRainInterval(1.0 / 24);
  return file;
}

} // namespace

TViewDataModel::TViewDataModel(TReadingFileRef file, TFileTableWindow& window)
    : Table(PrepareRain(*file)) {
  Hold.Take(std::move(file), window);
  FillSetGrid(nullptr, Sets);
}

bool TViewDataModel::ShowsChannel() const { return File().Mode == 3; }
bool TViewDataModel::ShowsIntervalCaption() const {
  return !ShowsChannel() && File().Mode != 4 && File().Mode != 5;
}
bool TViewDataModel::ShowsBucketList() const { return File().Mode == 4; }

const std::vector<std::string>& TViewDataModel::BucketTexts() {
  static const std::vector<std::string> texts{"0.1 mm", "0.2 mm", "0.5 mm"};
  return texts;
}

const std::vector<double>& TViewDataModel::BucketValues() {
  static const std::vector<double> values{0.1, 0.2, 0.5};
  return values;
}

void TViewDataModel::Show() {
  FillSetGrid(&File(), Sets);
  const auto tenths = std::nearbyint(static_cast<double>(File().BucketSize) * 10);
  BucketIndex = 1; // "0.2 mm" unless the bucket size is one of the others
  for (std::size_t i = 0; i < BucketValues().size(); ++i)
    if (std::nearbyint(BucketValues()[i] * 10) == tenths) BucketIndex = static_cast<int>(i);
  Table.Refresh();
  ShowLabels();
  CurrentSet = 0;
  SelectedRow = 0;
}

void TViewDataModel::ShowLabels() {
  const TReadingFile& f = File();
  FileNameLabel = f.DisplayName();
  SiteLabel = f.SiteId;
  LoggerLabel = f.LoggerId.empty() ? f.AltLoggerId : f.LoggerId;
  const auto& modes = LoggingModeNames();
  ModeLabel = f.Mode < modes.size() ? modes[f.Mode] : std::string();
  const TReadingSet* set = f.SetAt(CurrentSet);
  if (!set) set = f.SetAt(0);
  IntervalLabel = set ? DurationShortText(set->Interval) : std::string();
  ChannelLabel = f.Channel().Description();
}

bool TViewDataModel::Activate() {
  FileNameLabel = File().DisplayName();
  const std::string description = File().Channel().Description();
  if (description == ChannelLabel) return false;
  Table.Refresh();
  ChannelLabel = description;
  return true;
}

void TViewDataModel::SelectSet(int row) {
  if (row <= 0) {
    ShowMessageBox(Text("_VDERROR"), Text("_VDMUSTSELECT"), {Text("_VDOK")}, 0, 0, TBoxIcon::Error);
    return;
  }
  const TReadingSet* set = File().SetAt(row - 1);
  if (!set) return;
  CurrentSet = row - 1;
  SelectedRow = Table.FirstRowOfSet(CurrentSet);
  IntervalLabel = DurationShortText(set->Interval);
}

void TViewDataModel::ScrollToTime(TDateTime t) {
  const int row = Table.RowAtTime(t);
  if (row < Table.RowCount()) SelectedRow = row;
}

void TViewDataModel::ChooseBucket(int index) {
  const auto& values = BucketValues();
  BucketIndex = index >= 0 && index < static_cast<int>(values.size()) ? index : -1;
  File().BucketSize = BucketIndex < 0 ? 0.0L : static_cast<long double>(values[BucketIndex]);
  File().Modified = 1;
  Table.Refresh();
  if (TFileGraphWindow* graph = File().GraphWindow()) graph->RebuildSeries();
}

bool TViewDataModel::EditChannel() {
  TChannel channel = File().Channel();
  if (!DataFileWindows().EditChannel(channel)) return false;
  File().SetChannel(channel);
  File().Modified = 1;
  ChannelLabel = File().Channel().Description();
  if (TFileGraphWindow* graph = File().GraphWindow()) graph->RebuildSeries();
  Table.Refresh();
  return true;
}

void TViewDataModel::Refill() { Table.Refresh(); }

void TViewDataModel::SaveButton() { SaveDataFile(File()); }
void TViewDataModel::Print() { DataFileWindows().PrintDataFile(Handle()); }
void TViewDataModel::ShowGraph() { DataFileWindows().ShowGraph(Handle()); }
void TViewDataModel::Help() { DataFileWindows().ShowHelp(HelpTopicTable); }

bool TViewDataModel::ScatterEnabled() const { return HasDepthAndVelocity(File()); }

void TViewDataModel::ShowScatter() {
  if (ScatterEnabled()) DataFileWindows().ShowScatter(Handle());
}

void TViewDataModel::HandleMessage(int message) {
  switch (message) {
  case UM_UNITSCHANGED:
    Refill();
    ShowLabels();
    break;
  default:
    RunDataFileCommand(File(), message);
    break;
  }
}

bool TViewDataModel::CloseQuery() {
  if (!File().Modified || File().GraphWindow()) return true;
  return ConfirmCloseModified(File());
}

bool ConfirmCloseModified(TReadingFile& file) {
  switch (ConfirmCancel(Format(Text("ASTR_CONFIRMSAVE"), file.DisplayName()))) {
  case IDYES:
    return SaveDataFile(file).Saved();
  case IDNO:
    return true;
  default:
    return false;
  }
}

} // namespace vorn
