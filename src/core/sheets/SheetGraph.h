#pragma once
// The graphs of the analysis sheet window: the sheet graph of the Graph page (up to five
// columns of the value table as time series, with the gap rules of rain columns), the
// texts of its range labels, and the scatter analysis drawn on the fast graph of the
// "Scatter Graphs" page with the size of that page's grids.
#include <string>

#include "core/sheets/Scatter.h"

namespace vorn {

class TColumn;
class TColumnInspector;
class TFastGraph;

// The most columns the sheet graph shows.
constexpr int SheetGraphMaxSeries = 5;

// Rebuilds graph from the sheet's value table: for each slot in order whose column is
// shown on the graph and has at least one value, one series (until there are five),
// named label + " (" + unit + ")", in the column's colour (its slot's colour when it has
// none). Rain tips and intensity are series of kind 1 (never below 0) with room for five
// points a row; others of kind 0 with room for three. Points are each row's time and the
// number its cell shows; missing cells are skipped. Before a point of a kind 1 series
// more than 2 minutes after the one before (10 minutes for a rain depth column) the line
// drops to 0 one second after the earlier point and rises one second before the later.
// The full view's value range starts at 0 and reaches at least 20 for tips, 2000 mm of
// depth, 200 cm/s of velocity or 2 l/s of flow (in display units), or the data's
// maximum above that. Clears the sheet's GraphDirty.
void BuildSheetGraph(TFastGraph& graph, TColumnInspector& sheet);

// The Graph page: rebuilds the graph when the sheet says it must, then shows the
// timebase's range.
void ShowSheetGraph(TFastGraph& graph, TColumnInspector& sheet);

// The texts of the Graph page's labels: the start and end of the current view
// (DateTimeText) and its span (DurationText).
struct TGraphRangeTexts {
  std::string Start, End, Span;
};
TGraphRangeTexts GraphRangeTexts(const TFastGraph& graph);

// A column the scatter analysis can take: flow rates of a depth-and-velocity file whose
// channel is defined.
bool IsScatterColumn(const TColumn& column);
// The sheet's scatter column: the first slot holding flow rates of a depth-and-velocity
// file whose channel is defined; -1 when none.
int FindScatterColumn(const TColumnInspector& sheet);

// The scatter analysis drawn on a fast graph: one scatter series as series 0 and the
// graph's scatter parameters.
class TScatterFastGraph : public TScatterScreenGraph {
public:
  explicit TScatterFastGraph(TFastGraph& graph) : Graph(graph) {}
  void Clear() override;
  void AddScatterSeries(std::int32_t capacity, std::uint32_t colour,
                        const std::string& name) override;
  void SetScatterParameters(const TScatterParameters& p) override;
  void AddFirstPoint(double x, double y) override;
  void AddPoint(std::uint8_t breakFlag, double x, double y) override;
  void Resize() override;
  void SetXRange(double xmin, double xmax) override;

private:
  TFastGraph& Graph;
};

// The sizes of the scatter page's grids for the room they have: rows of the scale grid
// (and of the results grid) = (scale grid height + line - row height) div (row height +
// line); columns of the results grid = (page width - 10) div (column width + line). With
// rows of 18 pixels, columns of 50 and lines of 1: (height - 17) div 19 and
// (width - 10) div 51. Never below 0.
struct TScatterGridSize {
  int Rows = 0;
  int Columns = 0;
};
TScatterGridSize ScatterGridSize(int scaleGridHeight, int pageWidth, int rowHeight = 18,
                                 int columnWidth = 50, int lineWidth = 1);

// The scatter page refresh: sizes both grids (the scale grid keeps its 4 columns), writes
// the scale grid's titles and computes the analysis of the sheet's column slot into the
// grids and graph. A slot that is not a scatter column empties both.
void RefreshScatterPage(TextGrid& scaleGrid, TextGrid& resultsGrid, TFastGraph& graph,
                        const TColumnInspector& sheet, int slot, TScatterGridSize size);

} // namespace vorn
