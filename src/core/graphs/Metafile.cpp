#include "core/graphs/Metafile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "core/platform/Cp1252.h"
#include "core/platform/LittleEndian.h"
#include "core/platform/Paths.h"

namespace vorn {

namespace {

// Record functions.
constexpr std::uint16_t META_EOF = 0x0000;
constexpr std::uint16_t META_SAVEDC = 0x001E;
constexpr std::uint16_t META_SETBKMODE = 0x0102;
constexpr std::uint16_t META_SETMAPMODE = 0x0103;
constexpr std::uint16_t META_RESTOREDC = 0x0127;
constexpr std::uint16_t META_SELECTOBJECT = 0x012D;
constexpr std::uint16_t META_SETTEXTALIGN = 0x012E;
constexpr std::uint16_t META_DELETEOBJECT = 0x01F0;
constexpr std::uint16_t META_SETBKCOLOR = 0x0201;
constexpr std::uint16_t META_SETTEXTCOLOR = 0x0209;
constexpr std::uint16_t META_SETWINDOWORG = 0x020B;
constexpr std::uint16_t META_SETWINDOWEXT = 0x020C;
constexpr std::uint16_t META_LINETO = 0x0213;
constexpr std::uint16_t META_MOVETO = 0x0214;
constexpr std::uint16_t META_CREATEPENINDIRECT = 0x02FA;
constexpr std::uint16_t META_CREATEFONTINDIRECT = 0x02FB;
constexpr std::uint16_t META_CREATEBRUSHINDIRECT = 0x02FC;
constexpr std::uint16_t META_INTERSECTCLIPRECT = 0x0416;
constexpr std::uint16_t META_RECTANGLE = 0x041B;
constexpr std::uint16_t META_TEXTOUT = 0x0521;
constexpr std::uint16_t META_EXTTEXTOUT = 0x0A32;

constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;

std::int16_t Clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }
std::uint16_t W(int v) { return static_cast<std::uint16_t>(Clamp16(v)); }
std::uint16_t Lo(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
std::uint16_t Hi(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }

// Text bytes packed into words, low byte first, padded to an even length.
std::vector<std::uint16_t> PackBytes(const std::string& bytes) {
  std::vector<std::uint16_t> w;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto lo = static_cast<std::uint8_t>(bytes[i]);
    const auto hi = i + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[i + 1]) : 0;
    w.push_back(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  return w;
}

std::string ToWindowsText(std::string_view utf8) {
  if (auto b = Utf8ToCp1252(utf8)) return *b;
  std::string r; // characters without a Windows-1252 code become "?"
  for (unsigned char c : utf8) {
    if (c < 0x80)
      r += static_cast<char>(c);
    else if ((c & 0xC0) != 0x80)
      r += '?';
  }
  return r;
}

} // namespace

// ---- Text estimate -------------------------------------------------------------------

TTextExtent EstimateTextExtent(const TFont& font, std::string_view text) {
  // Advance widths of Arial in thousandths of the em, for the printable ASCII range.
  static constexpr std::uint16_t Widths[95] = {
      278, 278, 355, 556, 556, 889, 667,  191, 333, 333, 389, 584, 278, 333, 278, 278, // sp..'/'
      556, 556, 556, 556, 556, 556, 556,  556, 556, 556,                               // 0-9
      278, 278, 584, 584, 584, 556, 1015,                                              // :..@
      667, 667, 722, 722, 667, 611, 778,  722, 278, 500, 667, 556, 833, 722, 778, 667, // A-P
      778, 722, 667, 611, 722, 667, 944,  667, 667, 611,                               // Q-Z
      278, 278, 278, 469, 556, 333,                                                    // [..`
      556, 556, 500, 556, 556, 278, 556,  556, 222, 222, 500, 222, 833, 556, 556, 556, // a-p
      556, 333, 500, 278, 556, 500, 722,  500, 500, 500,                               // q-z
      334, 260, 334, 584};
  const int em = font.Height != 0 ? std::abs(font.Height) : std::max(1, (font.Size * 96 + 36) / 72);
  long total = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue; // continuation bytes of one character
    total += c >= 32 && c < 127 ? Widths[c - 32] : 556;
  }
  const int width = static_cast<int>((total * em + (font.Bold ? total * em / 20 : 0) + 500) / 1000);
  return {width, (em * 23 + 10) / 20}; // line height of Arial: 1.15 em
}

