#include "core/files/ReadingsTable.h"

#include <algorithm>

#include "core/app/StringTable.h"
#include "core/files/ReadingFile.h"
#include "core/measure/DatesLib.h"

namespace vorn {

TReadingsTable::TReadingsTable(TReadingFile& file) : File(file) { Refill(); }

void TReadingsTable::Refill() {
  Values = ReadingsValueColumns(File);
  Cols = Values.empty() ? 5 : 2 + static_cast<int>(Values.size());
  Shown.clear();
  for (int c = 2; c < Cols; ++c)
    Shown.push_back(TableValueOf(File, c));
  SetStarts.clear();
  Total = 0;
  for (int s = 0; s < File.SetCount(); ++s) {
    SetStarts.push_back(Total);
    Total += std::max(File.SetAt(s)->Count(), 0);
  }
  Cursor.reset();
  Checkpoints.clear();
  Carries = TTableRows(File).CarriesTotals();
  if (!Carries) return;
  // One walk through the readings leaves a cursor every CheckpointStep readings.
  TCursor c{TTableRows(File), -1};
  Checkpoints.push_back(c);
  for (int s = 0; s < File.SetCount(); ++s) {
    const TReadingSet& set = *File.SetAt(s);
    for (int j = 0; j < set.Count(); ++j) {
      if (j == 0) c.Rows.BeginSet(set);
      c.Rows.Take(j);
      ++c.At;
      if ((c.At + 1) % CheckpointStep == 0) Checkpoints.push_back(c);
    }
  }
}

int TReadingsTable::RowCount() const {
  return static_cast<int>(std::max<std::int64_t>(FixedRows + Total, FixedRows + 1));
}

TReadingsTable::TPlace TReadingsTable::PlaceOfIndex(std::int64_t i) const {
  if (i < 0 || i >= Total) return {};
  // The last set starting at or before i: never an empty one, as an empty set shares its
  // start with the set after it.
  const auto it = std::upper_bound(SetStarts.begin(), SetStarts.end(), i);
  const int s = static_cast<int>(it - SetStarts.begin()) - 1;
  return {s, static_cast<int>(i - SetStarts[static_cast<std::size_t>(s)])};
}

TReadingsTable::TPlace TReadingsTable::PlaceOfRow(int row) const {
  return PlaceOfIndex(static_cast<std::int64_t>(row) - FixedRows);
}

const TTableRows& TReadingsTable::RowsAt(std::int64_t i) const {
  if (!Carries) {
    // Rows depend on their own reading only.
    const TPlace p = PlaceOfIndex(i);
    if (!Cursor) Cursor.emplace(TCursor{TTableRows(File), -1});
    Cursor->Rows.BeginSet(*File.SetAt(p.Set));
    Cursor->Rows.Take(p.Reading);
    Cursor->At = i;
    return Cursor->Rows;
  }
  if (!Cursor || Cursor->At > i || i - Cursor->At > CheckpointStep) {
    const auto k = static_cast<std::size_t>((i + 1) / CheckpointStep);
    Cursor.emplace(Checkpoints[std::min(k, Checkpoints.size() - 1)]);
  }
  while (Cursor->At < i) {
    const std::int64_t next = Cursor->At + 1;
    const TPlace p = PlaceOfIndex(next);
    const TReadingSet& set = *File.SetAt(p.Set);
    if (p.Reading == 0) Cursor->Rows.BeginSet(set);
    Cursor->Rows.Take(p.Reading);
    Cursor->At = next;
  }
  return Cursor->Rows;
}

std::string TReadingsTable::Cell(int col, int row) const {
  if (col < 0 || col >= Cols || row < 0) return {};
  if (row == 0) {
    if (col == 0) return Text("_VDNO");
    if (col == 1) return Text("_VDDATETIME");
    return col - 2 < static_cast<int>(Values.size())
               ? Values[static_cast<std::size_t>(col - 2)].Title
               : std::string();
  }
  if (row == 1)
    return col >= 2 && col - 2 < static_cast<int>(Values.size())
               ? Values[static_cast<std::size_t>(col - 2)].Unit
               : std::string();
  const TPlace p = PlaceOfRow(row);
  if (p.Set < 0) return {};
  const TReadingSet& set = *File.SetAt(p.Set);
  if (col == 0) return std::to_string(p.Set + 1) + "/" + std::to_string(p.Reading + 1);
  if (col == 1) return DateTimeText(set.Time(p.Reading));
  const TTableValue v = Shown[static_cast<std::size_t>(col - 2)];
  if (v == TTableValue::None) return {};
  return RowsAt(static_cast<std::int64_t>(row) - FixedRows).Text(v);
}

double TReadingsTable::Number(int col, int row) const {
  if (col < 2 || col >= Cols || row < FixedRows) return 0;
  const TPlace p = PlaceOfRow(row);
  const TTableValue v = Shown[static_cast<std::size_t>(col - 2)];
  if (p.Set < 0 || v == TTableValue::None) return 0;
  return RowsAt(static_cast<std::int64_t>(row) - FixedRows).Number(v);
}

std::vector<int> TReadingsTable::ColWidths(int gridWidth, int scrollBarWidth) const {
  return ReadingsColumnWidths(File, gridWidth, scrollBarWidth);
}

int TReadingsTable::FirstRowOfSet(int set) const {
  if (set < 0) set = 0;
  if (set >= static_cast<int>(SetStarts.size())) return RowCount() - 1;
  return FixedRows + static_cast<int>(SetStarts[static_cast<std::size_t>(set)]);
}

int TReadingsTable::RowAtTime(TDateTime t) const {
  std::int64_t before = 0;
  for (int s = 0; s < File.SetCount(); ++s) {
    const TReadingSet& set = *File.SetAt(s);
    // Readings counted from the set's first until the first one at or after t; times
    // within a set rise, so the first such reading is found by halving.
    int lo = 0, hi = set.Count();
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (set.Time(mid) < t)
        lo = mid + 1;
      else
        hi = mid;
    }
    before += lo;
  }
  return static_cast<int>(FixedRows + before);
}

TDateTime TReadingsTable::TimeOfRow(int row) const {
  const TPlace p = PlaceOfRow(row);
  return p.Set < 0 ? 0 : File.SetAt(p.Set)->Time(p.Reading);
}

std::string TReadingsTable::RangeText(const TGridRect& r) const {
  std::string out;
  const int top = std::max(r.Top, 0), bottom = std::min(r.Bottom, RowCount() - 1);
  const int left = std::max(r.Left, 0), right = std::min(r.Right, Cols - 1);
  for (int row = top; row <= bottom; ++row) {
    if (row > top) out += "\r\n";
    for (int col = left; col <= right; ++col) {
      if (col > left) out += '\t';
      out += Cell(col, row);
    }
  }
  return out;
}

} // namespace vorn
