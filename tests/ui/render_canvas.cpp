// The canvas's small fills on an image are written into the pixels directly; they must
// paint exactly what the painter paints: the same squares drawn through the canvas and
// through QPainter::fillRect, compared pixel for pixel, on images of every pixel ratio and
// format the windows use, with the canvas's clip, a clip of the painter's own, a shift,
// and set-ups that must take the painter's way (a fractional scale, a rotation).
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <functional>

#include "render/QtCanvas.h"

using namespace vorn;

namespace {

struct TFill {
  TRect R;
  TColor Colour;
};

// Squares of a scattergraph (3 x 3), some over the edges, and larger fills.
std::vector<TFill> Fills() {
  std::vector<TFill> fills;
  for (int k = 0; k < 400; ++k) {
    const int x = (k * 37) % 130 - 5, y = (k * 53) % 90 - 5;
    fills.push_back({{x - 1, y - 1, x + 2, y + 2}, RGBColor(k * 7, 255 - k, k * 3)});
  }
  fills.push_back({{10, 10, 60, 40}, clNavy});
  fills.push_back({{-3, 70, 4, 85}, clRed});
  fills.push_back({{100, 2, 108, 10}, clGreen}); // 64 pixels: still small
  return fills;
}

} // namespace

class TRenderCanvasTest : public QObject {
  Q_OBJECT

private slots:
  void smallFillsPaintWhatThePainterPaints_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("setup");
    enum { Plain, CanvasClip, PainterClip, Shift, FractionalScale, Rotation };
    const std::pair<const char*, int> setups[] = {
        {"plain", Plain}, {"canvas clip", CanvasClip},    {"painter clip", PainterClip},
        {"shift", Shift}, {"scale 1.5", FractionalScale}, {"rotation", Rotation}};
    for (const qreal ratio : {1.0, 2.0})
      for (const auto format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const auto& [name, setup] : setups)
          QTest::addRow("%s x%g format %d", name, ratio, static_cast<int>(format))
              << ratio << static_cast<int>(format) << setup;
  }

  void smallFillsPaintWhatThePainterPaints() {
    QFETCH(qreal, ratio);
    QFETCH(int, format);
    QFETCH(int, setup);
    const TRect clip{8, 6, 97, 71};
    const auto paint = [&](const std::function<void(QPainter&, const TFill&)>& fill,
                           const std::function<void(QPainter&)>& clipIt) {
      QImage image(QSize(120, 80) * ratio, static_cast<QImage::Format>(format));
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::white);
      QPainter p(&image);
      switch (setup) {
      case 1:
        clipIt(p);
        break;
      case 2:
        p.setClipRect(QRect(20, 15, 50, 40));
        break;
      case 3:
        p.translate(7, -4);
        break;
      case 4:
        p.scale(1.5, 1.5);
        break;
      case 5:
        p.translate(100, 0);
        p.rotate(90);
        break;
      }
      for (const TFill& f : Fills())
        fill(p, f);
      p.end();
      return image;
    };
    std::unique_ptr<TQtCanvas> canvas;
    const QImage viaCanvas = paint(
        [&](QPainter& p, const TFill& f) {
          if (!canvas) canvas = std::make_unique<TQtCanvas>(p);
          canvas->Brush = TBrush{f.Colour, TBrushStyle::Solid};
          canvas->FillRect(f.R);
        },
        [&](QPainter& p) {
          canvas = std::make_unique<TQtCanvas>(p);
          canvas->SetClipRect(&clip);
        });
    canvas.reset();
    const QImage viaPainter = paint(
        [](QPainter& p, const TFill& f) {
          p.fillRect(QRect(f.R.Left, f.R.Top, f.R.Width(), f.R.Height()), ToQColor(f.Colour));
        },
        [&](QPainter& p) {
          p.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
        });
    int differences = 0;
    for (int y = 0; y < viaCanvas.height(); ++y)
      for (int x = 0; x < viaCanvas.width(); ++x)
        if (viaCanvas.pixel(x, y) != viaPainter.pixel(x, y)) ++differences;
    QCOMPARE(differences, 0);
  }
};

QTEST_MAIN(TRenderCanvasTest)
#include "render_canvas.moc"
