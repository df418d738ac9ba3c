#include "core/scatter/ScatterPlot.h"

#include <algorithm>
#include <cmath>

#include "core/app/StringTable.h"
#include "core/measure/Units.h"
#include "core/platform/Locale.h"

namespace vorn {
namespace {

constexpr TColor GridColour = RGBColor(225, 225, 225);
constexpr TColor ExcludedColour = RGBColor(190, 190, 190);
constexpr TColor UsedColour = clNavy;
constexpr TColor CrownColour = RGBColor(200, 0, 0);
constexpr TColor SiltColour = RGBColor(150, 110, 40);
constexpr TColor HighlightColour = RGBColor(255, 140, 0);

TColor ClassColour(TColourMode mode, std::uint8_t k) {
  switch (mode) {
  case TColourMode::Time: {
    // Blue for the first readings through purple to red for the last.
    const int r = 255 * k / (TimeColourClasses - 1);
    return RGBColor(r, 0, 255 - r);
  }
  case TColourMode::DayType: {
    constexpr TColor day[] = {RGBColor(0, 70, 200), RGBColor(240, 140, 0), RGBColor(200, 0, 0)};
    return day[std::min<int>(k, 2)];
  }
  case TColourMode::Rain: {
    constexpr TColor rain[] = {RGBColor(150, 110, 40), RGBColor(0, 90, 255), RGBColor(0, 170, 200)};
    return rain[std::min<int>(k, 2)];
  }
  case TColourMode::None:
    break;
  }
  return UsedColour;
}

int Decimals(double step) {
  if (!(step > 0)) return 0;
  return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
}

std::string TickText(double v, int decimals) {
  return FormatDisplayNumber(std::fabs(v) < 1e-12 ? 0.0 : v, decimals,
                             CurrentLocale().DecimalSeparator);
}

void Label(TCanvas& canvas, int x, int y, const std::string& text, TColor colour = clBlack) {
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Font.Color = colour;
  canvas.TextOut(x, y, text);
}

} // namespace

TAxisScale NiceScale(double lo, double hi, int count) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0, hi = 1;
  if (hi < lo) std::swap(lo, hi);
  if (hi - lo < 1e-9) hi = lo + (lo != 0 ? std::fabs(lo) * 0.1 : 1);
  const double raw = (hi - lo) / std::max(count, 1);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power * 10;
  for (const double m : {1.0, 2.0, 5.0})
    if (raw <= m * power * (1 + 1e-9)) {
      step = m * power;
      break;
    }
  return {std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step, step};
}

TScatterPlot::TScatterPlot(const TScatterResult& result, std::span<const TScatterReading> readings,
                           TScatterPlotOptions options)
    : Result(result), Readings(readings), FOptions(std::move(options)) {}

bool TScatterPlot::IsDrawn(std::size_t i) const {
  if (i >= Readings.size() || i >= Result.Status.size() ||
      Result.Status[i] == TReadingStatus::Missing)
    return false;
  if (FOptions.PeriodTo > FOptions.PeriodFrom)
    return Readings[i].Time >= FOptions.PeriodFrom && Readings[i].Time <= FOptions.PeriodTo;
  return true;
}

TColor TScatterPlot::ReadingColour(std::size_t i) const {
  const auto s = Result.Status[i];
  if (s == TReadingStatus::Excluded || s == TReadingStatus::OutsideLimits) return ExcludedColour;
  return ClassColour(Result.ColourMode, i < Result.Colour.size() ? Result.Colour[i] : 0);
}

TColor TScatterPlot::CurveColour(const TCurveResult& curve, int index) {
  (void)index;
  switch (curve.Spec.Kind) {
  case TCurveKind::Manning:
    return RGBColor(0, 140, 0);
  case TCurveKind::ColebrookWhite:
    return RGBColor(0, 130, 130);
  case TCurveKind::LanfearColl:
    return RGBColor(150, 0, 150);
  case TCurveKind::StevensSchutzbach:
    return RGBColor(220, 90, 0);
  case TCurveKind::IsoFroude:
    return RGBColor(110, 110, 110);
  case TCurveKind::IsoQ:
    return RGBColor(70, 70, 70);
  }
  return clBlack;
}

