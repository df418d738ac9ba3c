#include "core/graphs/FastGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <unordered_set>

#include "core/app/StringTable.h"
#include "core/graphs/GraphText.h"
#include "core/platform/Prompts.h"

namespace vorn {

namespace {

bool PrintJobFlag = false;

constexpr double TenMinutes = 1.0 / 144.0;
constexpr double LastDrawableTime = 50000.0;
constexpr double FirstDrawableTime = 0.000005;

// Round to the nearest integer, halves to the even neighbour (the default rounding mode),
// kept within a range that converts safely.
inline double RoundEven(double v) {
  if (!(v > -1e15)) v = -1e15; // also NaN
  if (v > 1e15) v = 1e15;
  return static_cast<double>(std::llrint(v));
}
inline int RoundInt(double v) {
  const double r = RoundEven(v);
  return static_cast<int>(std::clamp(r, -1e9, 1e9));
}

// Candidate date-tick steps in days.
constexpr double DateSteps[26] = {1.0 / 86400,
                                  2.0 / 86400,
                                  5.0 / 86400,
                                  10.0 / 86400,
                                  30.0 / 86400,
                                  1.0 / 1440,
                                  2.0 / 1440,
                                  5.0 / 1440,
                                  10.0 / 1440,
                                  15.0 / 1440,
                                  30.0 / 1440,
                                  1.0 / 24,
                                  2.0 / 24,
                                  4.0 / 24,
                                  6.0 / 24,
                                  12.0 / 24,
                                  1,
                                  2,
                                  3,
                                  7,
                                  14,
                                  28,
                                  60,
                                  90,
                                  180,
                                  365};

// Draws a polyline of integer pixel positions held as doubles: segments reaching far
// outside the clip rectangle are cut at a guard band around it (so huge coordinates never
// reach the canvas), zero-length segments are dropped and a move is issued only when the
// canvas pen is not already at the segment's start.
class TSeriesPen {
public:
  TSeriesPen(TCanvas& c, const TRect& clip) : C(c) {
    constexpr int margin = 16;
    GL = clip.Left - margin;
    GT = clip.Top - margin;
    GR = clip.Right + margin;
    GB = clip.Bottom + margin;
  }
  void Move(double x, double y) {
    Has = true;
    X = x;
    Y = y;
  }
  void Lift() { Has = false; }
  bool Down() const { return Has; }
  void Line(double x, double y) {
    if (!Has) {
      Move(x, y);
      return;
    }
    Segment(X, Y, x, y);
    X = x;
    Y = y;
  }

private:
  bool Inside(double x, double y) const { return x >= GL && x <= GR && y >= GT && y <= GB; }
  void Segment(double x0, double y0, double x1, double y1) {
    if (x0 == x1 && y0 == y1) return;
    if (!Inside(x0, y0) || !Inside(x1, y1)) {
      // Liang-Barsky against the guard rectangle.
      double t0 = 0, t1 = 1;
      const double dx = x1 - x0, dy = y1 - y0;
      const double p[4] = {-dx, dx, -dy, dy};
      const double q[4] = {x0 - GL, GR - x0, y0 - GT, GB - y0};
      for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
          if (q[k] < 0) return;
          continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0)
          t0 = std::max(t0, r);
        else
          t1 = std::min(t1, r);
        if (t0 > t1) return;
      }
      const double nx0 = RoundEven(x0 + t0 * dx), ny0 = RoundEven(y0 + t0 * dy);
      const double nx1 = RoundEven(x0 + t1 * dx), ny1 = RoundEven(y0 + t1 * dy);
      x0 = nx0;
      y0 = ny0;
      x1 = nx1;
      y1 = ny1;
      if (x0 == x1 && y0 == y1) return;
    }
    const int ix0 = static_cast<int>(x0), iy0 = static_cast<int>(y0);
    if (!At || AX != ix0 || AY != iy0) C.MoveTo(ix0, iy0);
    AX = static_cast<int>(x1);
    AY = static_cast<int>(y1);
    C.LineTo(AX, AY);
    At = true;
  }

  TCanvas& C;
  double GL, GT, GR, GB;
  bool Has = false;
  double X = 0, Y = 0;
  bool At = false;
  int AX = 0, AY = 0;
};

