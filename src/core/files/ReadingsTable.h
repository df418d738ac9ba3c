#pragma once
// The readings table of a data table window served row by row: every reading of the file,
// without the row limit of the printed grid, with the same texts FillDataGrid writes (set
// and reading number, date and time, the values of the logging mode in display units,
// running rain totals and volumes). Nothing is copied into text until a row is asked for,
// so a year of readings shows at once and scrolls to its end at once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/files/ReadingsGrid.h"
#include "core/measure/DateTime.h"
#include "core/platform/TextGrid.h"

namespace vorn {

class TReadingFile;

class TReadingsTable {
public:
  // Rows 0 (titles) and 1 (unit labels) are fixed; readings start at row 2.
  static constexpr int FixedRows = 2;

  // The file must outlive the table (the window holding both holds the file).
  explicit TReadingsTable(TReadingFile& file);

  // Reads the file's sets, mode, channel, bucket size and the display units afresh: call
  // after any of them changed.
  void Refill();

  int ColCount() const { return Cols; }
  // The fixed rows plus one row per reading; at least 3 (an empty third row for a file
  // without readings).
  int RowCount() const;
  // The text of a cell; empty outside the table.
  std::string Cell(int col, int row) const;
  // The number a value cell's text reads as (0 for other cells).
  double Number(int col, int row) const;
  // Pixel widths of the columns for a grid gridWidth wide.
  std::vector<int> ColWidths(int gridWidth, int scrollBarWidth) const;

  // The set and reading index of a data row; Set -1 for fixed rows and rows past the end.
  struct TPlace {
    int Set = -1;
    int Reading = -1;
  };
  TPlace PlaceOfRow(int row) const;
  // The row of a set's first reading (row 2 for set 0); the row count's last row for a
  // set past the end.
  int FirstRowOfSet(int set) const;
  // The row of the first reading at or after t: 2 + the number of readings, set by set,
  // that come before the first reading of their set at or after t. May equal RowCount()
  // when every reading is earlier.
  int RowAtTime(TDateTime t) const;
  // The date-time of a data row; 0 for other rows.
  TDateTime TimeOfRow(int row) const;

  // The text of a rectangle of cells: cells joined by a tab, rows by CR LF, no line end
  // after the last row (rows clipped to the table).
  std::string RangeText(const TGridRect& r) const;

private:
  // The running totals just after taking one reading (global index At).
  struct TCursor {
    TTableRows Rows;
    std::int64_t At = -1;
  };
  // Moves the cursor to global reading index i; returns the rows state of it.
  const TTableRows& RowsAt(std::int64_t i) const;
  TPlace PlaceOfIndex(std::int64_t i) const;

  TReadingFile& File;
  int Cols = 5;
  std::vector<TReadingsColumn> Values;
  std::vector<TTableValue> Shown;
  std::vector<std::int64_t> SetStarts; // global index of each set's first reading
  std::int64_t Total = 0;
  bool Carries = false;
  // Cursors after reading k x CheckpointStep - 1, so that any row is reached by at most
  // CheckpointStep steps from the nearest.
  static constexpr std::int64_t CheckpointStep = 512;
  std::vector<TCursor> Checkpoints;
  mutable std::optional<TCursor> Cursor;
};

} // namespace vorn