double TScatterPlot::ToDisplayX(double x) const {
  return static_cast<double>(CurrentUnits().ToDisplay(
      FOptions.View == TScatterView::DepthVelocity ? ukVelocity : ukFlow, x));
}

double TScatterPlot::FromDisplayX(double x) const {
  return static_cast<double>(CurrentUnits().FromDisplay(
      FOptions.View == TScatterView::DepthVelocity ? ukVelocity : ukFlow, x));
}

void TScatterPlot::Layout(TCanvas& canvas, const TRect& bounds) {
  Bounds = bounds;
  const TScatterView view = FOptions.View;
  double xLo = 0, xHi = 0, dHi = 0;
  bool any = false;
  for (std::size_t i = 0; i < Readings.size() && i < Result.Status.size(); ++i) {
    if (Result.Status[i] == TReadingStatus::Missing) continue;
    const double x = ViewX(view, Readings[i], Result.Flow[i]);
    xLo = std::min(xLo, x);
    xHi = std::max(xHi, x);
    dHi = std::max(dHi, Readings[i].Depth);
    any = true;
  }
  // The velocity models count up to half as far again as the readings reach, so that a
  // curve far off the readings does not squash them.
  double curveHi = 0;
  for (std::size_t k = 0; k < Result.Curves.size(); ++k) {
    const auto& c = Result.Curves[k];
    if (!c.Spec.IsVelocityModel() ||
        (k < FOptions.CurveVisible.size() && !FOptions.CurveVisible[k]))
      continue;
    for (const auto& p : c.Points)
      curveHi = std::max(curveHi, view == TScatterView::DepthVelocity ? p.Velocity : p.Flow);
  }
  xHi = any ? std::max(xHi, std::min(curveHi, 1.5 * xHi)) : std::max(curveHi, xHi);
  const double height = Result.Section.Height();
  dHi = std::max(height * 1.08, dHi * 1.03);
  const TUnits& units = CurrentUnits();
  X = NiceScale(ToDisplayX(xLo), ToDisplayX(xHi > xLo ? xHi : xLo + 1));
  Y = NiceScale(0, static_cast<double>(units.ToDisplay(ukLength, dHi > 0 ? dHi : 1)));

  canvas.Font = TFont();
  const int th = std::max(canvas.TextHeight("0"), 1);
  int labelWidth = 0;
  const int yDecimals = Decimals(Y.Step);
  for (double v = Y.Min; v <= Y.Max + Y.Step / 2; v += Y.Step)
    labelWidth = std::max(labelWidth, canvas.TextWidth(TickText(v, yDecimals)));
  const int left = th + labelWidth + 12;
  const int top = FOptions.Title.empty() ? th / 2 + 4 : th * 2 + 4;
  Plot = {bounds.Left + left, bounds.Top + top, bounds.Right - th, bounds.Bottom - 2 * th - 10};
  if (Plot.Right <= Plot.Left + 10) Plot.Right = Plot.Left + 10;
  if (Plot.Bottom <= Plot.Top + 10) Plot.Bottom = Plot.Top + 10;
}

// Values to pixels with the unit factors looked up once: a year of readings is placed
// on every paint.
struct TScatterPlot::TPixelMap {
  long double XFactor, DepthFactor;
  double XMin, XSpan, YMin, YSpan;
  double Left, Bottom, Width, Height;

  TPixelMap(const TScatterPlot& plot)
      : XFactor(CurrentUnits().ToDisplay(
            plot.FOptions.View == TScatterView::DepthVelocity ? ukVelocity : ukFlow, 1.0L)),
        DepthFactor(CurrentUnits().ToDisplay(ukLength, 1.0L)), XMin(plot.X.Min),
        XSpan(plot.X.Max - plot.X.Min), YMin(plot.Y.Min), YSpan(plot.Y.Max - plot.Y.Min),
        Left(plot.Plot.Left), Bottom(plot.Plot.Bottom - 1), Width(plot.Plot.Width() - 1),
        Height(plot.Plot.Height() - 1) {}

