/*
 * Implements the canvas on a QPainter. Pen and font are applied lazily: a draw call sets them on
 * the painter only when they differ from the cached AppliedPen or AppliedFont. Text borrows the
 * painter's pen for its colour, so AppliedPen and TextPen each reset the other. Anything else that
 * changes painter state (rotated text, a focus rectangle, a metafile) clears the caches. Small
 * opaque fills on 32-bit raster images skip the painter and write pixels directly, honouring the
 * clip kept in Clip.
 */
#include "render/QtCanvas.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <algorithm>
#include <cmath>

#include "core/graphs/Metafile.h"
#include "core/platform/Paths.h"

namespace vorn {

// TColor keeps red in the low byte, then green, then blue, so 0x0000FF becomes pure red.
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

namespace {
QString ToQString(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

TQtCanvas::TQtCanvas(QPainter& painter) : P(painter) {
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setRenderHint(QPainter::TextAntialiasing, true);
}

int TQtCanvas::PixelsPerInch() const {
  const QPaintDevice* d = P.device();
  return d ? d->logicalDpiY() : 96;
}

void TQtCanvas::ApplyPen() {
  if (AppliedPen == Pen) return;
  QPen pen(ToQColor(Pen.Color));
  pen.setWidth(Pen.Width <= 1 ? 0 : Pen.Width); // 0: the cosmetic 1-pixel pen
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  switch (Pen.Style) {
  case TPenStyle::Solid:
    pen.setStyle(Qt::SolidLine);
    break;
  case TPenStyle::Dash:
    pen.setStyle(Qt::DashLine);
    break;
  case TPenStyle::Dot:
    pen.setStyle(Qt::DotLine);
    break;
  case TPenStyle::DashDot:
    pen.setStyle(Qt::DashDotLine);
    break;
  case TPenStyle::Clear:
    pen.setStyle(Qt::NoPen);
    break;
  }
  P.setPen(pen);
  AppliedPen = Pen;
  // The painter's pen is now a line pen, so the next text must set its colour again.
  TextPen.reset();
}

QFont TQtCanvas::MakeFont(const TFont& f) const {
  QFont font(QString::fromStdString(f.Name));
  // A nonzero Height is a pixel size with its sign ignored. Otherwise points are converted and
  // rounded: 10 pt at 96 ppi gives (960 + 36) / 72 = 13, never below 1.
  if (f.Height != 0)
    font.setPixelSize(std::abs(f.Height));
  else
    font.setPixelSize(std::max(1, (f.Size * PixelsPerInch() + 36) / 72));
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void TQtCanvas::ApplyFont() {
  // The colour goes with the text's pen, not the QFont.
  TFont f = Font;
  // Leaving colour out means a change of text colour alone does not rebuild the QFont.
  f.Color = clBlack;
  if (AppliedFont == f) return;
  P.setFont(MakeFont(f));
  AppliedFont = f;
  // Ascent and LineHeight are cached here so TextOut and TextExtent need no metrics per call.
  const QFontMetrics m(P.font(), P.device());
  Ascent = m.ascent();
  LineHeight = m.height();
}

void TQtCanvas::MoveTo(int x, int y) { Pos = QPoint(x, y); }

void TQtCanvas::LineTo(int x, int y) {
  ApplyPen();
  const QPoint to(x, y);
  // A zero-length line draws nothing, but the position still moves.
  if (to != Pos) P.drawLine(Pos, to);
  Pos = to;
}

void TQtCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  ApplyPen();
  QVector<QPoint> q;
  q.reserve(static_cast<qsizetype>(points.size()));
  for (const auto& p : points)
    q.push_back(QPoint(p.X, p.Y));
  P.drawPolyline(q.constData(), static_cast<int>(q.size()));
  // The position ends at the last point, so a following LineTo continues from it.
  Pos = q.back();
}

void TQtCanvas::Rectangle(const TRect& r) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  if (Brush.Style == TBrushStyle::Solid)
    P.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
  if (Pen.Style == TPenStyle::Clear) return;
  ApplyPen();
  // Without clearing the brush, drawRect would fill with the painter's current brush.
  P.setBrush(Qt::NoBrush);
  // The outline is one pixel smaller so the right and bottom edges stay exclusive: Left 0, Right
  // 10 outlines x 0..9.
  P.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

void TQtCanvas::FillRect(const TRect& r) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  if (FillImagePixels(r)) return;
  P.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
}

void TQtCanvas::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  ApplyFont();
  const QString s = ToQString(text);
  // Upright text is drawn in place: a report page holds thousands of cells, and saving
  // and restoring the painter around each costs more than the text (on PDF it writes
  // the whole graphics state out again every time).
  const bool upright = Font.Orientation == 0;
  if (!upright) {
    P.save();
    P.translate(x, y);
    // Orientation is in tenths of a degree counterclockwise, while Qt rotates clockwise: 900
    // becomes rotate(-90).
    P.rotate(-Font.Orientation / 10.0);
    x = y = 0;
  }
  if (Brush.Style == TBrushStyle::Solid) {
    const QFontMetrics m(P.font(), P.device());
    P.fillRect(QRect(x, y, m.horizontalAdvance(s), LineHeight), ToQColor(Brush.Color));
  }
  if (TextPen != Font.Color) {
    P.setPen(ToQColor(Font.Color));
    TextPen = Font.Color;
    // The painter's pen now holds the text colour, so the next line must reapply its pen.
    AppliedPen.reset();
  }
  // y is the top of the text; the baseline lies Ascent below it.
  P.drawText(QPoint(x, y + Ascent), s);
  if (!upright) {
    P.restore();
    // restore brings back a pen neither cache may describe, so both are cleared.
    TextPen.reset();
    AppliedPen.reset();
  }
}

TTextExtent TQtCanvas::TextExtent(std::string_view text) {
  ApplyFont();
  const QFontMetrics m(P.font(), P.device());
  return {m.horizontalAdvance(ToQString(text)), LineHeight};
}

void TQtCanvas::SetClipRect(const TRect* r) {
  if (r) {
    Clip = QRect(r->Left, r->Top, r->Width(), r->Height());
    P.setClipRect(*Clip);
  } else {
    Clip.reset();
    P.setClipping(false);
  }
}

// Small opaque fills on a raster image are written straight into its pixels: a
// scattergraph paints a 3 x 3 square for each of a year's readings, and the painter's
// set-up for each fill costs far more than its nine pixels. Anything unusual (another
// device, a rotation or fractional scale, a clip the canvas did not set, blending) takes
// the painter's way.
bool TQtCanvas::FillImagePixels(const TRect& r) {
  constexpr int MaxPixels = 64;
  // Only fills of at most 64 canvas pixels qualify, e.g. 8 x 8; larger ones take the painter's
  // way.
  if (r.Width() * r.Height() > MaxPixels) return false;
  QPaintDevice* device = P.device();
  if (!device || device->devType() != QInternal::Image || !P.paintEngine() ||
      P.paintEngine()->type() != QPaintEngine::Raster)
    return false;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  // Clipping must be present exactly when this canvas set one, so a clip set elsewhere is never
  // ignored.
  if (P.compositionMode() != QPainter::CompositionMode_SourceOver || P.opacity() != 1.0 ||
      P.hasClipping() != Clip.has_value())
    return false;
  const QTransform& t = P.deviceTransform();
  if (t.type() > QTransform::TxScale) return false;
  const qreal scale = t.m11();
  const int s = static_cast<int>(scale), dx = static_cast<int>(t.dx()),
            dy = static_cast<int>(t.dy());
  // Only integer scales 1..8 and whole-pixel offsets qualify. With scale 2 and dx 10, Left 3 and
  // width 3 map to device x 16, width 6.
  if (s < 1 || s > 8 || scale != s || t.m22() != scale || t.dx() != dx || t.dy() != dy)
    return false;
  QRect area(r.Left, r.Top, r.Width(), r.Height());
  if (Clip) area &= *Clip;
  area = QRect(area.left() * s + dx, area.top() * s + dy, area.width() * s, area.height() * s) &
         image->rect();
  // A fully clipped fill counts as done with nothing drawn.
  if (area.isEmpty()) return true;
  const QRgb colour = 0xFF000000u | ToQColor(Brush.Color).rgb();
  // The painter draws into the buffer the image holds now: write there, never detach.
  uchar* bits = const_cast<uchar*>(image->constBits());
  const qsizetype stride = image->bytesPerLine();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
    // QRect's right() is inclusive, hence the + 1.
    std::fill(line + area.left(), line + area.right() + 1, colour);
  }
  return true;
}

