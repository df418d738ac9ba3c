#include "render/GraphPictures.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>

#include "core/graphs/FastGraph.h"
#include "core/graphs/Metafile.h"
#include "core/platform/Paths.h"
#include "render/QtCanvas.h"

namespace vorn {

namespace {

// The axis font at 96 pixels per inch, as RenderStacked sets it.
TFont AxisFont() {
  TFont f;
  f.Name = "Arial";
  f.Size = 8;
  f.Height = -11;
  return f;
}

QFont QtFontOf(const TFont& f) {
  QFont font(QString::fromStdString(f.Name));
  font.setPixelSize(std::max(1, f.Height != 0 ? std::abs(f.Height) : (f.Size * 96 + 36) / 72));
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void Paint(const std::function<void(TCanvas&)>& paint, QPainter& painter, int width, int height) {
  painter.fillRect(QRect(0, 0, width, height), Qt::white);
  TQtCanvas canvas(painter);
  paint(canvas);
}

bool Write(const std::filesystem::path& path, const QByteArray& bytes, std::string* error) {
  return WriteFileAtomic(
      path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}

} // namespace

std::optional<TPictureFormat> PictureFormatOf(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return TPictureFormat::Png;
  if (ext == ".svg") return TPictureFormat::Svg;
  if (ext == ".pdf") return TPictureFormat::Pdf;
  if (ext == ".wmf") return TPictureFormat::Wmf;
  return std::nullopt;
}

QSize StackedPictureSize(const TFastGraph& graph, int width) {
  const QFontMetrics m(QtFontOf(AxisFont()));
  const TPoint p = TFastGraph::StackedSize(width, graph.SeriesCount(), m.height());
  return {p.X, p.Y};
}

QImage RenderImage(int width, int height, const std::function<void(TCanvas&)>& paint) {
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.setDotsPerMeterX(3780); // 96 per inch
  image.setDotsPerMeterY(3780);
  QPainter painter(&image);
  Paint(paint, painter, width, height);
  painter.end();
  return image;
}

QImage RenderStackedImage(TFastGraph& graph, int width, int height) {
  if (height <= 0) height = StackedPictureSize(graph, width).height();
  return RenderImage(width, height, [&](TCanvas& c) { graph.RenderStacked(c, width); });
}

bool SaveStackedGraph(TFastGraph& graph, const std::filesystem::path& path, int width, int height,
                      std::string* error) {
  if (width <= 0) width = 1;
  if (height <= 0) height = StackedPictureSize(graph, width).height();
  return SavePicture(
      path, width, height, [&](TCanvas& c) { graph.RenderStacked(c, width); }, error);
}

bool SavePicture(const std::filesystem::path& path, int width, int height,
                 const std::function<void(TCanvas&)>& paint, std::string* error) {
  const auto format = PictureFormatOf(path);
  if (!format) {
    if (error) *error = "unknown picture type " + path.extension().string();
    return false;
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (*format) {
  case TPictureFormat::Png: {
    const QImage image = RenderImage(width, height, paint);
    if (!image.save(&buffer, "PNG")) {
      if (error) *error = "the PNG picture could not be made";
      return false;
    }
    break;
  }
  case TPictureFormat::Svg: {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(width, height));
    svg.setViewBox(QRect(0, 0, width, height));
    svg.setResolution(96);
    svg.setTitle(QStringLiteral("Graph"));
    QPainter painter(&svg);
    Paint(paint, painter, width, height);
    painter.end();
    break;
  }
  case TPictureFormat::Pdf: {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QSizeF(width * 72.0 / 96, height * 72.0 / 96), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator(QStringLiteral("Vorn Analysis"));
    QPainter painter(&pdf);
    Paint(paint, painter, width, height);
    painter.end();
    break;
  }
  case TPictureFormat::Wmf: {
    TMetafileCanvas wmf(width, height);
    wmf.Measure = [](const TFont& f, std::string_view text) {
      const QFontMetrics m(QtFontOf(f));
      const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
      return TTextExtent{m.horizontalAdvance(s), m.height()};
    };
    paint(wmf);
    return wmf.SaveToFile(path, error);
  }
  }
  buffer.close();
  return Write(path, bytes, error);
}

} // namespace vorn