// Collects the points of one pixel column of a line piece. An inner column is drawn as
// its first, lowest, highest and last point: its points are joined by vertical segments,
// whose union is the span from the lowest to the highest point, and the line leaving the
// column starts at its last point. The last column of a piece is drawn point by point,
// because there the final segment leaves its end pixel unpainted. Values are kept as they
// are (the pixel row falls as the value rises) and turned into rows only when drawn.
struct TColumnRun {
  bool Open = false;
  double X = 0;
  double LastV = 0, MinV = 0, MaxV = 0;
  std::int32_t FirstJ = 0, LastJ = 0, MinJ = 0, MaxJ = 0;
  void Start(std::int32_t j, double x, double v) {
    Open = true;
    X = x;
    LastV = MinV = MaxV = v;
    FirstJ = LastJ = MinJ = MaxJ = j;
  }
  void Add(std::int32_t j, double v) {
    LastV = v;
    LastJ = j;
    if (v < MinV) {
      MinV = v;
      MinJ = j;
    }
    if (v > MaxV) {
      MaxV = v;
      MaxJ = j;
    }
  }
};

} // namespace

void SetPrintJobActive(bool active) { PrintJobFlag = active; }
bool PrintJobActive() { return PrintJobFlag; }

TFastGraph::TFastGraph(TMessageTarget* owner) : Owner(owner) { Resize(0, 0); }

TFastGraph::~TFastGraph() = default;

TIrregularSeries& TFastGraph::AddSeries(std::int32_t capacity, std::uint8_t kind, TColor colour,
                                        std::string name) {
  SeriesList.push_back(std::make_unique<TIrregularSeries>(capacity, kind, colour, std::move(name)));
  Resize();
  ViewChanged();
  return *SeriesList.back();
}

void TFastGraph::Clear() {
  if (SeriesList.empty()) return;
  SeriesList.clear();
  Resize();
  ViewChanged();
}

TFastSeries* TFastGraph::Series(int index) const {
  return index >= 0 && index < SeriesCount() ? SeriesList[static_cast<std::size_t>(index)].get()
                                             : nullptr;
}

void TFastGraph::SetSeriesVisible(int index, bool visible) {
  TFastSeries* s = Series(index);
  if (!s || (s->Visible != 0) == visible) return;
  s->Visible = visible ? 1 : 0;
  ViewChanged();
}

bool TFastGraph::ScatterMode() const {
  return !SeriesList.empty() && SeriesList[0]->Kind == skScatter;
}

void TFastGraph::Resize(int width, int height) {
  ControlWidth = width;
  ControlHeight = height;
  if (ScatterMode()) {
    PlotRect = {0, 20, (ScatterXDivisions + 1) * 50, (ScatterYDivisions + 2) * 18 + 20};
  } else {
    PlotRect = {(SeriesCount() + 1) * 30 + 25, 30, width - 20, height - 35};
  }
  Invalidate();
}

void TFastGraph::Invalidate() {
  if (OnInvalidate) OnInvalidate();
}

void TFastGraph::ViewChanged() {
  ShownFailure.clear();
  Invalidate();
}

// ---- The view --------------------------------------------------------------------------

void TFastGraph::SetXRange(double xmin, double xmax) {
  Level = 0;
  XMins[0] = xmin;
  XMaxs[0] = xmax;
  ViewChanged();
}

void TFastGraph::ZoomPrevious() {
  if (Level <= 0) return;
  --Level;
  ViewChanged();
  if (OnZoom) OnZoom(*this);
}

void TFastGraph::ZoomAll() {
  if (Level <= 0) return;
  Level = 0;
  ViewChanged();
  if (OnZoom) OnZoom(*this);
}

void TFastGraph::ZoomOut(double factor) {
  const int next = NextLevel();
  const double xr = XMaxs[Level] - XMins[Level];
  const double xmin = XMins[Level] - factor * xr, xmax = XMaxs[Level] + factor * xr;
  XMins[next] = xmin;
  XMaxs[next] = xmax;
  for (auto& s : SeriesList) {
    const double lo = s->YMin(Level), hi = s->YMax(Level), r = hi - lo;
    s->SetYMin(next, lo - factor * r);
    s->SetYMax(next, hi + factor * r);
  }
  Level = next;
  ViewChanged();
}

