#include "render/ReportPdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <array>
#include <cmath>
#include <filesystem>

#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/reports/ReportRenderer.h"
#include "render/PdfDocument.h"
#include "render/QtCanvas.h"

namespace vorn {

namespace {

// zlib's level for page contents: on a year's table (3,702 pages) level 6 writes 12 %
// less than level 1 for 80 ms more.
constexpr int PdfCompressionLevel = 6;

// TQtCanvas drawing every text in one family.
class TFamilyCanvas : public TQtCanvas {
public:
  TFamilyCanvas(QPainter& p, std::string family) : TQtCanvas(p), Family(std::move(family)) {}
  void TextOut(int x, int y, std::string_view text) override {
    Font.Name = Family;
    TQtCanvas::TextOut(x, y, text);
  }
  TTextExtent TextExtent(std::string_view text) override {
    Font.Name = Family;
    return TQtCanvas::TextExtent(text);
  }
  int PixelsPerInch() const override { return PagePixelsPerInch; }
  const std::string& FamilyName() const { return Family; }

private:
  std::string Family;
};

void SetupPage(QPdfWriter& pdf, bool landscape) {
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                QMarginsF(0, 0, 0, 0)));
}

bool WriteBytes(const std::string& path, std::string_view bytes, std::string* error) {
  if (!WriteFileAtomic(path, bytes, error)) {
    if (error && error->empty()) *error = "cannot write " + path;
    return false;
  }
  return true;
}

// TFamilyCanvas measuring printable ASCII texts from a table of character advances per
// font: a year's table measures a million cells, and shaping each with Qt costs more
// than writing the whole PDF. A text measures as Qt measures it: the sum of its
// characters' advances (in Qt's 1/64 pixel units), rounded, as long as each pair of
// neighbouring characters also adds up so (no kerning or ligature between them); a pair
// that does not, and any other text, is measured by Qt.
class TMeasuringCanvas : public TFamilyCanvas {
public:
  TMeasuringCanvas(QPainter& p, std::string family)
      : TFamilyCanvas(p, std::move(family)), Device(p.device()) {}

  TTextExtent TextExtent(std::string_view text) override {
    for (char c : text)
      if (c < 0x20 || c > 0x7E) return TFamilyCanvas::TextExtent(text);
    TTable& t = TableFor(Font);
    std::int64_t sum = 0;
    int prev = -1;
    for (char ch : text) {
      const int c = ch;
      std::int32_t& a = t.Advance[static_cast<std::size_t>(c)];
      if (a < 0) a = Sixtyfourths(t, QString(QChar(c)));
      if (prev >= 0) {
        std::uint8_t& pair = t.Pair[static_cast<std::size_t>(prev * 128 + c)];
        if (pair == Unknown) {
          const QChar two[2] = {QChar(prev), QChar(c)};
          pair = Sixtyfourths(t, QString(two, 2)) == t.Advance[static_cast<std::size_t>(prev)] + a
                     ? AddsUp
                     : Shaped;
        }
        if (pair == Shaped) return TFamilyCanvas::TextExtent(text);
      }
      sum += a;
      prev = c;
    }
    return {static_cast<int>((sum + 32) / 64), t.Height};
  }

private:
  static constexpr std::uint8_t Unknown = 0, AddsUp = 1, Shaped = 2;
  struct TTable {
    TFont Key;
    QFont Qt;
    int Height = 0;
    std::array<std::int32_t, 128> Advance;
    std::vector<std::uint8_t> Pair = std::vector<std::uint8_t>(128 * 128, Unknown);
  };
  QPaintDevice* Device;
  std::vector<std::unique_ptr<TTable>> Tables;
  TTable* Last = nullptr;

  TTable& TableFor(TFont f) {
    Font.Name = f.Name = FamilyName();
    f.Color = clBlack;
    f.Orientation = 0;
    if (Last && Last->Key == f) return *Last;
    for (auto& t : Tables)
      if (t->Key == f) return *(Last = t.get());
    auto t = std::make_unique<TTable>();
    t->Key = f;
    t->Qt = MakeFont(f);
    t->Advance.fill(-1);
    t->Height = TFamilyCanvas::TextExtent(" ").Height;
    Tables.push_back(std::move(t));
    return *(Last = Tables.back().get());
  }

