#pragma once
// The command rows of an analysis sheet's print (the Print command and button of the
// sheet window): the value table on the Table page, one graph per displayed column (the
// whole range or day by day) on the Graph page, the scatter numbers and graph on the
// scatter page.
#include <string>
#include <vector>

#include "core/platform/TextGrid.h"

namespace vorn {

class TColumnInspector;

enum class TSheetPrintContent { Table, Graphs, Scatter };

struct TSheetPrintChoice {
  TSheetPrintContent Content = TSheetPrintContent::Table;
  // Table rows of the value table (2 the first data row); -1: the first or last row.
  int FirstRow = -1;
  int LastRow = -1;
  // Graphs: one graph per day in place of one over the whole range.
  bool Daily = false;
  // Scatter: which parts print.
  bool ScatterNumbers = true;
  bool ScatterGraph = true;
};

// The table rows of the ranges of a daily print: a range starts at its first row and ends
// at the last row whose time is before the first row's time + 23:59:59; the next starts
// after it while that is not past last. Rows are value-table rows (2 the first data row).
std::vector<std::pair<int, int>> DailyRowRanges(const TColumnInspector& sheet, int first, int last);

// Writes the command rows from row 1 (titles in row 0) and sets the row count. gridRef is
// the reference of the sheet's value table ("$" + eight hex digits) written into column 1
// of every table and graph row; scatterSlot is the sheet's scatter column.
void SheetCommandRows(TextGrid& grid, const TColumnInspector& sheet, const std::string& gridRef,
                      int scatterSlot, const TSheetPrintChoice& choice);

} // namespace vorn
