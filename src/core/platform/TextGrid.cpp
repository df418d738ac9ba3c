#include "core/platform/TextGrid.h"

#include <algorithm>

namespace vorn {

void TextGrid::SetSize(int colCount, int rowCount) {
  colCount = std::max(0, colCount);
  rowCount = std::max(0, rowCount);
  if (colCount == Cols) {
    Cells.resize(static_cast<std::size_t>(colCount) * rowCount);
  } else {
    std::vector<std::string> cells(static_cast<std::size_t>(colCount) * rowCount);
    for (int r = 0; r < std::min(Rows, rowCount); ++r)
      for (int c = 0; c < std::min(Cols, colCount); ++c)
        cells[static_cast<std::size_t>(r) * colCount + c] =
            std::move(Cells[static_cast<std::size_t>(r) * Cols + c]);
    Cells = std::move(cells);
  }
  Cols = colCount;
  Rows = rowCount;
}

const std::string& TextGrid::Cell(int col, int row) const {
  static const std::string empty;
  if (col < 0 || row < 0 || col >= Cols || row >= Rows) return empty;
  return Cells[static_cast<std::size_t>(row) * Cols + col];
}

void TextGrid::SetCell(int col, int row, std::string_view text) {
  if (col < 0 || row < 0 || col >= Cols || row >= Rows) return;
  Cells[static_cast<std::size_t>(row) * Cols + col].assign(text);
}

std::vector<std::string> TextGrid::Row(int row) const {
  std::vector<std::string> r;
  for (int c = 0; c < Cols; ++c)
    r.push_back(Cell(c, row));
  return r;
}

void TextGrid::Clear() {
  for (auto& c : Cells)
    c.clear();
}

void TextGrid::DeleteRow(int row) {
  if (row < 0 || row >= Rows) return;
  Cells.erase(Cells.begin() + static_cast<std::ptrdiff_t>(row) * Cols,
              Cells.begin() + static_cast<std::ptrdiff_t>(row + 1) * Cols);
  --Rows;
}

void TextGrid::InsertRow(int row) {
  row = std::clamp(row, 0, Rows);
  Cells.insert(Cells.begin() + static_cast<std::ptrdiff_t>(row) * Cols, Cols, std::string());
  ++Rows;
}

std::string TextGrid::RangeText(bool selectionOnly) const {
  TGridRect r = selectionOnly ? Selection : TGridRect{FixedCols, FixedRows, Cols - 1, Rows - 1};
  std::string out;
  for (int row = r.Top; row <= r.Bottom; ++row) {
    if (row > r.Top) out += "\r\n";
    for (int col = r.Left; col <= r.Right; ++col) {
      if (col > r.Left) out += '\t';
      out += Cell(col, row);
    }
  }
  return out;
}

int TextGrid::ColWidth(int col) const {
  if (col >= 0 && col < static_cast<int>(ColWidths.size())) return ColWidths[col];
  return 64;
}

} // namespace vorn