  std::int32_t Sixtyfourths(const TTable& t, const QString& s) const {
    return static_cast<std::int32_t>(
        std::lround(QFontMetricsF(t.Qt, Device).horizontalAdvance(s) * 64));
  }
};

} // namespace

struct TReportMeasurer::TImpl {
  QImage Scratch{8, 8, QImage::Format_RGB32};
  QPainter Painter;
  std::unique_ptr<TMeasuringCanvas> Measure;
  TImpl() {
    Scratch.setDotsPerMeterX(static_cast<int>(PagePixelsPerInch / 0.0254 + 0.5));
    Scratch.setDotsPerMeterY(static_cast<int>(PagePixelsPerInch / 0.0254 + 0.5));
    Painter.begin(&Scratch);
    Measure = std::make_unique<TMeasuringCanvas>(Painter, ReportFontFamily());
  }
  ~TImpl() {
    Measure.reset();
    Painter.end();
  }
};

TReportMeasurer::TReportMeasurer() : Impl(std::make_unique<TImpl>()) {}
TReportMeasurer::~TReportMeasurer() = default;
TCanvas& TReportMeasurer::Canvas() { return *Impl->Measure; }

void PaintReportPage(QPainter& painter, const TPage& page) {
  static const std::string family = ReportFontFamily();
  TFamilyCanvas canvas(painter, family);
  page.Replay(canvas, family);
}

std::string ReportFontFamily() {
  const QStringList families = QFontDatabase::families();
  for (const char* name : {"Arial", "Liberation Sans"})
    if (families.contains(QString::fromLatin1(name), Qt::CaseInsensitive)) return name;
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}

void LayOutReport(TReportRenderer& renderer, TProgress& progress) {
  // Metrics come from a painter on an image at the page resolution.
  TReportMeasurer measurer;
  renderer.Measurer = &measurer.Canvas();
  try {
    renderer.BeginLayout(progress);
    while (renderer.LayoutPage()) {
    }
  } catch (...) {
    renderer.Measurer = nullptr;
    throw;
  }
  renderer.Measurer = nullptr;
  if (progress.Cancelled()) throw ECancelled();
}

bool RenderReportPdf(TReportRenderer& renderer, const std::string& path, std::string* error,
                     TProgress& progress) {
  LayOutReport(renderer, progress);
  return SaveReportPdf(renderer.Pages(), path, error, progress);
}

namespace {

// Through Qt's PDF engine, which embeds the fonts the texts need.
bool SaveReportPdfQt(std::span<const TPage> pages, const std::string& path, std::string* error,
                     TProgressTicker& ticker) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(PagePixelsPerInch);
    pdf.setCreator(QStringLiteral("Vorn Analysis"));
    SetupPage(pdf, !pages.empty() && pages.front().Landscape);
    QPainter painter(&pdf);
    if (!painter.isActive()) {
      if (error) *error = "cannot start the PDF writer";
      return false;
    }
    const std::string family = ReportFontFamily();
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) {
        SetupPage(pdf, pages[i].Landscape);
        pdf.newPage();
      }
      TFamilyCanvas canvas(painter, family);
      pages[i].Replay(canvas, family);
      ticker.Step(static_cast<std::int64_t>(i + 1));
    }
    painter.end();
    ticker.Finish();
  }
  buffer.close();
  return WriteBytes(
      path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}

} // namespace

bool SaveReportPdf(std::span<const TPage> pages, const std::string& path, std::string* error,
                   TProgress& progress) {
  TProgressTicker ticker(
      progress, Format(Text("UI_PROGRESS_PDF"), std::filesystem::path(path).filename().string()),
      static_cast<std::int64_t>(pages.size()));
  // The standard fonts draw the Western European characters only; a report holding any
  // other text goes through Qt, which embeds a font that has them.
  for (const TPage& page : pages)
    for (const TDrawOp& op : page.Ops)
      if (op.Kind == TDrawOp::TextOut && !IsWinAnsiText(op.Text))
        return SaveReportPdfQt(pages, path, error, ticker);
  TPdfDocument pdf(PdfCompressionLevel);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].Replay(pdf.BeginPage(pages[i].Width, pages[i].Height));
    pdf.EndPage();
    ticker.Step(static_cast<std::int64_t>(i + 1));
  }
  ticker.Finish();
  return WriteBytes(path, pdf.Finish(), error);
}

} // namespace vorn
