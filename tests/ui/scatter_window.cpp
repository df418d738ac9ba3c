// The scattergraph window: a drag over the plot excludes readings and the tables follow,
// the time slider shows one period, a click on a reading reports its time, the choices
// come back when the file's scattergraph is opened again, and the plot prints.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include "UiFixture.h"
#include "core/files/ReadingFile.h"
#include "core/measure/Units.h"
#include "ui/platform/TableModel.h"
#include "ui/scatter/ScatterWindow.h"

using namespace vorn;

namespace {

// Three days of hourly readings in a 300 mm pipe, from Wednesday 15 March 2023.
TReadingFileRef SurveyFile(const std::string& name) {
  TReadingFileRef held = MakeReadingFile<TFlowFile>();
  TReadingFile* f = held.get();
  f->Mode = lmDepthAndVelocity;
  f->FileName = name;
  TChannel pipe(csCircular, 0);
  pipe.SetDim(0, 300);
  f->SetChannel(pipe);
  auto& s = f->AddSet(std::make_unique<TFlowSet>(f));
  s.Mode = lmDepthAndVelocity;
  s.StartTime = 45000;
  s.Interval = 1.0 / 24;
  s.FCount = 72;
  for (int i = 0; i < 72; ++i) {
    s.Depths.push_back(static_cast<std::uint16_t>(40 + 5 * (i % 24)));
    s.Velocities.push_back(30 + 2 * (i % 24));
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