  TPoint At(double x, double depth) const {
    const double fx = (static_cast<double>(x * XFactor) - XMin) / XSpan;
    const double fy = (static_cast<double>(depth * DepthFactor) - YMin) / YSpan;
    const auto clampPx = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    return {clampPx(std::lround(Left + fx * Width)), clampPx(std::lround(Bottom - fy * Height))};
  }
};

TPoint TScatterPlot::ToPixel(double x, double depth) const { return TPixelMap(*this).At(x, depth); }

double TScatterPlot::XAt(int px) const {
  const double f = static_cast<double>(px - Plot.Left) / std::max(Plot.Width() - 1, 1);
  return FromDisplayX(X.Min + f * (X.Max - X.Min));
}

double TScatterPlot::DepthAt(int py) const {
  const double f = static_cast<double>(Plot.Bottom - 1 - py) / std::max(Plot.Height() - 1, 1);
  return static_cast<double>(CurrentUnits().FromDisplay(ukLength, Y.Min + f * (Y.Max - Y.Min)));
}

int TScatterPlot::ReadingAt(TPoint p, int radius) const {
  int best = -1;
  if (!LaidOut()) return best;
  long long bestDistance = static_cast<long long>(radius) * radius;
  for (std::size_t i = 0; i < Readings.size(); ++i) {
    if (!IsDrawn(i)) continue;
    const TPoint q = ToPixel(ViewX(FOptions.View, Readings[i], Result.Flow[i]), Readings[i].Depth);
    const long long dx = q.X - p.X, dy = q.Y - p.Y;
    const long long d = dx * dx + dy * dy;
    if (d <= bestDistance) {
      // The last drawn wins a tie: it lies on top.
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void TScatterPlot::DrawRing(TCanvas& canvas) {
  if (FOptions.Highlight < 0 || !IsDrawn(static_cast<std::size_t>(FOptions.Highlight))) return;
  const auto& r = Readings[static_cast<std::size_t>(FOptions.Highlight)];
  const TPoint p = ToPixel(
      ViewX(FOptions.View, r, Result.Flow[static_cast<std::size_t>(FOptions.Highlight)]), r.Depth);
  canvas.Pen = TPen{HighlightColour, 2, TPenStyle::Solid};
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Rectangle({p.X - 5, p.Y - 5, p.X + 6, p.Y + 6});
}

void TScatterPlot::DrawWithoutHighlight(TCanvas& canvas) {
  const int highlight = FOptions.Highlight;
  FOptions.Highlight = -1;
  try {
    Draw(canvas);
  } catch (...) {
    FOptions.Highlight = highlight;
    throw;
  }
  FOptions.Highlight = highlight;
}

void TScatterPlot::DrawHighlight(TCanvas& canvas) {
  if (FOptions.Highlight < 0) return;
  canvas.SetClipRect(&Plot);
  DrawRing(canvas);
  if (FOptions.Sketch) DrawSketch(canvas);
  if (FOptions.Legend) DrawLegend(canvas);
  canvas.SetClipRect(nullptr);
}

void TScatterPlot::Draw(TCanvas& canvas) {
  canvas.Pen = TPen();
  canvas.Brush = TBrush{clWhite, TBrushStyle::Solid};
  canvas.FillRect(Bounds);
  DrawAxes(canvas);
  canvas.SetClipRect(&Plot);
  DrawLevels(canvas);
  DrawReadings(canvas);
  DrawCurves(canvas);
  DrawRing(canvas);
  if (FOptions.Sketch) DrawSketch(canvas);
  if (FOptions.Legend) DrawLegend(canvas);
  canvas.SetClipRect(nullptr);
  // The frame last, over the clipped drawing's edges.
  canvas.Pen = TPen();
  canvas.Brush.Style = TBrushStyle::Clear;
  canvas.Rectangle(Plot);
}

void TScatterPlot::DrawAxes(TCanvas& canvas) {
  const TUnits& units = CurrentUnits();
  canvas.Font = TFont();
  const int th = canvas.TextHeight("0");
  const int xDecimals = Decimals(X.Step), yDecimals = Decimals(Y.Step);
  canvas.Pen = TPen{GridColour, 1, TPenStyle::Solid};
  for (double v = X.Min; v <= X.Max + X.Step / 2; v += X.Step) {
    const int px = static_cast<int>(
        std::lround(Plot.Left + (v - X.Min) / (X.Max - X.Min) * (Plot.Width() - 1)));
    canvas.Pen = TPen{GridColour, 1, TPenStyle::Solid};
    canvas.MoveTo(px, Plot.Top);
    canvas.LineTo(px, Plot.Bottom);
    const std::string t = TickText(v, xDecimals);
    Label(canvas, px - canvas.TextWidth(t) / 2, Plot.Bottom + 3, t);
  }
  for (double v = Y.Min; v <= Y.Max + Y.Step / 2; v += Y.Step) {
    const int py = static_cast<int>(
        std::lround(Plot.Bottom - 1 - (v - Y.Min) / (Y.Max - Y.Min) * (Plot.Height() - 1)));
    canvas.Pen = TPen{GridColour, 1, TPenStyle::Solid};
    canvas.MoveTo(Plot.Left, py);
    canvas.LineTo(Plot.Right, py);
    const std::string t = TickText(v, yDecimals);
    Label(canvas, Plot.Left - 4 - canvas.TextWidth(t), py - th / 2, t);
  }
  const std::string xTitle = FOptions.View == TScatterView::DepthVelocity
                                 ? Text("_VDVEL") + " (" + units.UnitLabel(ukVelocity) + ")"
                                 : Text("_VDFLOWRATE") + " (" + units.UnitLabel(ukFlow) + ")";
  Label(canvas, (Plot.Left + Plot.Right - canvas.TextWidth(xTitle)) / 2, Plot.Bottom + th + 6,
        xTitle);
  const std::string yTitle = Text("_LGDEPTH") + " (" + units.UnitLabel(ukLength) + ")";
  canvas.Font.Orientation = 900;
  Label(canvas, Bounds.Left + 2, (Plot.Top + Plot.Bottom + canvas.TextWidth(yTitle)) / 2, yTitle);
  canvas.Font.Orientation = 0;
  if (!FOptions.Title.empty()) {
    canvas.Font.Bold = true;
    Label(canvas, Plot.Left, Bounds.Top + 4, FOptions.Title);
    canvas.Font.Bold = false;
  }
}

void TScatterPlot::DrawLevels(TCanvas& canvas) {
  canvas.Font = TFont();
  const int th = canvas.TextHeight("0");
  // The crown's name at the right (the sketch sits top left), the low levels' at the left
  // (the legend sits bottom right).
  const auto level = [&](double depth, TColor colour, TPenStyle style, const std::string& name,
                         bool right) {
    const int py = ToPixel(0, depth).Y;
    canvas.Pen = TPen{colour, 1, style};
    canvas.MoveTo(Plot.Left, py);
    canvas.LineTo(Plot.Right, py);
    Label(canvas, right ? Plot.Right - canvas.TextWidth(name) - 4 : Plot.Left + 4, py - th - 1,
          name, colour);
  };
  level(0, clBlack, TPenStyle::Solid, Text("UI_SCATTER_INVERT"), false);
  if (Result.Section.Silt() > 0)
    level(Result.Section.Silt(), SiltColour, TPenStyle::Dash, Text("UI_SCATTER_SILT"), false);
  if (Result.Section.Height() > 0)
    level(Result.Section.Height(), CrownColour, TPenStyle::Dash, Text("UI_SCATTER_CROWN"), true);
}

void TScatterPlot::DrawReadings(TCanvas& canvas) {
  // A year of readings piles thousands onto the same pixels: each pixel is painted once
  // per colour, the grey (excluded) readings first so that the others lie on top.
  const int w = std::max(Plot.Width(), 1), h = std::max(Plot.Height(), 1);
  // Kept between paints: a fresh buffer of this size costs page faults on every paint.
  std::vector<TColor>& painted = PaintedColours;
  painted.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFFFFFFFFu);
  canvas.Brush.Style = TBrushStyle::Solid;
  const TPixelMap map(*this);
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < Readings.size(); ++i) {
      if (!IsDrawn(i)) continue;
      const TColor colour = ReadingColour(i);
      if ((colour == ExcludedColour) != (pass == 0)) continue;
      const TPoint p = map.At(ViewX(FOptions.View, Readings[i], Result.Flow[i]), Readings[i].Depth);
      const int px = p.X - Plot.Left, py = p.Y - Plot.Top;
      if (px < 0 || py < 0 || px >= w || py >= h) continue;
      TColor& seen = painted[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                             static_cast<std::size_t>(px)];
      if (seen == colour) continue;
      seen = colour;
      canvas.Brush.Color = colour;
      canvas.FillRect({p.X - 1, p.Y - 1, p.X + 2, p.Y + 2});
    }
}

void TScatterPlot::DrawCurves(TCanvas& canvas) {
  for (std::size_t k = 0; k < Result.Curves.size(); ++k) {
    const auto& c = Result.Curves[k];
    if ((k < FOptions.CurveVisible.size() && !FOptions.CurveVisible[k]) || c.Points.size() < 2)
      continue;
    std::vector<TPoint> line;
    line.reserve(c.Points.size());
    for (const auto& p : c.Points)
      line.push_back(
          ToPixel(FOptions.View == TScatterView::DepthVelocity ? p.Velocity : p.Flow, p.Depth));
    const TPenStyle style = c.Spec.Kind == TCurveKind::IsoFroude ? TPenStyle::Dash
                            : c.Spec.Kind == TCurveKind::IsoQ    ? TPenStyle::Dot
                                                                 : TPenStyle::Solid;
    canvas.Pen = TPen{CurveColour(c, static_cast<int>(k)), c.Spec.IsVelocityModel() ? 2 : 1, style};
    canvas.Polyline(line);
  }
}

void TScatterPlot::DrawLegend(TCanvas& canvas) {
  struct TEntry {
    std::string Text;
    TColor Colour;
    bool Line;
    TPenStyle Style;
  };
  std::vector<TEntry> entries;
  for (std::size_t k = 0; k < Result.Curves.size(); ++k) {
    const auto& c = Result.Curves[k];
    if ((k < FOptions.CurveVisible.size() && !FOptions.CurveVisible[k]) || c.Points.size() < 2)
      continue;
    const TPenStyle style = c.Spec.Kind == TCurveKind::IsoFroude ? TPenStyle::Dash
                            : c.Spec.Kind == TCurveKind::IsoQ    ? TPenStyle::Dot
                                                                 : TPenStyle::Solid;
    entries.push_back({CurveLabel(c.Spec), CurveColour(c, static_cast<int>(k)), true, style});
  }
  switch (Result.ColourMode) {
  case TColourMode::None:
    entries.push_back({Text("UI_SCATTER_READINGS"), UsedColour, false, TPenStyle::Solid});
    break;
  case TColourMode::Time:
    entries.push_back(
        {Text("UI_SCATTER_FIRST"), ClassColour(TColourMode::Time, 0), false, TPenStyle::Solid});
    entries.push_back({Text("UI_SCATTER_LAST"),
                       ClassColour(TColourMode::Time, TimeColourClasses - 1), false,
                       TPenStyle::Solid});
    break;
  case TColourMode::DayType: {
    const char* keys[] = {"UI_SCATTER_WEEKDAY", "UI_SCATTER_SATURDAY", "UI_SCATTER_SUNDAY"};
    for (std::uint8_t k = 0; k < 3; ++k)
      entries.push_back(
          {Text(keys[k]), ClassColour(TColourMode::DayType, k), false, TPenStyle::Solid});
    break;
  }
  case TColourMode::Rain: {
    const char* keys[] = {"UI_SCATTER_DRY", "UI_SCATTER_WET", "UI_SCATTER_AFTER_RAIN"};
    for (std::uint8_t k = 0; k < 3; ++k)
      entries.push_back(
          {Text(keys[k]), ClassColour(TColourMode::Rain, k), false, TPenStyle::Solid});
    break;
  }
  }
  if (Result.Count(TReadingStatus::Excluded) + Result.Count(TReadingStatus::OutsideLimits) > 0)
    entries.push_back({Text("UI_SCATTER_EXCLUDED"), ExcludedColour, false, TPenStyle::Solid});
  canvas.Font = TFont();
  const int th = canvas.TextHeight("0");
  int width = 0;
  for (const auto& e : entries)
    width = std::max(width, canvas.TextWidth(e.Text));
  const int boxW = width + 40, boxH = static_cast<int>(entries.size()) * (th + 2) + 8;
  // Bottom right: fast, shallow flow is rare, so few readings lie there.
  const int bottom = Plot.Bottom - 8;
  const TRect box{Plot.Right - boxW - 8, bottom - boxH, Plot.Right - 8, bottom};
  canvas.Pen = TPen{RGBColor(160, 160, 160), 1, TPenStyle::Solid};
  canvas.Brush = TBrush{clWhite, TBrushStyle::Solid};
  canvas.Rectangle(box);
  int y = box.Top + 4;
  for (const auto& e : entries) {
    const int mid = y + th / 2;
    if (e.Line) {
      canvas.Pen = TPen{e.Colour, e.Style == TPenStyle::Solid ? 2 : 1, e.Style};
      canvas.MoveTo(box.Left + 6, mid);
      canvas.LineTo(box.Left + 30, mid);
    } else {
      canvas.Brush = TBrush{e.Colour, TBrushStyle::Solid};
      canvas.FillRect({box.Left + 14, mid - 3, box.Left + 21, mid + 4});
    }
    Label(canvas, box.Left + 34, y, e.Text);
    y += th + 2;
  }
}

void TScatterPlot::DrawSketch(TCanvas& canvas) {
  const TSectionGeometry& g = Result.Section;
  if (!g.IsDefined()) return;
  const double height = g.Height();
  constexpr int Steps = 48;
  double widest = 0;
  for (int k = 0; k <= Steps; ++k)
    widest = std::max(widest, g.LeftWall(height * k / Steps) + g.RightWall(height * k / Steps));
  if (!(widest > 0)) return;
  const int room = std::clamp(std::min(Plot.Width(), Plot.Height()) / 5, 30, 110);
  const double scale = std::min(room / widest, room / height);
  const int bottom = Plot.Top + 12 + static_cast<int>(std::lround(height * scale));
  // The centre line lies where the left walls fit in.
  double left = 0;
  for (int k = 0; k <= Steps; ++k)
    left = std::max(left, g.LeftWall(height * k / Steps));
  const int centre = Plot.Left + 14 + static_cast<int>(std::lround(left * scale));
  // An inset on a white card.
  canvas.Pen = TPen{RGBColor(160, 160, 160), 1, TPenStyle::Solid};
  canvas.Brush = TBrush{clWhite, TBrushStyle::Solid};
  canvas.Rectangle({Plot.Left + 6, Plot.Top + 6,
                    Plot.Left + 22 + static_cast<int>(std::lround(widest * scale)), bottom + 7});
  const auto at = [&](double x, double y) {
    return TPoint{centre + static_cast<int>(std::lround(x * scale)),
                  bottom - static_cast<int>(std::lround(y * scale))};
  };
  std::vector<TPoint> outline;
  for (int k = Steps; k >= 0; --k)
    outline.push_back(at(-g.LeftWall(height * k / Steps), height * k / Steps));
  for (int k = 0; k <= Steps; ++k)
    outline.push_back(at(g.RightWall(height * k / Steps), height * k / Steps));
  // Closed at the top: the soffit.
  outline.push_back(outline.front());
  const auto across = [&](double y, TColor colour, int width) {
    canvas.Pen = TPen{colour, width, TPenStyle::Solid};
    const TPoint a = at(-g.LeftWall(y), y), b = at(g.RightWall(y), y);
    canvas.MoveTo(a.X, a.Y);
    canvas.LineTo(b.X + 1, b.Y);
  };
  // Silt as hatching from the invert up to its level.
  const double silt = std::min(g.Silt(), height);
  for (double y = 0; y < silt; y += 2 / scale)
    across(y, SiltColour, 1);
  if (FOptions.Highlight >= 0 && static_cast<std::size_t>(FOptions.Highlight) < Readings.size()) {
    const double d = Readings[static_cast<std::size_t>(FOptions.Highlight)].Depth;
    if (d > silt && d < height) across(d, RGBColor(0, 90, 255), 2);
  }
  canvas.Pen = TPen{clBlack, 1, TPenStyle::Solid};
  canvas.Polyline(outline);
}

} // namespace vorn