// ---- Writer ------------------------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(int width, int height) : Width(width), Height(height) {
  Record(META_SETMAPMODE, {8}); // MM_ANISOTROPIC
  Record(META_SETWINDOWORG, {0, 0});
  Record(META_SETWINDOWEXT, {Clamp16(height), Clamp16(width)});
  Record(META_SETTEXTALIGN, {0}); // top left, no current-position update
}

TMetafileCanvas::~TMetafileCanvas() = default;

void TMetafileCanvas::RecordWords(std::uint16_t function, const std::vector<std::uint16_t>& words) {
  const auto size = static_cast<std::uint32_t>(3 + words.size());
  Words.push_back(Lo(size));
  Words.push_back(Hi(size));
  Words.push_back(function);
  Words.insert(Words.end(), words.begin(), words.end());
  MaxRecord = std::max(MaxRecord, size);
}

void TMetafileCanvas::Record(std::uint16_t function, std::initializer_list<std::int16_t> params) {
  std::vector<std::uint16_t> w;
  for (auto p : params)
    w.push_back(static_cast<std::uint16_t>(p));
  RecordWords(function, w);
}

// An object takes the lowest free slot of the object table.
int TMetafileCanvas::CreateObject(std::uint16_t function, const std::vector<std::uint16_t>& words) {
  RecordWords(function, words);
  auto it = std::find(Slots.begin(), Slots.end(), false);
  const int slot = static_cast<int>(it - Slots.begin());
  if (it == Slots.end())
    Slots.push_back(true);
  else
    *it = true;
  return slot;
}

void TMetafileCanvas::Replace(int& current, int created) {
  Record(META_SELECTOBJECT, {static_cast<std::int16_t>(created)});
  if (current >= 0) {
    Record(META_DELETEOBJECT, {static_cast<std::int16_t>(current)});
    Slots[static_cast<std::size_t>(current)] = false;
  }
  current = created;
}

void TMetafileCanvas::SelectPen(bool nullPen) {
  const int style = nullPen || Pen.Style == TPenStyle::Clear ? 5
                    : Pen.Style == TPenStyle::Dash           ? 1
                    : Pen.Style == TPenStyle::Dot            ? 2
                    : Pen.Style == TPenStyle::DashDot        ? 3
                                                             : 0;
  const int width = Pen.Width <= 1 ? 0 : Pen.Width;
  const std::string key =
      std::to_string(style) + "," + std::to_string(width) + "," + std::to_string(Pen.Color);
  if (key == PenKey && PenSlot >= 0) return;
  PenKey = key;
  Replace(PenSlot,
          CreateObject(META_CREATEPENINDIRECT, {static_cast<std::uint16_t>(style), W(width), 0,
                                                Lo(Pen.Color), Hi(Pen.Color)}));
}

void TMetafileCanvas::SelectBrush(bool nullBrush) {
  const int style = nullBrush || Brush.Style == TBrushStyle::Clear ? 1 : 0; // BS_NULL / BS_SOLID
  const std::string key = std::to_string(style) + "," + std::to_string(Brush.Color);
  if (key == BrushKey && BrushSlot >= 0) return;
  BrushKey = key;
  Replace(BrushSlot, CreateObject(META_CREATEBRUSHINDIRECT, {static_cast<std::uint16_t>(style),
                                                             Lo(Brush.Color), Hi(Brush.Color), 0}));
}

