// The clipboard helper: grids go as tab- and CR LF-separated text, pictures as images.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QtTest>

#include "core/platform/TextGrid.h"
#include "ui/platform/Clipboard.h"

using namespace vorn;

class TestClipboard : public QObject {
  Q_OBJECT
private slots:
  void gridText() {
    TextGrid g(3, 3);
    g.FixedRows = 1;
    g.FixedCols = 1;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        g.SetCell(c, r, std::to_string(r) + std::to_string(c));
    CopyGridToClipboard(g, false);
    QCOMPARE(QString::fromStdString(ClipboardText()), QString("11\t12\r\n21\t22"));
    g.Selection = {1, 2, 2, 2};
    CopyGridToClipboard(g, true);
    QCOMPARE(QString::fromStdString(ClipboardText()), QString("21\t22"));
  }

  void textAndImage() {
    CopyTextToClipboard("Depth\t12.5");
    QCOMPARE(QString::fromStdString(ClipboardText()), QString("Depth\t12.5"));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    CopyImageToClipboard(image);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(4, 3));
  }
};

QTEST_MAIN(TestClipboard)
#include "Clipboard.moc"