void TQtCanvas::DrawFocusRect(const TRect& r) {
  P.save();
  QPen pen(Qt::white);
  pen.setWidth(0);
  pen.setStyle(Qt::DotLine);
  P.setPen(pen);
  P.setBrush(Qt::NoBrush);
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  P.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  P.restore();
  // The pen cache is cleared so the next line sets its pen afresh.
  AppliedPen.reset();
}

bool TQtCanvas::DrawPicture(const TRect& r, std::string_view path) {
  const std::string p(path);
  std::string lower = p;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The extension check ignores case and needs a name longer than ".wmf" itself.
  if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".wmf") == 0) {
    const auto bytes = ReadWholeFile(p);
    if (!bytes) return false;
    P.save();
    // Replaying the metafile may call SetClipRect on this canvas, so Clip is saved alongside the
    // painter state.
    const std::optional<QRect> clip = Clip;
    const bool ok = PlayMetafile(std::span<const std::uint8_t>(*bytes), *this, r).Ok;
    P.restore();
    Clip = clip;
    // The replay changed pen and font through this canvas, and restore undid them, so all caches
    // are stale.
    AppliedPen.reset();
    AppliedFont.reset();
    TextPen.reset();
    return ok;
  }
  QImage img(QString::fromStdString(p));
  if (img.isNull()) return false;
  // The image is scaled to fill the rectangle.
  P.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), img);
  return true;
}

} // namespace vorn
