/*
 * Lays out and fills a grid that summarizes each column slot of a sheet. SetUpSummaryGrid writes
 * the fixed parts once: the titles, the widths and the slot letters. FillSummary then overwrites
 * one row per non-empty slot from that column's own figures. The two functions share only the grid
 * layout, with row 0 for titles and column 0 for letters.
 */
#include "core/sheets/Summary.h"

#include <string>

#include "core/measure/DatesLib.h"
#include "core/platform/TextGrid.h"
#include "core/sheets/Column.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn {

// Indexed by a column's DataType. FillSummary turns an index past the end into an empty cell.
const std::array<std::string_view, 6> SummaryTypeNames = {"Rdg",  "Flow rate", "Flow vol",
                                                          "Func", "DT",        "None"};

// The same fixed names as the report definitions' graph kinds.
const std::array<std::string_view, 11> SummaryMeasureNames = {
    "Depth", "Velocity",       "Flow rate", "Flow volume",         "Rainfall", "DateTime",
    "None",  "Rain intensity", "Cum. rain", "Rain Real Intensity", "Scatter"};

namespace {

constexpr std::array<std::string_view, SummaryColCount> Titles = {
    "Col",           "Type",      "Source",    "Measure",   "Start date/time",
    "End date/time", "Min value", "Max value", "Avg value", "No. rdgs"};
// One width per grid column, in the same order as Titles.
constexpr std::array<int, SummaryColCount> Widths = {24, 40, 60, 60, 100, 100, 72, 72, 72, 72};

} // namespace

void SetUpSummaryGrid(TextGrid& grid) {
  grid.SetSize(SummaryColCount, SummaryRowCount);
  grid.FixedRows = 1;
  grid.FixedCols = 1;
  grid.ColWidths.assign(Widths.begin(), Widths.end());
  for (int c = 0; c < SummaryColCount; ++c)
    grid.SetCell(c, 0, Titles[static_cast<std::size_t>(c)]);
  // 64 + slot gives the character codes from 'A' upward, so slot 1 is labelled "A" and slot 3 is
  // "C".
  for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot)
    grid.SetCell(0, slot, std::string(1, static_cast<char>(64 + slot)));
}

void FillSummary(TextGrid& grid, TColumnInspector& sheet) {
  for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot) {
    TColumn& column = sheet.Column(slot);
    if (column.DataType == ckEmpty) continue;
    // Guards both tables: a kind with no entry, such as ReadingKind 11 against the 11 measure
    // names, yields an empty cell instead of a read past the end.
    const auto name = [](const auto& table, std::size_t i) {
      return i < table.size() ? std::string(table[i]) : std::string();
    };
    grid.SetCell(1, slot, name(SummaryTypeNames, column.DataType));
    grid.SetCell(2, slot, column.SourceText());
    grid.SetCell(3, slot, name(SummaryMeasureNames, column.ReadingKind));
    grid.SetCell(4, slot, DateTimeText(column.StartTime()));
    grid.SetCell(5, slot, DateTimeText(column.EndTime()));
    grid.SetCell(6, slot, FixedText12(column.MinValue(), 3));
    grid.SetCell(7, slot, FixedText12(column.MaxValue(), 3));
    grid.SetCell(8, slot, FixedText12(column.AvgValue(), 3));
    grid.SetCell(9, slot, std::to_string(column.ReadingCount()));
  }
}

} // namespace vorn