void TFastGraph::PanX(double fraction) {
  const int next = NextLevel();
  const double xr = XMaxs[Level] - XMins[Level];
  const double xmin = XMins[Level] + fraction * xr, xmax = XMaxs[Level] + fraction * xr;
  XMins[next] = xmin;
  XMaxs[next] = xmax;
  for (auto& s : SeriesList) {
    const double lo = s->YMin(Level), hi = s->YMax(Level);
    s->SetYMin(next, lo);
    s->SetYMax(next, hi);
  }
  Level = next;
  ViewChanged();
}

void TFastGraph::PanY(double fraction) {
  const int next = NextLevel();
  XMins[next] = XMins[Level];
  XMaxs[next] = XMaxs[Level];
  for (auto& s : SeriesList) {
    const double lo = s->YMin(Level), hi = s->YMax(Level), r = hi - lo;
    double nlo = lo + fraction * r;
    if (nlo < 0 && s->Kind == skNonNegative) nlo = 0;
    s->SetYMin(next, nlo);
    s->SetYMax(next, nlo + r);
  }
  Level = next;
  ViewChanged();
}

// r: the dragged rectangle with its left and right relative to the plot's left edge.
void TFastGraph::ZoomToRect(const TRect& r) {
  const int next = NextLevel();
  const double w = PlotRect.Right - PlotRect.Left, h = PlotRect.Bottom - PlotRect.Top;
  if (w <= 0 || h <= 0) return;
  const double xr = XMaxs[Level] - XMins[Level];
  const double xmin = XMins[Level] + r.Left * xr / w;
  const double xmax = XMins[Level] + r.Right * xr / w;
  if (xmax - xmin < TenMinutes) {
    Prompts().PlainMessage(Text("FG_MAX_X_RANGE"));
    return;
  }
  XMins[next] = xmin;
  XMaxs[next] = xmax;
  for (auto& s : SeriesList) {
    const double lo = s->YMin(Level), p = (s->YMax(Level) - lo) / h;
    s->SetYMin(next, lo + (PlotRect.Bottom - r.Bottom) * p);
    s->SetYMax(next, lo + (PlotRect.Bottom - r.Top) * p);
  }
  Level = next;
  ViewChanged();
  if (OnZoom) OnZoom(*this);
}

// ---- The mouse zoom --------------------------------------------------------------------

bool TFastGraph::CursorIsCross(int x, int y) const {
  return x >= PlotRect.Left && x < PlotRect.Right && y >= PlotRect.Top && y < PlotRect.Bottom;
}

namespace {
TRect Normalised(TPoint a, TPoint b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}
} // namespace

void TFastGraph::MouseDown(TMouseButton button, int x, int y, TCanvas* canvas) {
  if (ScatterMode() || button != TMouseButton::Left) return;
  if (!(x > PlotRect.Left && x < PlotRect.Right && y > PlotRect.Top && y < PlotRect.Bottom)) return;
  DragStart = {x, y};
  Focus = {x, y, x + 2, y + 2};
  if (canvas) canvas->DrawFocusRect(Focus);
  IsDragging = true;
}

void TFastGraph::MouseMove(int x, int y, TCanvas* canvas) {
  if (ScatterMode() || !IsDragging) return;
  if (canvas) canvas->DrawFocusRect(Focus);
  Focus = Normalised(DragStart, {x, y});
  if (canvas) canvas->DrawFocusRect(Focus);
}

void TFastGraph::MouseUp(TMouseButton button, int x, int y, TCanvas* canvas) {
  (void)button;
  if (ScatterMode() || !IsDragging) return;
  if (canvas) canvas->DrawFocusRect(Focus);
  IsDragging = false;
  if (OnClick && std::abs(x - DragStart.X) <= ClickSlop && std::abs(y - DragStart.Y) <= ClickSlop) {
    OnClick(x, y);
    return;
  }
  if (x < DragStart.X) {
    ZoomPrevious();
  } else {
    TRect r = Normalised(DragStart, {x, y});
    r.Left -= PlotRect.Left;
    r.Right -= PlotRect.Left;
    ZoomToRect(r);
  }
  MessageBus().Post(Owner, {UM_GRAPHZOOMED, TGraphView{XMins[Level], XMaxs[Level]}});
}

