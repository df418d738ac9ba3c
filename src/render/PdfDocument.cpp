#include "render/PdfDocument.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>

#include "core/graphs/Metafile.h"
#include "core/platform/Cp1252.h"
#include "core/platform/Paths.h"
#include "render/ReportPdf.h"

namespace vorn {

namespace {

// Page pixels (96 per inch) to points (72 per inch).
constexpr double PointsPerPixel = 0.75;
// A4 in points, for pages of A4's pixel size.
constexpr double A4ShortPoints = 595.2756, A4LongPoints = 841.8898;

bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
}

// The WinAnsi bytes of UTF-8 text, which are its Windows-1252 bytes; false when the text
// holds a character without one, a control character or one of the five codes that have
// no glyph.
bool ToWinAnsi(std::string_view text, std::string& out) {
  if (IsPrintableAscii(text)) {
    out.assign(text);
    return true;
  }
  std::optional<std::string> bytes = Utf8ToCp1252(text);
  if (!bytes) return false;
  for (const unsigned char c : *bytes)
    if (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
      return false;
  out = std::move(*bytes);
  return true;
}

void AppendInt(std::string& s, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, r.ptr);
}

// A number with at most four decimals and no trailing zeros.
void AppendNum(std::string& s, double v) {
  const double r = std::round(v);
  if (std::abs(v - r) < 1e-9 && std::abs(r) < 1e15) {
    AppendInt(s, static_cast<long long>(r));
    return;
  }
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  char* end = res.ptr;
  while (end > buf && end[-1] == '0')
    --end;
  if (end > buf && end[-1] == '.') --end;
  if (end == buf + 2 && buf[0] == '-' && buf[1] == '0') {
    s += '0';
    return;
  }
  s.append(buf, end);
}

void AppendColor(std::string& s, TColor c) {
  AppendNum(s, (c & 0xFF) / 255.0);
  s += ' ';
  AppendNum(s, ((c >> 8) & 0xFF) / 255.0);
  s += ' ';
  AppendNum(s, ((c >> 16) & 0xFF) / 255.0);
}

// A PDF string literal of WinAnsi bytes.
void AppendLiteral(std::string& s, std::string_view bytes) {
  s += '(';
  for (char ch : bytes) {
    if (ch == '(' || ch == ')' || ch == '\\') s += '\\';
    s += ch;
  }
  s += ')';
}

std::string Deflate(std::string_view data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                level) != Z_OK)
    throw std::bad_alloc();
  out.resize(size);
  return out;
}

int PixelSize(const TFont& f) {
  return f.Height != 0 ? std::abs(f.Height) : std::max(1, (f.Size * 96 + 36) / 72);
}

// The metrics of one size and style of the report font, as the painter path measures them.
struct TFontMetrics {
  int Ascent = 0, LineHeight = 0;
  double Underline = 0, LineWidth = 1; // the underline's centre below the baseline, its width
};

QFont ReportQFont(int px, bool bold, bool italic, bool underline) {
  static const QString family = QString::fromStdString(ReportFontFamily());
  QFont font(family);
  font.setPixelSize(px);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

} // namespace

bool IsWinAnsiText(std::string_view text) {
  if (IsPrintableAscii(text)) return true;
  std::string scratch;
  return ToWinAnsi(text, scratch);
}

class TPdfCanvas;

struct TPdfDocument::TImpl {
  int Level;
  std::string Out;
  std::vector<std::size_t> Offsets{0}; // by object number; 0 is the free head
  std::vector<int> PageObjects;
  struct TImage {
    int Object = 0; // 0: the file is no picture
    std::string Name;
  };
  std::map<std::string, TImage> Images;
  std::map<int, TFontMetrics> Metrics; // by pixel size * 4 + bold * 2 + italic
  std::unique_ptr<TPdfCanvas> Page;
  int PageWidth = 0, PageHeight = 0;

  static constexpr int CatalogObject = 1, PagesObject = 2, InfoObject = 3, FontObject = 4,
                       ResourcesObject = 8;

  explicit TImpl(int level) : Level(level) {
    Out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    Offsets.resize(ResourcesObject + 1, 0);
    static constexpr const char* Fonts[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                                            "Helvetica-BoldOblique"};
    for (int i = 0; i < 4; ++i) {
      BeginObject(FontObject + i);
      Out += "<< /Type /Font /Subtype /Type1 /BaseFont /";
      Out += Fonts[i];
      Out += " /Encoding /WinAnsiEncoding >>\nendobj\n";
    }
    BeginObject(InfoObject);
    Out += "<< /Producer (Vorn Analysis) /Creator (Vorn Analysis) >>\nendobj\n";
  }

