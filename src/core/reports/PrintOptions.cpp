#include "core/reports/PrintOptions.h"

#include <cmath>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/measure/DatesLib.h"
#include "core/platform/Format.h"
#include "core/platform/TextGrid.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn {

namespace {
constexpr int FirstDataRow = 2;
constexpr int RowsPerPage = 54;
} // namespace

TAnalPrintControls ControlsOfMode(TAnalPrintMode mode) {
  TAnalPrintControls c;
  switch (mode) {
  case TAnalPrintMode::Table:
    c.PageCount = true;
    break;
  case TAnalPrintMode::Graph:
    c.Daily = true;
    break;
  case TAnalPrintMode::ScatterNumbers:
  case TAnalPrintMode::ScatterGraph:
    c.Dates = false;
    c.Scatter = true;
    break;
  }
  return c;
}

TDateTime TPrintDateTime::Value() const {
  return Date + (Hour * 3600.0 + Minute * 60.0 + Second) / SecsPerDay;
}

TPrintDateTime TPrintDateTime::Of(TDateTime t) {
  TPrintDateTime f;
  if (!std::isfinite(t)) return f;
  // Whole seconds first, so that 23:59:59.7 becomes midnight of the next day.
  const double secs = std::round(t * SecsPerDay);
  const double day = std::floor(secs / SecsPerDay);
  auto s = static_cast<long long>(secs - day * SecsPerDay);
  f.Date = day;
  f.Hour = static_cast<int>(s / 3600);
  f.Minute = static_cast<int>(s / 60 % 60);
  f.Second = static_cast<int>(s % 60);
  return f;
}

TTableTimes TimesOf(const TextGrid& grid) {
  return {grid.RowCount(), [&grid](int row) { return grid.Cell(1, row); }};
}

TTableTimes TimesOf(const TColumnInspector& sheet) {
  return {sheet.TableRowCount(), [&sheet](int row) { return sheet.Cell(1, row); }};
}

TRowRange FindRowRange(const TTableTimes& times, TDateTime start, TDateTime end) {
  TRowRange range;
  if (!times.TimeText) return range;
  for (int r = FirstDataRow; r < times.RowCount; ++r)
    if (ParseDateTimeText(times.TimeText(r)) >= start) {
      range.First = r;
      break;
    }
  for (int r = times.RowCount - 1; r >= FirstDataRow; --r)
    if (ParseDateTimeText(times.TimeText(r)) <= end) {
      range.Last = r;
      break;
    }
  return range;
}

int ApproxPageCount(const TRowRange& range) { return (range.Last - range.First) / RowsPerPage + 1; }

TAnalPrintOptions::TAnalPrintOptions(TTableTimes times, TAnalPrintMode mode)
    : Mode(mode), Times(std::move(times)) {
  if (Times.TimeText && Times.RowCount > FirstDataRow) {
    Start = TPrintDateTime::Of(ParseDateTimeText(Times.TimeText(FirstDataRow)));
    End = TPrintDateTime::Of(ParseDateTimeText(Times.TimeText(Times.RowCount - 1)));
  }
}

bool TAnalPrintOptions::DatesInOrder() const {
  if (Start.Value() <= End.Value()) return true;
  Warn(LanguageFileText("RS_DATES"));
  return false;
}

bool TAnalPrintOptions::Print() {
  if (!DatesInOrder()) return false;
  Found = FindRowRange(Times, Start.Value(), End.Value());
  return true;
}

int TAnalPrintOptions::ShowPageCount() {
  if (!DatesInOrder()) return 0;
  const int n = ApproxPageCount(FindRowRange(Times, Start.Value(), End.Value()));
  Inform(Format(LanguageFileText("RS_PAGES"), n));
  return n;
}

TSheetPrintChoice TAnalPrintOptions::Choice() const {
  TSheetPrintChoice c;
  switch (Mode) {
  case TAnalPrintMode::Table:
    c.Content = TSheetPrintContent::Table;
    break;
  case TAnalPrintMode::Graph:
    c.Content = TSheetPrintContent::Graphs;
    break;
  default:
    c.Content = TSheetPrintContent::Scatter;
    break;
  }
  c.FirstRow = Found.First;
  c.LastRow = Found.Last;
  c.Daily = Daily;
  c.ScatterNumbers = ScatterNumbers;
  c.ScatterGraph = ScatterGraph;
  return c;
}

} // namespace vorn
