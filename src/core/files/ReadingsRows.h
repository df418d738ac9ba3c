#pragma once
// The readings of a data file as a table served on demand: the same rows, titles and
// texts as the readings grid (FillDataGrid), for every reading of every set and without
// its row limit, each cell made only when a view asks for it. Running rain totals and
// volumes need the readings before a row: they are carried from checkpoints kept every
// CheckpointRows rows, made once as far down as the table has been read, so that any row
// of a year of 2-minute readings costs at most CheckpointRows steps.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/files/ReadingsGrid.h"
#include "core/platform/RowProvider.h"

namespace vorn {

class TReadingFile;

class TReadingsRows : public TRowProvider {
public:
  static constexpr int CheckpointRows = 256;

  // The file is borrowed; it must outlive the rows.
  explicit TReadingsRows(const TReadingFile& file);
  // Takes the file's sets, channel, bucket size, the display units and the language
  // anew (after any of them changed).
  void Refresh();

  int ColCount() const override { return static_cast<int>(Columns.size()); }
  // One row per reading of every set.
  int RowCount() const override { return Rows; }
  int TitleRowCount() const override { return 2; }
  std::string Title(int col, int titleRow) const override;
  std::string Cell(int col, int row) const override;
  // Every column but the first is right-aligned.
  TCellAlign Align(int col) const override;
  int ColWidth(int col) const override;
  // The date and time column: a late day and hour of every month, so that the widest
  // month name and digits of the date pattern in use are among them.
  std::vector<std::string> WidestTexts(int col) const override;

  // The set and reading index of a row; {-1, -1} outside the table.
  std::pair<int, int> Position(int row) const;
  // Row of a set's first reading (RowCount() for a set past the last).
  int FirstRowOfSet(int set) const;
  // Row of the first reading whose time is at or after t, sets taken in order; RowCount()
  // when there is none.
  int RowAtTime(double t) const;

private:
  // The running totals with reading `row` taken.
  const TTableRows& StateAt(int row) const;

  const TReadingFile& File;
  std::vector<TReadingsColumn> Columns;
  std::vector<TTableValue> Values; // by column, None for 0 and 1
  std::vector<int> SetStart;       // first row of each set, then the row count
  int Rows = 0;
  bool Carries = false;
  // Checkpoints[k]: the totals before row k * CheckpointRows.
  mutable std::vector<TTableRows> Checkpoints;
  mutable std::optional<TTableRows> Cursor;
  mutable int CursorRow = -1;
};

} // namespace vorn
