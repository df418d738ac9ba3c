#include "core/reports/SheetPrint.h"

#include <algorithm>

#include "core/app/StringTable.h"
#include "core/files/ReadingFile.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "core/reports/CommandGrid.h"
#include "core/sheets/Column.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn {

namespace {

// 23 hours 59 minutes 59 seconds.
constexpr double DayLess1s = 1.0 - 1.0 / 86400;

std::string Caption(const TReadingFile* file) { return file ? file->DisplayName() : std::string(); }

} // namespace

std::vector<std::pair<int, int>> DailyRowRanges(const TColumnInspector& sheet, int first,
                                                int last) {
  std::vector<std::pair<int, int>> ranges;
  const int lastData = sheet.DataRowCount() + 1;
  first = std::max(first, 2);
  last = std::min(last, lastData);
  int start = first;
  while (start <= last) {
    const double limit = sheet.RowTime(start - 2) + DayLess1s;
    int end = start;
    while (end + 1 <= last && sheet.RowTime(end + 1 - 2) < limit)
      ++end;
    ranges.emplace_back(start, end);
    start = end + 1;
  }
  return ranges;
}

void SheetCommandRows(TextGrid& grid, const TColumnInspector& sheet, const std::string& gridRef,
                      int scatterSlot, const TSheetPrintChoice& choice) {
  grid.SetSize(CommandColCount, 1);
  SetCommandGridTitles(grid);
  int r = 1;
  auto row = [&](const char* band, const std::string& caption) {
    grid.SetRowCount(r + 1);
    for (int c = 0; c < CommandColCount; ++c)
      grid.SetCell(c, r, "");
    grid.SetCell(ccBand, r, band);
    grid.SetCell(ccCaption, r, caption);
    return r++;
  };
  const int lastRow = sheet.TableRowCount() - 1;
  const int first = choice.FirstRow < 2 ? 2 : std::min(choice.FirstRow, lastRow);
  const int last = choice.LastRow < 2 ? lastRow : std::clamp(choice.LastRow, first, lastRow);

  switch (choice.Content) {
  case TSheetPrintContent::Table: {
    const int at = row("BAND_TABLE", LanguageFileText("ASTR_ONEANALSHEET"));
    grid.SetCell(ccGridRef, at, gridRef);
    grid.SetCell(ccStartRow, at, std::to_string(first));
    grid.SetCell(ccEndRow, at, std::to_string(last));
    break;
  }
  case TSheetPrintContent::Scatter: {
    if (scatterSlot < 1 || scatterSlot > TColumnInspector::SlotCount) break;
    const TReadingFile* file = sheet.Column(scatterSlot).Source;
    const std::string caption = Text("UI_SHEET_SCATTERPAGE");
    if (choice.ScatterNumbers) {
      const int at = row("SCATTER_TABLE", caption);
      grid.SetCell(ccGridRef, at, std::string(NoGridRef));
      grid.SetCell(ccActiveCol, at, std::to_string(scatterSlot));
    }
    if (choice.ScatterGraph) {
      const int at = row("SCATTER_GRAPH", caption);
      grid.SetCell(ccGridRef, at, std::string(NoGridRef));
      grid.SetCell(ccActiveCol, at, std::to_string(scatterSlot));
      grid.SetCell(ccColour, at, "0");
      grid.SetCell(ccGraphTitle, at, file ? LanguageFileText("AS_SOURCE") + Caption(file) : "");
    }
    break;
  }
  case TSheetPrintContent::Graphs: {
    if (sheet.DataRowCount() == 0) break;
    const std::vector<std::pair<int, int>> ranges =
        choice.Daily ? DailyRowRanges(sheet, first, last)
                     : std::vector<std::pair<int, int>>{{first, last}};
    for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot) {
      const TColumn& c = sheet.Column(slot);
      if (c.ShowOnGraph != 1 || c.DataType == ckEmpty) continue;
      std::string label = c.Heading;
      if (c.UnitKind != ukNone) label += " (" + CurrentUnits().UnitLabel(c.UnitKind) + ")";
      const std::string source = c.Source ? LanguageFileText("AS_SOURCE") + Caption(c.Source) : "";
      const std::uint32_t colour =
          c.Colour == NoColour ? ColumnColours[std::clamp(slot, 0, 15)] : c.Colour;
      for (const auto& [from, to] : ranges) {
        const int at = row("BAND_GRAPH", label);
        grid.SetCell(ccGridRef, at, gridRef);
        grid.SetCell(ccFile, at, Caption(c.Source));
        grid.SetCell(ccActiveCol, at, std::to_string(slot + 1));
        grid.SetCell(ccGraphTitle, at, source);
        grid.SetCell(ccStartRow, at, std::to_string(from));
        grid.SetCell(ccEndRow, at, std::to_string(to));
        grid.SetCell(ccStartDate, at, sheet.Cell(1, from));
        grid.SetCell(ccEndDate, at, sheet.Cell(1, to));
        grid.SetCell(ccGraphType, at, std::to_string(c.ReadingKind));
        grid.SetCell(ccDaily, at, choice.Daily ? "YES" : "NO");
        grid.SetCell(ccDataType, at, std::to_string(c.DataType));
        grid.SetCell(ccColour, at, std::to_string(colour));
      }
    }
    break;
  }
  }
  grid.SetRowCount(r);
}

} // namespace vorn
