#include "render/ReportPdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "core/platform/Paths.h"
#include "core/reports/Renderer.h"
#include "render/QtCanvas.h"

namespace vorn {

namespace {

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

private:
  std::string Family;
};

void SetupPage(QPdfWriter& pdf, bool landscape) {
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                QMarginsF(0, 0, 0, 0)));
}

bool WriteBytes(const std::string& path, const QByteArray& bytes, std::string* error) {
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
  if (!WriteFileAtomic(path, data, error)) {
    if (error && error->empty()) *error = "cannot write " + path;
    return false;
  }
  return true;
}

} // namespace

struct TReportMeasurer::TImpl {
  QImage Scratch{8, 8, QImage::Format_RGB32};
  QPainter Painter;
  std::unique_ptr<TFamilyCanvas> Measure;
  TImpl() {
    Scratch.setDotsPerMeterX(static_cast<int>(PagePixelsPerInch / 0.0254 + 0.5));
    Scratch.setDotsPerMeterY(static_cast<int>(PagePixelsPerInch / 0.0254 + 0.5));
    Painter.begin(&Scratch);
    Measure = std::make_unique<TFamilyCanvas>(Painter, ReportFontFamily());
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

void LayOutReport(TReportRenderer& renderer) {
  // Metrics come from a painter on an image at the page resolution.
  TReportMeasurer measurer;
  renderer.Measurer = &measurer.Canvas();
  renderer.Render();
  renderer.Measurer = nullptr;
}

bool RenderReportPdf(TReportRenderer& renderer, const std::string& path, std::string* error) {
  LayOutReport(renderer);
  return SaveReportPdf(renderer.Pages(), path, error);
}

bool SaveReportPdf(std::span<const TPage> pages, const std::string& path, std::string* error) {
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
    }
    painter.end();
  }
  buffer.close();
  return WriteBytes(path, bytes, error);
}

} // namespace vorn
