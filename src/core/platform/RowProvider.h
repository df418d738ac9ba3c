#pragma once
// The rows of a table, served one cell at a time when a view asks for them, so that a
// table of a year of readings is never copied into text to be shown. Every table of every
// window is a view over one of these: a TextGrid (TGridRows below), the readings of a data
// file (TReadingsRows), the values of a sheet.
//
// A table has title rows (titles, unit labels) above its data rows, and may have leading
// fixed columns drawn like titles. Rows and columns count from 0 in both parts.
#include <functional>
#include <string>
#include <vector>

#include "core/platform/TextGrid.h"

namespace vorn {

enum class TCellAlign { Left, Right, Centre };

class TRowProvider {
public:
  virtual ~TRowProvider() = default;

  virtual int ColCount() const = 0;
  // Data rows (below the title rows).
  virtual int RowCount() const = 0;
  virtual int TitleRowCount() const = 0;
  // Text of title row titleRow (0: titles, 1: unit labels...) of a column.
  virtual std::string Title(int col, int titleRow) const = 0;
  // Text of a data cell; empty outside the table.
  virtual std::string Cell(int col, int row) const = 0;

  // Leading columns shown as fixed (like titles).
  virtual int FixedColCount() const { return 0; }
  virtual TCellAlign Align(int col) const;
  // Width of a column in pixels of the original 96-dots-per-inch design (views scale it by
  // their font).
  virtual int ColWidth(int col) const;
  // Texts at least as wide as any cell of a column may show, whatever the font (a view
  // makes the column wide enough for the widest of them); empty: the width above alone.
  virtual std::vector<std::string> WidestTexts(int col) const;

  // Whether a click on the column's title sorts the rows by it; SortBy then reorders the
  // rows (the view shows them again).
  virtual bool SortableBy(int col) const;
  virtual void SortBy(int col);

  // The cells of a rectangle of data rows (inclusive, clamped to the table): tab between
  // cells, CR LF between rows, no line end after the last (the clipboard text of tables).
  std::string RangeText(const TGridRect& rect) const;
};

// A TextGrid as a table: its FixedRows are the title rows, its FixedCols the fixed
// columns, its ColWidths the widths. The grid is borrowed and may change between calls
// (the view is told to show it again). A selection in data rows maps to the grid's own
// rows FixedRows further down.
class TGridRows : public TRowProvider {
public:
  explicit TGridRows(TextGrid& grid) : Grid(grid) {}

  int ColCount() const override { return Grid.ColCount(); }
  int RowCount() const override;
  int TitleRowCount() const override;
  std::string Title(int col, int titleRow) const override;
  std::string Cell(int col, int row) const override;
  int FixedColCount() const override { return Grid.FixedCols; }
  TCellAlign Align(int col) const override;
  int ColWidth(int col) const override { return Grid.ColWidth(col); }
  bool SortableBy(int col) const override;
  void SortBy(int col) override;

  // Alignment by column (columns beyond the list are left-aligned).
  std::vector<TCellAlign> Alignments;
  // Sorts the grid's data rows by a column; empty: the table does not sort.
  std::function<void(TextGrid&, int col)> Sorter;

  TextGrid& Source() { return Grid; }
  // The grid's selection from a rectangle of data rows, and back.
  void SetSelection(const TGridRect& dataRect);
  TGridRect DataSelection() const;

private:
  TextGrid& Grid;
};

} // namespace vorn
