#include "core/files/ReadingsRows.h"

#include <algorithm>

#include "core/files/ReadingFile.h"
#include "core/files/ReadingSet.h"
#include "core/measure/DateTime.h"
#include "core/measure/DatesLib.h"

namespace vorn {

TReadingsRows::TReadingsRows(const TReadingFile& file) : File(file) { Refresh(); }

void TReadingsRows::Refresh() {
  Columns = ReadingsColumns(File);
  Values.clear();
  for (int c = 0; c < ColCount(); ++c)
    Values.push_back(c < 2 ? TTableValue::None : TableValueOf(File, c));
  SetStart.clear();
  Rows = 0;
  for (int s = 0; s < File.SetCount(); ++s) {
    SetStart.push_back(Rows);
    Rows += std::max(File.SetAt(s)->Count(), 0);
  }
  SetStart.push_back(Rows);
  const TTableRows fresh(File);
  Carries = fresh.CarriesTotals();
  Checkpoints.clear();
  Checkpoints.push_back(fresh);
  Cursor.reset();
  CursorRow = -1;
}

std::string TReadingsRows::Title(int col, int titleRow) const {
  if (col < 0 || col >= ColCount()) return {};
  const auto& c = Columns[static_cast<std::size_t>(col)];
  return titleRow == 0 ? c.Title : titleRow == 1 ? c.Unit : std::string();
}

TCellAlign TReadingsRows::Align(int col) const {
  return col == 0 ? TCellAlign::Left : TCellAlign::Right;
}

int TReadingsRows::ColWidth(int col) const {
  // As the readings grid lays out a 760-pixel table with a 16-pixel scroll bar, with room
  // for a whole date and time in the second column (the grid's 100 pixels cut it short).
  const int values = ColCount() - 2;
  const int w = 760 - 16 - 196;
  if (col == 0) return 50;
  if (col == 1) return 140;
  if (File.Mode == 4) return w / 4 + (col == 2 ? -12 : 4);
  return values > 0 ? w / values : 64;
}

std::vector<std::string> TReadingsRows::WidestTexts(int col) const {
  if (col != 1) return {};
  std::vector<std::string> texts;
  for (int month = 1; month <= 12; ++month)
    texts.push_back(DateTimeText(EncodeDateTime(2028, month, 28, 20, 28, 28)));
  return texts;
}

std::pair<int, int> TReadingsRows::Position(int row) const {
  if (row < 0 || row >= Rows) return {-1, -1};
  // The last set starting at or before the row (empty sets share their start).
  const auto it = std::upper_bound(SetStart.begin(), SetStart.end() - 1, row);
  const int set = static_cast<int>(it - SetStart.begin()) - 1;
  return {set, row - SetStart[static_cast<std::size_t>(set)]};
}

int TReadingsRows::FirstRowOfSet(int set) const {
  if (set < 0) return 0;
  if (set >= static_cast<int>(SetStart.size()) - 1) return Rows;
  return SetStart[static_cast<std::size_t>(set)];
}

int TReadingsRows::RowAtTime(double t) const {
  for (int s = 0; s < File.SetCount(); ++s) {
    const TReadingSet& set = *File.SetAt(s);
    for (int j = 0; j < set.Count(); ++j)
      if (set.Time(j) >= t) return SetStart[static_cast<std::size_t>(s)] + j;
  }
  return Rows;
}

const TTableRows& TReadingsRows::StateAt(int row) const {
  auto walk = [this](TTableRows& state, int from, int to) {
    for (int r = from; r <= to; ++r) {
      const auto [s, j] = Position(r);
      if (j == 0) state.BeginSet(*File.SetAt(s));
      state.Take(j);
    }
  };
  if (!Cursor || row < CursorRow || row - CursorRow > CheckpointRows) {
    const std::size_t k = static_cast<std::size_t>(row / CheckpointRows);
    while (Checkpoints.size() <= k) {
      TTableRows next = Checkpoints.back();
      const int first = static_cast<int>(Checkpoints.size() - 1) * CheckpointRows;
      walk(next, first, first + CheckpointRows - 1);
      Checkpoints.push_back(next);
    }
    Cursor.emplace(Checkpoints[k]);
    CursorRow = static_cast<int>(k) * CheckpointRows - 1;
  }
  walk(*Cursor, CursorRow + 1, row);
  CursorRow = row;
  return *Cursor;
}

std::string TReadingsRows::Cell(int col, int row) const {
  const auto [s, j] = Position(row);
  if (s < 0 || col < 0 || col >= ColCount()) return {};
  const TReadingSet& set = *File.SetAt(s);
  if (col == 0) return std::to_string(s + 1) + "/" + std::to_string(j + 1);
  if (col == 1) return DateTimeText(set.Time(j));
  const TTableValue value = Values[static_cast<std::size_t>(col)];
  if (value == TTableValue::None) return {};
  if (Carries) return StateAt(row).Text(value);
  TTableRows one(File);
  one.BeginSet(set);
  one.Take(j);
  return one.Text(value);
}

} // namespace vorn