// ---- Failures --------------------------------------------------------------------------

void TFastGraph::NoteFailure(const std::string& text) {
  if (!PaintFailure.empty()) PaintFailure += "\n";
  PaintFailure += text;
}

// A message box in the middle of a paint would repaint the graph under it for ever: the
// failure is posted and shown once the paint is over, and not again until the data or
// the view change.
void TFastGraph::FinishPaint() {
  if (PaintFailure.empty() || PaintFailure == ShownFailure || PaintFailure == QueuedFailure) return;
  const bool posted = !QueuedFailure.empty();
  QueuedFailure = PaintFailure;
  if (!posted) MessageBus().Post(this, UM_GRAPHFAILURE);
}

void TFastGraph::HandleMessage(int message) {
  if (message != UM_GRAPHFAILURE || QueuedFailure.empty()) return;
  const std::string text = std::move(QueuedFailure);
  QueuedFailure.clear();
  if (text == ShownFailure) return;
  ShownFailure = text;
  Prompts().PlainMessage(text);
}

// ---- Ticks -----------------------------------------------------------------------------

std::vector<TGraphTick> TFastGraph::CalcDateTicks(double xstart, double xend) {
  std::vector<TGraphTick> ticks;
  try {
    if (!std::isfinite(xstart) || !std::isfinite(xend) || !(xend > xstart)) return ticks;
    int index = 25;
    while (index > 0 && DateSteps[index] > (xend - xstart) * 0.25)
      --index;
    const double step = DateSteps[index];
    // Whole steps counted in double: at a 1-second step xstart / step passes 2^31.
    double t = (std::trunc(xstart / step) + 1) * step;
    while (t <= xstart)
      t += step; // a start on a boundary gets no tick there
    const double w = PlotRect.Right - PlotRect.Left;
    while (t < xend) {
      if (ticks.size() == 24) {
        ZoomPrevious();
        break;
      }
      ticks.push_back({RoundInt((t - xstart) * w / (xend - xstart)) + PlotRect.Left - 1, t});
      t += step;
    }
  } catch (const std::exception&) {
    NoteFailure("Problem in TFastGraph.CalcDateTicks");
  }
  return ticks;
}

TVertTicks TFastGraph::CalcVertTicks(double ymin, double ymax) {
  TVertTicks result;
  try {
    if (ymin == ymax || !std::isfinite(ymin) || !std::isfinite(ymax)) return result;
    const double limit = (ymax - ymin) / 6;
    static constexpr double Divisors[3] = {2, 2.5, 2};
    double step = 1000000;
    for (int k = 0; step > limit && step != 0; k = (k + 1) % 3)
      step /= Divisors[k];
    if (step == 0) step = 10.0 / 86400;
    result.Decimals = step < 0.01 ? 3 : step < 0.1 ? 2 : step < 1 ? 1 : 0;
    // Steps are 1, 2 or 5 times a power of ten: below 0.001 three decimals would label
    // neighbouring ticks alike (0.0005 and 0.001 both "0.001"); give the step's own.
    if (step < 0.001) result.Decimals = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    double t = (std::trunc(ymin / step) + 1) * step;
    const double h = PlotRect.Bottom - PlotRect.Top;
    while (t < ymax) {
      if (result.Ticks.size() == 24) {
        ZoomPrevious();
        break;
      }
      result.Ticks.push_back({PlotRect.Bottom - RoundInt((t - ymin) * h / (ymax - ymin)), t});
      t += step;
    }
  } catch (const std::exception& e) {
    NoteFailure(std::string("Problem in TFastGraph.CalcVertTicks\r") + e.what());
  }
  return result;
}

// ---- Drawing ---------------------------------------------------------------------------

// Axis lines in the axis colour, one pixel wide; labels on the background.
void TFastGraph::SetAxisPen(TCanvas& c) const {
  c.Pen.Color = AxisColour;
  c.Pen.Width = 1;
  c.Pen.Style = TPenStyle::Solid;
  c.Brush.Color = Background;
  c.Brush.Style = TBrushStyle::Solid;
}

