#pragma once
// The drawing surface of graphs, reports and pictures. Coordinates are device pixels with
// y growing downward. Implementations: the QPainter canvas (screen, printer, PDF, SVG,
// PNG) in render/, the Windows metafile writer, and TRecordingCanvas for tests.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// 24-bit colour with red in the lowest byte (0x00BBGGRR).
using TColor = std::uint32_t;
constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clGreen = 0x008000,
                 clBlue = 0xFF0000, clNavy = 0x800000, clMaroon = 0x000080, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clLime = 0x00FF00, clYellow = 0x00FFFF, clAqua = 0xFFFF00,
                 clFuchsia = 0xFF00FF, clTeal = 0x808000, clOlive = 0x008080, clPurple = 0x800080;

struct TPoint {
  int X = 0, Y = 0;
};
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
};

enum class TPenStyle { Solid, Dash, Dot, DashDot, Clear };
enum class TBrushStyle { Solid, Clear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::Solid;
  bool operator==(const TPen&) const = default;
};
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::Solid;
  bool operator==(const TBrush&) const = default;
};
struct TFont {
  std::string Name = "Arial";
  int Height = -11; // negative: character height in pixels, as the Windows fonts
  int Size = 8;     // points, used when Height is 0
  bool Bold = false, Italic = false, Underline = false;
  TColor Color = clBlack;
  int Orientation = 0; // tenths of a degree, counter-clockwise
  bool operator==(const TFont&) const = default;
};

struct TTextExtent {
  int Width = 0, Height = 0;
};

class TCanvas {
public:
  virtual ~TCanvas() = default;
  TPen Pen;
  TBrush Brush;
  TFont Font;

  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  // A run of connected segments, as MoveTo/LineTo would draw them.
  virtual void Polyline(const std::vector<TPoint>& points);
  virtual void Rectangle(const TRect& r) = 0; // outline with Pen, filled with Brush
  virtual void FillRect(const TRect& r) = 0;  // Brush only
  virtual void TextOut(int x, int y, std::string_view text) = 0; // top-left at (x, y)
  virtual TTextExtent TextExtent(std::string_view text) = 0;
  int TextWidth(std::string_view t) { return TextExtent(t).Width; }
  int TextHeight(std::string_view t) { return TextExtent(t).Height; }
  // Clipping to a rectangle; an empty optional rectangle (SetClip(nullptr)) removes it.
  virtual void SetClipRect(const TRect* r) = 0;
  // Exclusive-or focus rectangle (the rubber band).
  virtual void DrawFocusRect(const TRect& r) { (void)r; }
  // A picture file drawn into a rectangle; false when it cannot be drawn here.
  virtual bool DrawPicture(const TRect& r, std::string_view path) {
    (void)r;
    (void)path;
    return false;
  }
  // Pixels per inch of the surface (96 for the screen).
  virtual int PixelsPerInch() const { return 96; }
};

// Records every call as a text line, for tests: "MoveTo 1,2", "LineTo 3,4",
// "Rectangle 0,0,10,10", "FillRect ...", "TextOut 5,6 \"abc\"", "Clip ..." and pen,
// brush and font changes as "Pen color,width,style" when they differ from the last used.
// Text extents are 6 pixels per character wide and |Font.Height| (or 13) high.
class TRecordingCanvas : public TCanvas {
public:
  std::vector<std::string> Calls;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(const TRect& r) override;
  void FillRect(const TRect& r) override;
  void TextOut(int x, int y, std::string_view text) override;
  TTextExtent TextExtent(std::string_view text) override;
  void SetClipRect(const TRect* r) override;
  void DrawFocusRect(const TRect& r) override;
  // Calls whose text starts with prefix.
  std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
  // The texts of all TextOut calls, in order.
  std::vector<std::string> Texts() const;

private:
  void NoteState();
  std::string LastPen, LastBrush, LastFont;
};

} // namespace vorn
