// The windows of a data file on the demo project: the browser lists and describes each
// file and opens it as a table and as a graph; the table shows every reading and follows
// channel, bucket size and units; the filter writes a copy that reads back; the browser saves,
// appends and exports; the graph zooms by drag, pans and zooms back; clicks and closing
// questions reach the right windows; a load the user cancels opens nothing.
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "UiFixture.h"
#include "core/files/AdsFile.h"
#include "core/files/Filer.h"
#include "core/graphs/FastGraph.h"
#include "core/measure/Channel.h"
#include "core/measure/Units.h"
#include "core/platform/MessageBus.h"
#include "ui/app/MainWindow.h"
#include "ui/files/DataWindows.h"
#include "ui/files/FileFilterDialog.h"
#include "ui/files/OpenFileWindow.h"
#include "ui/files/ViewDataWindow.h"
#include "ui/graphs/FastGraphWidget.h"
#include "ui/graphs/GraphWindow.h"
#include "ui/measure/EditChannel.h"
#include "ui/platform/EntryFields.h"
#include "ui/platform/ProgressDialog.h"
#include "ui/platform/TableModel.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

QString Str(const std::string& s) { return QString::fromStdString(s); }

// The row of the file list holding a name.
int RowOf(TOpenFilePanel* panel, const QString& name) {
  QAbstractItemModel* m = panel->FileList()->model();
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 0).data().toString() == name) return r;
  return -1;
}

void ChooseRow(TOpenFilePanel* panel, const QString& name) {
  const int row = RowOf(panel, name);
  QVERIFY2(row >= 0, qPrintable(name));
  panel->FileList()->setCurrentIndex(panel->FileList()->model()->index(row, 0));
}

} // namespace

class TestDataFileWindows : public QObject {
  Q_OBJECT
  test::TUiFixture F;
  fs::path Project;
  std::unique_ptr<TQtDataFileWindows> Windows;
  TUnits Units;
  std::unique_ptr<TUnitsGuard> UnitsGuard;

  void CloseAll() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
      open << w;
    for (const QPointer<QWidget>& w : open)
      if (w && (qobject_cast<TfrmViewData*>(w) || qobject_cast<TfrmViewGraph*>(w) ||
                qobject_cast<TfrmOpenFile*>(w)))
        delete w.data();
  }

