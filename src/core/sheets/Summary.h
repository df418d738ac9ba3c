#pragma once
// The sheet summary: one row per column slot giving the column's kind, source file,
// measured quantity, the time span of its data and its minimum, maximum, average and
// number of readings. The summary dialog shows the grid filled here.
#include <array>
#include <cstdint>
#include <string_view>

namespace vorn {

class TextGrid;
class TColumnInspector;

// The summary grid: 10 columns and 13 rows, row 0 the titles, row n (1 to 12) slot n.
constexpr int SummaryColCount = 10;
constexpr int SummaryRowCount = 13;

// Type names of the summary, a fixed English table indexed by the column kind (0 "Rdg"
// to 5 "None").
extern const std::array<std::string_view, 6> SummaryTypeNames;
// The names of the reading kinds as reports store them (0 "Depth" to 10 "Scatter").
extern const std::array<std::string_view, 11> SummaryMeasureNames;

// Sizes the grid, fixes its title row and first column, and writes the titles ("Col",
// "Type", "Source", "Measure", "Start date/time", "End date/time", "Min value",
// "Max value", "Avg value", "No. rdgs"), the column widths and the slot letters "A" to "L".
void SetUpSummaryGrid(TextGrid& grid);

// Fills row n of every slot n whose column is not empty: type name, SourceText(), the
// measure name of the reading kind, the start and end of its data as date-time texts
// (empty when not after 0), minimum, maximum and average in fixed notation with 3
// decimals (at most 12 significant digits, the locale's separator) and the reading count.
// Rows of empty slots are left as they are. The columns cache their figures.
void FillSummary(TextGrid& grid, TColumnInspector& sheet);

} // namespace vorn