  int NewObject() {
    Offsets.push_back(0);
    return static_cast<int>(Offsets.size() - 1);
  }
  void BeginObject(int n) {
    Offsets[static_cast<std::size_t>(n)] = Out.size();
    AppendInt(Out, n);
    Out += " 0 obj\n";
  }
  void WriteStream(int n, std::string_view dict, std::string_view data) {
    BeginObject(n);
    Out += "<< ";
    Out += dict;
    Out += " /Length ";
    AppendInt(Out, static_cast<long long>(data.size()));
    Out += " >>\nstream\n";
    Out += data;
    Out += "\nendstream\nendobj\n";
  }

  const TFontMetrics& MetricsOf(const TFont& f) {
    const int px = PixelSize(f);
    const int key = px * 4 + (f.Bold ? 2 : 0) + (f.Italic ? 1 : 0);
    auto it = Metrics.find(key);
    if (it != Metrics.end()) return it->second;
    const QFontMetrics m(ReportQFont(px, f.Bold, f.Italic, false));
    TFontMetrics r;
    r.Ascent = m.ascent();
    r.LineHeight = m.height();
    // Below the baseline by the font's underline position rounded up, the middle of a
    // pixel row, and within the descent, as the painter underlines.
    const QFontMetricsF mf(ReportQFont(px, f.Bold, f.Italic, false));
    r.Underline = std::ceil(mf.underlinePos()) + 0.5;
    if (mf.underlinePos() <= mf.descent()) r.Underline = std::min(r.Underline, mf.descent() - 0.5);
    r.LineWidth = std::max(1.0, mf.lineWidth());
    return Metrics.emplace(key, r).first->second;
  }

  // The image object of a picture file, written on its first use; nullptr when the file
  // cannot be read as a picture.
  const TImage* Image(const std::string& path);
  void EndPage();
};

// Draws one page's canvas calls into its content stream (page pixels, y downward: the
// stream starts by mapping them onto the page's points). Consecutive lines make one path
// and consecutive texts one text object; colours, widths and fonts are written when they
// change.
class TPdfCanvas : public TCanvas {
public:
  TPdfCanvas(TPdfDocument::TImpl& doc, double heightPoints) : Doc(doc) {
    Content.reserve(1 << 16);
    Content += "0.75 0 0 -0.75 0 ";
    AppendNum(Content, heightPoints);
    Content += " cm\n";
  }

  void MoveTo(int x, int y) override { Pos = {x, y}; }

  void LineTo(int x, int y) override {
    const TPoint to{x, y};
    if (Pen.Style != TPenStyle::Clear && (to.X != Pos.X || to.Y != Pos.Y)) {
      EndText();
      ApplyPen();
      const double o = PenOffset();
      if (!PathOpen || PathEnd.X != Pos.X || PathEnd.Y != Pos.Y) {
        AppendNum(Content, Pos.X + o);
        Content += ' ';
        AppendNum(Content, Pos.Y + o);
        Content += " m ";
      }
      AppendNum(Content, x + o);
      Content += ' ';
      AppendNum(Content, y + o);
      Content += " l\n";
      PathOpen = true;
      PathEnd = to;
    }
    Pos = to;
  }

  void Rectangle(const TRect& r) override {
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    if (Brush.Style == TBrushStyle::Solid) FillRect(r);
    if (Pen.Style == TPenStyle::Clear) return;
    EndPath();
    EndText();
    ApplyPen();
    // The outline lies inside the rectangle: its right and bottom edges are exclusive.
    const double o = PenOffset();
    AppendNum(Content, r.Left + o);
    Content += ' ';
    AppendNum(Content, r.Top + o);
    Content += ' ';
    AppendInt(Content, r.Width() - 1);
    Content += ' ';
    AppendInt(Content, r.Height() - 1);
    Content += " re S\n";
  }

  void FillRect(const TRect& r) override {
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    EndPath();
    EndText();
    ApplyFill(Brush.Color);
    AppendRect(r.Left, r.Top, r.Width(), r.Height());
    Content += " re f\n";
  }

