#include "core/reports/PageCanvas.h"

#include <cctype>
#include <cmath>
#include <fstream>

#include "core/reports/PageSetup.h"

namespace vorn {

namespace {

int Utf8Length(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

} // namespace

bool IsMetafileFile(const std::string& path) {
  std::string lower = path;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".wmf") != 0) return false;
  std::ifstream in(path, std::ios::binary);
  unsigned char head[4] = {};
  if (!in.read(reinterpret_cast<char*>(head), 4)) return false;
  const bool placeable = head[0] == 0xD7 && head[1] == 0xCD && head[2] == 0xC6 && head[3] == 0x9A;
  const bool plain = (head[0] == 1 || head[0] == 2) && head[1] == 0 && head[2] == 9 && head[3] == 0;
  return placeable || plain;
}

TTextExtent EstimatedTextExtent(const TFont& font, std::string_view text) {
  const double px = font.Height != 0 ? std::abs(font.Height) : font.Size * PagePixelsPerInch / 72.0;
  return {static_cast<int>(std::lround(Utf8Length(text) * px * 0.55)),
          static_cast<int>(std::lround(px * 1.2))};
}

void TPage::Replay(TCanvas& target, std::string_view fontName) const {
  for (const TDrawOp& op : Ops) {
    switch (op.Kind) {
    case TDrawOp::MoveTo:
      target.MoveTo(op.R.Left, op.R.Top);
      break;
    case TDrawOp::LineTo:
      target.LineTo(op.R.Left, op.R.Top);
      break;
    case TDrawOp::Rectangle:
      target.Rectangle(op.R);
      break;
    case TDrawOp::FillRect:
      target.FillRect(op.R);
      break;
    case TDrawOp::TextOut:
      target.TextOut(op.R.Left, op.R.Top, op.Text);
      break;
    case TDrawOp::Clip:
      target.SetClipRect(&op.R);
      break;
    case TDrawOp::NoClip:
      target.SetClipRect(nullptr);
      break;
    case TDrawOp::Picture:
      target.DrawPicture(op.R, op.Text);
      break;
    case TDrawOp::Pen:
      target.Pen = Pens[op.State];
      break;
    case TDrawOp::Brush:
      target.Brush = Brushes[op.State];
      break;
    case TDrawOp::Font:
      target.Font = Fonts[op.State];
      if (!fontName.empty()) target.Font.Name = std::string(fontName);
      break;
    }
  }
}

std::vector<std::string> TPage::Texts() const {
  std::vector<std::string> out;
  for (const TDrawOp& op : Ops)
    if (op.Kind == TDrawOp::TextOut) out.push_back(op.Text);
  return out;
}

void TPageCanvas::Add(TDrawOp::TKind kind, TRect r, std::string text) {
  TDrawOp op;
  op.Kind = kind;
  op.R = r;
  op.Text = std::move(text);
  Page.Ops.push_back(std::move(op));
}

// A pen, brush or font that differs from the last one recorded goes into the page's
// list, and an op selects it.
template <typename T>
void TPageCanvas::NoteState(const T& now, std::optional<T>& last, std::vector<T>& list,
                            TDrawOp::TKind kind) {
  if (last && *last == now) return;
  list.push_back(now);
  TDrawOp op;
  op.Kind = kind;
  op.State = static_cast<std::uint32_t>(list.size() - 1);
  Page.Ops.push_back(op);
  last = now;
}

void TPageCanvas::NotePen() { NoteState(Pen, LastPen, Page.Pens, TDrawOp::Pen); }
void TPageCanvas::NoteBrush() { NoteState(Brush, LastBrush, Page.Brushes, TDrawOp::Brush); }
void TPageCanvas::NoteFont() { NoteState(Font, LastFont, Page.Fonts, TDrawOp::Font); }

void TPageCanvas::MoveTo(int x, int y) { Add(TDrawOp::MoveTo, {x, y, x, y}); }
void TPageCanvas::LineTo(int x, int y) {
  NotePen();
  Add(TDrawOp::LineTo, {x, y, x, y});
}
void TPageCanvas::Rectangle(const TRect& r) {
  NotePen();
  NoteBrush();
  Add(TDrawOp::Rectangle, r);
}
void TPageCanvas::FillRect(const TRect& r) {
  NoteBrush();
  Add(TDrawOp::FillRect, r);
}
void TPageCanvas::TextOut(int x, int y, std::string_view text) {
  NoteFont();
  NoteBrush();
  Add(TDrawOp::TextOut, {x, y, x, y}, std::string(text));
}
TTextExtent TPageCanvas::TextExtent(std::string_view text) {
  if (Measurer) {
    Measurer->Font = Font;
    return Measurer->TextExtent(text);
  }
  return EstimatedTextExtent(Font, text);
}
void TPageCanvas::SetClipRect(const TRect* r) {
  if (r)
    Add(TDrawOp::Clip, *r);
  else
    Add(TDrawOp::NoClip, {});
}
bool TPageCanvas::DrawPicture(const TRect& r, std::string_view path) {
  const std::string p(path);
  if (PictureFileFormat(p) == TPictureFormat::None && !IsMetafileFile(p)) return false;
  Add(TDrawOp::Picture, r, p);
  return true;
}

} // namespace vorn
