#include "core/measure/ChannelDialog.h"

#include <cmath>
#include <filesystem>

#include "core/app/MessageBoxes.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"

namespace vorn {

std::array<std::string_view, 3> DimensionRowKeys(std::uint8_t shape) {
  switch (shape) {
  case csRectangular:
    return {"_2WIDTHX", "_2HEIGHTY", ""};
  case csTrapezoidal:
    return {"_2WIDTHATTOP", "_2WIDTHATBASE", "_2HEIGHTY"};
  case csCircular:
    return {"ASTR_DIAMETER", "", ""};
  case csUShaped:
    return {"ASTR_DIAMETER", "_2HEIGHTY", ""};
  case csEgg1:
  case csEgg2:
    return {"_2MAJORY", "", ""};
  default:
    return {"", "", ""};
  }
}

namespace {
// A dimension row cut to a whole number of millimetres that a dimension can hold.
std::uint16_t WholeDimension(long double value) {
  if (!(value > 0)) return 0;
  if (value >= 65535) return 65535;
  return static_cast<std::uint16_t>(std::trunc(value));
}
} // namespace

TChannelDialog::TChannelDialog(const TChannel& channel) : FChannel(channel) {
  for (int i = 0; i < 3; ++i)
    Rows[static_cast<std::size_t>(i)] =
        RowEnabled(i) ? FChannel.Dims()[static_cast<std::size_t>(i)] : 0;
  if (FChannel.Shape() == csCustom) FFileText = FChannel.FileTitle();
}

bool TChannelDialog::RowEnabled(int row) const {
  if (row < 0 || row > 2) return false;
  return !DimensionRowKeys(FChannel.Shape())[static_cast<std::size_t>(row)].empty();
}

void TChannelDialog::SetShape(std::uint8_t shape) {
  FChannel.SetShape(shape);
  for (int i = 0; i < 3; ++i)
    if (!RowEnabled(i)) Rows[static_cast<std::size_t>(i)] = 0;
  if (shape == csCustom && FFileText.empty()) FFileText = FChannel.FileTitle();
}

void TChannelDialog::SetRow(int row, long double value) {
  if (RowEnabled(row)) Rows[static_cast<std::size_t>(row)] = value;
}

bool TChannelDialog::FindFile() {
  std::string name = FChannel.FileName();
  if (!Prompts().ChooseOpenFile(name, TFileKind::Pip)) return false;
  FChannel.SetFileName(name);
  FFileText = FChannel.FileTitle();
  return true;
}

std::string TChannelDialog::CustomPath() const {
  if (!FChannel.FileName().empty() && FFileText == FChannel.FileTitle()) return FChannel.FileName();
  fs::path p(FFileText);
  if (p.is_relative()) p = WorkingDirectory() / p;
  return p.string();
}

std::string TChannelDialog::FailingCheck() const {
  const std::uint8_t shape = FChannel.Shape();
  if (shape == csCustom) {
    const std::string path = CustomPath();
    if (FFileText.empty() || !FileExists(path) || fs::is_directory(path))
      return "SC_INVAL_CUST_CHAN_FILE";
    return {};
  }
  for (int i = 0; i < 3; ++i)
    if (RowEnabled(i) && WholeDimension(Row(i)) == 0) return "SC_INVAL_DIMS";
  for (int i = 0; i < 3; ++i)
    if (RowEnabled(i) && WholeDimension(Row(i)) > MaxChannelDimension) return "SC_CHAN_LESS_THAN";
  return {};
}

bool TChannelDialog::Accept() {
  // Stored whether or not the checks pass.
  for (int i = 0; i < 3; ++i)
    FChannel.SetDim(i, WholeDimension(Rows[static_cast<std::size_t>(i)]));
  const std::string failing = FailingCheck();
  if (failing == "SC_CHAN_LESS_THAN") {
    Warn(Text("SC_CHAN_LESS_THAN") + std::to_string(MaxChannelDimension) + "mm");
    return false;
  }
  if (!failing.empty()) {
    Warn(Text(failing));
    return false;
  }
  if (FChannel.Shape() == csCustom) {
    const std::string path = CustomPath();
    FChannel.LoadSection(path);
    FFileText = FChannel.FileTitle();
  }
  return true;
}

} // namespace vorn
