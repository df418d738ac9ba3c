// The analysis sheet window, offscreen with scripted answers: a sheet built from two demo
// files through the window and edited in its inspector shows what `vorn sheet --table`
// prints of the saved sheet; the clipboard text, deleting a column, grid editing, the
// closing question, the summary grid, the scatter page after a resize, undo and redo, and
// files dropped on the sheet.
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <optional>

#include "UiFixture.h"
#include "core/graphs/FastGraph.h"
#include "core/platform/Progress.h"
#include "core/sheets/PropertyInspector.h"
#include "core/sheets/SheetRows.h"
#include "ui/graphs/FastGraphWidget.h"
#include "ui/platform/Clipboard.h"
#include "ui/platform/EntryFields.h"
#include "ui/platform/TableModel.h"
#include "ui/reports/AnalPrintOptions.h"
#include "ui/reports/Preview.h"
#include "ui/sheets/AnalysisSheet.h"
#include "ui/sheets/FileSelectionWindow.h"
#include "ui/sheets/PropertyTables.h"
#include "ui/sheets/SummaryDialog.h"

using namespace vorn;
using P = TPropertyInspector;

namespace {

// The inspector's dialogs answered by the test: an answer not set cancels.
class TScriptedDialogs : public TInspectorDialogs {
public:
  std::optional<double> Averaging, TimeOffset;
  std::optional<std::string> Formula;
  bool EditDateTime(const std::string&, bool&, TDateTime&) override { return false; }
  bool EditAveraging(double& period) override {
    if (!Averaging || *Averaging == period) return false;
    period = *Averaging;
    return true;
  }
  bool EditTimeOffset(double& offset) override {
    if (!TimeOffset) return false;
    offset = *TimeOffset;
    return true;
  }
  bool ChooseDataFile(std::string&) override { return false; }
  bool EditChannel(TChannel&) override { return false; }
  bool EditFormula(std::string& formula) override {
    if (!Formula) return false;
    formula = *Formula;
    return true;
  }
};

// The text of a table view as `vorn sheet --table` prints the value table: every row,
// the row number and date-time, then the slots in use, tab-separated.
std::string ShownTable(TTableView& view, const TColumnInspector& sheet) {
  const TRowProvider& rows = *view.Provider();
  std::string out;
  auto line = [&](auto cell) {
    out += cell(0) + "\t" + cell(1);
    for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot)
      if (sheet.Column(slot).DataType != ckEmpty) out += "\t" + cell(slot + 1);
    out += "\n";
  };
  for (int t = 0; t < rows.TitleRowCount(); ++t)
    line([&](int c) { return rows.Title(c, t); });
  for (int r = 0; r < view.model()->rowCount(); ++r)
    line([&](int c) { return view.model()->index(r, c).data().toString().toStdString(); });
  return out;
}

// The preview window open now, if any.
TfrmPreview* OpenPreview() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* preview = qobject_cast<TfrmPreview*>(w); preview && preview->isVisible())
      return preview;
  return nullptr;
}

// Answers the print options dialog the next print shows: act sees it and returns whether
// to print (false cancels).
void AnswerPrintOptions(std::function<bool(TfrmAnalPrintOpt&)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    auto* d = qobject_cast<TfrmAnalPrintOpt*>(QApplication::activeModalWidget());
    if (!d) return;
    if (act(*d))
      QTest::mouseClick(d->PrintButton(), Qt::LeftButton);
    else
      d->reject();
  });
}

} // namespace

class TestAnalysisSheet : public QObject {
  Q_OBJECT
  test::TUiFixture F;
  TScriptedDialogs Dialogs;
  QString Project;
  std::unique_ptr<TfrmAnalysisSheet> Window;

