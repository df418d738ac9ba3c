// The entry fields as the user meets them: typing into a number field, the button field's
// Enter and button, the date picker's buttons, keys and limits; the remembered geometry
// and the progress dialog.
#include <QCalendarWidget>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "UiFixture.h"
#include "core/app/SettingsFile.h"
#include "ui/platform/EntryFields.h"
#include "ui/platform/ProgressDialog.h"
#include "ui/platform/RememberGeometry.h"

using namespace vorn;

namespace {
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
} // namespace

class TestEntryFields : public QObject {
  Q_OBJECT
  test::TUiFixture F;

private slots:
  void init() { F.Begin(); }
  void cleanup() {
    TZelCal::ScriptForTesting() = nullptr;
    F.End();
  }

  void numberFieldKeystrokes_data() {
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("third decimal refused") << 2 << "1.257"
                                           << "1.25";
    QTest::newRow("letters refused") << 0 << "4x2"
                                     << "42";
    QTest::newRow("E once") << 0 << "2e3E"
                            << "2e3";
    QTest::newRow("no separator without decimals") << 0 << "5.5"
                                                   << "55";
    QTest::newRow("comma is not the separator") << 1 << "1,5"
                                                << "15";
    QTest::newRow("minus in front only") << 1 << "-7-"
                                         << "-7";
  }
  void numberFieldKeystrokes() {
    QFETCH(int, places);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QWidget w;
    auto* field = new TNumEdit(&w);
    field->SetDecimalPlaces(places);
    w.show();
    field->setFocus();
    QTest::keyClicks(field, keys);
    QCOMPARE(field->text(), shown);
  }