void TFastGraph::SetAxisFont(TCanvas& c) {
  c.Font.Color = TextColour;
  c.Font.Bold = false;
  c.Font.Size = 8;
  c.Font.Height = -((8 * c.PixelsPerInch() + 36) / 72);
}

void TFastGraph::Paint(TCanvas& c) {
  if (PrintJobActive()) return;
  PaintFailure.clear();
  c.Brush.Color = Background;
  c.Brush.Style = TBrushStyle::Solid;
  c.FillRect({0, 0, ControlWidth, ControlHeight});
  c.Brush.Color = PlotColour;
  c.FillRect(PlotRect);
  const bool scatter = ScatterMode();
  const double xmin = XMins[Level], xmax = XMaxs[Level];
  if (scatter ? xmin == xmax : (xmin == 0 || xmax == 0 || xmin == xmax)) {
    FinishPaint();
    return;
  }
  if (scatter) {
    DrawLogXAxis(c, xmin, xmax);
  } else {
    DrawLegend(c);
    DrawTimeAxis(c, xmin, xmax);
  }
  // The date ticks may have stepped back a level: read it again.
  for (int i = 0; i < SeriesCount(); ++i) {
    const TFastSeries& s = *SeriesList[static_cast<std::size_t>(i)];
    DrawVertAxis(c, i, s, s.YMin(Level), s.YMax(Level));
  }
  for (int i = 0; i < SeriesCount(); ++i) {
    const TFastSeries& s = *SeriesList[static_cast<std::size_t>(i)];
    if (s.Visible) DrawSeries(c, i, XMins[Level], XMaxs[Level], s.YMin(Level), s.YMax(Level));
  }
  FinishPaint();
}

void TFastGraph::DrawLegend(TCanvas& c) {
  if (SeriesList.empty()) return;
  try {
    c.Pen.Color = AxisColour;
    c.Pen.Width = 1;
    c.Pen.Style = TPenStyle::Solid;
    c.Brush.Style = TBrushStyle::Solid;
    for (int i = 0; i < SeriesCount(); ++i) {
      const int ax = PlotRect.Left - 40 * i - 1;
      c.Brush.Color = SeriesList[static_cast<std::size_t>(i)]->Colour;
      c.Rectangle({ax - 5, 10, ax + 5, 20});
    }
    int x = ControlWidth - 20;
    for (const auto& s : SeriesList) {
      x = x - c.TextWidth(s->Name) - 20;
      c.Brush.Color = s->Colour;
      c.Rectangle({x, 10, x + 10, 20});
      c.Brush.Color = Background;
      c.Font.Color = TextColour;
      c.TextOut(x + 15, 10, s->Name);
    }
  } catch (const std::exception&) {
    NoteFailure("Problem in TFastGraph.DrawLegend");
  }
}

void TFastGraph::DrawGridLine(TCanvas& c, int pos, bool vertical, int offset) {
  c.Pen.Color = GridColour;
  c.Pen.Width = 1;
  c.Pen.Style = TPenStyle::Solid;
  if (vertical) {
    const int n = (PlotRect.Bottom - PlotRect.Top) / 2;
    for (int k = 1; k <= n; ++k) {
      const int y = PlotRect.Top + 2 * k + offset;
      c.MoveTo(pos, y);
      c.LineTo(pos, y + 1);
    }
  } else {
    const int n = (PlotRect.Right - PlotRect.Left) / 2;
    for (int k = 1; k <= n; ++k) {
      const int x = PlotRect.Left + 2 * k;
      c.MoveTo(x, pos + offset);
      c.LineTo(x + 1, pos + offset);
    }
  }
}