  void TextOut(int x, int y, std::string_view text) override {
    if (text.empty()) return;
    if (!ToWinAnsi(text, Bytes)) {
      // Only texts the caller did not check get here (a metafile's): draw what can be
      // drawn and mark the rest.
      Bytes.clear();
      for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) Bytes += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    EndPath();
    const TFontMetrics& m = Doc.MetricsOf(Font);
    const int px = PixelSize(Font);
    const bool upright = Font.Orientation == 0;
    const bool box = Brush.Style == TBrushStyle::Solid;
    int width = 0;
    if (box || Font.Underline)
      width = QFontMetrics(ReportQFont(px, Font.Bold, Font.Italic, false))
                  .horizontalAdvance(
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (!upright) {
      // Rotated about the text's top-left corner, counter-clockwise on the page.
      EndText();
      const double a = Font.Orientation / 10.0 * 3.14159265358979323846 / 180.0;
      const double c = std::cos(a), s = std::sin(a);
      Content += "q ";
      AppendNum(Content, c);
      Content += ' ';
      AppendNum(Content, -s);
      Content += ' ';
      AppendNum(Content, s);
      Content += ' ';
      AppendNum(Content, c);
      Content += ' ';
      AppendInt(Content, x);
      Content += ' ';
      AppendInt(Content, y);
      Content += " cm\n";
      x = y = 0;
    }
    if (box) {
      EndText();
      ApplyFill(Brush.Color);
      AppendRect(x, y, width, m.LineHeight);
      Content += " re f\n";
    }
    ApplyFill(Font.Color);
    if (!InText) {
      Content += "BT\n";
      InText = true;
      TextAt.reset();
    }
    const int font = px * 4 + (Font.Bold ? 1 : 0) + (Font.Italic ? 2 : 0);
    if (AppliedFont != font) {
      Content += "/F";
      AppendInt(Content, font % 4 + 1);
      Content += ' ';
      AppendInt(Content, px);
      Content += " Tf\n";
      AppliedFont = font;
    }
    // The first text of a text object places the baseline (text space upright: y flipped
    // back); the next ones move from the last, which keeps a table's cells short.
    const TPoint at{x, y + m.Ascent};
    if (!TextAt) {
      Content += "1 0 0 -1 ";
      AppendInt(Content, at.X);
      Content += ' ';
      AppendInt(Content, at.Y);
      Content += " Tm";
    } else {
      AppendInt(Content, at.X - TextAt->X);
      Content += ' ';
      AppendInt(Content, TextAt->Y - at.Y);
      Content += " Td";
    }
    TextAt = at;
    AppendLiteral(Content, Bytes);
    Content += "Tj\n";
    if (Font.Underline) {
      EndText();
      AppendInt(Content, x);
      Content += ' ';
      AppendNum(Content, y + m.Ascent + m.Underline - m.LineWidth / 2);
      Content += ' ';
      AppendInt(Content, width);
      Content += ' ';
      AppendNum(Content, m.LineWidth);
      Content += " re f\n";
    }
    if (!upright) {
      EndText();
      Content += "Q\n";
      ForgetState();
    }
  }

  TTextExtent TextExtent(std::string_view text) override {
    const int px = PixelSize(Font);
    const QFontMetrics m(ReportQFont(px, Font.Bold, Font.Italic, false));
    return {
        m.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
        m.height()};
  }

  void SetClipRect(const TRect* r) override {
    EndPath();
    EndText();
    // A clip can only narrow inside a saved state: restore the unclipped state first.
    if (Clip) {
      Content += "Q\n";
      ForgetState();
      Clip.reset();
    }
    if (!r) return;
    Content += "q ";
    AppendRect(r->Left, r->Top, std::max(0, r->Width()), std::max(0, r->Height()));
    Content += " re W n\n";
    Clip = *r;
  }

  bool DrawPicture(const TRect& r, std::string_view path) override;

  int PixelsPerInch() const override { return 96; }

  // The finished content stream.
  std::string& Finish() {
    EndPath();
    EndText();
    if (Clip) Content += "Q\n";
    return Content;
  }

private:
  TPdfDocument::TImpl& Doc;
  std::string Content;
  std::string Bytes;
  TPoint Pos;
  bool PathOpen = false;
  TPoint PathEnd;
  bool InText = false;
  std::optional<TPoint> TextAt; // the last text's baseline start in this text object
  std::optional<TRect> Clip;
  // What the content stream's graphics state holds now.
  std::optional<TPen> AppliedPen;
  std::optional<TColor> AppliedFill;
  int AppliedFont = -1; // pixel size * 4 + style

  // Thin and odd-width lines cover the pixels right of and below their points, as on the
  // screen: their centre lies half a pixel further on.
  double PenOffset() const { return Pen.Width <= 1 || Pen.Width % 2 == 1 ? 0.5 : 0.0; }

  void AppendRect(int x, int y, int w, int h) {
    AppendInt(Content, x);
    Content += ' ';
    AppendInt(Content, y);
    Content += ' ';
    AppendInt(Content, w);
    Content += ' ';
    AppendInt(Content, h);
  }

  void EndPath() {
    if (!PathOpen) return;
    Content += "S\n";
    PathOpen = false;
  }
  void EndText() {
    if (!InText) return;
    Content += "ET\n";
    InText = false;
  }
  void ForgetState() {
    AppliedPen.reset();
    AppliedFill.reset();
    AppliedFont = -1;
  }

  void ApplyFill(TColor c) {
    if (AppliedFill == c) return;
    AppendColor(Content, c);
    Content += " rg\n";
    AppliedFill = c;
  }

  void ApplyPen() {
    if (AppliedPen == Pen) return;
    EndPath();
    const int w = std::max(1, Pen.Width);
    const int was = AppliedPen ? std::max(1, AppliedPen->Width) : 0;
    if (!AppliedPen || AppliedPen->Color != Pen.Color) {
      AppendColor(Content, Pen.Color);
      Content += " RG\n";
    }
    if (was != w) {
      AppendInt(Content, w);
      Content += " w\n";
    }
    if (!AppliedPen || AppliedPen->Style != Pen.Style || was != w) {
      // Dashes and gaps are in pen widths.
      Content += '[';
      int pattern[4] = {};
      int n = 0;
      switch (Pen.Style) {
      case TPenStyle::Dash:
        pattern[0] = 4, pattern[1] = 2, n = 2;
        break;
      case TPenStyle::Dot:
        pattern[0] = 1, pattern[1] = 2, n = 2;
        break;
      case TPenStyle::DashDot:
        pattern[0] = 4, pattern[1] = 2, pattern[2] = 1, pattern[3] = 2, n = 4;
        break;
      default:
        break;
      }
      for (int i = 0; i < n; ++i) {
        if (i) Content += ' ';
        AppendInt(Content, pattern[i] * w);
      }
      Content += "] 0 d\n";
    }
    AppliedPen = Pen;
  }
};

bool TPdfCanvas::DrawPicture(const TRect& r, std::string_view path) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return false;
  const std::string p(path);
  std::string lower = p;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EndPath();
  EndText();
  if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".wmf") == 0) {
    const auto bytes = ReadWholeFile(p);
    if (!bytes) return false;
    // The metafile draws through this canvas and may set and remove clips of its own.
    const TPen pen = Pen;
    const TBrush brush = Brush;
    const TFont font = Font;
    const std::optional<TRect> clip = Clip;
    const bool ok = PlayMetafile(std::span<const std::uint8_t>(*bytes), *this, r).Ok;
    Pen = pen;
    Brush = brush;
    Font = font;
    SetClipRect(clip ? &*clip : nullptr);
    return ok;
  }
  const TPdfDocument::TImpl::TImage* image = Doc.Image(p);
  if (!image) return false;
  Content += "q ";
  AppendInt(Content, r.Width());
  Content += " 0 0 ";
  AppendInt(Content, -r.Height());
  Content += ' ';
  AppendInt(Content, r.Left);
  Content += ' ';
  AppendInt(Content, r.Bottom);
  Content += " cm /";
  Content += image->Name;
  Content += " Do Q\n";
  return true;
}

