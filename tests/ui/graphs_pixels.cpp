// Drawing a series one pixel column at a time (first, lowest, highest and last point)
// paints exactly the pixels of drawing every segment: a spiky series with line breaks
// rendered both ways through the QPainter canvas, compared pixel for pixel, in several
// views (whole, zoomed in time, zoomed in value so that lines leave the plot).
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cstdint>

#include "core/graphs/FastGraph.h"
#include "render/GraphPictures.h"
#include "render/QtCanvas.h"

using namespace vorn;

class TGraphPixelsTest : public QObject {
  Q_OBJECT

  static QImage Draw(TFastGraph& g, bool reduce) {
    g.ReduceColumns = reduce;
    QImage img(g.Width(), g.Height(), QImage::Format_RGB32);
    QPainter p(&img);
    TQtCanvas c(p);
    g.Paint(c);
    p.end();
    return img;
  }

  static int Differences(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
  }

  static void Fill(TFastGraph& g, int points, std::uint32_t seed, int breakEvery) {
    auto& s = g.AddSeries(points, skTime, g.SeriesCount() ? clRed : clBlue, "s");
    std::uint32_t r = seed;
    double v = 500;
    for (int k = 0; k < points; ++k) {
      r = r * 1664525u + 1013904223u;
      const int roll = static_cast<int>(r >> 24);
      v += (roll % 21) - 10 - (v - 500) * 0.01; // a walk that stays near 500
      double value = v;
      if (roll > 250)
        value += 400; // spikes up
      else if (roll < 5)
        value -= 450; // and down
      const double t = 45000 + k * (1.0 / 1440);
      if (k % breakEvery == 0)
        s.AddFirstPoint(t, value);
      else
        s.AddPoint(0, t, value);
    }
    s.SetYMin(0, 0);
    s.SetYMax(0, 1200);
  }

private slots:
  void reducedColumnsPaintTheSamePixels() {
    TFastGraph g;
    g.Resize(1600, 600);
    Fill(g, 200000, 7, 9973);
    Fill(g, 5000, 11, 701);
    g.SetXRange(45000, 45000 + 200000.0 / 1440);
    const QImage whole = Draw(g, true);
    QCOMPARE(Differences(whole, Draw(g, false)), 0);

    // The same series in narrower views: a few points per column, and fewer columns
    // than points only in parts; then a value zoom that sends lines far out of the plot.
    const double spans[] = {0.3, 0.02, 0.0015};
    for (double f : spans) {
      g.ZoomAll();
      const double mid = 45000 + 60;
      g.SetXRange(mid - 70 * f, mid + 70 * f);
      QCOMPARE(Differences(Draw(g, true), Draw(g, false)), 0);
    }
    g.SetXRange(45000 + 10, 45000 + 20);
    g.PanY(0.4);
    g.ZoomOut(-0.45); // a narrow value window: most lines cross the plot's edges
    QCOMPARE(Differences(Draw(g, true), Draw(g, false)), 0);

    // And the picture is not blank: the series drew many pixels.
    int blue = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x)
        if (whole.pixel(x, y) == qRgb(0, 0, 255)) ++blue;
    QVERIFY2(blue > 5000, qPrintable(QString::number(blue)));
  }

  void stackedPicturesHaveTheirSize() {
    TFastGraph g;
    g.Resize(1000, 500);
    Fill(g, 1000, 3, 400);
    Fill(g, 1000, 5, 400);
    g.SetXRange(45000, 45000 + 1000.0 / 1440);
    const QImage img = RenderStackedImage(g, 1200);
    QCOMPARE(img.width(), 1200);
    QVERIFY(img.height() >= 30 + 2 * 287);
    QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255));
  }
};

QTEST_MAIN(TGraphPixelsTest)
#include "graphs_pixels.moc"
