// The report windows offscreen with scripted prompts: a report built in the builder from
// the demo files, saved and read back; its preview paged, zoomed by clicks and saved as
// PDF (the same pages as vorn report draws, compared as pictures); the page setup with a
// missing logo; the batch printing entries and closing checks; the reporting defaults.
#include <QCheckBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QtTest>
#include <filesystem>

#include "ReportFixture.h"
#include "core/app/SettingsFile.h"
#include "core/measure/DateTime.h"
#include "core/measure/DatesLib.h"
#include "core/platform/TextGrid.h"
#include "core/reports/BatchPrint.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/PageSetup.h"
#include "core/reports/Report.h"
#include "ui/platform/EntryFields.h"
#include "ui/reports/PageSetupDialog.h"
#include "ui/reports/Preview.h"
#include "ui/reports/ReportBuilder.h"
#include "ui/reports/ReportingDialogs.h"

using namespace vorn;

namespace {

const QString Demo = VORN_SOURCE_DATA_DIR "/demo";

// Sends a drag of the list's current item to the middle of row `to` and drops it. Qt
// routes moves and drops only to the widget that accepted the drag's entry.
bool DragTo(TReportItemList* list, int to) {
  const QPoint at = list->visualItemRect(list->item(to)).center();
  QMimeData mime;
  mime.setData("application/x-qabstractitemmodeldatalist", QByteArray());
  QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  const bool wanted = move.isAccepted();
  QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &drop);
  return wanted && drop.isAccepted();
}

std::vector<std::string> Captions(const TReport& r) {
  std::vector<std::string> c;
  for (int i = 0; i < r.Count(); ++i)
    c.push_back(r.Item(i).Caption);
  return c;
}

// The pages of a PDF as pictures at 40 dots per inch.
QList<QImage> PdfPictures(const QString& pdf, const QString& prefix) {
  QProcess p;
  p.start("pdftoppm", {"-r", "40", "-png", pdf, prefix});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
  QList<QImage> images;
  QDir dir = QFileInfo(prefix).dir();
  const QString base = QFileInfo(prefix).fileName();
  QStringList names = dir.entryList({base + "-*.png"}, QDir::Files, QDir::Name);
  for (const QString& name : names)
    images.push_back(QImage(dir.filePath(name)));
  return images;
}

int PdfPageCount(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  if (!p.waitForFinished(60000)) return -1;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

} // namespace

class ReportWindowsTest : public QObject {
  Q_OBJECT
  test::TReportFixture F;

private slots:
  void init() { F.Begin(); }
  void cleanup() {
    TfrmRptSetup::CaptionDialogForTesting() = nullptr;
    TfrmPreview::PrintDialogForTesting() = nullptr;
    TfrmSetupBatchPrint::PickerForTesting() = nullptr;
    F.End();
  }