const TPdfDocument::TImpl::TImage* TPdfDocument::TImpl::Image(const std::string& path) {
  auto it = Images.find(path);
  if (it != Images.end()) return it->second.Object ? &it->second : nullptr;
  TImage& entry = Images[path];
  QImage img(QString::fromStdString(path));
  if (img.isNull() || img.width() <= 0 || img.height() <= 0) return nullptr;
  const bool alpha = img.hasAlphaChannel();
  const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
  const int w = rgb.width(), h = rgb.height();
  std::string pixels;
  pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (int y = 0; y < h; ++y)
    pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)),
                  static_cast<std::size_t>(w) * 3);
  int mask = 0;
  if (alpha) {
    const QImage a = img.convertToFormat(QImage::Format_ARGB32);
    std::string alphas;
    alphas.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(a.constScanLine(y));
      for (int x = 0; x < w; ++x)
        alphas += static_cast<char>(qAlpha(line[x]));
    }
    // Viewers smooth enlarged pictures, blending the colour of transparent pixels into
    // the edges of the opaque ones: make that colour the paper's.
    for (std::size_t i = 0; i < alphas.size(); ++i)
      if (alphas[i] == 0) pixels.replace(i * 3, 3, "\xFF\xFF\xFF");
    mask = NewObject();
    std::string dict = "/Type /XObject /Subtype /Image /Width ";
    AppendInt(dict, w);
    dict += " /Height ";
    AppendInt(dict, h);
    dict += " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode";
    WriteStream(mask, dict, Deflate(alphas, Level));
  }
  entry.Object = NewObject();
  entry.Name = "Im" + std::to_string(Images.size());
  std::string dict = "/Type /XObject /Subtype /Image /Width ";
  AppendInt(dict, w);
  dict += " /Height ";
  AppendInt(dict, h);
  dict += " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";
  if (mask) {
    dict += " /SMask ";
    AppendInt(dict, mask);
    dict += " 0 R";
  }
  WriteStream(entry.Object, dict, Deflate(pixels, Level));
  return &entry;
}

