#pragma once
// TFastGraph: the time-series graph control as a model that draws itself on any canvas.
// Series share one date-time axis and each has its own value axis; the view (time range
// and every series' value range) is kept at 50 levels so that zooms and pans can be
// stepped back. A scatter series as series 0 turns the graph into a scatter plot against
// logarithmic axes. The Qt widget forwards paint, size and mouse events to this class.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/graphs/FastSeries.h"
#include "core/platform/Canvas.h"
#include "core/platform/MessageBus.h"

namespace vorn {

// Posted by a graph to itself to show a drawing failure after the paint.
constexpr int UM_GRAPHFAILURE = WM_USER + 520;

// Set by the printing code while the printer is producing a print job; the graph paints
// nothing on the screen meanwhile.
void SetPrintJobActive(bool active);
bool PrintJobActive();

enum class TMouseButton { Left, Right, Middle };

struct TGraphTick {
  int Pos = 0;      // pixel x (date ticks) or y (value ticks)
  double Value = 0; // date-time or value
};

struct TVertTicks {
  std::vector<TGraphTick> Ticks;
  int Decimals = 0;
};

class TFastGraph : private TMessageTarget {
public:
  // owner receives UM_GRAPHZOOMED after a mouse zoom; may be null.
  explicit TFastGraph(TMessageTarget* owner = nullptr);
  ~TFastGraph() override;

  TMessageTarget* Owner;
  int TickLength = 4;
  // Screen colours: the control's face and the plot area; RenderStacked draws on white.
  TColor ScreenBackground = RGBColor(240, 240, 240);
  TColor ScreenPlotColour = clWhite;
  TColor Background = RGBColor(240, 240, 240);
  TColor PlotColour = clWhite;
  TColor TextColour = clNavy;
  TColor AxisColour = clBlack;
  TColor GridColour = clGray;
  // Called after a mouse zoom, ZoomPrevious and ZoomAll changed the view.
  std::function<void(TFastGraph&)> OnZoom;
  // When set, a press and release of the left button within ClickSlop pixels of each
  // other is a click at the release point: it is reported here and zooms nothing.
  // Without it such a release is a (too narrow) zoom, as any other.
  std::function<void(int x, int y)> OnClick;
  static constexpr int ClickSlop = 2;
  // Called whenever the graph needs repainting.
  std::function<void()> OnInvalidate;
  // Draw each pixel column of a series as its first, lowest, highest and last point
  // (the same pixels as drawing every segment with a 1-pixel pen). Off draws every point.
  bool ReduceColumns = true;

  // Scatter parameters (decimal-logarithm units), used when series 0 is a scatter series.
  std::int32_t ScatterXDivisions = 0, ScatterYDivisions = 0;
  double ScatterXStep = 0, ScatterYStep = 0;
  double ScatterXMin = 0, ScatterXMax = 0, ScatterYMin = 0, ScatterYMax = 0;

  // Series. The graph owns them; AddSeries returns a reference valid until Clear.
  TIrregularSeries& AddSeries(std::int32_t capacity, std::uint8_t kind, TColor colour,
                              std::string name);
  void Clear();
  TFastSeries* Series(int index) const;
  int SeriesCount() const { return static_cast<int>(SeriesList.size()); }
  void SetSeriesVisible(int index, bool visible);

  // The view.
  void SetXRange(double xmin, double xmax);
  double CurrentXMin() const { return XMins[Level]; }
  double CurrentXMax() const { return XMaxs[Level]; }
  int CurrentLevel() const { return Level; }
  double XMin(int level) const { return XMins[Clamp(level)]; }
  double XMax(int level) const { return XMaxs[Clamp(level)]; }
  void ZoomPrevious();
  void ZoomAll();
  void ZoomOut(double factor);
  void PanX(double fraction);
  void PanY(double fraction);

  // The control's size; recomputes the plot rectangle.
  void Resize(int width, int height);
  void Resize() { Resize(ControlWidth, ControlHeight); }
  int Width() const { return ControlWidth; }
  int Height() const { return ControlHeight; }
  // Plot rectangle (pixels inside the control).
  TRect Plot() const { return PlotRect; }
  bool ScatterMode() const;

  // The mouse zoom. canvas (optional) receives the exclusive-or focus rectangle; the Qt
  // widget passes none and draws the rubber band from FocusRect.
  void MouseDown(TMouseButton button, int x, int y, TCanvas* canvas = nullptr);
  void MouseMove(int x, int y, TCanvas* canvas = nullptr);
  void MouseUp(TMouseButton button, int x, int y, TCanvas* canvas = nullptr);
  bool Dragging() const { return IsDragging; }
  TRect FocusRect() const { return Focus; }
  // The cross cursor is shown inside the plot rectangle.
  bool CursorIsCross(int x, int y) const;

  // Paints the control on its canvas.
  void Paint(TCanvas& canvas);
  // Draws all series, one band of 287 pixels each, for a surface screenWidth wide.
  void RenderStacked(TCanvas& canvas, int screenWidth);
  // Size of the picture RenderStacked needs: screenWidth x (30 + 287 per series + two
  // label lines of lineHeight).
  static TPoint StackedSize(int screenWidth, int seriesCount, int lineHeight);

  // The drawing steps, public for tests. offset is added to every y.
  std::vector<TGraphTick> CalcDateTicks(double xstart, double xend);
  TVertTicks CalcVertTicks(double ymin, double ymax);
  void DrawLegend(TCanvas& c);
  void DrawTimeAxis(TCanvas& c, double xstart, double xend, int offset = 0);
  void DrawLogXAxis(TCanvas& c, double xstart, double xend);
  void DrawVertAxis(TCanvas& c, int axisIndex, const TFastSeries& s, double ymin, double ymax,
                    int offset = 0);
  void DrawSeries(TCanvas& c, int index, double xstart, double xend, double ymin, double ymax,
                  int offset = 0);
  void DrawGridLine(TCanvas& c, int pos, bool vertical, int offset = 0);

  // The failure text gathered during the last paint (empty when none).
  const std::string& LastPaintFailure() const { return PaintFailure; }

private:
  static int Clamp(int level) {
    return level < 0 ? 0 : level >= GraphLevels ? GraphLevels - 1 : level;
  }
  int NextLevel() const { return Level < GraphLevels - 1 ? Level + 1 : GraphLevels - 1; }
  void ZoomToRect(const TRect& r);
  void Invalidate();
  void ViewChanged();
  void NoteFailure(const std::string& text);
  void FinishPaint();
  void HandleMessage(int message) override;
  void SetAxisFont(TCanvas& c);
  void SetAxisPen(TCanvas& c) const;

  std::vector<std::unique_ptr<TIrregularSeries>> SeriesList;
  std::array<double, GraphLevels> XMins{};
  std::array<double, GraphLevels> XMaxs{};
  int Level = 0;
  int ControlWidth = 0, ControlHeight = 0;
  TRect PlotRect{};
  bool IsDragging = false;
  TPoint DragStart{};
  TRect Focus{};
  std::string PaintFailure;  // gathered while painting
  std::string QueuedFailure; // posted, waiting to be shown
  std::string ShownFailure;  // shown; not shown again until data or view change
  int PaintDepth = 0;
};

} // namespace vorn
