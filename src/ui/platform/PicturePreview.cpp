#include "ui/platform/PicturePreview.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "render/QtCanvas.h"

namespace vorn {

QImage PicturePreview(const QString& path, QSize size) {
  if (size.isEmpty() || !QFileInfo(path).isFile()) return {};
  if (QFileInfo(path).suffix().compare("wmf", Qt::CaseInsensitive) == 0) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    if (!canvas.DrawPicture({0, 0, size.width(), size.height()}, path.toStdString())) return {};
    return image;
  }
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) return {};
  return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace vorn
