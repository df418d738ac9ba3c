#include "core/platform/Canvas.h"

#include <cstdlib>

namespace vorn {

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  MoveTo(points[0].X, points[0].Y);
  for (std::size_t i = 1; i < points.size(); ++i)
    LineTo(points[i].X, points[i].Y);
}

namespace {
std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
         "," + std::to_string(r.Bottom);
}
} // namespace

void TRecordingCanvas::NoteState() {
  const std::string pen = "Pen " + std::to_string(Pen.Color) + "," + std::to_string(Pen.Width) +
                          "," + std::to_string(static_cast<int>(Pen.Style));
  if (pen != LastPen) Calls.push_back(LastPen = pen);
  const std::string brush =
      "Brush " + std::to_string(Brush.Color) + "," + std::to_string(static_cast<int>(Brush.Style));
  if (brush != LastBrush) Calls.push_back(LastBrush = brush);
  const std::string font = "Font " + Font.Name + "," + std::to_string(Font.Height) + "," +
                           std::to_string(Font.Size) + (Font.Bold ? ",bold" : "") +
                           (Font.Italic ? ",italic" : "") + "," + std::to_string(Font.Color) + "," +
                           std::to_string(Font.Orientation);
  if (font != LastFont) Calls.push_back(LastFont = font);
}

void TRecordingCanvas::MoveTo(int x, int y) {
  NoteState();
  Calls.push_back("MoveTo " + std::to_string(x) + "," + std::to_string(y));
}
void TRecordingCanvas::LineTo(int x, int y) {
  NoteState();
  Calls.push_back("LineTo " + std::to_string(x) + "," + std::to_string(y));
}
void TRecordingCanvas::Rectangle(const TRect& r) {
  NoteState();
  Calls.push_back("Rectangle " + RectText(r));
}
void TRecordingCanvas::FillRect(const TRect& r) {
  NoteState();
  Calls.push_back("FillRect " + RectText(r));
}
void TRecordingCanvas::TextOut(int x, int y, std::string_view text) {
  NoteState();
  Calls.push_back("TextOut " + std::to_string(x) + "," + std::to_string(y) + " \"" +
                  std::string(text) + "\"");
}
TTextExtent TRecordingCanvas::TextExtent(std::string_view text) {
  int chars = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  return {6 * chars, Font.Height != 0 ? std::abs(Font.Height) : 13};
}
void TRecordingCanvas::SetClipRect(const TRect* r) {
  Calls.push_back(r ? "Clip " + RectText(*r) : std::string("Clip none"));
}
void TRecordingCanvas::DrawFocusRect(const TRect& r) {
  Calls.push_back("FocusRect " + RectText(r));
}

std::vector<std::string> TRecordingCanvas::CallsStartingWith(std::string_view prefix) const {
  std::vector<std::string> r;
  for (const auto& c : Calls)
    if (c.compare(0, prefix.size(), prefix) == 0) r.push_back(c);
  return r;
}

std::vector<std::string> TRecordingCanvas::Texts() const {
  std::vector<std::string> r;
  for (const auto& c : Calls) {
    if (c.rfind("TextOut ", 0) != 0) continue;
    const auto q = c.find('"');
    r.push_back(c.substr(q + 1, c.size() - q - 2));
  }
  return r;
}

} // namespace vorn
