#pragma once
// The small picture the picture chooser shows of the file under the cursor: bitmaps and
// icons (and any picture Qt reads) scaled to fit with their proportions, Windows metafiles
// played onto a white square. A file that shows nothing gives a null image.
#include <QImage>
#include <QSize>
#include <QString>

namespace vorn {

QImage PicturePreview(const QString& path, QSize size);

} // namespace vorn