private slots:
  void init() {
    F.Begin();
    Project = F.Path("project").toStdString();
    fs::create_directories(Project);
    for (const auto& e : fs::directory_iterator(VORN_SOURCE_DATA_DIR "/demo"))
      if (e.path().extension() != ".md") fs::copy_file(e.path(), Project / e.path().filename());
    QVERIFY(F.List->SetWorkingDirectory(Project.string()));
    Units = TUnits();
    Units.SetAll(static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength)),
                 static_cast<std::uint8_t>(TUnits::IndexOfLabel("m/s", ulsVelocity)), 0, 0, 0);
    UnitsGuard = std::make_unique<TUnitsGuard>(Units);
    Windows = std::make_unique<TQtDataFileWindows>();
  }

  void cleanup() {
    CloseAll();
    MessageBus().Deliver();
    Windows.reset();
    UnitsGuard.reset();
    fs::remove_all(Project);
    F.End();
  }

  void browserOpensEachDemoFileAsTableAndGraph() {
    TfrmOpenFile* browser = Windows->ShowBrowser();
    QVERIFY(QTest::qWaitForWindowExposed(browser));
    TOpenFilePanel* panel = browser->Panel();
    QCOMPARE(panel->DirectoryField()->text(), Str(Project.string()));
    QAbstractItemModel* list = panel->FileList()->model();
    QCOMPARE(list->rowCount(), 6);
    for (int r = 0; r < list->rowCount(); ++r) {
      const QString name =
          list->index(r, 0).data().toString() + list->index(r, 1).data().toString();
      panel->FileList()->setCurrentIndex(list->index(r, 0));
      QVERIFY2(browser->TableButton()->isEnabled(), qPrintable(name));
      QTest::mouseClick(browser->TableButton(), Qt::LeftButton);
      QTest::mouseClick(browser->GraphButton(), Qt::LeftButton);
      TReadingFile* file = browser->Model().File();
      TfrmViewData* table = Windows->TableOf(*file);
      TfrmViewGraph* graph = Windows->GraphOf(*file);
      QVERIFY2(table && graph, qPrintable(name));
      QCOMPARE(table->ReadingsTable()->model()->rowCount(),
               static_cast<int>(file->TotalReadings()));
      QVERIFY(graph->GraphControl()->Graph().SeriesCount() >= 1);
      QCOMPARE(file->RefCount(), 3); // the browser, the table and the graph
    }
    // Pressing "View as table" again brings the same window forward.
    ChooseRow(panel, "NORTH");
    TReadingFile* north = browser->Model().File();
    QTest::mouseClick(browser->TableButton(), Qt::LeftButton);
    QVERIFY(Windows->TableOf(*north));
    // Both NORTH files (.ADS and .HED) are different reading files.
    QCOMPARE(panel->FileList()->model()->index(RowOf(panel, "NORTH"), 1).data().toString(),
             QString(".ads"));
  }

  void browserSortsAndShowsDetails() {
    TfrmOpenFile* browser = Windows->ShowBrowser();
    TOpenFilePanel* panel = browser->Panel();
    QTest::mouseClick(
        panel->FileList()->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(panel->FileList()->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    QStringList sites;
    for (int r = 0; r < panel->FileList()->model()->rowCount(); ++r)
      sites << panel->FileList()->model()->index(r, 2).data().toString();
    QStringList sorted = sites;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(sites, sorted);

    ChooseRow(panel, "RAIN");
    QCOMPARE(panel->SiteLabel()->text(), QString("201"));
    QCOMPARE(panel->LoggerLabel()->text(), QString("R01"));
    QVERIFY(panel->CurrentFile()->text().startsWith("RAIN."));
    QVERIFY(panel->SetList()->model()->rowCount() >= 1);
    QCOMPARE(panel->SetList()->model()->index(0, 0).data().toString(), QString("1"));
  }

  void cancelledLoadLeavesTheBrowserWithoutAFile() {
    TfrmOpenFile* browser = Windows->ShowBrowser();
    TOpenFilePanel* panel = browser->Panel();
    ChooseRow(panel, "EAST");
    QVERIFY(browser->TableButton()->isEnabled());
    // The browser's own progress dialog, its Cancel pressed as the load starts.
    const auto make = browser->Model().LoadProgress;
    QVERIFY(make);
    int made = 0;
    browser->Model().LoadProgress = [&] {
      std::unique_ptr<TProgress> p = make();
      auto* dialog = dynamic_cast<TProgressDialog*>(p.get());
      if (dialog) {
        ++made;
        dialog->Dialog()->cancel();
      }
      return p;
    };
    ChooseRow(panel, "SOUTH");
    QCOMPARE(made, 1);
    QVERIFY(!browser->Model().File());
    QVERIFY(!browser->TableButton()->isEnabled());
    QVERIFY(!browser->GraphButton()->isEnabled());
    QCOMPARE(panel->SiteLabel()->text(), QString());
    browser->Model().LoadProgress = make;
    ChooseRow(panel, "NORTH");
    QVERIFY(browser->Model().File());
    QVERIFY(browser->TableButton()->isEnabled());
  }

  void channelDialogAddsTheFlowColumn() {
    // SOUTH.LOG: depth and velocity, no channel yet.
    TReadingFileRef south = Filer().CreateReadingFile((Project / "SOUTH.LOG").string());
    Windows->ShowTable(south);
    TfrmViewData* table = Windows->TableOf(*south);
    QVERIFY(table->ChannelButton()->isVisible());
    QAbstractItemModel* m = table->ReadingsTable()->model();
    const int before = m->columnCount();
    // The channel dialog answers a 600 mm circular pipe.
    bool answered = false;
    auto* answer = new QTimer(table);
    connect(answer, &QTimer::timeout, table, [&] {
      auto* d = qobject_cast<TfrmEditChannel*>(QApplication::activeModalWidget());
      if (!d) return;
      answer->stop();
      d->ShapeList()->setCurrentIndex(csCircular);
      d->Field(0)->selectAll();
      QTest::keyClicks(d->Field(0), "600");
      QTest::keyClick(d->Field(0), Qt::Key_Tab);
      d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      answered = true;
    });
    answer->start(10);
    QTest::mouseClick(table->ChannelButton(), Qt::LeftButton);
    QVERIFY(answered);
    QVERIFY(south->Channel().IsDefined());
    QVERIFY(south->Modified);
    QCOMPARE(m->columnCount(), before + 1);
    QVERIFY(!m->index(0, before).data().toString().isEmpty());
    south->Modified = 0; // no closing question
  }

  void bucketSizeRefillsTheRainTable() {
    TReadingFileRef rain = Filer().CreateReadingFile((Project / "RAIN.ADS").string());
    Windows->ShowTable(rain);
    TfrmViewData* table = Windows->TableOf(*rain);
    QVERIFY(table->BucketList()->isVisible());
    QCOMPARE(table->BucketList()->currentText(), QString("0.2 mm"));
    QAbstractItemModel* m = table->ReadingsTable()->model();
    int row = 0;
    while (row < m->rowCount() && m->index(row, 2).data().toString() != "1")
      ++row;
    QVERIFY(row < m->rowCount());
    QCOMPARE(m->index(row, 3).data().toString(), QString("0.2"));
    table->BucketList()->setCurrentIndex(2);
    emit table->BucketList()->activated(2);
    QCOMPARE(static_cast<double>(rain->BucketSize), 0.5);
    QCOMPARE(m->index(row, 3).data().toString(), QString("0.5"));
  }

  void filteredCopyReadsBack() {
    TReadingFileRef north = Filer().CreateReadingFile((Project / "NORTH.ADS").string());
    const fs::path out = Project / "STORM.ads";
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TfrmFileFilter*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QVERIFY(dialog->Field("edDepthMax")->isEnabled());
      QVERIFY(!dialog->Field("edTipsMax")->isEnabled());
      dialog->Field("edName")->setText(Str(out.string()));
      dialog->Field("edStartDate")->setText("13/03/2024");
      dialog->Field("edStartTime")->setText("12:00:00");
      dialog->Field("edStopDate")->setText("14/03/2024");
      dialog->Field("edStopTime")->setText("00:00:00");
      QTest::mouseClick(dialog->SaveButton(), Qt::LeftButton);
    });
    Windows->FileFilter(*north);
    MessageBus().Deliver();
    QVERIFY(fs::exists(out));
    TReadingFileRef copy = Filer().CreateReadingFile(out.string());
    QVERIFY(copy);
    QVERIFY(copy->Filtered);
    QCOMPARE(copy->TotalReadings(), 12 * 4 + 1); // 12:00 to 24:00 every 15 minutes
  }

  void browserSavesAsWithTheAppendQuestionAndExportsCsv() {
    TfrmOpenFile* browser = Windows->ShowBrowser();
    ChooseRow(browser->Panel(), "SOUTH");
    const std::string copy = (Project / "COPY.ads").string();
    F.Script->Save(copy);
    browser->HandleMessage(UM_SAVEAS);
    QVERIFY(RowOf(browser->Panel(), "COPY") >= 0);
    const auto size = fs::file_size(copy);
    F.Script->Save(copy).Box(0); // Append
    browser->HandleMessage(UM_SAVEAS);
    QCOMPARE(Str(F.Script->Log.back()),
             QString("box Confirmation: Append new data or overwrite existing file?"));
    QVERIFY(fs::file_size(copy) >= size);
    F.Script->Save((Project / "SOUTH.csv").string()).Box(0);
    browser->HandleMessage(UM_EXPORTCSV);
    QCOMPARE(Str(F.Script->Log.back()), QString("box Information: Saved successfully"));
    QVERIFY(fs::exists(Project / "SOUTH.csv"));
    MessageBus().Deliver();
  }

  void graphZoomsByDragPansAndZoomsAll() {
    TReadingFileRef north = Filer().CreateReadingFile((Project / "NORTH.ADS").string());
    Windows->ShowGraph(north);
    TfrmViewGraph* graph = Windows->GraphOf(*north);
    QVERIFY(QTest::qWaitForWindowExposed(graph));
    ui::TFastGraphWidget* control = graph->GraphControl();
    const QString fullStart = graph->StartField()->text();
    QCOMPARE(fullStart, QString("11-Mar-24 00:00:00"));
    const TRect p = control->Graph().Plot();
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(p.Left + p.Width() / 4, p.Top + 10));
    QTest::mouseMove(control, QPoint(p.Left + p.Width() / 2, p.Bottom - 10));
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(p.Left + p.Width() / 2, p.Bottom - 10));
    MessageBus().Deliver();
    QCOMPARE(control->Graph().CurrentLevel(), 1);
    const QString zoomed = graph->StartField()->text();
    QVERIFY(zoomed != fullStart);
    graph->findChild<QPushButton*>("btnPanRight")->click();
    QVERIFY(graph->StartField()->text() != zoomed);
    graph->findChild<QPushButton*>("btnZoomAll")->click();
    QCOMPARE(graph->StartField()->text(), fullStart);

    // The cursor readout, and a click that selects the table's row.
    QTest::mouseMove(control, QPoint(p.Left + 1, p.Top + 20));
    QVERIFY(graph->Readout()->text().startsWith("11-Mar-24 00:"));
    Windows->ShowTable(north);
    TfrmViewData* table = Windows->TableOf(*north);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(p.Left + p.Width() / 2, p.Top + 20));
    const int row = table->ReadingsTable()->currentIndex().row();
    QVERIFY(row > 300 && row < 400); // the middle of a week of 15-minute readings
  }

  void windowsFitTheirTextsAtASmallSize() {
    TReadingFileRef north = Filer().CreateReadingFile((Project / "NORTH.ADS").string());
    // The graph window's row of start, end and span fits a window 800 pixels wide.
    Windows->ShowGraph(north);
    TfrmViewGraph* graph = Windows->GraphOf(*north);
    QVERIFY(graph->minimumSizeHint().width() <= 800);
    graph->resize(800, 560);
    QVERIFY(QTest::qWaitForWindowExposed(graph));
    QCOMPARE(graph->width(), 800);
    auto* span = graph->findChild<QLabel*>("lblSpan");
    QVERIFY(!span->text().isEmpty());
    QWidget* end = graph->findChild<QLineEdit*>("edEnd");
    const auto right = [&](QWidget* w) { return w->mapTo(graph, QPoint(w->width(), 0)).x(); };
    const auto left = [&](QWidget* w) { return w->mapTo(graph, QPoint(0, 0)).x(); };
    QVERIFY(right(graph->StartField()) < left(end));
    QVERIFY(right(end) < left(span));
    QVERIFY(span->width() >= span->sizeHint().width());
    QVERIFY(right(span) <= graph->width());
    for (const char* name : {"cbDepth", "cbVelocity", "cbFlow"}) {
      auto* box = graph->findChild<QCheckBox*>(name);
      QVERIFY2(box->width() >= box->sizeHint().width(), name);
      QVERIFY2(right(box) <= graph->width(), name);
    }

    // The table opens wide enough for every column of the readings; its date and time
    // column holds its texts whole.
    Windows->ShowTable(north);
    QVERIFY(QTest::qWaitForWindowExposed(Windows->TableOf(*north)));
    TTableView* view = Windows->TableOf(*north)->ReadingsTable();
    QVERIFY(view->horizontalHeader()->length() <= view->viewport()->width());
    const QFontMetrics fm(view->font());
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    QAbstractItemModel* m = view->model();
    for (int row : {0, m->rowCount() - 1}) {
      const QString text = m->index(row, 1).data().toString();
      QVERIFY2(view->columnWidth(1) >= fm.horizontalAdvance(text) + margins, qPrintable(text));
    }
  }

  void unitsChangeRedrawsEveryWindow() {
    TfrmOpenFile* browser = Windows->ShowBrowser();
    ChooseRow(browser->Panel(), "NORTH");
    QLabel* trip = browser->Panel()->TripLabel();
    QVERIFY(trip->text().endsWith(" mm"));
    TReadingFileRef north = Filer().CreateReadingFile((Project / "NORTH.ADS").string());
    Windows->ShowTable(north);
    Windows->ShowGraph(north);
    TfrmViewData* table = Windows->TableOf(*north);
    TfrmViewGraph* graph = Windows->GraphOf(*north);
    QAbstractItemModel* m = table->ReadingsTable()->model();
    QVERIFY(m->headerData(2, Qt::Horizontal).toString().endsWith("\nmm"));
    Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("m", ulsLength));
    Units.NotifyUnitsChanged();
    MessageBus().Deliver();
    QVERIFY(m->headerData(2, Qt::Horizontal).toString().endsWith("\nm"));
    QCOMPARE(Str(graph->GraphControl()->Graph().Series(0)->Name), QString("Depth (m)"));
    QVERIFY(graph->findChild<QLabel*>("lblDepths")->text().endsWith(" m"));
    QVERIFY(trip->text().endsWith(" m"));
  }

  void pickDialogAnswersThePathOfTheFileChosen() {
    // Answered once the dialog runs modally and has loaded the file it shows first.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<TfrmOpenFileDlg*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible() || dialog->Model().Loading()) return;
      answer.stop();
      QVERIFY(!dialog->OkButton()->isEnabled() || dialog->Model().ViewEnabled());
      ChooseRow(dialog->Panel(), "EAST");
      QVERIFY(dialog->OkButton()->isEnabled());
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    answer.start(10);
    std::string path;
    QVERIFY(SelectDataFile(nullptr, path));
    QCOMPARE(Str(path), Str((Project / "EAST.FLO").string()));
  }

  void closingAModifiedGraphAsksAndCancelKeepsIt() {
    TfrmMain main;
    main.show();
    TReadingFileRef south = Filer().CreateReadingFile((Project / "SOUTH.LOG").string());
    Windows->ShowGraph(south);
    QPointer<TfrmViewGraph> graph = Windows->GraphOf(*south);
    auto* frame = qobject_cast<QMdiSubWindow*>(graph->parentWidget());
    QVERIFY(frame);
    QCOMPARE(main.ActiveChild(), graph.data());
    south->Modified = 1;
    F.Script->Box(2); // Cancel
    QVERIFY(!frame->close());
    QVERIFY(graph);
    F.Script->Box(1); // No: discard
    QVERIFY(frame->close());
    QTRY_VERIFY(graph.isNull());
    QCOMPARE(south->RefCount(), 1);
    QCOMPARE(south->GraphWindow(), nullptr);
  }

  void mainWindowCommandsReachTheActiveDataWindow() {
    TfrmMain main;
    main.show();
    TfrmOpenFile* browser = Windows->ShowBrowser();
    QCOMPARE(main.DataBrowser(), browser);
    QCOMPARE(Windows->ShowBrowser(), browser); // one browser only
    // No file open in the browser yet in an empty directory: its commands are off.
    browser->Model().SetDirectory(F.Path("empty").toStdString());
    browser->Panel()->Refresh();
    main.UpdateCommandStates();
    QVERIFY(!main.Command("file.saveas")->isEnabled());
    browser->Panel()->GoTo(Str(Project.string()));
    ChooseRow(browser->Panel(), "EAST");
    main.UpdateCommandStates();
    QVERIFY(main.Command("file.saveas")->isEnabled());
    QVERIFY(!main.Command("file.exportduv")->isEnabled());
    // A data file named to the main window opens in a table window.
    const auto results = main.OpenFiles({(Project / "SOUTH.LOG").string()});
    QCOMPARE(results.size(), 1u);
    QCOMPARE(static_cast<int>(results[0]), static_cast<int>(TOpenResult::Opened));
    auto* table = qobject_cast<TfrmViewData*>(main.ActiveChild());
    QVERIFY(table);
    QCOMPARE(Str(table->File().SiteId), QString("102"));
    QVERIFY(main.Command("file.print")->isEnabled());
    QVERIFY(!main.Command("file.exportduv")->isEnabled());
    F.Script->Save((Project / "SOUTH2.csv").string());
    main.Command("file.exportcsv")->trigger();
    MessageBus().Deliver();
    QVERIFY(fs::exists(Project / "SOUTH2.csv"));
  }

  void tableCopiesItsSelection() {
    TReadingFileRef east = Filer().CreateReadingFile((Project / "EAST.FLO").string());
    Windows->ShowTable(east);
    TfrmViewData* table = Windows->TableOf(*east);
    QTableView* view = table->ReadingsTable();
    view->setFocus();
    view->selectionModel()->select(
        QItemSelection(view->model()->index(0, 0), view->model()->index(1, 1)),
        QItemSelectionModel::ClearAndSelect);
    table->CopySelection();
    const QString text = QApplication::clipboard()->text();
    QCOMPARE(text.count("\r\n"), 1);
    QVERIFY(text.startsWith("1/1\t"));
  }
};

QTEST_MAIN(TestDataFileWindows)
#include "DataFileWindows.moc"