void TMetafileCanvas::SelectFont() {
  const int height = Font.Height != 0 ? Font.Height : -std::max(1, (Font.Size * 96 + 36) / 72);
  const std::string key = Font.Name + "," + std::to_string(height) + (Font.Bold ? "b" : "") +
                          (Font.Italic ? "i" : "") + (Font.Underline ? "u" : "") + "," +
                          std::to_string(Font.Orientation);
  if (key == FontKey && FontSlot >= 0) return;
  FontKey = key;
  std::vector<std::uint16_t> w = {W(height), 0, W(Font.Orientation), W(Font.Orientation),
                                  static_cast<std::uint16_t>(Font.Bold ? 700 : 400)};
  // italic, underline, strike-out, charset (ANSI); precisions, quality, pitch and family.
  w.push_back(static_cast<std::uint16_t>((Font.Italic ? 1 : 0) | ((Font.Underline ? 1 : 0) << 8)));
  w.push_back(0);
  w.push_back(0);
  w.push_back(
      static_cast<std::uint16_t>(0 | (0x22 << 8))); // default quality, variable pitch, Swiss
  std::string face = ToWindowsText(Font.Name).substr(0, 31);
  face.push_back('\0');
  for (auto x : PackBytes(face))
    w.push_back(x);
  Replace(FontSlot, CreateObject(META_CREATEFONTINDIRECT, w));
}

void TMetafileCanvas::SetTextState() {
  if (TextColour != static_cast<std::int64_t>(Font.Color)) {
    TextColour = Font.Color;
    RecordWords(META_SETTEXTCOLOR, {Lo(Font.Color), Hi(Font.Color)});
  }
  const int mode = Brush.Style == TBrushStyle::Solid ? OPAQUE : TRANSPARENT;
  if (mode != BackMode) {
    BackMode = mode;
    Record(META_SETBKMODE, {static_cast<std::int16_t>(mode)});
  }
  if (mode == OPAQUE && BackColour != static_cast<std::int64_t>(Brush.Color)) {
    BackColour = Brush.Color;
    RecordWords(META_SETBKCOLOR, {Lo(Brush.Color), Hi(Brush.Color)});
  }
}

void TMetafileCanvas::MoveTo(int x, int y) { Record(META_MOVETO, {Clamp16(y), Clamp16(x)}); }

void TMetafileCanvas::LineTo(int x, int y) {
  SelectPen(false);
  Record(META_LINETO, {Clamp16(y), Clamp16(x)});
}

void TMetafileCanvas::Rectangle(const TRect& r) {
  SelectPen(false);
  SelectBrush(false);
  Record(META_RECTANGLE, {Clamp16(r.Bottom), Clamp16(r.Right), Clamp16(r.Top), Clamp16(r.Left)});
}

// With the null pen a rectangle's fill stops one unit short on the right and bottom.
void TMetafileCanvas::FillRect(const TRect& r) {
  SelectPen(true);
  SelectBrush(false);
  Record(META_RECTANGLE,
         {Clamp16(r.Bottom + 1), Clamp16(r.Right + 1), Clamp16(r.Top), Clamp16(r.Left)});
}

void TMetafileCanvas::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  SelectFont();
  SetTextState();
  const std::string bytes = ToWindowsText(text).substr(0, 32000);
  std::vector<std::uint16_t> w = {W(y), W(x), static_cast<std::uint16_t>(bytes.size()), 0};
  for (auto v : PackBytes(bytes))
    w.push_back(v);
  RecordWords(META_EXTTEXTOUT, w);
}

TTextExtent TMetafileCanvas::TextExtent(std::string_view text) {
  return Measure ? Measure(Font, text) : EstimateTextExtent(Font, text);
}

// A clip is set inside a saved device context and removed by restoring it; restoring also
// brings back the objects and text state of the save, so they are selected afresh.
void TMetafileCanvas::SetClipRect(const TRect* r) {
  if (Clipped) {
    Record(META_RESTOREDC, {-1});
    Clipped = false;
    Invalidate();
  }
  if (!r) return;
  Record(META_SAVEDC, {});
  Record(META_INTERSECTCLIPRECT,
         {Clamp16(r->Bottom), Clamp16(r->Right), Clamp16(r->Top), Clamp16(r->Left)});
  Clipped = true;
}

void TMetafileCanvas::Invalidate() {
  PenKey.clear();
  BrushKey.clear();
  FontKey.clear();
  TextColour = BackColour = -1;
  BackMode = -1;
}

