// Report pages written as PDF: each page a step of the progress, and a cancelled write
// leaving the file that was there untouched.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "core/app/StringTable.h"
#include "core/platform/Progress.h"
#include "core/reports/PageCanvas.h"
#include "render/ReportPdf.h"

using namespace vorn;

namespace {

std::vector<TPage> Pages(int n) {
  std::vector<TPage> pages(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    TPageCanvas canvas(pages[static_cast<std::size_t>(i)]);
    canvas.TextOut(100, 100, "Page " + std::to_string(i + 1));
  }
  return pages;
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestReportPdf : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
    SetLanguage("English");
  }

  void everyPageIsAStep() {
    QTemporaryDir dir;
    const QString path = dir.filePath("north.pdf");
    TRecordingProgress progress;
    progress.EveryStep = true;
    std::string error;
    QVERIFY(SaveReportPdf(Pages(4), path.toStdString(), &error, progress));
    QVERIFY(FileBytes(path).startsWith("%PDF"));
    QVERIFY(!progress.Calls.empty());
    QCOMPARE(progress.Calls.front().Text, std::string("Writing north.pdf"));
    QCOMPARE(progress.Calls.front().Total, std::int64_t(4));
    std::int64_t last = 0;
    for (std::size_t i = 1; i < progress.Calls.size(); ++i) {
      QVERIFY(progress.Calls[i].Done >= last);
      last = progress.Calls[i].Done;
    }
    QCOMPARE(last, std::int64_t(4));
  }

  void cancelLeavesTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("north.pdf");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("earlier report");
    }
    TRecordingProgress progress;
    progress.EveryStep = true;
    progress.CancelAt = 2;
    std::string error;
    bool cancelled = false;
    try {
      SaveReportPdf(Pages(5), path.toStdString(), &error, progress);
    } catch (const ECancelled&) {
      cancelled = true;
    }
    QVERIFY(cancelled);
    QCOMPARE(FileBytes(path), QByteArray("earlier report"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"north.pdf"});
  }
};

QTEST_MAIN(TestReportPdf)
#include "ReportPdf.moc"
