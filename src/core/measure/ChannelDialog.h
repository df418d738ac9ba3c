#pragma once
// The logic of the channel dialog "Specify channel ": the shape list, the dimension rows
// each shape shows, the section file of a custom channel and the checks on OK. The Qt
// dialog (ui/measure/EditChannel) shows this model and forwards the user's changes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/measure/Channel.h"

namespace vorn {

// The largest dimension the dialog accepts, in millimetres.
inline constexpr int MaxChannelDimension = 4096;
// Help topic of the file field and its Find button.
inline constexpr int ChannelFileHelpTopic = 4110;

// The label keys of the three dimension rows of a shape ("_2WIDTHX", "ASTR_DIAMETER"...);
// an empty key is a row without a label, disabled and showing 0. A custom section (7)
// shows the file field instead of the rows and has no row labels.
std::array<std::string_view, 3> DimensionRowKeys(std::uint8_t shape);

class TChannelDialog {
public:
  // The dialog works on a copy of the caller's channel; the rows show its dimensions and
  // the file field its section file's title.
  explicit TChannelDialog(const TChannel& channel);

  // The dialog's channel; after a successful Accept the caller copies it into its own.
  const TChannel& Channel() const { return FChannel; }

  // Choosing another shape in the list: rows of the new shape keep what was typed into
  // them, rows without a label show 0.
  void SetShape(std::uint8_t shape);
  std::uint8_t Shape() const { return FChannel.Shape(); }
  // Whether row 0..2 has a label (and may be edited) for the present shape.
  bool RowEnabled(int row) const;
  // The numbers in the dimension rows (millimetres, as typed: fractions allowed until OK).
  long double Row(int row) const { return Rows[static_cast<std::size_t>(row)]; }
  void SetRow(int row, long double value);
  // The text of the custom file field.
  const std::string& FileText() const { return FFileText; }
  void SetFileText(std::string text) { FFileText = std::move(text); }

  // "Find...": the file-open dialog for section files; a chosen file is loaded into the
  // dialog's channel and its title shown. False when cancelled. Raises EInOutError when
  // the file cannot be read (the channel is then as it was).
  bool FindFile();

  // OK: cuts the three rows to whole numbers and stores them as the dimensions, then
  // checks them by shape. The first failing check shows its message and returns false
  // (the dialog stays open): "SC_INVAL_DIMS" for a row not greater than 0, then
  // "SC_INVAL_CUST_CHAN_FILE" for a custom file that does not exist, then
  // "SC_CHAN_LESS_THAN" with "4096mm" for a row above the limit. A custom file that
  // exists is loaded (EInOutError when it cannot be read).
  bool Accept();
  // The key of the check Accept would fail on, empty when every check passes.
  std::string FailingCheck() const;

private:
  // The section file the file field names: the loaded file when the field shows its
  // title, else the field's text against the working directory.
  std::string CustomPath() const;

  TChannel FChannel;
  std::array<long double, 3> Rows{};
  std::string FFileText;
};

} // namespace vorn