void TPdfDocument::TImpl::EndPage() {
  if (!Page) return;
  const std::string content = Deflate(Page->Finish(), Level);
  Page.reset();
  const int contents = NewObject();
  WriteStream(contents, "/Filter /FlateDecode", content);
  const int page = NewObject();
  BeginObject(page);
  Out += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
  const bool a4 = (PageWidth == A4ShortSide && PageHeight == A4LongSide) ||
                  (PageWidth == A4LongSide && PageHeight == A4ShortSide);
  const double w =
      a4 ? (PageWidth < PageHeight ? A4ShortPoints : A4LongPoints) : PageWidth * PointsPerPixel;
  const double h =
      a4 ? (PageWidth < PageHeight ? A4LongPoints : A4ShortPoints) : PageHeight * PointsPerPixel;
  AppendNum(Out, w);
  Out += ' ';
  AppendNum(Out, h);
  Out += "] /Resources 8 0 R /Contents ";
  AppendInt(Out, contents);
  Out += " 0 R >>\nendobj\n";
  PageObjects.push_back(page);
}

TPdfDocument::TPdfDocument(int level) : Impl(std::make_unique<TImpl>(level)) {}
TPdfDocument::~TPdfDocument() = default;

TCanvas& TPdfDocument::BeginPage(int width, int height) {
  Impl->EndPage();
  Impl->PageWidth = std::max(1, width);
  Impl->PageHeight = std::max(1, height);
  const bool a4 = (width == A4ShortSide && height == A4LongSide) ||
                  (width == A4LongSide && height == A4ShortSide);
  const double h =
      a4 ? (width < height ? A4LongPoints : A4ShortPoints) : Impl->PageHeight * PointsPerPixel;
  Impl->Page = std::make_unique<TPdfCanvas>(*Impl, h);
  return *Impl->Page;
}

void TPdfDocument::EndPage() { Impl->EndPage(); }

std::string TPdfDocument::Finish() {
  TImpl& d = *Impl;
  d.EndPage();
  if (d.PageObjects.empty()) {
    BeginPage(A4ShortSide, A4LongSide);
    d.EndPage();
  }
  d.BeginObject(TImpl::PagesObject);
  d.Out += "<< /Type /Pages /Count ";
  AppendInt(d.Out, static_cast<long long>(d.PageObjects.size()));
  d.Out += " /Kids [";
  for (std::size_t i = 0; i < d.PageObjects.size(); ++i) {
    if (i) d.Out += ' ';
    AppendInt(d.Out, d.PageObjects[i]);
    d.Out += " 0 R";
  }
  d.Out += "] >>\nendobj\n";
  d.BeginObject(TImpl::ResourcesObject);
  d.Out += "<< /ProcSet [/PDF /Text /ImageC] /Font << /F1 4 0 R /F2 5 0 R /F3 6 0 R /F4 7 0 R >>";
  bool anyImage = false;
  for (const auto& [path, image] : d.Images) {
    if (!image.Object) continue;
    if (!anyImage) d.Out += " /XObject <<";
    anyImage = true;
    d.Out += " /";
    d.Out += image.Name;
    d.Out += ' ';
    AppendInt(d.Out, image.Object);
    d.Out += " 0 R";
  }
  if (anyImage) d.Out += " >>";
  d.Out += " >>\nendobj\n";
  d.BeginObject(TImpl::CatalogObject);
  d.Out += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  const std::size_t xref = d.Out.size();
  d.Out += "xref\n0 ";
  AppendInt(d.Out, static_cast<long long>(d.Offsets.size()));
  d.Out += "\n0000000000 65535 f \n";
  char entry[21];
  for (std::size_t i = 1; i < d.Offsets.size(); ++i) {
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", d.Offsets[i]);
    d.Out.append(entry, 20);
  }
  d.Out += "trailer\n<< /Size ";
  AppendInt(d.Out, static_cast<long long>(d.Offsets.size()));
  d.Out += " /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
  AppendInt(d.Out, static_cast<long long>(xref));
  d.Out += "\n%%EOF\n";
  return std::move(d.Out);
}

} // namespace vorn