  // A folder chosen before the window shows (as the Reports menu does) ends up in sight,
  // although the tree had no size then and reads folders in the background.
  void theChosenFolderComesIntoSight() {
    TfrmRptSetup builder;
    builder.SetDirectory(Demo.toStdString());
    builder.show();
    auto* tree = builder.findChild<QTreeView*>("tvDirectories");
    QVERIFY(tree);
    QCOMPARE(QDir(static_cast<QFileSystemModel*>(tree->model())->filePath(tree->currentIndex())),
             QDir(Demo));
    // Still there once the root folder's entries have come in above it.
    auto* dirs = static_cast<QFileSystemModel*>(tree->model());
    QTRY_VERIFY_WITH_TIMEOUT(dirs->rowCount(dirs->index("/")) > 1, 5000);
    QTest::qWait(300);
    QVERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()).center()));
  }

  void builderBuildsSavesAndReadsBack() {
    TfrmRptSetup builder;
    builder.show();
    builder.SetDirectory(Demo.toStdString());
    QCOMPARE(builder.ItemList()->count(), 2);
    QVERIFY(!builder.Button("btnDelete")->isEnabled());
    QVERIFY(!builder.Button("btnCaption")->isEnabled());
    QVERIFY(builder.ChooseFile("NORTH.ADS"));
    QVERIFY(builder.Button("btnAddGraphs")->isEnabled());
    QTest::mouseClick(builder.Button("btnAddSummary"), Qt::LeftButton);
    QTest::mouseClick(builder.Button("btnAddTable"), Qt::LeftButton);
    QTest::mouseClick(builder.Button("btnAddGraphs"), Qt::LeftButton);
    // Header, summary, table, scatter numbers, depth, velocity, flow, scatter graph, footer.
    QCOMPARE(builder.ItemList()->count(), 9);
    QCOMPARE(builder.Builder().Report().Item(7).Kind, std::uint8_t(rkScatterGraph));
    QVERIFY(builder.Button("btnDelete")->isEnabled());

    // A caption changed through the caption dialog, with a colour for a graph.
    builder.ItemList()->setCurrentRow(4);
    TfrmRptSetup::CaptionDialogForTesting() = [](TfrmItemCaption& d) {
      if (!d.ColourButton(9)) return false;
      d.CaptionField()->setPlainText("North depths\nweek 11");
      QTest::mouseClick(d.ColourButton(9), Qt::LeftButton);
      d.NewPageBox()->setChecked(true);
      return true;
    };
    builder.ChangeCaption();
    QCOMPARE(builder.Builder().Report().Item(4).Caption, std::string("North depths\nweek 11"));
    QCOMPARE(int(builder.Builder().Report().Item(4).GraphColour), 9);

    // The summary dragged below the depth graph; drops on the footer and header refused.
    builder.ItemList()->setCurrentRow(1);
    QVERIFY(DragTo(builder.ItemList(), 4));
    QCOMPARE(builder.Builder().Report().Item(4).Caption, std::string("Summary  NORTH"));
    QCOMPARE(builder.Builder().Report().Item(3).Caption, std::string("North depths\nweek 11"));
    builder.ItemList()->setCurrentRow(2);
    QVERIFY(!DragTo(builder.ItemList(), 8));
    QVERIFY(!DragTo(builder.ItemList(), 0));
    QCOMPARE(builder.Builder().Report().Item(8).Kind, std::uint8_t(rkFooter));
    QCOMPARE(builder.Builder().Report().Item(0).Kind, std::uint8_t(rkHeader));

    // Ctrl+F9: the command grid, a row per body item in the list's order.
    builder.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&builder));
    QTest::keyClick(&builder, Qt::Key_F9, Qt::ControlModifier);
    QVERIFY(builder.DebugWindow() && builder.DebugWindow()->isVisible());
    QCOMPARE(builder.DebugGrid().RowCount(), 8);
    QCOMPARE(builder.DebugGrid().Cell(ccBand, 4), std::string("BAND_SUMMARY"));
    QCOMPARE(builder.DebugGrid().Cell(ccCaption, 3), std::string("North depths\nweek 11"));

    const std::string path = F.Path("north.rpt").toStdString();
    F.Script->Save(path);
    builder.SaveReport();
    QCOMPARE(builder.windowTitle(), QString("Report builder - north.rpt"));
    TReport back;
    back.LoadReport(path);
    QCOMPARE(Captions(back), Captions(builder.Builder().Report()));

    // Closing asks, since Save leaves the report marked; No closes.
    F.Script->Box(1);
    QVERIFY(builder.close());
    QCOMPARE(F.Script->Log.back().substr(0, 3), std::string("box"));
  }

  void previewPagesZoomsAndSavesTheSamePagesAsVornReport() {
    // vorn reads the same project and page setup from the settings directory.
    QVERIFY(F.List->SetWorkingDirectory(F.Path("").toStdString()));
    F.List->SaveProjectsFile();
    F.Setup.Save(*std::make_unique<SettingsFile>());
    // A report of the demo files, previewed from the builder.
    const std::string rpt = F.Path("demo.rpt").toStdString();
    {
      TfrmRptSetup builder;
      builder.show();
      builder.SetDirectory(Demo.toStdString());
      QVERIFY(builder.ChooseFile("NORTH.ADS"));
      builder.AddSummary();
      builder.AddTable();
      builder.AddGraphs();
      QVERIFY(builder.ChooseFile("RAIN.ADS"));
      builder.AddGraphs();
      F.Script->Save(rpt);
      builder.SaveReport();
      builder.CoverBox()->setChecked(true);
      builder.Preview();
      TfrmPreview* preview = builder.LastPreview();
      QVERIFY(preview);
      QCOMPARE(preview->Model().Zoom(), 50);
      QTRY_VERIFY_WITH_TIMEOUT(preview->Model().Finished(), 60000);
      const int pages = preview->Model().PageCount();
      QVERIFY(pages > 3);
      QVERIFY(preview->PrintButton()->isEnabled());
      QVERIFY(!preview->StopButton()->isEnabled());
      QVERIFY(!preview->BackButton()->isEnabled());
      QCOMPARE(preview->PageLabel()->text(), QString("Page 1 of %1").arg(pages));
      QTest::mouseClick(preview->NextButton(), Qt::LeftButton);
      QTest::mouseClick(preview->NextButton(), Qt::LeftButton);
      QCOMPARE(preview->Model().PageShown(), 3);
      QTest::mouseClick(preview->BackButton(), Qt::LeftButton);
      QCOMPARE(preview->Model().PageShown(), 2);
      // Zoom 50, 71, 100 by left clicks; another button zooms out.
      const QSize at50 = preview->PageView()->size();
      QTest::mouseClick(preview->PageView(), Qt::LeftButton);
      QCOMPARE(preview->Model().Zoom(), 71);
      QTest::mouseClick(preview->PageView(), Qt::LeftButton);
      QCOMPARE(preview->Model().Zoom(), 100);
      QCOMPARE(preview->PageView()->width(), 2 * at50.width());
      QTest::mouseClick(preview->PageView(), Qt::RightButton);
      QCOMPARE(preview->Model().Zoom(), 71);

      const QString saved = F.Path("preview.pdf");
      F.Script->Save(saved.toStdString());
      QTest::mouseClick(preview->SaveButton(), Qt::LeftButton);
      QVERIFY(QFile::exists(saved));
      QCOMPARE(PdfPageCount(saved), pages);
      F.Script->Box(1); // closing the builder: leave unsaved
      QVERIFY(builder.close());
    }

    // vorn report of the same file, with the same settings directory.
    const QString drawn = F.Path("vorn.pdf");
    QProcess vorn;
    vorn.start(VORN_EXE, {"report", QString::fromStdString(rpt), "-o", drawn, "--cover"});
    QVERIFY(vorn.waitForFinished(120000));
    QCOMPARE(vorn.exitCode(), 0);
    const QList<QImage> a = PdfPictures(F.Path("preview.pdf"), F.Path("a"));
    const QList<QImage> b = PdfPictures(drawn, F.Path("b"));
    QVERIFY(!a.isEmpty());
    QCOMPARE(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
      QVERIFY2(a[i] == b[i], qPrintable(QString("page %1 differs").arg(i + 1)));
  }

  void pageSetupStoresAMissingLogo() {
    const QString missing = F.Path("gone/logo.bmp");
    {
      TfrmPageSetup d;
      d.show();
      QVERIFY(!d.findChild<QPushButton*>("btnTestPrint")->isVisible());
      QCOMPARE(d.NameField()->text(), QString("Flow Survey Ltd"));
      F.Script->Picture(missing.toStdString());
      d.ChooseLogo(); // a missing file: no preview, no message
      QCOMPARE(d.LogoField()->text(), missing);
      d.NameField()->setText("Riverside Surveys");
      d.AddressField()->setPlainText("2 Quay Street\nPortbury");
      d.accept();
      QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    TPageSetup stored;
    stored.Load(SettingsFile());
    QCOMPARE(QString::fromStdString(stored.CompanyLogo), missing);
    QCOMPARE(stored.CompanyAddress.size(), std::size_t(2));
    QCOMPARE(stored.CompanyName, std::string("Riverside Surveys"));
    // The cover then prints without the logo.
    auto job = std::make_unique<TPrintJob>();
    TextGrid commands = NewCommandGrid();
    commands.SetRowCount(2);
    commands.SetCell(ccBand, 1, "BAND_HEADER");
    job->Renderer().SetCommandGrid(commands);
    auto* preview = new TfrmPreview(std::move(job));
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    QTRY_VERIFY(preview->Model().Finished());
    QCOMPARE(preview->Model().PageCount(), 1);
    const auto texts = preview->Model().Pages()[0].Texts();
    QVERIFY(std::find(texts.begin(), texts.end(), "Riverside Surveys") != texts.end());
    delete preview;
  }

  void batchPrintingEntriesAndClosingChecks() {
    F.List->AddProject("Riverton", F.Path("riverton").toStdString());
    auto d = std::make_unique<TfrmSetupBatchPrint>();
    QVERIFY(!d->EnabledBox()->isChecked());
    QCOMPARE(d->Field(0)->value(), 0);
    QCOMPARE(d->List()->count(), 0);
    F.Script->Open("/surveys/north.rpt");
    d->AddFile();
    TfrmSetupBatchPrint::PickerForTesting() = [](TfrmSelectProject& picker) {
      const auto found = picker.List()->findItems("Riverton", Qt::MatchExactly);
      if (found.isEmpty()) return false;
      picker.List()->setCurrentItem(found.front());
      return true;
    };
    d->AddProject();
    TfrmSetupBatchPrint::PickerForTesting() = [](TfrmSelectProject&) { return true; };
    d->AddProject(); // nothing selected: the prefix alone
    QCOMPARE(d->List()->count(), 3);
    QCOMPARE(d->List()->item(1)->text(), QString("Project, Riverton"));
    QCOMPARE(d->List()->item(2)->text(), QString("Project, "));
    d->List()->setCurrentRow(2);
    d->DeleteEntry();
    QCOMPARE(d->List()->count(), 2);
    d->EnabledBox()->setChecked(true);
    d->Field(1)->setValue(6);

    // An emptied number field is refused; Cancel in the question keeps the dialog.
    d->show();
    d->Field(2)->findChild<QLineEdit*>()->clear();
    F.Script->Plain();
    d->close();
    QVERIFY(d->isVisible());
    d->Field(2)->setValue(30);
    F.Script->Box(2);
    d->close();
    QVERIFY(d->isVisible());
    QCOMPARE(d->List()->count(), 2);
    F.Script->Box(0);
    d->close();
    QVERIFY(!d->isVisible());
    TBatchPrint stored;
    stored.Load(SettingsFile());
    QVERIFY(stored.Enabled);
    QCOMPARE(stored.Hour, 6);
    QCOMPARE(stored.Minute, 30);
    QCOMPARE(stored.Entries.size(), std::size_t(2));
  }

  void reportingDefaultsSetTheFlags() {
    DefaultItemFlags().EnsureLoaded();
    const std::uint16_t before = DefaultItemFlags().Value();
    TfrmReportDefaults d;
    QCOMPARE(d.List()->count(), 9);
    QCOMPARE(d.List()->item(0)->text(), QString("Frontispiece"));
    for (int i = 0; i < 9; ++i)
      d.List()->item(i)->setCheckState(i % 2 ? Qt::Checked : Qt::Unchecked);
    d.accept();
    for (int i = 0; i < 9; ++i)
      QCOMPARE(DefaultItemFlags().Get(i), i % 2 == 1);
    for (int i = 0; i < 9; ++i)
      DefaultItemFlags().Set(i, (before >> i) & 1);
  }
};

QTEST_MAIN(ReportWindowsTest)
#include "ReportWindows.moc"
