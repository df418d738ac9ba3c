#pragma once
// The picture of a scattergraph on a canvas: every reading as a dot (excluded ones grey,
// the others in the colour of their class), the curves with their parameters in the
// legend, the invert, silt and crown lines, and a small sketch of the section. Depth runs
// up the vertical axis; the horizontal axis is velocity or flow. Axis values are in the
// display units (CurrentUnits). The same layout maps pixels back to values, so that a
// window can hit-test readings and turn a dragged rectangle into depths and velocities.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/platform/Canvas.h"
#include "core/scatter/ScatterAnalysis.h"

namespace vorn {

struct TScatterPlotOptions {
  TScatterView View = TScatterView::DepthVelocity;
  bool Legend = true;
  bool Sketch = true;
  // Curves drawn, by index in the result's Curves; indices beyond the list are drawn.
  std::vector<bool> CurveVisible;
  // When To > From only the readings of that period are drawn (the time slider).
  TDateTime PeriodFrom = 0, PeriodTo = 0;
  int Highlight = -1; // a reading drawn ringed (hover), -1 none
  std::string Title;
};

struct TAxisScale {
  double Min = 0, Max = 1, Step = 1; // in display units
};

class TScatterPlot {
public:
  // result and readings must outlive the plot.
  TScatterPlot(const TScatterResult& result, std::span<const TScatterReading> readings,
               TScatterPlotOptions options);

  const TScatterPlotOptions& Options() const { return FOptions; }
  // The highlighted reading and the period shown change no layout.
  void SetHighlight(int reading) { FOptions.Highlight = reading; }
  void SetPeriod(TDateTime from, TDateTime to) {
    FOptions.PeriodFrom = from;
    FOptions.PeriodTo = to;
  }
  // Places the plot in bounds (text sizes from canvas): the axis ranges from every reading
  // that is not missing (so that they stay put while the period changes) and the crown,
  // and the plot rectangle inside the axis labels.
  void Layout(TCanvas& canvas, const TRect& bounds);
  // Draws everything Layout placed.
  void Draw(TCanvas& canvas);
  // The same in two layers, for a window that keeps the first as a picture while the
  // pointer moves: everything but the highlighted reading, then the highlighted reading
  // (its ring, its depth in the sketch) with the sketch and legend that lie over it.
  void DrawWithoutHighlight(TCanvas& canvas);
  void DrawHighlight(TCanvas& canvas);
  bool LaidOut() const { return Plot.Width() > 0; }
  const TRect& PlotRect() const { return Plot; }
  const TAxisScale& XScale() const { return X; }
  const TAxisScale& DepthScale() const { return Y; }

  // A value (x: cm/s or l/s by the view; depth: mm) to its pixel and back.
  TPoint ToPixel(double x, double depth) const;
  double XAt(int px) const;
  double DepthAt(int py) const;
  // The reading drawn nearest to p within radius pixels; -1 when none (or not laid out).
  int ReadingAt(TPoint p, int radius) const;
  // Is the reading drawn (not missing, and in the period when one is set)?
  bool IsDrawn(std::size_t i) const;

  // The colour of a reading: grey when excluded or outside the limits, otherwise its
  // colour class's.
  TColor ReadingColour(std::size_t i) const;
  // The colour each curve is drawn in.
  static TColor CurveColour(const TCurveResult& curve, int index);

private:
  struct TPixelMap;
  std::vector<TColor> PaintedColours; // DrawReadings' colour per plot pixel
  double ToDisplayX(double x) const;
  double FromDisplayX(double x) const;
  void DrawAxes(TCanvas& canvas);
  void DrawLevels(TCanvas& canvas);
  void DrawReadings(TCanvas& canvas);
  void DrawCurves(TCanvas& canvas);
  void DrawLegend(TCanvas& canvas);
  void DrawSketch(TCanvas& canvas);
  void DrawRing(TCanvas& canvas);

  const TScatterResult& Result;
  std::span<const TScatterReading> Readings;
  TScatterPlotOptions FOptions;
  TRect Bounds, Plot;
  TAxisScale X, Y;
};

// A scale from lo to hi (display units) with steps of 1, 2 or 5 times a power of ten,
// about count steps, the ends on whole steps.
TAxisScale NiceScale(double lo, double hi, int count = 6);

} // namespace vorn
