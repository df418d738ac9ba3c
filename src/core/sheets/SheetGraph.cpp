#include "core/sheets/SheetGraph.h"

#include <algorithm>

#include "core/graphs/FastGraph.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "core/platform/TextGrid.h"
#include "core/sheets/Column.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn {

namespace {

constexpr double OneSecond = 1.0 / 86400;

bool OnGraph(const TColumn& c) { return c.ShowOnGraph == 1 && c.DataType != ckEmpty; }

// The lowest top of a series' value axis, in display units; 0 when the data decide.
double LeastTop(std::uint8_t readingKind) {
  switch (readingKind) {
  case rkRainTips:
    return 20;
  case rkDepth:
    return CurrentUnits().ToDisplay(ukLength, 2000);
  case rkVelocity:
    return CurrentUnits().ToDisplay(ukVelocity, 200);
  case rkFlowRate:
  case rkFlowVolume:
    return CurrentUnits().ToDisplay(ukFlow, 2);
  default:
    return 0;
  }
}

} // namespace

void BuildSheetGraph(TFastGraph& graph, TColumnInspector& sheet) {
  graph.Clear();
  const int rows = sheet.DataRowCount();
  for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot) {
    if (graph.SeriesCount() >= SheetGraphMaxSeries) break;
    const TColumn& c = sheet.Column(slot);
    if (!OnGraph(c)) continue;
    std::int32_t count = 0;
    for (int r = 0; r < rows; ++r)
      if (sheet.Value(slot, r) != MissingValue) ++count;
    if (count == 0) continue;

    const bool rain = c.ReadingKind == rkRainTips || c.ReadingKind == rkRainIntensity;
    const std::uint8_t kind = rain ? skNonNegative : skTime;
    const TColor colour =
        c.Colour == NoColour ? ColumnColours[std::clamp(c.ColumnNumber, 0, 15)] : c.Colour;
    TIrregularSeries& s =
        graph.AddSeries(count * (rain ? 5 : 3), kind, colour,
                        c.Heading + " (" + CurrentUnits().UnitLabel(c.UnitKind) + ")");
    const double gap = rain ? 2.0 / 1440 : c.ReadingKind == rkRainDepth ? 10.0 / 1440 : 0;
    bool first = true;
    double previous = 0;
    for (int r = 0; r < rows; ++r) {
      const double v = sheet.Value(slot, r);
      if (v == MissingValue) continue;
      const double t = sheet.RowTime(r);
      const double shown = sheet.ShownValue(slot, v);
      if (first) {
        s.AddFirstPoint(t, shown);
        first = false;
      } else {
        if (gap > 0 && t > previous + gap) {
          s.AddPoint(0, previous + OneSecond, 0);
          s.AddPoint(0, t - OneSecond, 0);
        }
        s.AddPoint(0, t, shown);
      }
      previous = t;
    }
    s.SetYMin(0, 0);
    const double top = LeastTop(c.ReadingKind);
    if (top > 0 && s.YMax(0) < top) s.SetYMax(0, top);
  }
  sheet.GraphDirty = false;
}

void ShowSheetGraph(TFastGraph& graph, TColumnInspector& sheet) {
  if (sheet.GraphDirty) BuildSheetGraph(graph, sheet);
  graph.SetXRange(sheet.TimebaseStart, sheet.TimebaseEnd);
}

TGraphRangeTexts GraphRangeTexts(const TFastGraph& graph) {
  const double lo = graph.CurrentXMin(), hi = graph.CurrentXMax();
  return {DateTimeText(lo), DateTimeText(hi), DurationText(hi - lo)};
}

bool IsScatterColumn(const TColumn& c) {
  return c.DataType == ckFlowRate && c.Source && c.Source->Mode == 3 &&
         c.Source->Channel().IsDefined();
}

int FindScatterColumn(const TColumnInspector& sheet) {
  for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot)
    if (IsScatterColumn(sheet.Column(slot))) return slot;
  return -1;
}

// ---- The scatter analysis on a fast graph.

void TScatterFastGraph::Clear() { Graph.Clear(); }

void TScatterFastGraph::AddScatterSeries(std::int32_t capacity, std::uint32_t colour,
                                         const std::string& name) {
  Graph.AddSeries(capacity, skScatter, colour, name);
}

void TScatterFastGraph::SetScatterParameters(const TScatterParameters& p) {
  Graph.ScatterYDivisions = p.YDivisions;
  Graph.ScatterYMin = static_cast<double>(p.YMin);
  Graph.ScatterYMax = static_cast<double>(p.YMax);
  Graph.ScatterYStep = static_cast<double>(p.YStep);
  Graph.ScatterXDivisions = p.XDivisions;
  Graph.ScatterXStep = static_cast<double>(p.XStep);
  Graph.ScatterXMin = static_cast<double>(p.XMin);
  Graph.ScatterXMax = static_cast<double>(p.XMax);
}

void TScatterFastGraph::AddFirstPoint(double x, double y) {
  if (TFastSeries* s = Graph.Series(0)) s->AddFirstPoint(x, y);
}

void TScatterFastGraph::AddPoint(std::uint8_t breakFlag, double x, double y) {
  if (TFastSeries* s = Graph.Series(0)) s->AddPoint(breakFlag, x, y);
}

void TScatterFastGraph::Resize() { Graph.Resize(); }

void TScatterFastGraph::SetXRange(double xmin, double xmax) { Graph.SetXRange(xmin, xmax); }

TScatterGridSize ScatterGridSize(int scaleGridHeight, int pageWidth, int rowHeight, int columnWidth,
                                 int lineWidth) {
  TScatterGridSize size;
  const int rowStep = std::max(1, rowHeight + lineWidth);
  const int colStep = std::max(1, columnWidth + lineWidth);
  size.Rows = std::max(0, (scaleGridHeight + lineWidth - rowHeight) / rowStep);
  size.Columns = std::max(0, (pageWidth - 10) / colStep);
  return size;
}

void RefreshScatterPage(TextGrid& scaleGrid, TextGrid& resultsGrid, TFastGraph& graph,
                        const TColumnInspector& sheet, int slot, TScatterGridSize size) {
  scaleGrid.SetSize(4, std::max(size.Rows, 1));
  scaleGrid.FixedRows = 1;
  scaleGrid.FixedCols = 0;
  const char* titles[] = {"Log Depth", "Avg Flow", "No. Rgds", "Std Dev"};
  for (int c = 0; c < 4; ++c)
    scaleGrid.SetCell(c, 0, titles[c]);
  resultsGrid.SetSize(std::max(size.Columns, 1), std::max(size.Rows, 1));
  resultsGrid.FixedRows = 1;
  resultsGrid.FixedCols = 0;
  if (slot < 1 || slot > TColumnInspector::SlotCount || !IsScatterColumn(sheet.Column(slot))) {
    for (int r = 1; r < scaleGrid.RowCount(); ++r)
      for (int c = 0; c < 4; ++c)
        scaleGrid.SetCell(c, r, "");
    resultsGrid.Clear();
    graph.Clear();
    return;
  }
  TScatterFastGraph screen(graph);
  ScatterFunc().Compute(scaleGrid, resultsGrid, sheet.Column(slot), nullptr, &screen);
}

} // namespace vorn
