#include "core/reports/PrintGraph.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/graphs/FastGraph.h"
#include "core/graphs/GraphText.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "core/platform/Locale.h"

namespace vorn {

int TPrintGraph::PointCount() const {
  int n = 0;
  for (const auto& s : Segments)
    n += static_cast<int>(s.size());
  return n;
}

void TPrintGraph::Draw(TCanvas& c, const TRect& r) const {
  const TFont saved = c.Font;
  c.Font.Bold = true;
  c.Font.Height = -13;
  c.Font.Color = clBlack;
  const int titleH = c.TextHeight("Ag");
  c.Brush.Style = TBrushStyle::Clear;
  if (!Title.empty()) c.TextOut(r.Left + (r.Width() - c.TextWidth(Title)) / 2, r.Top, Title);
  c.Font.Bold = false;
  c.Font.Height = -10;
  const int lineH = c.TextHeight("Ag");
  const int top = r.Top + titleH + lineH + 4;
  if (!Units.empty()) c.TextOut(r.Left, r.Top + titleH, Units);
  const TRect plot{r.Left + 60, top, r.Right - 10, r.Bottom - 2 * lineH - 6};
  if (plot.Width() <= 10 || plot.Height() <= 10) {
    c.Font = saved;
    return;
  }
  c.Pen = TPen{clBlack, 1, TPenStyle::Solid};
  c.Brush = TBrush{clWhite, TBrushStyle::Clear};
  c.Rectangle(plot);

  const double xspan = XMax - XMin, yspan = YMax - YMin;
  auto px = [&](double x) {
    return plot.Left +
           static_cast<int>(std::lround((x - XMin) / (xspan != 0 ? xspan : 1) * plot.Width()));
  };
  auto py = [&](double y) {
    const double f = (y - YMin) / (yspan != 0 ? yspan : 1);
    return plot.Bottom - static_cast<int>(std::lround(std::clamp(f, -0.05, 1.05) * plot.Height()));
  };

  // Tick rules of the fast graph, for the plot's size.
  TFastGraph rules;
  rules.Resize(plot.Width() + 80, plot.Height() + 60);
  const char sep = CurrentLocale().DecimalSeparator;
  // Ticks every step from the axis start; none when that would be no step or a crowd.
  auto logTicks = [](double from, double to, double step) {
    std::vector<double> ticks;
    if (!(step > 0) || !(to >= from) || (to - from) / step > 200) return ticks;
    for (int k = 0; from + k * step <= to + step * 1e-9; ++k)
      ticks.push_back(from + k * step);
    return ticks;
  };
  const bool logAxes = Scatter && LogAxes;
  const std::vector<double> logY = logAxes ? logTicks(YMin, YMax, YStep) : std::vector<double>();
  const std::vector<double> logX = logAxes ? logTicks(XMin, XMax, XStep) : std::vector<double>();
  if (!logY.empty()) {
    int lastTop = plot.Bottom + lineH; // labels upwards, none over the one below
    for (const double v : logY) {
      const int y = py(v);
      c.MoveTo(plot.Left - 4, y);
      c.LineTo(plot.Left, y);
      if (y + lineH / 2 > lastTop) continue;
      const std::string label = GraphLogAxisText(std::pow(10.0, v + YLabelOffset));
      c.TextOut(plot.Left - 6 - c.TextWidth(label), y - lineH / 2, label);
      lastTop = y - lineH / 2;
    }
  } else {
    const TVertTicks vt = rules.CalcVertTicks(YMin, YMax);
    for (const TGraphTick& t : vt.Ticks) {
      const int y = py(t.Value);
      c.MoveTo(plot.Left - 4, y);
      c.LineTo(plot.Left, y);
      const std::string label = FormatDisplayNumber(t.Value + YLabelOffset, vt.Decimals, sep);
      c.TextOut(plot.Left - 6 - c.TextWidth(label), y - lineH / 2, label);
    }
  }
  if (!logX.empty()) {
    int lastRight = INT_MIN; // labels rightwards, none over the one before
    for (const double v : logX) {
      const int x = px(v);
      c.MoveTo(x, plot.Bottom);
      c.LineTo(x, plot.Bottom + 4);
      const std::string label = GraphLogAxisText(std::pow(10.0, v + XLabelOffset));
      const int left = x - c.TextWidth(label) / 2;
      if (left <= lastRight + 4) continue;
      c.TextOut(left, plot.Bottom + 6, label);
      lastRight = left + c.TextWidth(label);
    }
  } else if (Scatter) {
    const TVertTicks xt = rules.CalcVertTicks(XMin, XMax);
    for (const TGraphTick& t : xt.Ticks) {
      const int x = px(t.Value);
      c.MoveTo(x, plot.Bottom);
      c.LineTo(x, plot.Bottom + 4);
      const std::string label = FormatDisplayNumber(t.Value + XLabelOffset, xt.Decimals, sep);
      c.TextOut(x - c.TextWidth(label) / 2, plot.Bottom + 6, label);
    }
  } else {
    const std::vector<TGraphTick> ticks = rules.CalcDateTicks(XMin, XMax);
    const bool dayTicks = ticks.size() >= 2 && ticks[1].Value - ticks[0].Value >= 1 - 1e-9;
    for (const TGraphTick& t : ticks) {
      const int x = px(t.Value);
      c.MoveTo(x, plot.Bottom);
      c.LineTo(x, plot.Bottom + 4);
      const std::string label = dayTicks ? DateText(t.Value) : TimeText(t.Value);
      c.TextOut(x - c.TextWidth(label) / 2, plot.Bottom + 6, label);
    }
    const std::string range = DateTimeText(XMin) + " - " + DateTimeText(XMax);
    c.TextOut(plot.Left, plot.Bottom + 6 + lineH, range);
  }

  TRect clip = plot;
  c.SetClipRect(&clip);
  c.Pen = TPen{Colour, 1, TPenStyle::Solid};
  if (Scatter) {
    for (const auto& s : Segments)
      for (const TGraphPoint& p : s) {
        const int x = px(p.X), y = py(p.Y);
        c.MoveTo(x - 3, y - 3);
        c.LineTo(x + 4, y + 4);
        c.MoveTo(x - 3, y + 3);
        c.LineTo(x + 4, y - 4);
      }
  } else if (Bars) {
    const int base = py(std::max(YMin, 0.0));
    for (const auto& s : Segments)
      for (const TGraphPoint& p : s) {
        const int x = px(p.X);
        c.MoveTo(x, base);
        c.LineTo(x, py(p.Y));
      }
  } else {
    for (const auto& s : Segments) {
      if (s.empty()) continue;
      std::vector<TPoint> pts;
      pts.reserve(s.size());
      for (const TGraphPoint& p : s) {
        const TPoint q{px(p.X), py(p.Y)};
        if (pts.empty() || pts.back().X != q.X || pts.back().Y != q.Y) pts.push_back(q);
      }
      if (pts.size() == 1) pts.push_back({pts[0].X + 1, pts[0].Y});
      c.Polyline(pts);
    }
  }
  c.SetClipRect(nullptr);
  c.Font = saved;
}

} // namespace vorn
