#pragma once
// The print options of an analysis sheet ("Print Options", TfrmAnalPrintOpt): a start and
// an end (a date and hour, minute, second fields each), the rows of the value table
// between them, the approximate page count, the date check, and which controls each mode
// shows. The data-file print options are the three choices of TDataFilePrintChoice.
#include <functional>
#include <string>

#include "core/measure/DateTime.h"
#include "core/reports/SheetPrint.h"

namespace vorn {

class TextGrid;
class TColumnInspector;

// What the sheet window prints, by its page: 0 the table, 1 the graphs, 2 the scatter page
// showing numbers, 3 the scatter page showing the graph.
enum class TAnalPrintMode : int { Table = 0, Graph = 1, ScatterNumbers = 2, ScatterGraph = 3 };

// The controls a mode shows.
struct TAnalPrintControls {
  bool Dates = true;      // start and end dates and times with their labels and buttons
  bool PageCount = false; // "Approx Page count"
  bool Daily = false;     // "Daily"
  bool Scatter = false;   // "Print Scatter Numbers" and "Print Scatter Graph"
};
TAnalPrintControls ControlsOfMode(TAnalPrintMode mode);

// A date-time as the dialog shows it: the day (midnight) and the time of day in whole
// hours, minutes and seconds.
struct TPrintDateTime {
  TDateTime Date = 0;
  int Hour = 0, Minute = 0, Second = 0;
  // The date-time of the fields.
  TDateTime Value() const;
  // The fields of t, rounded to the nearest second.
  static TPrintDateTime Of(TDateTime t);
};

// The rows of a value table as the print options search them: table rows (0 the titles,
// 1 the units, data from 2) and the date-time text of column 1 of a row.
struct TTableTimes {
  int RowCount = 0;
  std::function<std::string(int row)> TimeText;
};
// The times of a grid (borrowed: it must outlive the result).
TTableTimes TimesOf(const TextGrid& grid);
// The times of a sheet's value table (borrowed).
TTableTimes TimesOf(const TColumnInspector& sheet);

// Table rows of a print range; 0 where no row was found.
struct TRowRange {
  int First = 0;
  int Last = 0;
};
// First: the first row from row 2 on whose time (ParseDateTimeText of column 1) is not
// before start; last: the last row, searching down to row 2, whose time is not after end.
TRowRange FindRowRange(const TTableTimes& times, TDateTime start, TDateTime end);
// The approximate page count of a range: (last - first) div 54 + 1.
int ApproxPageCount(const TRowRange& range);

class TAnalPrintOptions {
public:
  // Start and end are the times of the table's first data row (row 2) and of its last row.
  TAnalPrintOptions(TTableTimes times, TAnalPrintMode mode);

  TAnalPrintMode Mode;
  TPrintDateTime Start, End;
  bool Daily = false;
  bool ScatterNumbers = true;
  bool ScatterGraph = true;

  TAnalPrintControls Controls() const { return ControlsOfMode(Mode); }

  // "Print": when the start lies after the end, Warn(LanguageFileText("RS_DATES")) and false
  // (the dialog stays); otherwise the row range is found and true.
  bool Print();
  // "Approx Page count": the same check; then Inform(Format(LanguageFileText("RS_PAGES"), n)).
  // Returns n, or 0 when the dates were refused.
  int ShowPageCount();
  // The range found by the last Print.
  const TRowRange& Range() const { return Found; }
  // The choice the sheet's command rows are written from, after Print.
  TSheetPrintChoice Choice() const;

private:
  TTableTimes Times;
  TRowRange Found;
  bool DatesInOrder() const;
};

} // namespace vorn
