#include "core/platform/RowProvider.h"

#include <algorithm>

namespace vorn {

TCellAlign TRowProvider::Align(int) const { return TCellAlign::Left; }

int TRowProvider::ColWidth(int) const { return 64; }
std::vector<std::string> TRowProvider::WidestTexts(int) const { return {}; }

bool TRowProvider::SortableBy(int) const { return false; }

void TRowProvider::SortBy(int) {}

std::string TRowProvider::RangeText(const TGridRect& rect) const {
  const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
  const int right = std::min(rect.Right, ColCount() - 1);
  const int bottom = std::min(rect.Bottom, RowCount() - 1);
  std::string out;
  for (int row = top; row <= bottom; ++row) {
    if (row > top) out += "\r\n";
    for (int col = left; col <= right; ++col) {
      if (col > left) out += '\t';
      out += Cell(col, row);
    }
  }
  return out;
}

int TGridRows::RowCount() const { return std::max(Grid.RowCount() - TitleRowCount(), 0); }

int TGridRows::TitleRowCount() const { return std::clamp(Grid.FixedRows, 0, Grid.RowCount()); }

std::string TGridRows::Title(int col, int titleRow) const {
  if (titleRow < 0 || titleRow >= TitleRowCount()) return {};
  return Grid.Cell(col, titleRow);
}

std::string TGridRows::Cell(int col, int row) const {
  if (row < 0) return {};
  return Grid.Cell(col, row + TitleRowCount());
}

TCellAlign TGridRows::Align(int col) const {
  if (col >= 0 && col < static_cast<int>(Alignments.size()))
    return Alignments[static_cast<std::size_t>(col)];
  return TCellAlign::Left;
}

bool TGridRows::SortableBy(int col) const { return Sorter && col >= 0 && col < Grid.ColCount(); }

void TGridRows::SortBy(int col) {
  if (SortableBy(col)) Sorter(Grid, col);
}

void TGridRows::SetSelection(const TGridRect& r) {
  const int t = TitleRowCount();
  Grid.Selection = {r.Left, r.Top + t, r.Right, r.Bottom + t};
}

TGridRect TGridRows::DataSelection() const {
  const int t = TitleRowCount();
  const TGridRect& s = Grid.Selection;
  return {s.Left, s.Top - t, s.Right, s.Bottom - t};
}

} // namespace vorn
