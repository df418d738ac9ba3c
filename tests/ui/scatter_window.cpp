// The scattergraph window: a drag over the plot excludes readings and the tables follow,
// the time slider shows one period, a click on a reading reports its time, the choices
// come back when the file's scattergraph is opened again, and the plot prints. The window
// opens from the table and graph windows of a depth and velocity file, and a click on a
// reading scrolls both to it.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include "UiFixture.h"
#include "core/files/ReadingFile.h"
#include "core/measure/Units.h"
#include "render/QtCanvas.h"
#include "ui/files/DataWindows.h"
#include "ui/graphs/FastGraphWidget.h"
#include "ui/platform/TableModel.h"
#include "ui/scatter/ScatterWindow.h"

using namespace vorn;

namespace {

// Three days of hourly readings in a 300 mm pipe, from Wednesday 15 March 2023.
// mode: lmDepthAndVelocity, or lmDepth for a file of depths only.
TReadingFileRef SurveyFile(const std::string& name, std::uint8_t mode = lmDepthAndVelocity) {
  TReadingFileRef held = MakeReadingFile<TFlowFile>();
  TReadingFile* f = held.get();
  f->Mode = mode;
  f->FileName = name;
  TChannel pipe(csCircular, 0);
  pipe.SetDim(0, 300);
  f->SetChannel(pipe);
  auto& s = f->AddSet(std::make_unique<TFlowSet>(f));
  s.Mode = mode;
  s.StartTime = 45000;
  s.Interval = 1.0 / 24;
  s.FCount = 72;
  s.EndTime = s.StartTime + 71 * s.Interval;
  for (int i = 0; i < 72; ++i) {
    s.Depths.push_back(static_cast<std::uint16_t>(40 + 5 * (i % 24)));
    if (mode == lmDepthAndVelocity) s.Velocities.push_back(30 + 2 * (i % 24));
  }
  f->UpdateSummary();
  return held;
}

QPoint PixelOf(TfrmScatter& w, std::size_t i) {
  const auto& r = w.Model().Readings()[i];
  const TPoint p = w.Model().Plot().ToPixel(r.Velocity, r.Depth);
  return {p.X, p.Y};
}

} // namespace

class TScatterWindowTest : public QObject {
  Q_OBJECT
  test::TUiFixture Ui;
  TUnits Units;
  std::unique_ptr<TUnitsGuard> Guard;

private slots:
  void init() {
    Ui.Begin();
    Units.SetAll(2, 1, 1, 0, 1); // mm, cm/s, l/s
    Guard = std::make_unique<TUnitsGuard>(Units);
  }
  void cleanup() {
    Guard.reset();
    Ui.End();
  }

  void dragExcludesAndTheTablesFollow() {
    TReadingFileRef file = SurveyFile(Ui.Path("a.ads").toStdString());
    auto* w = new TfrmScatter(file);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    TScatterPlotWidget* plot = w->PlotWidget();
    QVERIFY(w->Model().Plot().LaidOut());
    const QModelIndex used = w->FitTable()->model()->index(0, 9);
    QCOMPARE(w->FitTable()->model()->data(used).toString(), QString("72"));

    // Reading 5 (65 mm, 40 cm/s) and its twins of the other days lie on one pixel.
    const QPoint p = PixelOf(*w, 5);
    QTest::mousePress(plot, Qt::LeftButton, {}, p - QPoint(4, 4));
    QTest::mouseMove(plot, p);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, p + QPoint(4, 4));
    QCOMPARE(w->Model().Rectangles().size(), std::size_t(1));
    QCOMPARE(w->Model().Result().Status[29], TReadingStatus::Excluded);
    QCOMPARE(w->Model().Result().Count(TReadingStatus::Excluded), std::int64_t(3));
    QCOMPARE(w->FitTable()->model()->data(used).toString(), QString("69"));

