// The fast graph widget: a drag with the mouse zooms the view and notifies the owner, the
// cursor is a cross inside the plot, the widget paints the series.
#include <QImage>
#include <QtTest>

#include "core/platform/MessageBus.h"
#include "ui/graphs/FastGraphWidget.h"

using namespace vorn;

class TGraphWidgetTest : public QObject {
  Q_OBJECT
private slots:
  void dragZoomsAndPaints() {
    struct TOwner : TMessageTarget {
      int Zoomed = 0;
      void HandleMessage(int m) override { Zoomed += m == UM_GRAPHZOOMED; }
    } owner;
    ui::TFastGraphWidget w(nullptr, &owner);
    w.resize(800, 400);
    auto& g = w.Graph();
    auto& s = g.AddSeries(100, skTime, clRed, "Velocity");
    for (int k = 0; k < 100; ++k)
      s.AddPoint(k == 0, 45000 + k / 24.0, 50 + (k % 10) * 10);
    s.SetYMax(0, 200);
    g.SetXRange(45000, 45000 + 99 / 24.0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(g.Plot().Right, 780);

    const QImage before = w.grab().toImage();
    int red = 0;
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x)
        red += before.pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY(red > 300);

    const TRect p = g.Plot();
    QTest::mouseMove(&w, QPoint(p.Left + 50, p.Top + 50));
    QCOMPARE(w.cursor().shape(), Qt::CrossCursor);
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(p.Left + 100, p.Top + 20));
    QTest::mouseMove(&w, QPoint(p.Left + 400, p.Top + 200));
    QVERIFY(g.Dragging());
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(p.Left + 400, p.Top + 200));
    QCOMPARE(g.CurrentLevel(), 1);
    QVERIFY(g.CurrentXMin() > 45000);
    MessageBus().Deliver();
    QCOMPARE(owner.Zoomed, 1);
    QTest::mouseMove(&w, QPoint(5, 5));
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
  }
};

QTEST_MAIN(TGraphWidgetTest)
#include "graphs_widget.moc"