  QString Demo(const char* name) { return Project + "/" + name; }
  // A window with NORTH.ADS (A depth, B velocity, C flow rate, D flow volume) and
  // EAST.FLO (E depth) added through the file selection window.
  void BuildSheet() {
    F.Script->Checks(""); // the flow readings of NORTH.ADS as offered
    Window->ShowFileSelection();
    QVERIFY(Window->FileSelection()->isVisible());
    auto& files = Window->FileSelection()->Selection();
    for (const char* name : {"NORTH.ADS", "EAST.FLO"}) {
      int index = -1;
      for (std::size_t i = 0; i < files.Entries.size(); ++i)
        if (files.Entries[i].Name == name) index = static_cast<int>(i);
      QVERIFY(index >= 0);
      Window->FileSelection()->SelectEntry(index);
      Window->FileSelection()->SelectButton()->click();
    }
    QVERIFY(Window->FileSelection()->isVisible()); // it stays open
  }
  TPropertyTables& Inspector() { return *Window->Properties(); }
  // Commits a number into a property of the selected column as the user does.
  void TypeNumber(int property, const char* text) {
    Inspector().EditProperty(property);
    TNumEdit* field = Inspector().NumberEditor();
    QVERIFY(field->isVisible());
    QCOMPARE(field->DecimalPlaces(), 3);
    field->SetValue(text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  std::string Cell(int col, int tableRow) { return Window->Model().CellText(col, tableRow); }

private slots:
  void init() {
    F.Begin();
    Project = F.Path("survey");
    QDir(Project).removeRecursively();
    QDir().mkpath(Project);
    for (const char* name : {"NORTH.ADS", "EAST.FLO"})
      QVERIFY(QFile::copy(QString(VORN_SOURCE_DATA_DIR "/demo/") + name, Demo(name)));
    F.List->SetWorkingDirectory(Project.toStdString());
    Dialogs = TScriptedDialogs();
    Window = std::make_unique<TfrmAnalysisSheet>(1, nullptr, &Dialogs);
    Window->setAttribute(Qt::WA_DeleteOnClose, false);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
  }
  void cleanup() {
    Window.reset();
    F.End();
  }

  void aSheetBuiltBeforeItIsShownShowsItsDateColumn() {
    // As a sheet opened from a file is: built, a cell chosen, then shown.
    Window->hide();
    auto w = std::make_unique<TfrmAnalysisSheet>(2, nullptr, &Dialogs);
    F.Script->Checks("");
    for (const char* name : {"NORTH.ADS", "EAST.FLO"})
      QVERIFY(w->AddDataFile(Demo(name).toStdString()));
    w->Model().Sheet().Modified = false;
    w->resize(1180, 680);
    w->SelectTableCell(2, 2);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* table = w->findChild<QTableView*>("sgValues");
    const QModelIndex firstDate = table->model()->index(0, 1);
    QTRY_VERIFY(table->viewport()->rect().contains(table->visualRect(firstDate)));
    QCOMPARE(table->horizontalScrollBar()->value(), 0);
  }

  void buildsAndEditsASheetThatShowsWhatVornPrints() {
    QCOMPARE(Window->windowTitle(), QString("Analysis sheet(1) - Unnamed"));
    BuildSheet();
    const TColumnInspector& sheet = Window->Model().Sheet();
    QCOMPARE(sheet.FirstFreeColumn(), 6);
    QCOMPARE(Cell(2, 0), std::string("A: Depth"));
    QCOMPARE(Cell(6, 0), std::string("E: Depth"));
    QVERIFY(Window->PageControl()->isTabVisible(2)); // NORTH.ADS has a channel

    // Scaling of A and offset of E.
    Window->SelectTableCell(2, 2);
    QCOMPARE(Window->ColumnName()->text(), QString("Column A"));
    const std::string depth = Cell(2, 2);
    TypeNumber(P::ReadingBase + P::pScaling, "2");
    QCOMPARE(std::stod(Cell(2, 2)), 2 * std::stod(depth));
    Window->SelectTableCell(6, 2);
    TypeNumber(P::ReadingBase + P::pDataOffset, "0.1");

    // A time offset on B moves every column of NORTH.ADS, not EAST.FLO.
    Window->SelectTableCell(3, 2);
    Dialogs.TimeOffset = 1.0 / 24;
    Inspector().EditProperty(P::ReadingBase + P::pTimeOffset);
    QVERIFY(Inspector().EditorButton()->isVisible());
    Inspector().EditorButton()->click();
    for (int slot = 1; slot <= 4; ++slot)
      QCOMPARE(sheet.Column(slot).TimeOffset, 1.0 / 24);
    QCOMPARE(sheet.Column(5).TimeOffset, 0.0);

    // F becomes a formula of A and E.
    Window->SelectTableCell(7, 2);
    Inspector().EditProperty(P::FreeBase + P::pDataType);
    QComboBox* kinds = Inspector().ListEditor();
    QCOMPARE(kinds->count(), 4);
    kinds->setCurrentIndex(3);
    emit kinds->activated(3);
    QCOMPARE(sheet.Column(6).DataType, std::uint8_t(ckFormula));
    Dialogs.Formula = "A+E";
    Inspector().EditProperty(P::FormulaBase + P::pFunction);
    Inspector().EditorButton()->click();
    QCOMPARE(Cell(7, 0), std::string("F: Formula"));

    // Hourly averages.
    Window->findChild<QPushButton*>("btnAveraging")->click();
    QCOMPARE(Window->StatusLine()->text(), QString("Timebase"));
    Dialogs.Averaging = 1.0 / 24;
    Inspector().EditProperty(P::TimebaseBase + P::pAverage);
    Inspector().EditorButton()->click();
    QCOMPARE(Cell(1, 3).substr(10), std::string("01:00:00"));

    // Saved as, the sheet prints what the window shows.
    const QString saved = Project + "/edited.aas";
    F.Script->Save(saved.toStdString());
    Window->RunCommand(TDocCommand::SaveAs);
    QCOMPARE(Window->windowTitle(), QString("Analysis sheet(1) - edited.aas"));
    QProcess vorn;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", F.Path("config"));
    vorn.setProcessEnvironment(env);
    vorn.setWorkingDirectory(Project);
    vorn.start(VORN_EXE, {"sheet", saved, "--table"});
    QVERIFY(vorn.waitForFinished(60000));
    QCOMPARE(vorn.exitCode(), 0);
    const std::string printed = vorn.readAllStandardOutput().toStdString();
    QCOMPARE(ShownTable(*Window->ValueTable(), sheet), printed);
  }

  void copyAllAndDeleteAColumn() {
    BuildSheet();
    Window->CopyToClipboard(false);
    const std::string text = ClipboardText();
    QCOMPARE(text, Window->Model().CopyText({}, true));
    // "11-Mar-24", tab, "00:00:00", then the five columns.
    const std::string first = text.substr(0, text.find("\r\n"));
    QCOMPARE(first.substr(0, 19), std::string("11-Mar-24\t00:00:00\t"));
    QCOMPARE(std::count(first.begin(), first.end(), '\t'), 6L);

    // Ctrl+C in the table copies the selected cell with its date and time.
    Window->SelectTableCell(3, 4);
    QTest::keyClick(Window->ValueTable(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), "11-Mar-24\t00:30:00\t" + Cell(3, 4));

    // Delete column B after its question: No keeps it, Yes deletes it.
    F.Script->Box(1).Box(0);
    Window->DeleteCurrentColumn();
    QCOMPARE(Cell(3, 0), std::string("B: Velocity"));
    Window->DeleteCurrentColumn();
    QCOMPARE(QString::fromStdString(F.Script->Log.back()),
             QString("box Confirmation: Delete Column B: Velocity?"));
    QCOMPARE(Cell(3, 0), std::string("B: "));
    QCOMPARE(Cell(3, 2), std::string());
    // Undo brings it back, redo deletes it again (keys typed in the sheet window).
    Window->FileSelection()->close();
    Window->activateWindow();
    Window->ValueTable()->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    QTest::keyClick(Window->ValueTable(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Cell(3, 0), std::string("B: Velocity"));
    QTest::keyClick(Window->ValueTable(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Cell(3, 0), std::string("B: "));
  }

  void undoAndRedoAScalingEdit() {
    BuildSheet();
    Window->SelectTableCell(2, 2);
    const std::string before = Cell(2, 2);
    TypeNumber(P::ReadingBase + P::pScaling, "3");
    const std::string scaled = Cell(2, 2);
    QVERIFY(scaled != before);
    Window->Undo();
    QCOMPARE(Cell(2, 2), before);
    QCOMPARE(Window->Model().Sheet().Column(1).ScalingText(), std::string("1.000"));
    Window->Redo();
    QCOMPARE(Cell(2, 2), scaled);
  }

  void theOpenEditorStaysOverItsCell() {
    BuildSheet();
    Window->SelectTableCell(2, 2);
    // Opened while the window is hidden, then laid out afresh at another size.
    Window->hide();
    Inspector().EditProperty(P::ReadingBase + P::pScaling);
    Window->resize(Window->width() + 240, Window->height() + 160);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    TTableView* table = Inspector().DataTable();
    QTRY_COMPARE(Inspector().NumberEditor()->geometry(),
                 table->visualRect(table->model()->index(P::pScaling, 1)));
  }

  void aStoppedRecalculationKeepsTheSheet() {
    BuildSheet();
    Window->SelectTableCell(2, 2);
    const std::string before = Cell(2, 2);
    const std::string table = Window->Model().Sheet().TableText();
    Window->MakeProgress = [] {
      auto p = std::make_unique<TRecordingProgress>();
      p->CancelNow = true; // the user presses Cancel
      return p;
    };
    TypeNumber(P::ReadingBase + P::pScaling, "3");
    QCOMPARE(Cell(2, 2), before);
    QCOMPARE(Window->Model().Sheet().TableText(), table);
    QCOMPARE(Window->Model().Sheet().Column(1).ScalingText(), std::string("1.000"));
    // The field shows the scaling the column kept; run to its end the edit holds.
    Inspector().EditProperty(P::ReadingBase + P::pScaling);
    QCOMPARE(Inspector().NumberEditor()->text(), QString("1.000"));
    Window->MakeProgress = nullptr;
    TypeNumber(P::ReadingBase + P::pScaling, "3");
    QVERIFY(Cell(2, 2) != before);
  }

  void gridEditingChecksTheNumber() {
    BuildSheet();
    Window->SetGridEditing(true);
    Window->SelectTableCell(2, 3);
    Window->EditCurrentCell();
    QLineEdit* editor = Window->CellEditor();
    QVERIFY(editor->isVisible());
    const QString old = editor->text();
    editor->setText("abc");
    F.Script->Plain();
    QVERIFY(!Window->LeaveCellEditor());
    QCOMPARE(editor->text(), old);
    QCOMPARE(QString::fromStdString(F.Script->Log.back()), QString("plain Invalid number"));
    editor->setText("12.5");
    QVERIFY(Window->LeaveCellEditor());
    QCOMPARE(Window->ValueTable()->model()->index(1, 2).data().toString(), QString("12.5"));
  }

  void closingAnUnnamedSheetAsksForAName() {
    BuildSheet();
    QVERIFY(Window->HasUnsavedWork());
    // Yes runs Save as; cancelling it keeps the window open.
    F.Script->Box(0).Save("", false);
    QVERIFY(!Window->QueryClose());
    F.Script->Box(0).Save((Project + "/kept").toStdString());
    QVERIFY(Window->QueryClose());
    QVERIFY(QFile::exists(Project + "/kept.aas"));
    QVERIFY(!Window->HasUnsavedWork());
  }

  void summaryGridShowsEverySlot() {
    BuildSheet();
    TfrmSummary summary(Window->Model().Sheet(), Window.get());
    summary.show();
    QCOMPARE(summary.windowTitle(), QString("Table summary and statistics"));
    QVERIFY(!summary.PrintButton()->isEnabled());
    QVERIFY(summary.OkButton()->isDefault());
    const TextGrid& g = summary.Grid();
    QCOMPARE(g.Cell(0, 0), std::string("Col"));
    QCOMPARE(g.Cell(0, 12), std::string("L"));
    QCOMPARE(g.Cell(1, 1), std::string("Rdg"));
    QCOMPARE(g.Cell(1, 3), std::string("Flow rate"));
    QCOMPARE(g.Cell(2, 1), std::string("NORTH.ADS"));
    QCOMPARE(g.Cell(3, 1), std::string("Depth"));
    QCOMPARE(g.Cell(2, 5), std::string("EAST.FLO"));
    QCOMPARE(g.Cell(1, 6), std::string()); // a free slot shows its letter alone
    QCOMPARE(summary.Table()->model()->index(0, 1).data().toString(), QString("Rdg"));
  }

  void scatterPageFollowsAResize() {
    BuildSheet();
    QCOMPARE(Window->Model().ScatterColumn(), 3);
    Window->resize(700, 500);
    Window->ShowPage(TSheetPage::Scatter);
    QTest::qWait(10);
    const int columns = Window->ResultsGrid().ColCount();
    const int rows = Window->ScaleGrid().RowCount();
    QVERIFY(columns >= 2);
    QCOMPARE(Window->ScaleGrid().Cell(0, 0), std::string("Log Depth"));
    const TFastGraph& graph = Window->ScatterGraph()->Graph();
    QCOMPARE(graph.SeriesCount(), 1);
    QCOMPARE(graph.Series(0)->Count(), 7 * 96); // a week of quarter hours
    Window->resize(1100, 800);
    QTest::qWait(10);
    QVERIFY(Window->ResultsGrid().ColCount() > columns);
    QVERIFY(Window->ScaleGrid().RowCount() > rows);
    QCOMPARE(graph.ScatterXDivisions, Window->ResultsGrid().ColCount() - 1);
    QCOMPARE(Window->HelpTopic(), 5300);
  }

  void graphPageShowsTheDisplayedColumns() {
    BuildSheet();
    Window->ShowPage(TSheetPage::Graph);
    const TFastGraph& graph = Window->SheetGraph()->Graph();
    QCOMPARE(graph.SeriesCount(), 5);
    QCOMPARE(QString::fromStdString(graph.Series(0)->Name), QString("Depth (m)"));
    QCOMPARE(Window->GraphStartLabel()->text(), QString("11-Mar-24 00:00:00"));
  }

  void printShowsTheOptionsThenThePreview() {
    BuildSheet();
    // The Graph page offers "Daily"; cancelling prints nothing.
    Window->ShowPage(TSheetPage::Graph);
    bool daily = false, pageCount = true;
    AnswerPrintOptions([&](TfrmAnalPrintOpt& d) {
      daily = d.DailyBox()->isVisibleTo(&d);
      pageCount = d.PageCountButton()->isVisibleTo(&d);
      return false;
    });
    Window->RunCommand(TDocCommand::Print);
    QVERIFY(daily);
    QVERIFY(!pageCount);
    QVERIFY(!OpenPreview());

    // The Table page prints the rows between the chosen times: the first hour.
    Window->ShowPage(TSheetPage::Table);
    std::string start;
    AnswerPrintOptions([&](TfrmAnalPrintOpt& d) {
      start = d.DateField(0)->text().toStdString();
      d.Options().End.Date = d.Options().Start.Date;
      d.TimeField(1, 0)->setValue(1);
      d.TimeField(1, 1)->setValue(0);
      d.TimeField(1, 2)->setValue(0);
      return true;
    });
    Window->findChild<QPushButton*>("btnPrint")->click();
    QVERIFY(!start.empty());
    TfrmPreview* preview = OpenPreview();
    QVERIFY(preview);
    QTRY_VERIFY(preview->Model().Finished());
    QCOMPARE(preview->Model().PageCount(), 1);
    const std::vector<std::string> texts = preview->Model().Pages()[0].Texts();
    auto shows = [&](const std::string& part) {
      return std::any_of(texts.begin(), texts.end(),
                         [&](const std::string& t) { return t.find(part) != std::string::npos; });
    };
    QVERIFY(shows("Analysis sheet"));
    QVERIFY(shows("00:00:00"));
    QVERIFY(shows("01:00:00"));
    QVERIFY(!shows("01:15:00"));
    QVERIFY(preview->SaveButton()->isEnabled());

    // Closing the sheet while a preview lays its pages out ends the layout.
    AnswerPrintOptions([](TfrmAnalPrintOpt&) { return true; });
    preview->close();
    Window->RunCommand(TDocCommand::Print);
    preview = OpenPreview();
    QVERIFY(preview);
    QVERIFY(!preview->Model().Finished());
    Window.reset();
    QVERIFY(preview->Model().Finished());
    preview->close();
  }

  void droppedFilesBecomeColumns() {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(Demo("EAST.FLO")), QUrl::fromLocalFile(Demo("notes.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(Cell(2, 0), std::string("A: Depth"));
    QCOMPARE(Window->Model().Sheet().FirstFreeColumn(), 2);
  }
};

QTEST_MAIN(TestAnalysisSheet)
#include "AnalysisSheet.moc"
