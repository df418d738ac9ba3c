#include "core/reports/DataFilePrint.h"

#include "core/app/StringTable.h"
#include "core/files/ReadingFile.h"
#include "core/measure/Units.h"
#include "core/platform/Canvas.h"
#include "core/reports/CommandGrid.h"

namespace vorn {

void DataFileCommandRows(TextGrid& grid, const TReadingFile& file, const std::string& gridRef,
                         const TDataFilePrintChoice& choice) {
  grid.SetSize(CommandColCount, 1);
  SetCommandGridTitles(grid);
  int r = 1;
  auto row = [&](const char* band, const std::string& caption) {
    grid.SetRowCount(r + 1);
    for (int c = 0; c < CommandColCount; ++c)
      grid.SetCell(c, r, "");
    grid.SetCell(ccBand, r, band);
    grid.SetCell(ccGridRef, r, gridRef);
    grid.SetCell(ccFile, r, file.FileName);
    grid.SetCell(ccCaption, r, caption);
    return r++;
  };
  auto graph = [&](const std::string& caption, int column, const std::string& unitLabel, int kind,
                   TColor colour) {
    const int at = row("BAND_GRAPH", caption);
    grid.SetCell(ccActiveCol, at, std::to_string(column));
    grid.SetCell(ccUnits, at, Text("_UNITS") + " " + unitLabel);
    grid.SetCell(ccGraphType, at, std::to_string(kind));
    grid.SetCell(ccColour, at, std::to_string(colour));
  };
  if (choice.Summary) row("BAND_SUMMARY", "Summary: " + file.FileName);
  if (choice.Table) row("BAND_TABLE", Text("VD_TABLE") + file.FileName);
  if (choice.Graphs) {
    const TUnits& u = CurrentUnits();
    const int mode = file.Mode;
    const bool channel = file.Channel().IsDefined();
    if (mode == 5) graph(Text("VD_VELS") + file.FileName, 2, u.UnitLabel(ukVelocity), 0, clBlue);
    if (mode == 2 || mode == 3)
      graph(Text("VD_DEPTHS") + file.FileName, 2, u.UnitLabel(ukLength), 0, clBlue);
    if (mode == 1 || mode == 3 || mode == 7)
      graph(Text("VD_VELS") + file.FileName, mode == 3 ? 3 : 2, u.UnitLabel(ukVelocity), 1, clRed);
    if (mode == 7 || (mode == 3 && channel))
      graph(Text("VD_FLOWRATES") + file.FileName, mode == 7 ? 3 : 4, u.UnitLabel(ukFlow), 2,
            clGreen);
    if (mode == 4) {
      graph(Text("VD_DEPTHS"), 3, u.UnitLabel(ukLength), 4, clBlue);
      graph(Text("VD_CUM_RAINFALL"), 4, u.UnitLabel(ukLength), 8, clRed);
      graph(Text("_LONGRAININTENSITY"), 5, Text("_CPHOUR"), 4, clGreen);
    }
  }
  grid.SetRowCount(r);
}

} // namespace vorn
