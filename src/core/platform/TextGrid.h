#pragma once
// A grid of text cells with fixed rows and columns and a selection, the data structure
// that tables, statistics and report command grids are filled into. The Qt views show it
// through a table model. Cells outside the grid read as empty; writing outside the grid
// does nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct TGridRect {
  int Left = 0, Top = 0, Right = -1, Bottom = -1; // inclusive; empty when Right < Left
};

class TextGrid {
public:
  TextGrid() = default;
  TextGrid(int colCount, int rowCount) { SetSize(colCount, rowCount); }

  int ColCount() const { return Cols; }
  int RowCount() const { return Rows; }
  // Resizes keeping the cells that remain inside.
  void SetSize(int colCount, int rowCount);
  void SetColCount(int n) { SetSize(n, Rows); }
  void SetRowCount(int n) { SetSize(Cols, n); }

  int FixedCols = 0;
  int FixedRows = 0;
  TGridRect Selection;

  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string_view text);
  // All cells of a row / column (copies).
  std::vector<std::string> Row(int row) const;
  // Clears every cell, keeps the size.
  void Clear();
  // Removes one row; the rows below move up.
  void DeleteRow(int row);
  void InsertRow(int row);

  // Text of a cell range: cells joined by a tab, rows by CR LF, no line end after the
  // last row. With selectionOnly false, every non-fixed cell.
  std::string RangeText(bool selectionOnly) const;

  // Width of each column in pixels, for views and printing (default 64).
  std::vector<int> ColWidths;
  int ColWidth(int col) const;

private:
  int Cols = 0, Rows = 0;
  std::vector<std::string> Cells; // row-major
};

} // namespace vorn
