#include "core/measure/SectionEditor.h"

#include <algorithm>
#include <cmath>

#include "core/app/General.h"
#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/Prompts.h"

namespace vorn {

namespace {
int Near(double x) { return static_cast<int>(std::nearbyint(x)); }

// A cell as a whole number of millimetres; -1 when it holds anything else (empty too).
int CellValue(const std::string& text) { return TGeneral::IntOrDefault(text, -1); }

TSectionEditor::TRow EntryRow(std::string depth = {}) {
  return {EntryRowMark, std::move(depth), {}, {}};
}
} // namespace

TSectionEditor::TSectionEditor() { FRows.push_back(EntryRow("0")); }

const std::string& TSectionEditor::Cell(int row, int col) const {
  static const std::string empty;
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColumnCount) return empty;
  return FRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

std::string TSectionEditor::EditCell(int row, int col, const std::string& text, bool typed) {
  if (row < 0 || row >= RowCount() || col < ColDepth || col > ColRight) return Cell(row, col);
  std::string value = text;
  if (typed && !value.empty() && !TGeneral::IsIntegerText(value)) {
    ShowMessageBox(Text("_CSBADDATA"), Format(Text("_CSNOTINT"), value), {Text("_CSOK")}, 0, 0,
                   TBoxIcon::Error);
    value.pop_back();
  }
  auto& cells = FRows[static_cast<std::size_t>(row)];
  cells[static_cast<std::size_t>(col)] = value;
  if (row == RowCount() - 1 && !cells[ColDepth].empty() && !cells[ColLeft].empty() &&
      !cells[ColRight].empty()) {
    cells[ColNumber] = std::to_string(row + 1);
    FRows.push_back(EntryRow());
  }
  FModified = true;
  // A typed minus sign makes a number that no row may hold.
  if (typed && !value.empty() && CellValue(value) < 0)
    Warn(Text("CS_BAD_NUMBER") + std::to_string(row + 1));
  return value;
}

bool TSectionEditor::InsertRow(int row) {
  if (row < 0 || row >= RowCount()) return false;
  FRows.insert(FRows.begin() + row, TRow{});
  return true;
}

bool TSectionEditor::DeleteRow(int row) {
  if (row < 0 || row >= RowCount() - 1) return false; // the entry row stays
  FRows.erase(FRows.begin() + row);
  return true;
}

void TSectionEditor::SetTitle(std::string title) {
  FTitle = std::move(title);
  FModified = true;
}

void TSectionEditor::SetSiltText(std::string text) {
  FSilt = std::move(text);
  FModified = true;
}

std::int16_t TSectionEditor::SiltLevel() const {
  return static_cast<std::int16_t>(std::clamp(TGeneral::IntOrDefault(FSilt, 0), 0, 32767));
}

TChannel TSectionEditor::SectionChannel() const {
  std::vector<TSectionInputRow> rows;
  rows.reserve(FRows.size());
  for (const auto& r : FRows)
    rows.push_back({r[ColDepth], r[ColLeft], r[ColRight]});
  TChannel channel(csCustom, 0);
  channel.PointsFromRows(FTitle, SiltLevel(), rows);
  return channel;
}

bool TSectionEditor::SaveTo(const std::string& path) {
  TChannel channel = SectionChannel();
  channel.SaveSection(path);
  FFileName = path;
  FModified = false;
  return true;
}

bool TSectionEditor::Save() {
  if (FFileName.empty()) return SaveAs();
  return SaveTo(FFileName);
}

bool TSectionEditor::SaveAs() {
  std::string name = FFileName;
  if (!Prompts().ChooseSaveFile(name, TFileKind::Pip)) return false;
  return SaveTo(name);
}

bool TSectionEditor::Load() {
  if (FModified && !Confirm(Text("CS_LOSE_CHANGE"))) return false;
  std::string name = FFileName;
  if (!Prompts().ChooseOpenFile(name, TFileKind::Pip)) return false;
  LoadFrom(name);
  return true;
}

void TSectionEditor::LoadFrom(const std::string& path) {
  TChannel channel(csCustom, 0);
  channel.LoadSection(path);
  ShowChannel(channel, path);
}

void TSectionEditor::ShowChannel(const TChannel& channel, const std::string& path) {
  FRows.clear();
  for (const auto& r : channel.PointsToRows())
    FRows.push_back({r[0], r[1], r[2], r[3]});
  FRows.push_back(EntryRow());
  FTitle = channel.GetTitle();
  FSilt = std::to_string(channel.SiltLevel());
  FFileName = path;
  FModified = false;
}

bool TSectionEditor::QueryClose() {
  if (!FModified) return true;
  const int answer =
      ShowMessageBox(Text("_CSWARN"), Text("_CSSAVE"),
                     {Text("_CSYES"), Text("_CSNO"), Text("_CSCANCEL")}, 2, 0, TBoxIcon::Warning);
  if (answer == 1) return true;
  if (answer != 0) return false;
  // Cancelling the file dialog keeps the window and its unsaved points.
  return SaveAs();
}

TSectionExtents TSectionEditor::CalcExtents() const {
  TSectionExtents e;
  for (int i = 0; i < RowCount(); ++i) {
    const auto& r = FRows[static_cast<std::size_t>(i)];
    int v[3];
    bool bad = false;
    for (int c = 0; c < 3; ++c) {
      const std::string& text = r[static_cast<std::size_t>(c + ColDepth)];
      v[c] = text.empty() ? 0 : CellValue(text);
      bad = bad || v[c] < 0;
    }
    if (bad) {
      e.BadRows.push_back(i + 1);
      continue;
    }
    e.MaxDepth = std::max(e.MaxDepth, v[0]);
    e.MaxLeft = std::max(e.MaxLeft, v[1]);
    e.MaxRight = std::max(e.MaxRight, v[2]);
  }
  return e;
}

void TSectionEditor::ReportBadRows() const {
  for (int row : CalcExtents().BadRows)
    Warn(Text("CS_BAD_NUMBER") + std::to_string(row));
}

namespace {
struct TPointF {
  double X, Y;
};

// Black diagonal lines ("/", 8 pixels apart) inside a closed polygon: each line is cut
// where it crosses the polygon's edges and drawn between pairs of crossings.
void Hatch(TCanvas& canvas, const std::vector<TPoint>& polygon) {
  if (polygon.size() < 3) return;
  int lo = polygon[0].X + polygon[0].Y, hi = lo;
  for (const auto& p : polygon) {
    lo = std::min(lo, p.X + p.Y);
    hi = std::max(hi, p.X + p.Y);
  }
  canvas.Pen = {clBlack, 1, TPenStyle::Solid};
  constexpr int Spacing = 8;
  for (int c = lo - lo % Spacing + Spacing; c < hi; c += Spacing) {
    // Crossings of x + y = c with each edge, as x.
    std::vector<double> xs;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const TPoint a = polygon[i];
      const TPoint b = polygon[(i + 1) % polygon.size()];
      const double fa = a.X + a.Y - c, fb = b.X + b.Y - c;
      if ((fa < 0) == (fb < 0)) continue; // both on one side (half-open: no double count)
      const double t = fa / (fa - fb);
      xs.push_back(a.X + t * (b.X - a.X));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      const int x1 = Near(xs[i]), x2 = Near(xs[i + 1]);
      if (x2 - x1 < 1) continue;
      canvas.MoveTo(x1, c - x1);
      canvas.LineTo(x2, c - x2);
    }
  }
}
} // namespace

