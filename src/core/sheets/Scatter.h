#pragma once
// The scatter analysis of a flow-rate column: the decimal logarithms of depth and flow
// rate are divided into equal bands; every reading is counted in its pair of bands,
// every depth band gets its number of readings and its average flow rate, and every
// reading is plotted as a point against the two logarithms. The sheet window's "Scatter
// Graphs" page and the report renderer both go through TScatterFunc::Compute.
#include <cstdint>
#include <string>

#include "core/platform/ProgramWide.h"

namespace vorn {

class TextGrid;
class TColumn;

// The scatter parameters of a graph, in decimal-logarithm units.
struct TScatterParameters {
  std::int32_t YDivisions = 0; // depth steps
  long double YMin = 0, YMax = 0, YStep = 0;
  std::int32_t XDivisions = 0; // flow steps
  long double XStep = 0, XMin = 0, XMax = 0;
};

// The screen graph a scatter analysis fills (the sheet window's fast graph, through a
// small adapter of the graph code).
class TScatterScreenGraph {
public:
  virtual ~TScatterScreenGraph() = default;
  // Removes every series.
  virtual void Clear() = 0;
  // Adds one scatter series (series kind 2) for capacity points; colour has red in its
  // lowest byte.
  virtual void AddScatterSeries(std::int32_t capacity, std::uint32_t colour,
                                const std::string& name) = 0;
  virtual void SetScatterParameters(const TScatterParameters& parameters) = 0;
  // Points: x the flow logarithm, y the depth logarithm, stored as given. The first point
  // starts a piece; the others follow it with the break flag given.
  virtual void AddFirstPoint(double x, double y) = 0;
  virtual void AddPoint(std::uint8_t breakFlag, double x, double y) = 0;
  // The plot rectangle follows the scatter parameters.
  virtual void Resize() = 0;
  virtual void SetXRange(double xmin, double xmax) = 0;
};

// The printable graph of a report's scatter-graph band.
class TScatterReportGraph {
public:
  virtual ~TScatterReportGraph() = default;
  // Makes the graph a scatter graph of pointCount points over the ranges and steps (in
  // logarithm units).
  virtual void SetScatter(std::int32_t pointCount, long double xmin, long double xmax,
                          long double ymin, long double ymax, long double xstep,
                          long double ystep) = 0;
  // Point index (0 to pointCount - 1): x the flow logarithm less XMin, y the depth
  // logarithm less YMin.
  virtual void SetPoint(std::int32_t index, double x, double y) = 0;
};

// The colour and name of the screen graph's scatter series (navy).
constexpr std::uint32_t ScatterSeriesColour = 0x800000;
constexpr const char* ScatterSeriesName = "Scatter graph";
// The count table holds depth and flow bands 0 to MaxScatterBand.
constexpr int MaxScatterBand = 200;

class TScatterFunc {
public:
  // Fills the two grids (and one graph) from the readings of column's source file, a file
  // of depths and velocities with a defined channel; flows come through that channel from
  // the column's corrected depths and velocities, the depth axis uses raw depths (mm).
  //
  // scaleGrid (at least 3 columns): its row count fixes the depth steps NY = rows - 2
  // (at most 200); from row 1 on, column 0 gets the depth at the lower edge of each band,
  // column 1 the average flow rate (l/s) of the band's readings (empty for an empty band),
  // column 2 their number. Column 3 is never written.
  // resultsGrid: its column count fixes the flow steps NX = columns - 1 (at most 200); row 0
  // gets the flow at the lower edge of each band, rows 1 on the number of readings of each
  // pair of bands (empty for none).
  // screenGraph, when given, receives every reading as a point; otherwise reportGraph does.
  //
  // Readings with a negative flow (or one that is not a number) are left out altogether.
  // A reading whose band lies outside the grids (a flow beyond the range, which is taken
  // at the depth extremes only) is plotted but left out of the counts and averages. No
  // source, no usable reading, too small a grid or a step of 0 (all depths equal, equal
  // flows at the depth extremes) give empty grids and an empty graph.
  void Compute(TextGrid& scaleGrid, TextGrid& resultsGrid, const TColumn& column,
               TScatterReportGraph* reportGraph, TScatterScreenGraph* screenGraph) const;
};

// The program-wide scatter analysis.
TScatterFunc& ScatterFunc();
// Installs object (the caller keeps it); nullptr restores the built-in one. Returns the
// previous one.
TScatterFunc* SetScatterFunc(TScatterFunc* object);
// Installs an object for the lifetime of the guard (tests).
using TScatterFuncGuard = TInstallGuard<TScatterFunc, &SetScatterFunc>;

// A label of the scatter grids: fixed notation with 2 decimals after rounding to 7
// significant digits; a value whose whole part needs more digits is written as
// "1.234568E7". The locale's decimal separator.
std::string ScatterLabel(long double value);

} // namespace vorn