void TFastGraph::DrawTimeAxis(TCanvas& c, double xstart, double xend, int offset) {
  if (xstart == xend) return;
  try {
    const auto ticks = CalcDateTicks(xstart, xend);
    SetAxisFont(c);
    const int h = c.TextHeight("X");
    SetAxisPen(c);
    const int axisY = PlotRect.Bottom + 1 + offset;
    c.MoveTo(PlotRect.Left - 1, axisY);
    c.LineTo(PlotRect.Right + 1, axisY);
    for (const auto& tick : ticks) {
      c.Pen.Color = AxisColour;
      c.MoveTo(tick.Pos, axisY);
      c.LineTo(tick.Pos, PlotRect.Bottom + 5 + offset);
      const std::string time = GraphTimeText(tick.Value);
      const std::string date = GraphDateText(tick.Value);
      c.TextOut(tick.Pos - c.TextWidth(time) / 2, PlotRect.Bottom + 5 + offset, time);
      c.TextOut(tick.Pos - c.TextWidth(date) / 2, PlotRect.Bottom + 5 + h + offset, date);
      DrawGridLine(c, tick.Pos, true, offset);
    }
  } catch (const std::exception&) {
    NoteFailure("Problem in TFastGraph.DrawTimeAxis");
  }
}

void TFastGraph::DrawLogXAxis(TCanvas& c, double xstart, double xend) {
  if (xstart == xend) return;
  try {
    SetAxisFont(c);
    SetAxisPen(c);
    const int top = PlotRect.Top;
    c.MoveTo(PlotRect.Left - 1, top - 1);
    c.LineTo(PlotRect.Right + 1, top - 1);
    const int divisions = ScatterXDivisions;
    if (divisions <= 0) return;
    const int h = c.TextHeight("X");
    const double w = PlotRect.Right - PlotRect.Left;
    for (int k = 1; k <= divisions; ++k) {
      const int x = RoundInt(k * w / divisions) + PlotRect.Left;
      c.MoveTo(x, top - 1);
      c.LineTo(x, top - 5);
      const std::string label = GraphLogAxisText(std::pow(10.0, k * ScatterXStep + xstart));
      c.TextOut(x - c.TextWidth(label), top - 5 - h, label);
    }
  } catch (const std::exception&) {
    NoteFailure("Problem in TFastGraph.DrawTimeAxis");
  }
}

void TFastGraph::DrawVertAxis(TCanvas& c, int axisIndex, const TFastSeries& s, double ymin,
                              double ymax, int offset) {
  try {
    if (s.Kind == skScatter) return;
    if (s.Kind == skNonNegative && ymin < 0) ymin = 0;
    // Keep the vertical offsets out of the tick positions: ticks are computed on the
    // plot rectangle and shifted here.
    const TVertTicks ticks = CalcVertTicks(ymin, ymax);
    c.Font.Color = TextColour;
    c.Font.Bold = false;
    const int h = c.TextHeight("X");
    SetAxisPen(c);
    const int ax = PlotRect.Left - 40 * axisIndex - 1;
    c.MoveTo(ax, 20 + offset);
    c.LineTo(ax, PlotRect.Bottom + 1 + offset);
    c.LineTo(PlotRect.Left - 1, PlotRect.Bottom + 1 + offset);
    for (const auto& tick : ticks.Ticks) {
      const int y = tick.Pos + offset;
      c.MoveTo(ax, y);
      c.LineTo(ax - TickLength, y);
      std::string label;
      try {
        label = GraphValueText(tick.Value, ticks.Decimals);
      } catch (const std::exception&) {
        label.clear();
      }
      c.TextOut(ax - 5 - TickLength - c.TextWidth(label), y - h / 2, label);
    }
  } catch (const std::exception&) {
    NoteFailure("Problem in TFastGraph.DrawVertAxis");
  }
}