void TSectionEditor::Draw(TCanvas& canvas, const TRect& area) const {
  canvas.Brush = {clWhite, TBrushStyle::Solid};
  canvas.FillRect(area);
  const TRect r{area.Left + 2, area.Top + 2, area.Right - 2, area.Bottom - 2};
  const TSectionExtents e = CalcExtents();
  if (FRows.empty() || e.MaxDepth == 0 || r.Width() <= 10 || r.Height() <= 10) return;

  // To scale by the width; a section taller than the area allows is scaled to its height
  // so that it is never cut off at the top.
  double scale = static_cast<double>(r.Width() - 10) / std::max(e.MaxLeft + e.MaxRight, e.MaxDepth);
  scale = std::min(scale, static_cast<double>(r.Height() - 10) / e.MaxDepth);
  const int x0 = r.Left + 5 + Near(e.MaxLeft * scale);
  auto y = [&](int depth) { return r.Bottom - Near(depth * scale) - 5; };

  canvas.Pen = {clGray, 1, TPenStyle::Solid};
  canvas.MoveTo(x0, r.Top);
  canvas.LineTo(x0, r.Bottom);

  canvas.Pen = {clBlack, 1, TPenStyle::Dot};
  for (const auto& row : FRows) {
    const int d = CellValue(row[ColDepth]);
    if (d < 0) continue;
    canvas.MoveTo(r.Left, y(d));
    canvas.LineTo(r.Right, y(d));
  }

  std::vector<TSectionPoint> pts;
  for (const auto& row : FRows) {
    const TSectionPoint p{CellValue(row[ColDepth]), CellValue(row[ColLeft]),
                          CellValue(row[ColRight])};
    if (p.Depth >= 0 && p.Left >= 0 && p.Right >= 0) pts.push_back(p);
  }
  auto leftAt = [&](const TSectionPoint& p) {
    return TPoint{x0 - Near(p.Left * scale), y(p.Depth)};
  };
  auto rightAt = [&](const TSectionPoint& p) {
    return TPoint{x0 + Near(p.Right * scale), y(p.Depth)};
  };
  if (!pts.empty()) {
    canvas.Pen = {clRed, 2, TPenStyle::Solid};
    std::vector<TPoint> left, right;
    for (const auto& p : pts) {
      left.push_back(leftAt(p));
      right.push_back(rightAt(p));
    }
    if (pts.size() > 1) {
      canvas.Polyline(left);
      canvas.Polyline(right);
    }
    for (std::size_t i = 0; i < pts.size(); ++i) {
      canvas.MoveTo(left[i].X, left[i].Y);
      canvas.LineTo(right[i].X, right[i].Y);
    }
  }

  const int s = SiltLevel();
  if (s <= 0 || s >= e.MaxDepth || pts.size() < 2) return;
  std::size_t k = 1;
  while (k < pts.size() && pts[k].Depth < s)
    ++k;
  if (k == pts.size()) return;
  const TSectionPoint& a = pts[k - 1];
  const TSectionPoint& b = pts[k];
  auto between = [&](int lower, int upper) {
    if (b.Depth == a.Depth) return upper;
    return Near(static_cast<double>(upper - lower) * (s - a.Depth) / (b.Depth - a.Depth)) + lower;
  };
  const TSectionPoint silt{s, between(a.Left, b.Left), between(a.Right, b.Right)};
  const TPoint sl = leftAt(silt), sr = rightAt(silt);
  canvas.Pen = {clBlack, 1, TPenStyle::Solid};
  canvas.MoveTo(sl.X, sl.Y);
  canvas.LineTo(sr.X, sr.Y);
  // The silted part: up the left wall, across the silt line, down the right wall.
  std::vector<TPoint> polygon;
  for (std::size_t i = 0; i < k; ++i)
    polygon.push_back(leftAt(pts[i]));
  polygon.push_back(sl);
  polygon.push_back(sr);
  for (std::size_t i = k; i-- > 0;)
    polygon.push_back(rightAt(pts[i]));
  Hatch(canvas, polygon);
}

} // namespace vorn
