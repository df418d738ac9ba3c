#include "core/reports/CommandGrid.h"

#include <array>

#include "core/app/StringTable.h"
#include "core/measure/Units.h"
#include "core/platform/Canvas.h"
#include "core/reports/Report.h"

namespace vorn {

namespace {

// Title keys; entries not looked up are shown as they stand.
struct TTitle {
  std::string_view Text;
  bool IsKey;
};
constexpr std::array<TTitle, CommandColCount> Titles = {{{"RC_BAND_TYPE", true},
                                                         {"RC_GRID_PTR", true},
                                                         {"ASTR_FILENAME", true},
                                                         {"RC_CAPTION", true},
                                                         {"RC_ACTIVECOL", true},
                                                         {"RC_NEWPAGE", true},
                                                         {"RC_GRAPHTITLE", true},
                                                         {"Grp Units", false},
                                                         {"St Row", false},
                                                         {"En Row", false},
                                                         {"RC_STARTDT", true},
                                                         {"RC_ENDDT", true},
                                                         {"G type", false},
                                                         {"Daily?", false},
                                                         {"DataType", false},
                                                         {"", false}}};

constexpr int fkAdsVelocityAndFlow = 10;
constexpr int fkAdsSpot = 12;

struct TGraphRow {
  int GraphKind;
  const char* Column;
  TUnitKind Units;
  TColor Colour;
};
constexpr std::array<TGraphRow, 6> GraphRows = {{
    {0, "2", ukLength, clBlue},
    {1, "3", ukVelocity, clRed},
    {2, "4", ukFlow, clGreen},
    {4, "3", ukRainIntensity, clBlue},
    {8, "4", ukLength, clRed},
    {9, "5", ukRainIntensity, clGreen},
}};

void FillGraphCells(const TReportItem& item, TextGrid& grid, int r) {
  // kind < 0 leaves the graph type cell empty (lines).
  auto set = [&](const char* column, TUnitKind units, TColor colour, int kind) {
    grid.SetCell(ccActiveCol, r, column);
    grid.SetCell(ccUnits, r, GraphUnitsText(units));
    grid.SetCell(ccColour, r, std::to_string(colour));
    if (kind >= 0) grid.SetCell(ccGraphType, r, std::to_string(kind));
  };
  if (item.SourceType == fkAdsSpot) {
    // A spot-reading file holds its velocities in data-grid column 2.
    set("2", ukVelocity, clBlue, 1);
    return;
  }
  if (item.SourceType == fkAdsVelocityAndFlow && (item.GraphKind == 1 || item.GraphKind == 2)) {
    if (item.GraphKind == 1)
      set("2", ukVelocity, clBlue, -1);
    else
      set("3", ukFlow, clGreen, -1);
    return;
  }
  for (const TGraphRow& g : GraphRows)
    if (g.GraphKind == item.GraphKind) {
      set(g.Column, g.Units, g.Colour, g.GraphKind);
      return;
    }
  // Any other graph kind leaves the plotting cells empty: the section prints its caption.
}

} // namespace

void SetCommandGridTitles(TextGrid& grid) {
  if (grid.ColCount() < CommandColCount) grid.SetColCount(CommandColCount);
  if (grid.RowCount() < 1) grid.SetRowCount(1);
  for (int c = 0; c < CommandColCount; ++c) {
    const TTitle& t = Titles[static_cast<std::size_t>(c)];
    grid.SetCell(c, 0, t.IsKey ? LanguageFileText(t.Text) : std::string(t.Text));
  }
  grid.FixedRows = 1;
}

TextGrid NewCommandGrid() {
  TextGrid grid(CommandColCount, 1);
  SetCommandGridTitles(grid);
  return grid;
}

std::string GraphUnitsText(int unitKind) {
  return Text("_UNITS") + " " + CurrentUnits().UnitLabel(unitKind);
}

void ToCommandGrid(const TReport& report, TextGrid& grid) {
  grid.SetSize(CommandColCount, 1);
  SetCommandGridTitles(grid);
  int r = 1;
  auto newRow = [&]() {
    grid.SetRowCount(r + 1);
    for (int c = 0; c < CommandColCount; ++c)
      grid.SetCell(c, r, "");
  };
  if (report.CoverSheet) {
    newRow();
    grid.SetCell(ccBand, r, "BAND_HEADER");
    ++r;
  }
  for (int i = 1; i < report.Count() - 1; ++i) {
    const TReportItem& item = report.Item(i);
    if (item.Kind >= ReportKindCount || item.Kind == rkHeader || item.Kind == rkFooter) continue;
    newRow();
    grid.SetCell(ccBand, r, BandName(item.Kind));
    grid.SetCell(ccGridRef, r, NoGridRef);
    grid.SetCell(ccFile, r, item.Source);
    grid.SetCell(ccCaption, r, item.Caption);
    grid.SetCell(ccNewPage, r, item.StartOnNewPage ? "YES" : "NO");
    if (item.Kind == rkGraph)
      FillGraphCells(item, grid, r);
    else if (item.Kind == rkScatterTable || item.Kind == rkScatterGraph)
      grid.SetCell(ccActiveCol, r, "3");
    ++r;
  }
  grid.SetRowCount(r);
}

std::string CommandGridText(const TextGrid& grid) {
  std::string out;
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColCount(); ++c) {
      if (c) out += '\t';
      // A caption of several lines stays on one line of the text.
      for (char ch : grid.Cell(c, r)) {
        if (ch == '\n')
          out += "\\n";
        else if (ch == '\r')
          out += "\\r";
        else if (ch == '\t')
          out += "\\t";
        else if (ch == '\\')
          out += "\\\\";
        else
          out += ch;
      }
    }
    out += '\n';
  }
  return out;
}

} // namespace vorn