void TFastGraph::DrawSeries(TCanvas& c, int index, double xstart, double xend, double ymin,
                            double ymax, int offset) {
  TFastSeries* series = Series(index);
  if (!series || series->Capacity == 0) return;
  const TFastSeries& s = *series;
  TRect clip = PlotRect;
  clip.Top += offset;
  clip.Bottom += offset;
  try {
    c.SetClipRect(&clip);
    c.Pen.Width = 1;
    c.Pen.Style = TPenStyle::Solid;
    c.Pen.Color = s.Colour;
    const std::int32_t n = s.Count();
    const double* times = s.Times();
    const double* values = s.Values();
    const std::uint8_t* breaks = s.Breaks();
    const double left = PlotRect.Left, top = PlotRect.Top + offset,
                 bottom = PlotRect.Bottom + offset;
    const double w = PlotRect.Right - PlotRect.Left, h = PlotRect.Bottom - PlotRect.Top;
    const auto timeOf = [&](std::int32_t j) { return times[j] > 1e-10 ? times[j] : 0.0; };

    if (ScatterMode()) {
      const double dx = ScatterXMax - ScatterXMin, dy = ScatterYMax - ScatterYMin;
      if (dx != 0 && dy != 0 && std::isfinite(dx) && std::isfinite(dy)) {
        const double xs = w / dx, ys = h / dy;
        std::unordered_set<std::uint64_t> drawn;
        for (std::int32_t j = 0; j < n; ++j) {
          const double t = timeOf(j);
          if (!(t <= LastDrawableTime)) continue;
          const int px = RoundInt((t - ScatterXMin) * xs) + PlotRect.Left;
          const int py = RoundInt((values[j] - ScatterYMin) * ys) + PlotRect.Top + offset;
          if (px < clip.Left - 3 || px > clip.Right + 3 || py < clip.Top - 3 ||
              py > clip.Bottom + 3)
            continue;
          const std::uint64_t key =
              (static_cast<std::uint64_t>(static_cast<std::uint32_t>(px)) << 32) |
              static_cast<std::uint32_t>(py);
          if (!drawn.insert(key).second) continue; // each distinct cross once
          c.MoveTo(px - 2, py);
          c.LineTo(px + 2, py);
          c.MoveTo(px, py - 2);
          c.LineTo(px, py + 2);
        }
      }
      c.SetClipRect(nullptr);
      return;
    }

    if (!(xend > xstart)) {
      c.SetClipRect(nullptr);
      return;
    }
    const double yrangePassed = ymax - ymin;
    if (s.Kind == skNonNegative && ymin < 0) ymin = 0;
    const bool flat = yrangePassed == 0 || ymax - ymin == 0;
    const double xs = w / (xend - xstart);
    const double ys = flat ? 0.0 : h / (ymax - ymin);
    const double midY = top + RoundEven(h * 0.5);
    const auto px = [&](double t) { return RoundEven((t - xstart) * xs) + left; };
    const auto py = [&](double v) { return flat ? midY : bottom - RoundEven((v - ymin) * ys); };
    const auto drawable = [&](std::int32_t j) {
      const double t = timeOf(j);
      return t >= FirstDrawableTime && t <= LastDrawableTime && std::isfinite(values[j]);
    };

    TSeriesPen pen(c, clip);
    TColumnRun run;
    const bool reduce = ReduceColumns;
    // Times below fastLimit certainly fall into the open run's pixel column (the column's
    // right boundary less a margin for rounding): such points skip the pixel arithmetic.
    const double marginPx = 0.01 + 1e-15 * (std::fabs(xstart) + std::fabs(xend)) * xs;
    double fastLimit = -INFINITY;
    const bool fastPath = reduce && s.TimesAscending(); // later times never fall back
    const auto startRun = [&](std::int32_t j, double x, double v) {
      run.Start(j, x, v);
      fastLimit = marginPx < 0.4
                      ? std::min(xstart + (x - left + 0.5 - marginPx) / xs, LastDrawableTime)
                      : -INFINITY;
    };
    // Emits the points of the open column run; final when no line leaves it.
    const auto flush = [&](bool final) {
      if (!run.Open) return;
      run.Open = false;
      if (final) {
        for (std::int32_t k = run.FirstJ + 1; k <= run.LastJ; ++k) {
          const double t = timeOf(k);
          if (t < xstart || t < FirstDrawableTime) continue;
          pen.Line(run.X, py(values[k]));
        }
        return;
      }
      if (run.MinJ < run.MaxJ) {
        pen.Line(run.X, py(run.MinV));
        pen.Line(run.X, py(run.MaxV));
      } else {
        pen.Line(run.X, py(run.MaxV));
        pen.Line(run.X, py(run.MinV));
      }
      pen.Line(run.X, py(run.LastV));
    };
    // One point, drawn as a move (a piece start) or as a line from the one before.
    const auto point = [&](std::int32_t j, double t, bool move) {
      const double x = px(t), v = values[j];
      if (!reduce) {
        if (move || !pen.Down())
          pen.Move(x, py(v));
        else
          pen.Line(x, py(v));
        return;
      }
      if (move || !pen.Down()) {
        flush(true);
        pen.Move(x, py(v));
        startRun(j, x, v);
      } else if (run.Open && x == run.X) {
        run.Add(j, v);
      } else {
        flush(false);
        pen.Line(x, py(v));
        startRun(j, x, v);
      }
    };

    std::int32_t j = 0, stop = n;
    if (s.TimesAscending()) {
      // Visible points by binary search; the first visible point is joined to the one
      // before it when both belong to the same piece.
      j = static_cast<std::int32_t>(std::lower_bound(times, times + n, xstart) - times);
      stop = static_cast<std::int32_t>(std::upper_bound(times + j, times + n, xend) - times);
      if (j > 0 && j < stop && !breaks[j] && drawable(j - 1)) {
        point(j - 1, timeOf(j - 1), true);
      }
    }
    for (; j < stop; ++j) {
      if (fastPath && run.Open) {
        // The points of an open column: no break, a finite value, a time inside it.
        while (j < stop) {
          const double v = values[j];
          if (!(times[j] < fastLimit) || breaks[j] || !std::isfinite(v)) break;
          run.Add(j, v);
          ++j;
        }
        if (j >= stop) break;
      }
      const double t = timeOf(j);
      if (t < xstart || t < FirstDrawableTime) continue;
      if (t > xend) {
        stop = j;
        break;
      }
      if (t > LastDrawableTime ||
          !std::isfinite(values[j])) { // not drawn: the next point starts afresh
        flush(true);
        pen.Lift();
        continue;
      }
      point(j, t, breaks[j] != 0 || !pen.Down());
    }
    if (stop < n) {
      // The loop stopped at the first point beyond the end: the line runs on to it and is
      // clipped at the plot's right edge.
      const bool lineOn = !breaks[stop] && drawable(stop) && stop > 0 && drawable(stop - 1);
      flush(!lineOn);
      if (lineOn) {
        pen.Move(px(timeOf(stop - 1)), py(values[stop - 1]));
        pen.Line(px(timeOf(stop)), py(values[stop]));
      }
    } else {
      flush(true);
    }
    c.SetClipRect(nullptr);
  } catch (const std::exception& e) {
    c.SetClipRect(nullptr);
    NoteFailure(std::string(e.what()) + "\rProblem in TFastGraph.DrawSeries(" +
                std::to_string(index) + ")");
  }
}

