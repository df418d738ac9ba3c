#pragma once
// The logic of the custom section editor "Custom channel section": the grid of point rows
// (number, depth, left, right, the last row an empty entry row marked "*"), the title and
// silt level fields, loading and saving section files with their questions, and the
// drawing of the section to scale on any canvas (window, picture, printer). The Qt window
// (ui/measure/CustomSection) shows this model and forwards keys and edits.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/measure/Channel.h"
#include "core/platform/Canvas.h"

namespace vorn {

// Help topic of the editor and its fields.
inline constexpr int SectionEditorHelpTopic = 7500;
// The entry row's mark in the number column.
inline constexpr const char* EntryRowMark = "*";

// The largest depth, left and right over the grid's rows, in millimetres.
struct TSectionExtents {
  int MaxDepth = 0;
  int MaxLeft = 0;
  int MaxRight = 0;
  // Rows (grid row numbers from 1) holding a cell that is not a number; they take no part.
  std::vector<int> BadRows;
};

class TSectionEditor {
public:
  // Columns of the grid.
  enum { ColNumber = 0, ColDepth = 1, ColLeft = 2, ColRight = 3, ColumnCount = 4 };
  using TRow = std::array<std::string, ColumnCount>;

  // One entry row whose depth is "0"; a custom channel with silt level 0.
  TSectionEditor();

  // The point rows, the entry row last.
  const std::vector<TRow>& Rows() const { return FRows; }
  int RowCount() const { return static_cast<int>(FRows.size()); }
  const std::string& Cell(int row, int col) const;

  // A cell (depth, left or right) changed to text. typed: the user typed into it (not
  // merely moved to it); a typed text that is not empty and not a whole number shows
  // "_CSNOTINT" and loses its last character. When the last row then has its depth, left
  // and right, it gets its number and a new entry row follows. Sets the modified flag. A
  // typed whole number below 0 shows "CS_BAD_NUMBER" with the row (it is kept, and the
  // drawing skips its row and the save stops before it).
  // Returns the cell's text after these rules.
  std::string EditCell(int row, int col, const std::string& text, bool typed = true);
  // Control+Insert: an empty row at that position; Control+Delete: removes a point row
  // (the entry row stays). Neither sets the modified flag. False when nothing changed.
  bool InsertRow(int row);
  bool DeleteRow(int row);

  const std::string& Title() const { return FTitle; }
  void SetTitle(std::string title);
  const std::string& SiltText() const { return FSilt; }
  void SetSiltText(std::string text);
  // The file last loaded or saved (empty for a new section).
  const std::string& FileName() const { return FFileName; }
  bool Modified() const { return FModified; }

  // "Save channel config": asks for a file name when the editor has none (false when
  // cancelled), then writes title, silt level and the complete rows (at most the first
  // 256 points) to it. Raises EInOutError when the file cannot be written (the editor
  // stays modified).
  bool Save();
  // Asks for a file name, offering the present one, and saves there (Save as).
  bool SaveAs();
  // "Load channel config": with unsaved changes "CS_LOSE_CHANGE" must be answered yes;
  // then the file-open dialog; the chosen file is shown. False when refused or cancelled.
  bool Load();
  // Shows the section file path (a file opened from the file manager or the command
  // line). Raises EInOutError when it cannot be read, leaving the editor as it was.
  void LoadFrom(const std::string& path);
  // The closing question: with unsaved changes "_CSSAVE" with Yes, No and Cancel. Yes
  // asks for a file name and saves; cancelling that dialog keeps the window open. True
  // when the window may close.
  bool QueryClose();

  // The channel the rows make now (title, silt level and complete rows).
  TChannel SectionChannel() const;

  // Extents over all rows, each cell read as a whole number (empty counts as 0).
  TSectionExtents CalcExtents() const;
  // Shows "CS_BAD_NUMBER" with the row for each row CalcExtents skips.
  void ReportBadRows() const;
  // Draws the section to scale into area (2-pixel margin): white ground, the grey centre
  // line, a dotted line at the depth of every row, the outline in red 2 pixels wide, and
  // below the silt level the silt line with black diagonal hatching inside the outline.
  void Draw(TCanvas& canvas, const TRect& area) const;

private:
  void ShowChannel(const TChannel& channel, const std::string& path);
  bool SaveTo(const std::string& path);
  std::int16_t SiltLevel() const;

  std::vector<TRow> FRows;
  std::string FTitle;
  std::string FSilt = "0";
  std::string FFileName;
  bool FModified = false;
};

} // namespace vorn
