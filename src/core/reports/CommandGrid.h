#pragma once
// The report command grid: one row per printed section, the one input of the report
// renderer that every printed output fills (report definitions, the analysis-sheet
// print, the data-file print). Row 0 holds the column titles; rows 1.. are command rows.
#include <string>
#include <string_view>

#include "core/platform/TextGrid.h"

namespace vorn {

class TReport;

// Column indices of a command row.
enum TCommandCol : int {
  ccBand = 0,    // band name ("BAND_TABLE", ...)
  ccGridRef = 1, // "$" + eight hex digits of a registered grid, "$00000000" for none
  ccFile = 2,    // source file
  ccCaption = 3,
  ccActiveCol = 4, // graphs: data-grid column; scatter: sheet column
  ccNewPage = 5,   // "YES" starts a new page
  ccGraphTitle = 6,
  ccUnits = 7,
  ccStartRow = 8,
  ccEndRow = 9,
  ccStartDate = 10,
  ccEndDate = 11,
  ccGraphType = 12, // reading kind: 4 and 9 draw bars
  ccDaily = 13,
  ccDataType = 14,
  ccColour = 15, // decimal colour number 0x00BBGGRR
  CommandColCount = 16,
};

constexpr std::string_view NoGridRef = "$00000000";

// An empty command grid: sixteen columns, the title row (looked up where the title is a
// key), one fixed row.
TextGrid NewCommandGrid();
// Writes the title row (row 0) into grid.
void SetCommandGridTitles(TextGrid& grid);

// The units text written on a graph: Text("_UNITS") + " " + the current unit label of
// the unit kind.
std::string GraphUnitsText(int unitKind);

// Turns a report definition into command rows: a "BAND_HEADER" row when CoverSheet is
// set, then one row per body item in order (items of unknown kind are left out). The
// grid gets sixteen columns and the title row; its row count becomes 1 + the rows
// written.
void ToCommandGrid(const TReport& report, TextGrid& grid);

// The grid as text, one line per row, cells separated by a tab, line ends LF (golden
// files and diagnostics).
std::string CommandGridText(const TextGrid& grid);

} // namespace vorn
