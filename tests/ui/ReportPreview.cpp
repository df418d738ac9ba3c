// The preview and the print options offscreen with scripted prompts: the layout stopped,
// a page range printed on a PDF printer, printing and saving reported and cancelled, the
// analysis-sheet and data-file print options.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "ReportFixture.h"
#include "core/measure/DateTime.h"
#include "core/measure/DatesLib.h"
#include "core/platform/Progress.h"
#include "core/platform/TextGrid.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/PageSetup.h"
#include "ui/platform/EntryFields.h"
#include "ui/reports/AnalPrintOptions.h"
#include "ui/reports/DataFilePrintOptions.h"
#include "ui/reports/Preview.h"

using namespace vorn;

namespace {

int PdfPageCount(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  if (!p.waitForFinished(60000)) return -1;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

// A print job of a long table (about sixty rows a page).
std::unique_ptr<TPrintJob> LongTableJob(int rows) {
  auto job = std::make_unique<TPrintJob>();
  TextGrid g(4, 2 + rows);
  g.FixedRows = 2;
  g.SetCell(1, 0, "Date/time");
  for (int r = 0; r < rows; ++r) {
    g.SetCell(0, 2 + r, "1/" + std::to_string(r + 1));
    g.SetCell(1, 2 + r, DateTimeText(45292.0 + r / 720.0));
    g.SetCell(2, 2 + r, std::to_string(r % 400));
  }
  TextGrid commands = NewCommandGrid();
  commands.SetRowCount(2);
  commands.SetCell(ccBand, 1, "BAND_TABLE");
  commands.SetCell(ccGridRef, 1, job->AddGrid(std::move(g)));
  commands.SetCell(ccCaption, 1, "Long table");
  job->Renderer().SetCommandGrid(commands);
  return job;
}

// Hands the preview a progress whose calls the test keeps after the preview dropped it.
std::function<std::unique_ptr<TProgress>()> RecordInto(TRecordingProgress& record) {
  struct TForward : TProgress {
    TRecordingProgress& To;
    explicit TForward(TRecordingProgress& to) : To(to) {}
    void Start(std::string_view text, std::int64_t total) override { To.Start(text, total); }
    void Advance(std::int64_t done) override { To.Advance(done); }
    bool Cancelled() const override { return To.Cancelled(); }
    std::chrono::milliseconds ReportPeriod() const override { return To.ReportPeriod(); }
  };
  return [&record] { return std::make_unique<TForward>(record); };
}

// The steps reported after the last Start.
std::vector<std::int64_t> Steps(const TRecordingProgress& p) {
  std::vector<std::int64_t> done;
  for (const auto& c : p.Calls)
    if (c.Text.empty()) done.push_back(c.Done);
  return done;
}

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ReportPreviewTest : public QObject {
  Q_OBJECT
  test::TReportFixture F;

private slots:
  void init() { F.Begin(); }
  void cleanup() {
    TfrmPreview::PrintDialogForTesting() = nullptr;
    F.End();
  }

  void stopEndsTheLayout() {
    auto* preview = new TfrmPreview(LongTableJob(60000));
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    preview->show();
    QTRY_VERIFY(preview->Model().PageCount() >= 2);
    QVERIFY(preview->StopButton()->isEnabled());
    QVERIFY(preview->ProgressLabel()->text().startsWith("Preparing page"));
    QTest::mouseClick(preview->StopButton(), Qt::LeftButton);
    QTRY_VERIFY(preview->Model().Finished());
    QVERIFY(preview->Model().PageCount() < 100);
    QCOMPARE(preview->ProgressLabel()->text(), QString());
    QVERIFY(preview->PrintButton()->isEnabled());
    QVERIFY(!preview->StopButton()->isEnabled());
    delete preview;
  }

  void printsAPageRangeOnAPrinter() {
    auto* preview = new TfrmPreview(LongTableJob(400));
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    QTRY_VERIFY(preview->Model().Finished());
    QVERIFY(preview->Model().PageCount() >= 5);
    const QString out = F.Path("printed.pdf");
    TfrmPreview::PrintDialogForTesting() = [&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(out);
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(2, 4);
      return true;
    };
    QTest::mouseClick(preview->PrintButton(), Qt::LeftButton);
    QCOMPARE(PdfPageCount(out), 3);
    delete preview;
  }

  void printingReportsEachPageAndCancelStopsBetweenPages() {
    auto* preview = new TfrmPreview(LongTableJob(400));
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    QTRY_VERIFY(preview->Model().Finished());
    const QString out = F.Path("printed.pdf");
    TfrmPreview::PrintDialogForTesting() = [&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(out);
      printer.setDocName("Long table");
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(2, 5);
      return true;
    };
    TRecordingProgress whole;
    preview->MakeProgress = RecordInto(whole);
    QTest::mouseClick(preview->PrintButton(), Qt::LeftButton);
    QCOMPARE(PdfPageCount(out), 4);
    QCOMPARE(whole.Calls.front().Text, std::string("Printing Long table"));
    QCOMPARE(whole.Calls.front().Total, std::int64_t(4));
    QCOMPARE(Steps(whole), (std::vector<std::int64_t>{1, 2, 3, 4}));

    // Cancel pressed while the second page goes out: no third page, no message.
    QFile::remove(out);
    TRecordingProgress stopped;
    stopped.CancelAt = 2;
    preview->MakeProgress = RecordInto(stopped);
    QTest::mouseClick(preview->PrintButton(), Qt::LeftButton);
    QCOMPARE(Steps(stopped), (std::vector<std::int64_t>{1, 2}));
    QVERIFY(PdfPageCount(out) <= 2); // a file printer keeps what was sent, a queue drops it
    QVERIFY(F.Script->Log.empty());
    delete preview;
  }

  void cancelledSaveKeepsTheOldFile() {
    auto* preview = new TfrmPreview(LongTableJob(400));
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    QTRY_VERIFY(preview->Model().Finished());
    const int pages = preview->Model().PageCount();
    const QString path = F.Path("report.pdf");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("the report saved last week");
    }
    TRecordingProgress stopped;
    stopped.EveryStep = true;
    stopped.CancelAt = 2;
    preview->MakeProgress = RecordInto(stopped);
    F.Script->Save(path.toStdString());
    QTest::mouseClick(preview->SaveButton(), Qt::LeftButton);
    QCOMPARE(Contents(path), QByteArray("the report saved last week"));
    QCOMPARE(Steps(stopped), (std::vector<std::int64_t>{1, 2}));
    QCOMPARE(F.Script->Log.size(), std::size_t(1)); // the file question only: no warning

    TRecordingProgress whole;
    whole.EveryStep = true;
    preview->MakeProgress = RecordInto(whole);
    F.Script->Save(path.toStdString());
    QTest::mouseClick(preview->SaveButton(), Qt::LeftButton);
    QCOMPARE(PdfPageCount(path), pages);
    const std::vector<std::int64_t> steps = Steps(whole);
    QVERIFY(!steps.empty());
    QCOMPARE(steps.back(), std::int64_t(pages));
    delete preview;
  }

  void sheetPrintOptionsShowTheirModeAndCheckDates() {
    TextGrid g(3, 2 + 109);
    for (int r = 0; r < 109; ++r)
      g.SetCell(1, 2 + r, DateTimeText(EncodeDateTime(2024, 3, 11, 0, 0, 0) + r / 288.0));
    {
      TfrmAnalPrintOpt d(TimesOf(g), TAnalPrintMode::Table);
      d.show();
      QVERIFY(d.PageCountButton()->isVisible());
      QVERIFY(!d.DailyBox()->isVisible());
      QVERIFY(!d.ScatterGraphBox()->isVisible());
      QCOMPARE(d.DateField(0)->text(), QString("11/03/2024"));
      QCOMPARE(d.TimeField(1, 0)->value(), 9); // 109th row at 09:00
      F.Script->Box(0);
      QTest::mouseClick(d.PageCountButton(), Qt::LeftButton);
      QVERIFY(F.Script->Log.back().find("Approximately 3 pages") != std::string::npos);
      // The end before the start: warned, the dialog stays.
      d.TimeField(1, 0)->setValue(0);
      d.TimeField(0, 1)->setValue(30);
      F.Script->Box(0);
      QTest::mouseClick(d.PrintButton(), Qt::LeftButton);
      QVERIFY(F.Script->Log.back().find("The start date is after the end date.") !=
              std::string::npos);
      QVERIFY(d.isVisible());
      // A date from the picker.
      TZelCal::ScriptForTesting() = [](TfrmZelCal& cal) { cal.reject(); };
      d.PickDate(0);
      TZelCal::ScriptForTesting() = nullptr;
      QCOMPARE(d.DateField(0)->text(), QString("11/03/2024"));
    }
    {
      TfrmAnalPrintOpt d(TimesOf(g), TAnalPrintMode::ScatterNumbers);
      d.show();
      QVERIFY(!d.DateField(0)->isVisible());
      QVERIFY(!d.PageCountButton()->isVisible());
      QVERIFY(d.ScatterNumbersBox()->isVisible() && d.ScatterNumbersBox()->isChecked());
      QVERIFY(d.ScatterGraphBox()->isVisible() && d.ScatterGraphBox()->isChecked());
      d.ScatterGraphBox()->setChecked(false);
      QTest::mouseClick(d.PrintButton(), Qt::LeftButton);
      QCOMPARE(d.result(), int(QDialog::Accepted));
      QVERIFY(!d.Options().Choice().ScatterGraph);
    }
  }

  void dataFilePrintOptionsKeepTheCallersBoxes() {
    TDataFilePrintChoice ticked;
    TfrmPrintOptions d(ticked);
    QVERIFY(d.SummaryBox()->isChecked());
    QVERIFY(!d.TableBox()->isChecked());
    QVERIFY(d.GraphsBox()->isChecked());
    QCOMPARE(d.TableBox()->text(), QString("Print entire table"));
    d.TableBox()->setChecked(true);
    d.GraphsBox()->setChecked(false);
    QTest::mouseClick(d.PrintButton(), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    const TDataFilePrintChoice c = d.Choice();
    QVERIFY(c.Summary && c.Table && !c.Graphs);
  }
};

QTEST_MAIN(ReportPreviewTest)
#include "ReportPreview.moc"