// ---- Stacked pictures ------------------------------------------------------------------

TPoint TFastGraph::StackedSize(int screenWidth, int seriesCount, int lineHeight) {
  return {screenWidth, 30 + 287 * seriesCount + 2 * lineHeight};
}

void TFastGraph::RenderStacked(TCanvas& c, int screenWidth) {
  PaintFailure.clear();
  c.Font.Name = "Arial";
  c.Font.Size = 8;
  c.Font.Height = -((8 * c.PixelsPerInch() + 36) / 72);
  c.Font.Bold = false;
  const TRect saved = PlotRect;
  PlotRect = {100, 30, screenWidth - 20, 235};
  Background = clWhite;
  PlotColour = clWhite;
  try {
    const double xmin = XMins[Level], xmax = XMaxs[Level];
    if (!(xmin == 0 || xmax == 0 || xmin == xmax)) {
      int offset = 0;
      const int band = RoundInt((PlotRect.Bottom - PlotRect.Top) * 1.4);
      for (int i = 0; i < SeriesCount(); ++i) {
        const TFastSeries& s = *SeriesList[static_cast<std::size_t>(i)];
        DrawTimeAxis(c, XMins[Level], XMaxs[Level], offset);
        DrawVertAxis(c, 0, s, s.YMin(Level), s.YMax(Level), offset);
        DrawSeries(c, i, XMins[Level], XMaxs[Level], s.YMin(Level), s.YMax(Level), offset);
        offset += band;
      }
    }
  } catch (...) {
    Background = ScreenBackground;
    PlotColour = ScreenPlotColour;
    PlotRect = saved;
    throw;
  }
  Background = ScreenBackground;
  PlotColour = ScreenPlotColour;
  PlotRect = saved;
  FinishPaint();
}

} // namespace vorn