std::vector<std::uint8_t> TMetafileCanvas::Bytes() const {
  std::vector<std::uint8_t> out;
  // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
  std::vector<std::uint16_t> head = {Lo(PlaceableKey), Hi(PlaceableKey), 0,  0, 0,
                                     W(Width),         W(Height),        96, 0, 0};
  std::uint16_t sum = 0;
  for (auto v : head)
    sum ^= v;
  for (auto v : head)
    PutLE16(out, v);
  PutLE16(out, sum);
  // Metafile header.
  std::vector<std::uint16_t> records = Words;
  if (Clipped) {
    records.insert(records.end(), {4, 0, META_RESTOREDC, 0xFFFF});
  }
  records.insert(records.end(), {3, 0, META_EOF});
  const auto total = static_cast<std::uint32_t>(9 + records.size());
  PutLE16(out, 1);      // in memory
  PutLE16(out, 9);      // header words
  PutLE16(out, 0x0300); // version
  PutLE32(out, total);
  PutLE16(out, static_cast<std::uint16_t>(std::max<std::size_t>(Slots.size(), 1)));
  PutLE32(out, std::max<std::uint32_t>(MaxRecord, 4));
  PutLE16(out, 0);
  for (auto v : records)
    PutLE16(out, v);
  return out;
}

bool TMetafileCanvas::SaveToFile(const std::filesystem::path& path, std::string* error) const {
  const auto bytes = Bytes();
  return WriteFileAtomic(path, std::span<const std::uint8_t>(bytes), error);
}

// ---- Player --------------------------------------------------------------------------------

namespace {

struct TObject {
  enum Kind { None, Pen, Brush, Font } What = None;
  TPen P;
  TBrush B;
  TFont F;
};

struct TState {
  TPen Pen;
  TBrush Brush;
  TFont Font;
  TColor TextColour = clBlack;
  TColor BackColour = clWhite;
  int BackMode = OPAQUE;
  std::optional<TRect> Clip;
};

class TPlayer {
public:
  TPlayer(std::span<const std::uint8_t> b, TCanvas& c, const TRect& d) : Bytes(b), C(c), Dest(d) {}

