#pragma once
// Recorded report pages: a canvas that keeps every drawing call as a display list, so the
// preview can show a page, and the printer and the PDF writer can replay it, as often as
// they like. Pen, brush and font changes are kept once per change, not per call.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/Canvas.h"

namespace vorn {

// Page geometry in page pixels (96 per inch): A4 and 10 mm margins.
constexpr int PagePixelsPerInch = 96;
constexpr int A4ShortSide = 794; // 210 mm
constexpr int A4LongSide = 1123; // 297 mm
constexpr int PageMargin = 38;   // 10 mm

struct TDrawOp {
  enum TKind : std::uint8_t {
    MoveTo,
    LineTo,
    Rectangle,
    FillRect,
    TextOut,
    Clip,
    NoClip,
    Picture,
    Pen,
    Brush,
    Font
  };
  TKind Kind = MoveTo;
  TRect R;                 // MoveTo/LineTo: Left, Top is the point; Text: Left, Top
  std::string Text;        // text, or picture path
  std::uint32_t State = 0; // Pen/Brush/Font: index into the page's state tables
};

struct TPage {
  int Width = A4ShortSide;
  int Height = A4LongSide;
  bool Landscape = false;
  std::vector<TDrawOp> Ops;
  std::vector<TPen> Pens;
  std::vector<TBrush> Brushes;
  std::vector<TFont> Fonts;

  // Draws the page on target as it was recorded (target coordinates = page pixels).
  // fontName, when given, replaces the recorded font names (the family the target has).
  void Replay(TCanvas& target, std::string_view fontName = {}) const;
  // The texts of the page in drawing order (tests, search).
  std::vector<std::string> Texts() const;
};

// A ".wmf" file that starts as a Windows metafile (placeable or plain).
bool IsMetafileFile(const std::string& path);

// Text extents without a real font: every character |height| * 0.55 wide, lines
// |height| * 1.2 high, where height is the font's pixel height (or its point size at 96
// pixels per inch).
TTextExtent EstimatedTextExtent(const TFont& font, std::string_view text);

// Records into a TPage. Text extents come from measurer when one is given (a real font
// on the target surface), else from EstimatedTextExtent. Pictures are recorded by path;
// DrawPicture answers whether the file is a picture the loaders read.
class TPageCanvas : public TCanvas {
public:
  explicit TPageCanvas(TPage& page, TCanvas* measurer = nullptr) : Page(page), Measurer(measurer) {}

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(const TRect& r) override;
  void FillRect(const TRect& r) override;
  void TextOut(int x, int y, std::string_view text) override;
  TTextExtent TextExtent(std::string_view text) override;
  void SetClipRect(const TRect* r) override;
  bool DrawPicture(const TRect& r, std::string_view path) override;
  int PixelsPerInch() const override { return PagePixelsPerInch; }

private:
  TPage& Page;
  TCanvas* Measurer;
  std::optional<TPen> LastPen;
  std::optional<TBrush> LastBrush;
  std::optional<TFont> LastFont;
  void Add(TDrawOp::TKind kind, TRect r, std::string text = {});
  template <typename T>
  void NoteState(const T& now, std::optional<T>& last, std::vector<T>& list, TDrawOp::TKind kind);
  void NotePen();
  void NoteBrush();
  void NoteFont();
};

} // namespace vorn
