// The sheet's small dialogs and its file selection window: what they open with, what OK
// hands back, the invalid-entry message, and the file list with its "Select" button.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QtTest>

#include "UiFixture.h"
#include "core/measure/DateTime.h"
#include "ui/platform/EntryFields.h"
#include "ui/sheets/FileSelectionWindow.h"
#include "ui/sheets/OffsetDialogs.h"

using namespace vorn;

class TestSheetDialogs : public QObject {
  Q_OBJECT
  test::TUiFixture F;

private slots:
  void init() { F.Begin(); }
  void cleanup() { F.End(); }

  void timeOffsetOpensWithItsFieldsAndHandsBackTheOffset() {
    // -1.5 days opens backwards, day 1, 12:00:00; OK without a change gives -1.5.
    TfrmTimeOffset dialog(-1.5);
    QCOMPARE(dialog.windowTitle(), QString("Time offset"));
    QVERIFY(dialog.BackwardsButton()->isChecked());
    QCOMPARE(dialog.Field(0)->value(), 1);
    QCOMPARE(dialog.Field(1)->text(), QString("12"));
    QCOMPARE(dialog.Field(2)->text(), QString("00"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Offset(), -1.5);

    TfrmTimeOffset forwards(0);
    QVERIFY(forwards.ForwardsButton()->isChecked());
    forwards.Field(1)->setValue(1);
    forwards.Field(2)->setValue(30);
    forwards.accept();
    QCOMPARE(forwards.Offset(), 1.5 / 24);
  }

  void dateTimeDisablesItsFieldsWhileAutomatic() {
    const TDateTime t = EncodeDateTime(2024, 3, 5, 10, 30, 0);
    TfrmDateTimeOffset dialog("Start of the timebase", true, t);
    QCOMPARE(dialog.windowTitle(), QString("Start of the timebase"));
    QVERIFY(dialog.AutomaticBox()->isChecked());
    QVERIFY(!dialog.Field(0)->isEnabled());
    QCOMPARE(dialog.Field(0)->text(), QString("2024"));
    QCOMPARE(dialog.Field(4)->text(), QString("30"));
    dialog.AutomaticBox()->setChecked(false);
    QVERIFY(dialog.Field(0)->isEnabled());

    // An impossible date: the message, and the dialog stays open.
    dialog.Field(1)->SetValue("13");
    F.Script->Box(0);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(QString::fromStdString(F.Script->Log.back()), QString("box Warning !: Invalid entry"));

    dialog.Field(1)->SetValue("4");
    dialog.Field(3)->SetAsFloat(7);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.Automatic());
    QCOMPARE(dialog.DateTime(), EncodeDateTime(2024, 4, 5, 7, 30, 0));
  }

  void averagingPreselectsAndFollowsTheChoice() {
    struct {
      double Period;
      bool Averaged;
      int Row;
    } cases[] = {{20.0 / 1440, true, 3}, {0.5, true, 9}, {100, true, 14}, {0, false, -1}};
    for (const auto& c : cases) {
      TfrmAveraging dialog(c.Period);
      QCOMPARE(dialog.AveragedButton()->isChecked(), c.Averaged);
      QCOMPARE(dialog.Periods()->isEnabled(), c.Averaged);
      QCOMPARE(dialog.Periods()->currentRow(), c.Row);
    }
    TfrmAveraging dialog(15.0 / 1440);
    QCOMPARE(dialog.Periods()->count(), 15);
    QCOMPARE(dialog.Periods()->item(3)->text(), QString("15 minutes"));
    dialog.PeriodicButton()->click();
    QVERIFY(!dialog.Periods()->isEnabled());
    QCOMPARE(dialog.Periods()->currentRow(), -1);
    QVERIFY(dialog.Choice().Changed());
    QCOMPARE(dialog.Choice().Result(), 0.0);
    dialog.AveragedButton()->click();
    dialog.Periods()->setCurrentRow(5);
    QCOMPARE(dialog.Choice().Result(), 1.0 / 24);
  }

  void fileSelectionListsDataFilesAndSelectsThem() {
    const QString dir = F.Path("survey");
    QDir().mkpath(dir);
    for (const char* name : {"north.ads", "SOUTH.LOG", "east.flo", "readme.txt"}) {
      QFile f(dir + "/" + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("12345");
    }
    F.List->SetWorkingDirectory(dir.toStdString());

    std::vector<std::string> chosen;
    TfrmFileSelection window([&](const std::string& path) { chosen.push_back(path); });
    QCOMPARE(window.windowTitle(), QString("Select a file for adding to the analysis sheet"));
    QCOMPARE(window.Model()->rowCount(), 3);
    QCOMPARE(window.Model()->item(0, 0)->text(), QString("east.flo"));
    QCOMPARE(window.Model()->item(0, 1)->text(), QString("5"));
    QVERIFY(!window.Model()->item(0, 2)->text().isEmpty());
    QVERIFY(!window.SelectButton()->isEnabled());

    window.SelectEntry(2);
    QVERIFY(window.SelectButton()->isEnabled());
    window.SelectButton()->click();
    QCOMPARE(chosen, std::vector<std::string>{(dir + "/SOUTH.LOG").toStdString()});

    // The four view modes; the selection stays.
    for (int mode = 0; mode < 4; ++mode) {
      window.ViewChoice()->setCurrentIndex(mode);
      QCOMPARE(int(window.ViewMode()), mode);
      QVERIFY(window.SelectButton()->isEnabled());
    }
    window.SelectEntry(-1);
    QVERIFY(!window.SelectButton()->isEnabled());
  }
};

QTEST_MAIN(TestSheetDialogs)
#include "SheetDialogs.moc"