    // The right button includes them again.
    QTest::mousePress(plot, Qt::RightButton, {}, p - QPoint(4, 4));
    QTest::mouseRelease(plot, Qt::RightButton, {}, p + QPoint(4, 4));
    QCOMPARE(w->Model().Result().Count(TReadingStatus::Excluded), std::int64_t(0));
    QCOMPARE(w->FitTable()->model()->data(used).toString(), QString("72"));
    w->close();
  }

  void thePlotKeptAsAPictureFollowsEveryChange() {
    TReadingFileRef file = SurveyFile(Ui.Path("p.ads").toStdString());
    auto* w = new TfrmScatter(file);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    TScatterPlotWidget* plot = w->PlotWidget();
    // What the window shows must be what the whole plot paints, at every step.
    const auto fullPaint = [&] {
      QImage image(plot->size(), QImage::Format_RGB32);
      QPainter painter(&image);
      TQtCanvas canvas(painter);
      w->Model().Layout(canvas, {0, 0, plot->width(), plot->height()});
      w->Model().Paint(canvas);
      return image;
    };
    const auto shown = [&] { return plot->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage plain = shown();
    QCOMPARE(plain, fullPaint());

    const QPoint p = PixelOf(*w, 5);
    QTest::mouseMove(plot, p);                // the reading under the pointer is ringed
    QCOMPARE(w->Model().Highlight() % 24, 5); // one of the three days' twins
    const QImage ringed = shown();
    QVERIFY(ringed != plain);
    QCOMPARE(ringed, fullPaint());

    // Excluded readings turn grey: the kept picture is drawn afresh.
    QTest::mousePress(plot, Qt::LeftButton, {}, p - QPoint(4, 4));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, p + QPoint(4, 4));
    QCOMPARE(w->Model().Result().Count(TReadingStatus::Excluded), std::int64_t(3));
    QTest::mouseMove(plot, QPoint(1, 1));
    const QImage excluded = shown();
    QVERIFY(excluded != plain);
    QCOMPARE(excluded, fullPaint());
    w->close();
  }

  void sliderShowsOnePeriodAndAClickReportsTheTime() {
    TReadingFileRef file = SurveyFile(Ui.Path("b.ads").toStdString());
    auto* w = new TfrmScatter(file);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto* period = w->findChild<QComboBox*>("cbPeriod");
    QVERIFY(period);
    QVERIFY(!w->Slider()->isEnabled());
    period->setCurrentIndex(1); // one day
    QVERIFY(w->Slider()->isEnabled());
    QCOMPARE(w->Slider()->maximum(), 2);
    w->Slider()->setValue(2);
    QCOMPARE(w->Model().SliderPosition(), 2);
    QVERIFY(!w->Model().Plot().IsDrawn(5));
    QVERIFY(w->Model().Plot().IsDrawn(53));

    QSignalSpy clicked(w, &TfrmScatter::ReadingClicked);
    const QPoint p = PixelOf(*w, 53);
    QTest::mouseClick(w->PlotWidget(), Qt::LeftButton, {}, p);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toDouble(), 45000 + 53 / 24.0);
    QTest::mouseClick(w->PlotWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(clicked.count(), 1);
    w->close();
  }

  void choicesComeBackForTheSameFile() {
    const std::string name = Ui.Path("c.ads").toStdString();
    {
      TReadingFileRef file = SurveyFile(name);
      auto* w = new TfrmScatter(file);
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w));
      auto* slope = w->findChild<QLineEdit*>("edSlope");
      slope->setText("1:250");
      QMetaObject::invokeMethod(slope, "editingFinished");
      w->findChild<QCheckBox*>("cbManning")->setChecked(true);
      const QPoint p = PixelOf(*w, 10);
      QTest::mousePress(w->PlotWidget(), Qt::LeftButton, {}, p - QPoint(4, 4));
      QTest::mouseRelease(w->PlotWidget(), Qt::LeftButton, {}, p + QPoint(4, 4));
      QCOMPARE(w->Model().Options().Fits.front(), TCurveKind::Manning);
      w->close();
    }
    TReadingFileRef file = SurveyFile(name);
    auto* w = new TfrmScatter(file);
    QCOMPARE(w->Model().Options().Slope, 1.0 / 250);
    QVERIFY(w->findChild<QCheckBox*>("cbManning")->isChecked());
    QCOMPARE(w->findChild<QLineEdit*>("edSlope")->text(), QString("1:250"));
    QCOMPARE(w->Model().Rectangles().size(), std::size_t(1));
    QCOMPARE(w->Model().Result().Status[10], TReadingStatus::Excluded);
    delete w;
  }

  void opensFromTheFileWindowsAndAClickScrollsThem() {
    TQtDataFileWindows windows;
    {
      // A file of depths only offers no scattergraph.
      TReadingFileRef depths = SurveyFile(Ui.Path("depths.ads").toStdString(), lmDepthOnly);
      windows.ShowTable(depths);
      windows.ShowGraph(depths);
      QVERIFY(!windows.TableOf(*depths)->findChild<QPushButton*>("btnScatter")->isEnabled());
      QVERIFY(!windows.GraphOf(*depths)->findChild<QAction*>("actScatter")->isEnabled());
      windows.ShowScatter(depths);
      QVERIFY(!windows.ScatterOf(*depths));
      delete windows.TableOf(*depths);
      delete windows.GraphOf(*depths);
    }

    TReadingFileRef file = SurveyFile(Ui.Path("e.ads").toStdString());
    windows.ShowTable(file);
    windows.ShowGraph(file);
    QPointer<TfrmViewData> table = windows.TableOf(*file);
    QPointer<TfrmViewGraph> graph = windows.GraphOf(*file);
    auto* button = table->findChild<QPushButton*>("btnScatter");
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<TfrmScatter> w = windows.ScatterOf(*file);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The graph window's command brings the same window forward.
    QAction* fromGraph = graph->findChild<QAction*>("actScatter");
    QVERIFY(fromGraph->isEnabled());
    fromGraph->trigger();
    QCOMPARE(windows.ScatterOf(*file), w.data());
    int open = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      open += qobject_cast<TfrmScatter*>(top) != nullptr;
    QCOMPARE(open, 1);

    // Reading 53 (17 March, 05:00): the table selects its row, the graph centres on it.
    const TFastGraph& g = graph->GraphControl()->Graph();
    const double span = g.CurrentXMax() - g.CurrentXMin();
    const QString start = graph->StartField()->text();
    QTest::mouseClick(w->PlotWidget(), Qt::LeftButton, {}, PixelOf(*w, 53));
    QCOMPARE(table->ReadingsTable()->currentIndex().row(), 53);
    const double t = 45000 + 53 / 24.0;
    QVERIFY(std::abs((g.CurrentXMin() + g.CurrentXMax()) / 2 - t) < 1e-6);
    QVERIFY(std::abs(g.CurrentXMax() - g.CurrentXMin() - span) < 1e-6);
    QCOMPARE(graph->StartField()->text(), QString("15-Mar-23 17:30:00"));
    QVERIFY(start != graph->StartField()->text());

    // A channel changed in the table window shows when the scattergraph is activated.
    const auto diagnostics = [&] {
      QStringList texts;
      const QAbstractItemModel* m = w->DiagnosticTable()->model();
      for (int r = 0; r < m->rowCount(); ++r)
        texts << m->index(r, 1).data().toString();
      return texts;
    };
    const QStringList before = diagnostics();
    TChannel wider(csCircular, 0);
    wider.SetDim(0, 450);
    file->SetChannel(wider);
    windows.Activated(w);
    QVERIFY(w->Model().Channel() == wider);
    QVERIFY(diagnostics() != before);

    // With the table closed, a click still reaches the graph.
    delete table.data();
    QSignalSpy clicked(w, &TfrmScatter::ReadingClicked);
    QTest::mouseClick(w->PlotWidget(), Qt::LeftButton, {}, PixelOf(*w, 10));
    QCOMPARE(clicked.count(), 1);
    const double other = clicked.at(0).at(0).toDouble();
    QVERIFY(other != t);
    QVERIFY(std::abs((g.CurrentXMin() + g.CurrentXMax()) / 2 - other) < 1e-6);
    delete graph.data();
    delete w.data();
  }

  void printsThePlot() {
    TReadingFileRef file = SurveyFile(Ui.Path("d.ads").toStdString());
    TfrmScatter w(file);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    const QString pdf = Ui.Path("d.pdf");
    {
      QPdfWriter writer(pdf);
      w.PrintTo(writer);
    }
    QFile out(pdf);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QVERIFY(out.read(5) == "%PDF-");
    QVERIFY(out.size() > 2000);
  }
};

QTEST_MAIN(TScatterWindowTest)
#include "scatter_window.moc"
