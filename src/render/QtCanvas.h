#pragma once
// TQtCanvas: the canvas on a QPainter (widgets, images, SVG, PDF, printer). Lines follow
// the Windows rules the drawing code is written for: a line-to leaves its end pixel
// unpainted (a cosmetic pen with flat caps), a rectangle's right and bottom edges are
// exclusive, and text is drawn opaque on the brush colour unless the brush is clear.
#include <optional>

#include <QFont>
#include <QPainter>

#include "core/platform/Canvas.h"

namespace vorn {

QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

class TQtCanvas : public TCanvas {
public:
  // The painter must stay active while the canvas is used.
  explicit TQtCanvas(QPainter& painter);

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(const std::vector<TPoint>& points) override;
  void Rectangle(const TRect& r) override;
  void FillRect(const TRect& r) override;
  void TextOut(int x, int y, std::string_view text) override;
  TTextExtent TextExtent(std::string_view text) override;
  void SetClipRect(const TRect* r) override;
  void DrawFocusRect(const TRect& r) override;
  bool DrawPicture(const TRect& r, std::string_view path) override;
  int PixelsPerInch() const override;

  // The QFont for a canvas font at this surface's resolution.
  QFont MakeFont(const TFont& f) const;

private:
  bool FillImagePixels(const TRect& r);
  void ApplyPen();
  void ApplyFont();
  QPainter& P;
  QPoint Pos;
  std::optional<TPen> AppliedPen;
  std::optional<TFont> AppliedFont; // colour left out: the pen draws it
  // The applied font's ascent and line height on this surface.
  int Ascent = 0, LineHeight = 0;
  // The text colour the painter's pen holds, when it holds one (set by a text, cleared
  // when a line pen is applied).
  std::optional<TColor> TextPen;
  // The clip rectangle this canvas set on the painter, in canvas coordinates.
  std::optional<QRect> Clip;
};

} // namespace vorn