  TPlayResult Run() {
    std::size_t pos = 0;
    int bl = 0, bt = 0, br = 0, bb = 0;
    if (Bytes.size() >= 22 && U32(0) == PlaceableKey) {
      bl = S16(6);
      bt = S16(8);
      br = S16(10);
      bb = S16(12);
      pos = 22;
      OrgX = bl;
      OrgY = bt;
      ExtX = br - bl;
      ExtY = bb - bt;
    }
    if (pos + 18 > Bytes.size()) return Fail("The picture is not a Windows metafile.");
    const std::uint16_t type = U16(pos), headerWords = U16(pos + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
      return Fail("The picture is not a Windows metafile.");
    pos += 18;
    Objects.resize(std::max<std::size_t>(U16(pos - 18 + 10), 1));
    while (pos + 6 <= Bytes.size()) {
      const std::uint32_t words = U32(pos);
      const std::uint16_t fn = U16(pos + 4);
      if (fn == META_EOF) return Done();
      if (words < 3 || words > (Bytes.size() - pos) / 2) return Fail("The metafile is cut short.");
      Param = pos + 6;
      ParamWords = words - 3;
      Play(fn);
      pos += static_cast<std::size_t>(words) * 2;
    }
    return Fail("The metafile is cut short.");
  }

private:
  std::uint16_t U16(std::size_t at) const {
    return at + 1 < Bytes.size() ? GetLE16(Bytes.data() + at) : 0;
  }
  std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const {
    return U16(at) | (static_cast<std::uint32_t>(U16(at + 2)) << 16);
  }
  // Parameter word k of the current record (0 when the record is too short).
  std::int16_t P(std::size_t k) const { return k < ParamWords ? S16(Param + 2 * k) : 0; }
  std::uint16_t PU(std::size_t k) const { return static_cast<std::uint16_t>(P(k)); }
  TColor Colour(std::size_t k) const {
    return (PU(k) | (static_cast<std::uint32_t>(PU(k + 1)) << 16)) & 0xFFFFFF;
  }

  TPlayResult Fail(std::string why) {
    Finish();
    return {false, std::move(why)};
  }
  TPlayResult Done() {
    Finish();
    return {true, {}};
  }
  void Finish() { C.SetClipRect(nullptr); }

  int MapX(int x) const {
    if (ExtX == 0) return Dest.Left + x - OrgX;
    return Dest.Left +
           static_cast<int>(std::lround(static_cast<double>(x - OrgX) * Dest.Width() / ExtX));
  }
  int MapY(int y) const {
    if (ExtY == 0) return Dest.Top + y - OrgY;
    return Dest.Top +
           static_cast<int>(std::lround(static_cast<double>(y - OrgY) * Dest.Height() / ExtY));
  }
  int MapH(int h) const {
    if (ExtY == 0) return h;
    return static_cast<int>(std::lround(static_cast<double>(h) * Dest.Height() / ExtY));
  }
  void ApplyClip() {
    if (!S.Clip) {
      C.SetClipRect(nullptr);
      return;
    }
    TRect r = *S.Clip;
    TRect dr{MapX(r.Left), MapY(r.Top), MapX(r.Right), MapY(r.Bottom)};
    TRect cut{std::max(dr.Left, Dest.Left), std::max(dr.Top, Dest.Top),
              std::min(dr.Right, Dest.Right), std::min(dr.Bottom, Dest.Bottom)};
    if (cut.Right < cut.Left) cut.Right = cut.Left;
    if (cut.Bottom < cut.Top) cut.Bottom = cut.Top;
    C.SetClipRect(&cut);
  }
  int NewObject(const TObject& o) {
    for (std::size_t i = 0; i < Objects.size(); ++i)
      if (Objects[i].What == TObject::None) {
        Objects[i] = o;
        return static_cast<int>(i);
      }
    if (Objects.size() < 65535) Objects.push_back(o);
    return static_cast<int>(Objects.size()) - 1;
  }

  void Play(std::uint16_t fn) {
    switch (fn) {
    case META_SETWINDOWORG:
      OrgY = P(0);
      OrgX = P(1);
      break;
    case META_SETWINDOWEXT:
      ExtY = P(0);
      ExtX = P(1);
      break;
    case META_SETTEXTCOLOR:
      S.TextColour = Colour(0);
      break;
    case META_SETBKCOLOR:
      S.BackColour = Colour(0);
      break;
    case META_SETBKMODE:
      S.BackMode = P(0);
      break;
    case META_SAVEDC:
      Saved.push_back(S);
      break;
    case META_RESTOREDC: {
      int n = P(0);
      if (n < 0) {
        for (; n < 0 && !Saved.empty(); ++n) {
          S = Saved.back();
          Saved.pop_back();
        }
      }
      ApplyClip();
      break;
    }
    case META_INTERSECTCLIPRECT: {
      TRect r{P(3), P(2), P(1), P(0)};
      if (S.Clip) {
        r = {std::max(r.Left, S.Clip->Left), std::max(r.Top, S.Clip->Top),
             std::min(r.Right, S.Clip->Right), std::min(r.Bottom, S.Clip->Bottom)};
      }
      S.Clip = r;
      ApplyClip();
      break;
    }
    case META_CREATEPENINDIRECT: {
      TObject o;
      o.What = TObject::Pen;
      const int style = PU(0) & 0xFF;
      o.P.Style = style == 5                 ? TPenStyle::Clear
                  : style == 1               ? TPenStyle::Dash
                  : style == 2               ? TPenStyle::Dot
                  : style == 3 || style == 4 ? TPenStyle::DashDot
                                             : TPenStyle::Solid;
      o.P.Width = std::max(1, static_cast<int>(P(1)));
      o.P.Color = Colour(3);
      NewObject(o);
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      TObject o;
      o.What = TObject::Brush;
      o.B.Style = PU(0) == 1 ? TBrushStyle::Clear : TBrushStyle::Solid;
      o.B.Color = Colour(1);
      NewObject(o);
      break;
    }
    case META_CREATEFONTINDIRECT: {
      TObject o;
      o.What = TObject::Font;
      o.F.Height = P(0);
      o.F.Orientation = P(2);
      o.F.Bold = P(4) >= 600;
      o.F.Italic = (PU(5) & 0xFF) != 0;
      o.F.Underline = (PU(5) >> 8) != 0;
      std::string face;
      for (std::size_t k = 9; k < ParamWords && face.size() < 32; ++k) {
        const auto w = PU(k);
        const char a = static_cast<char>(w & 0xFF), b = static_cast<char>(w >> 8);
        if (!a) break;
        face += a;
        if (!b) break;
        face += b;
      }
      o.F.Name = face.empty() ? "Arial" : Cp1252ToUtf8(face);
      NewObject(o);
      break;
    }
    case META_SELECTOBJECT: {
      const auto i = PU(0);
      if (i >= Objects.size()) break;
      const TObject& o = Objects[i];
      if (o.What == TObject::Pen)
        S.Pen = o.P;
      else if (o.What == TObject::Brush)
        S.Brush = o.B;
      else if (o.What == TObject::Font)
        S.Font = o.F;
      break;
    }
    case META_DELETEOBJECT: {
      const auto i = PU(0);
      if (i < Objects.size()) Objects[i].What = TObject::None;
      break;
    }
    case META_MOVETO:
      X = P(1);
      Y = P(0);
      break;
    case META_LINETO: {
      const int nx = P(1), ny = P(0);
      if (S.Pen.Style != TPenStyle::Clear) {
        C.Pen = S.Pen;
        C.MoveTo(MapX(X), MapY(Y));
        C.LineTo(MapX(nx), MapY(ny));
      }
      X = nx;
      Y = ny;
      break;
    }
    case META_RECTANGLE: {
      const TRect r{MapX(P(3)), MapY(P(2)), MapX(P(1)), MapY(P(0))};
      C.Pen = S.Pen;
      C.Brush = S.Brush;
      if (S.Pen.Style == TPenStyle::Clear) {
        if (S.Brush.Style == TBrushStyle::Solid)
          C.FillRect({r.Left, r.Top, MapX(P(1) - 1), MapY(P(0) - 1)});
      } else {
        C.Rectangle(r);
      }
      break;
    }
    case META_EXTTEXTOUT:
    case META_TEXTOUT: {
      int x, y;
      std::size_t count, textAt;
      if (fn == META_EXTTEXTOUT) {
        y = P(0);
        x = P(1);
        count = PU(2);
        textAt = (PU(3) & 0x0006) ? 8 : 4; // ETO_OPAQUE / ETO_CLIPPED carry a rectangle
      } else {
        count = PU(0);
        textAt = 1;
        const std::size_t words = (count + 1) / 2;
        y = P(1 + words);
        x = P(2 + words);
      }
      std::string text;
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t w = textAt + k / 2;
        if (w >= ParamWords) break;
        const auto v = PU(w);
        text += static_cast<char>(k % 2 ? v >> 8 : v & 0xFF);
      }
      C.Font = S.Font;
      C.Font.Height = MapH(S.Font.Height);
      if (C.Font.Height == 0) C.Font.Height = S.Font.Height < 0 ? -1 : 1;
      C.Font.Color = S.TextColour;
      C.Brush.Color = S.BackColour;
      C.Brush.Style = S.BackMode == OPAQUE ? TBrushStyle::Solid : TBrushStyle::Clear;
      C.TextOut(MapX(x), MapY(y), Cp1252ToUtf8(text));
      break;
    }
    default:
      break; // records this player does not draw
    }
  }

  std::span<const std::uint8_t> Bytes;
  TCanvas& C;
  TRect Dest;
  std::size_t Param = 0, ParamWords = 0;
  int OrgX = 0, OrgY = 0, ExtX = 0, ExtY = 0;
  int X = 0, Y = 0;
  TState S;
  std::vector<TState> Saved;
  std::vector<TObject> Objects;
};

} // namespace

TPlayResult PlayMetafile(std::span<const std::uint8_t> bytes, TCanvas& canvas, const TRect& dest) {
  // The picture's pens, brushes and fonts are its own: whatever the canvas draws next
  // draws as it would have without the picture.
  const TPen pen = canvas.Pen;
  const TBrush brush = canvas.Brush;
  const TFont font = canvas.Font;
  TPlayResult result = TPlayer(bytes, canvas, dest).Run();
  canvas.Pen = pen;
  canvas.Brush = brush;
  canvas.Font = font;
  return result;
}

} // namespace vorn