  void numberFieldLeavingAndSizes() {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* field = new TNumEdit(&w);
    auto* other = new QLineEdit(&w);
    layout->addWidget(field);
    layout->addWidget(other);
    field->SetDecimalPlaces(1);
    field->SetValueOnEmpty(5);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy exitEmpty(field, &TNumEdit::ExitEmpty);
    field->setFocus();
    QTest::keyClicks(field, "3");
    other->setFocus();
    QCOMPARE(field->text(), QString("3.0"));
    QCOMPARE(field->AsFloat(), 3.0L);

    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(field->AsFloat(), 5.0L); // ValueOnEmpty while empty
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(exitEmpty.count(), 1);
    QCOMPARE(field->AsFloat(), 0.0L);

    field->SetAsFloat(7.6L);
    field->SetDecimalPlaces(0);
    QCOMPARE(field->text(), QString("8"));
    QVERIFY(field->alignment() & Qt::AlignRight);
    QCOMPARE(field->sizeHint().height(), qRound(1.8 * field->fontMetrics().height()));

    // An invalid text set by a program is reported in the platform's box and stays in the
    // field, though the box took the focus.
    field->setFocus();
    QTimer::singleShot(0, [] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->accept();
    });
    QVERIFY(!field->SetValue("12a"));
    QCOMPARE(field->text(), QString("12a"));
  }

  void buttonFieldSwallowsEnter() {
    QDialog dialog;
    auto* field = new TZelEditBtn(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(ok);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy button(field, &TZelEditBtn::ButtonClicked);
    field->setFocus();
    QTest::keyClicks(field, "pipe.pip");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(field->text(), QString("pipe.pip"));
    QTest::mouseClick(field->Button(), Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_F4);
    QCOMPARE(button.count(), 2);
    QCOMPARE(field->Button()->text(), QString("..."));
    QCOMPARE(field->Button()->width(), 2 * QFontInfo(field->font()).pixelSize());
    QVERIFY(field->Button()->geometry().right() < field->width());
  }

  void datePickerStepsAndStopsAtItsMaximum() {
    QWidget owner;
    owner.show();
    TZelCal cal(&owner);
    QString label;
    bool nextEnabled = true;
    TZelCal::ScriptForTesting() = [&](TfrmZelCal& d) {
      QCOMPARE(d.windowTitle(), QString("Select Date"));
      QCOMPARE(d.DateLabel()->text(), QString("15, October 2099"));
      for (int i = 0; i < 4; ++i)
        d.NextButton()->click();
      nextEnabled = d.NextButton()->isEnabled();
      label = d.DateLabel()->text();
      d.accept();
    };
    TDateTime date = D(2099, 10, 15) + 0.5;
    QVERIFY(cal.Execute(date, 10, 10, D(2099, 12, 31)));
    QCOMPARE(date, D(2099, 12, 31));
    QCOMPARE(label, QString("31, December 2099"));
    QVERIFY(nextEnabled);

    // Year steps, keys in the grid; Cancel gives 0.
    TZelCal::ScriptForTesting() = [&](TfrmZelCal& d) {
      d.YearButton()->click();
      d.PreviousButton()->click();
      QCOMPARE(d.Picker().Date(), D(2023, 3, 5));
      QVERIFY(d.MonthButton()->isChecked() == false);
      auto* grid = d.Grid()->findChild<QTableView*>();
      QTest::keyClick(grid, Qt::Key_End);
      QTest::keyClick(grid, Qt::Key_Right);
      QCOMPARE(d.Picker().Date(), D(2023, 4, 1));
      QCOMPARE(d.Grid()->selectedDate(), QDate(2023, 4, 1));
      d.reject();
    };
    date = D(2024, 3, 5);
    QVERIFY(!cal.Execute(date, 0, 0, -1));
    QCOMPARE(date, 0.0);
  }

  void datePickerNeedsAWindow() {
    QWidget owner;
    auto* child = new QWidget(&owner);
    try {
      TZelCal cal(child);
      QFAIL("a child widget was taken");
    } catch (const std::invalid_argument& e) {
      QCOMPARE(QString(e.what()), QString("Must create on a Tform"));
    }
  }

  void geometryColumnsAndSplittersAreRemembered() {
    QRect placed;
    QList<int> panes;
    for (int run = 0; run < 2; ++run) {
      QWidget w;
      auto* splitter = new QSplitter(&w);
      auto* table = new QTableView(splitter);
      splitter->addWidget(new QWidget);
      auto* layout = new QVBoxLayout(&w);
      layout->addWidget(splitter);
      QStandardItemModel model(2, 3);
      table->setModel(&model);
      RememberGeometry(&w, "frmTest");
      RememberColumns(table->horizontalHeader(), "frmTest.columns");
      RememberSplitter(splitter, "frmTest.splitter");
      if (run == 0) {
        w.setGeometry(40, 50, 420, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        table->horizontalHeader()->resizeSection(1, 123);
        splitter->setSizes({150, 250});
        panes = splitter->sizes();
        placed = w.geometry();
        w.close();
      } else {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.geometry().size(), placed.size());
        QCOMPARE(table->horizontalHeader()->sectionSize(1), 123);
        QCOMPARE(splitter->sizes(), panes);
      }
    }
    QVERIFY(SettingsFile().GetText("Window geometry", "frmTest", "") != "");
  }

  void progressShowsLateAndCancels() {
    QWidget owner;
    owner.show();
    TProgressDialog progress(&owner, "Loading");
    progress.Start("Loading NORTH.HED", 100);
    progress.Advance(10);
    QVERIFY(!progress.Dialog()->isVisible()); // not within its first second
    QVERIFY(!progress.Cancelled());
    QTest::qWait(static_cast<int>(TProgressDialog::ShowAfter.count()) + 200);
    progress.Advance(50);
    QTRY_VERIFY(progress.Dialog()->isVisible());
    QCOMPARE(progress.Dialog()->labelText(), QString("Loading NORTH.HED"));
    progress.Dialog()->cancel();
    QVERIFY(progress.Cancelled());
    // The ticker of long work stops with ECancelled.
    QVERIFY_THROWS_EXCEPTION(ECancelled, [&] {
      TProgressTicker ticker(progress, "Again", 10);
      ticker.Report();
    }());
  }
};

QTEST_MAIN(TestEntryFields)
#include "EntryFields.moc"
