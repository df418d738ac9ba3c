/*
 * Builds a three-page sheet window around a TSheetWindowModel and keeps the pages in step with it.
 * The constructor hands the model a callback into Recalculate, builds the table, graph and scatter
 * pages, then shows the inspector, caption and status. User actions go to the model first: cell
 * selection, property edits, page buttons, dropped files and the main window's commands. The
 * effect the model reports then drives ShowChanges, ShowStatus and the page refreshes. Most
 * actions that read or change the sheet first end the inspector's pending edit with EndEdit. Grid
 * editing uses one QLineEdit laid over the value table; EditCurrentCell opens it, and
 * LeaveCellEditor or Escape closes it.
 */
#include "ui/sheets/AnalysisSheet.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/app/DocumentOpeners.h"
#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/graphs/FastGraph.h"
#include "core/measure/Units.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Progress.h"
#include "core/reports/Preview.h"
#include "core/reports/PrintOptions.h"
#include "core/sheets/SheetGraph.h"
#include "core/sheets/SheetRows.h"
#include "ui/app/MainWindow.h"
#include "ui/graphs/FastGraphWidget.h"
#include "ui/platform/Clipboard.h"
#include "ui/platform/Metrics.h"
#include "ui/platform/ProgressDialog.h"
#include "ui/platform/QtText.h"
#include "ui/platform/TableModel.h"
#include "ui/reports/AnalPrintOptions.h"
#include "ui/reports/Preview.h"
#include "ui/sheets/FileSelectionWindow.h"
#include "ui/sheets/PropertyTables.h"
#include "ui/sheets/SummaryDialog.h"

namespace vorn {

namespace {

// The value table: a click on a title selects its column's slot; Ctrl+C (either case)
// and Shift+Insert copy the selected cells with their dates and times.
class TSheetTable : public TTableView {
public:
  using TTableView::TTableView;
  // Set by BuildTablePage to copy the selected cells; called for each recognised copy key.
  std::function<void()> OnCopy;
  std::function<void()> OnEdit; // a key typed while grid editing is on

protected:
  // Accepting ShortcutOverride for a copy key makes Qt deliver the key press to keyPressEvent
  // instead of firing a window-level shortcut bound to the same keys.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride && IsCopyKey(static_cast<QKeyEvent*>(e))) {
      e->accept();
      return true;
    }
    return TTableView::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (IsCopyKey(e)) {
      if (OnCopy) OnCopy();
      e->accept();
      return;
    }
    // Only an unmodified printable key starts editing. The key itself is not passed on, so the
    // editor opens with the cell's current text selected rather than with the typed character.
    if (OnEdit && !e->text().isEmpty() && e->text().at(0).isPrint() &&
        e->modifiers() == Qt::NoModifier) {
      OnEdit();
      return;
    }
    TTableView::keyPressEvent(e);
  }

private:
  // KeypadModifier is masked out so that a Shift+Insert sent from the numeric keypad matches as
  // well; three combinations count as copy.
  static bool IsCopyKey(const QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    return (mods == Qt::ControlModifier && e->key() == Qt::Key_C) ||
           (mods == (Qt::ControlModifier | Qt::ShiftModifier) && e->key() == Qt::Key_C) ||
           (mods == Qt::ShiftModifier && e->key() == Qt::Key_Insert);
  }
};

// The accessible name drops the '&' mnemonic marker, so "&Print" is read out as "Print".
QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAccessibleName(QString(text).remove('&'));
  return b;
}

} // namespace

// The inspector dialogs are borrowed when given. Otherwise the window owns a Qt set for its whole
// life, created before the model that holds a reference to it.
TfrmAnalysisSheet::TfrmAnalysisSheet(int sheetNumber, QWidget* parent, TInspectorDialogs* dialogs)
    : QWidget(parent) {
  setObjectName("frmAnalysisSheet");
  setAttribute(Qt::WA_DeleteOnClose);
  setAcceptDrops(true);
  if (!dialogs) {
    OwnDialogs = std::make_unique<TQtInspectorDialogs>(this);
    dialogs = OwnDialogs.get();
  }
  Sheet = std::make_unique<TSheetWindowModel>(sheetNumber, *dialogs);
  // The model calls back here so that the progress dialog and wait cursor of a recalculation
  // belong to this window.
  Sheet->RunRecalculate = [this] { return Recalculate(); };
  // Rows reads the model, so it must be made after Sheet.
  Rows = std::make_unique<TSheetRows>(*Sheet);

  Pages = new QTabWidget(this);
  Pages->setObjectName("PageControl");
  Status = new QLabel(this);
  Status->setObjectName("StatusLine");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(Pages);
  layout->addWidget(Status);
  BuildTablePage();
  BuildGraphPage();
  BuildScatterPage();
  // This is connected only after the three tabs exist, so PageChanged does not run while the pages
  // are still being added.
  connect(Pages, &QTabWidget::currentChanged, this, [this](int i) { PageChanged(i); });

  auto* undo = new QAction(Q(Text("UI_SHEET_UNDO")), this);
  undo->setObjectName("actUndo");
  undo->setShortcut(QKeySequence::Undo);
  // The shortcut is limited to this window and its children, so several sheet windows open side by
  // side each undo only their own edits.
  undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(undo, &QAction::triggered, this, &TfrmAnalysisSheet::Undo);
  auto* redo = new QAction(Q(Text("UI_SHEET_REDO")), this);
  redo->setObjectName("actRedo");
  // Ctrl+Shift+Z is given explicitly next to the platform's Redo sequence, which differs between
  // platforms.
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence::Redo});
  redo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(redo, &QAction::triggered, this, &TfrmAnalysisSheet::Redo);
  addAction(undo);
  addAction(redo);

  const QFontMetrics fm(font());
  // The starting size is about 120 average characters by 34 text lines; MakeSheetWindow copies it
  // to the sub-window.
  resize(fm.averageCharWidth() * 120, fm.height() * 34);
  Sheet->Inspector().SelectSlot(1);
  Inspector->ShowProperties();
  ShowScatterTab();
  ShowCaption();
  ShowStatus();
}

// Member unique_ptrs are destroyed before the QWidget base deletes its children. Deleting the
// pages and file window here keeps the inspector tables and value table from outliving the model
// and rows they reference.
TfrmAnalysisSheet::~TfrmAnalysisSheet() {
  // The editors of the inspector go before the model they edit.
  delete Files;
  delete Pages;
}

// ---- Pages.

void TfrmAnalysisSheet::BuildTablePage() {
  TablePage = new QWidget(Pages);
  TablePage->setObjectName("TablePage");
  Inspector = new TPropertyTables(Sheet->Inspector(), TablePage);
  ColumnField = new QLabel(TablePage);
  ColumnField->setObjectName("ColumnName");
  ColumnField->setFrameShape(QFrame::Panel);
  ColumnField->setFrameShadow(QFrame::Sunken);
  auto* addFiles = Button(Q(Text("UI_SHEET_ADDFILES")), "btnAddFiles", TablePage);
  auto* averaging = Button(Q(Text("UI_SHEET_AVERAGING")), "btnAveraging", TablePage);
  auto* print = Button(Q(Text("UI_SHEET_PRINT")), "btnPrint", TablePage);

  auto* left = new QWidget(TablePage);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(ColumnField);
  leftLayout->addWidget(Inspector, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(addFiles);
  buttons->addWidget(averaging);
  buttons->addWidget(print);
  leftLayout->addLayout(buttons);

  // The copy and edit callbacks belong to TSheetTable, so they are set through table; the rest of
  // the class uses it only as a TTableView.
  auto* table = new TSheetTable(TablePage);
  Values = table;
  Values->setObjectName("sgValues");
  Values->setAccessibleName(Q(Text("UI_SHEET_VALUES")));
  Values->SetGridColours(true);
  Values->SetProvider(Rows.get());
  table->OnCopy = [this] { CopyToClipboard(true); };
  // GridEditing is read at each key press, so SetGridEditing takes effect without rewiring.
  table->OnEdit = [this] {
    if (Sheet->GridEditing) EditCurrentCell();
  };
  // As a child of the viewport, the editor shares the coordinates of visualRect, which
  // EditCurrentCell uses to place it over the cell.
  Editor = new QLineEdit(Values->viewport());
  Editor->setObjectName("edCell");
  Editor->setAlignment(Qt::AlignRight);
  Editor->hide();
  Editor->installEventFilter(this);
  connect(Editor, &QLineEdit::returnPressed, this, [this] { LeaveCellEditor(); });

  auto* splitter = new QSplitter(Qt::Horizontal, TablePage);
  splitter->addWidget(left);
  splitter->addWidget(Values);
  splitter->setStretchFactor(1, 1);
  // The starting split is 40 to 80 average characters; the value table takes all extra width.
  splitter->setSizes(
      {fontMetrics().averageCharWidth() * 40, fontMetrics().averageCharWidth() * 80});
  auto* layout = new QVBoxLayout(TablePage);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(splitter);
  Pages->addTab(TablePage, Q(LanguageFileText("ASTR_TABLE")));

  setTabOrder(Inspector->DataTable(), Inspector->GraphTable());
  setTabOrder(Inspector->GraphTable(), addFiles);
  setTabOrder(addFiles, averaging);
  setTabOrder(averaging, print);
  setTabOrder(print, Values);

  // An open editor whose text the model rejects keeps the model on the edited cell. The new
  // current cell is then not passed on.
  connect(Values->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid()) return;
            if (Editor->isVisible() && !LeaveCellEditor()) return;
            // View rows are converted to table rows, in which 0 and 1 are the title and unit rows.
            SelectTableCell(current.column(), TSheetRows::TableRow(current.row()));
          });
  connect(Values, &QAbstractItemView::doubleClicked, this, [this] {
    if (Sheet->GridEditing) EditCurrentCell();
  });
  // A title click selects row 0 of that column, which picks the column's slot in the inspector.
  connect(Values, &TTableView::TitleClicked, this, [this](int col) { SelectTableCell(col, 0); });
  connect(Inspector, &TPropertyTables::Edited, this, [this](unsigned e) { ShowChanges(e); });
  connect(addFiles, &QPushButton::clicked, this, [this] {
    Inspector->EndEdit();
    ShowFileSelection();
  });
  connect(averaging, &QPushButton::clicked, this, [this] {
    Inspector->EndEdit();
    // Selects column 1 at table row 2, the first data row.
    SelectTableCell(1, 2);
  });
  connect(print, &QPushButton::clicked, this, [this] { Print(); });
}

void TfrmAnalysisSheet::BuildGraphPage() {
  GraphPage = new QWidget(Pages);
  GraphPage->setObjectName("GraphPage");
  Graph = new ui::TFastGraphWidget(GraphPage, this);
  Graph->setObjectName("SheetGraph");
  Graph->setAccessibleName(Q(LanguageFileText("ASTR_GRAPH")));
  // Zooms made with the mouse also update the start, end and span labels.
  Graph->Graph().OnZoom = [this](TFastGraph&) { ShowGraphLabels(); };
  StartLabel = new QLabel(GraphPage);
  StartLabel->setObjectName("lblGraphStart");
  EndLabel = new QLabel(GraphPage);
  EndLabel->setObjectName("lblGraphEnd");
  SpanLabel = new QLabel(GraphPage);
  SpanLabel->setObjectName("lblGraphSpan");

  auto* labels = new QHBoxLayout;
  labels->addWidget(new QLabel(Q(Text("UI_SHEET_GRAPHSTART")), GraphPage));
  labels->addWidget(StartLabel);
  labels->addSpacing(fontMetrics().averageCharWidth() * 2);
  labels->addWidget(new QLabel(Q(Text("UI_SHEET_GRAPHEND")), GraphPage));
  labels->addWidget(EndLabel);
  labels->addSpacing(fontMetrics().averageCharWidth() * 2);
  labels->addWidget(new QLabel(Q(Text("UI_SHEET_GRAPHSPAN")), GraphPage));
  labels->addWidget(SpanLabel);
  labels->addStretch();

  struct TPan {
    const char* Key;
    const char* Name;
    QString Arrow;
    std::function<void()> Run;
  };
  // Each entry pairs a string key for the tooltip and accessible name with an arrow glyph and a
  // pan step.
  const TPan pans[] = {
      {"UI_SHEET_PANLEFT", "btnPanLeft", QString(QChar(0x2190)),
       [this] { Graph->Graph().PanX(-0.5); }},
      {"UI_SHEET_PANRIGHT", "btnPanRight", QString(QChar(0x2192)),
       [this] { Graph->Graph().PanX(0.5); }},
      {"UI_SHEET_PANDOWN", "btnPanDown", QString(QChar(0x2193)),
       [this] { Graph->Graph().PanY(-0.5); }},
      {"UI_SHEET_PANUP", "btnPanUp", QString(QChar(0x2191)), [this] { Graph->Graph().PanY(0.5); }},
  };
  auto* buttons = new QHBoxLayout;
  for (const TPan& p : pans) {
    auto* b = Button(p.Arrow, p.Name, GraphPage);
    // The caption is only an arrow glyph, so the name Button derived from it is replaced with the
    // translated text.
    b->setAccessibleName(Q(Text(p.Key)));
    b->setToolTip(Q(Text(p.Key)));
    b->setFixedWidth(fontMetrics().horizontalAdvance("MMM"));
    // The function is copied into the lambda because pans is a local array, gone once
    // BuildGraphPage returns.
    auto run = p.Run;
    connect(b, &QPushButton::clicked, this, [this, run] {
      run();
      ShowGraphLabels();
    });
    buttons->addWidget(b);
  }
  buttons->addSpacing(fontMetrics().averageCharWidth() * 2);
  auto* all = Button(Q(Text("UI_SHEET_ZOOMALL")), "btnZoomAll", GraphPage);
  auto* previous = Button(Q(Text("UI_SHEET_ZOOMPREV")), "btnZoomPrev", GraphPage);
  auto* out = Button(Q(Text("UI_SHEET_ZOOMOUT")), "btnZoomOut", GraphPage);
  connect(all, &QPushButton::clicked, this, [this] {
    Graph->Graph().ZoomAll();
    ShowGraphLabels();
  });
  connect(previous, &QPushButton::clicked, this, [this] { Graph->Graph().ZoomPrevious(); });
  // The labels follow a zoom-out as well.
  connect(out, &QPushButton::clicked, this, [this] {
    Graph->Graph().ZoomOut(0.25);
    ShowGraphLabels();
  });
  buttons->addWidget(all);
  buttons->addWidget(previous);
  buttons->addWidget(out);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(GraphPage);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(labels);
  layout->addWidget(Graph, 1);
  layout->addLayout(buttons);
  Pages->addTab(GraphPage, Q(LanguageFileText("ASTR_GRAPH")));
}

void TfrmAnalysisSheet::BuildScatterPage() {
  ScatterPage = new QWidget(Pages);
  ScatterPage->setObjectName("ScatterPage");
  // The row providers wrap ScaleCells and ResultsCells by reference. The grids start as a 4-column
  // scale header and a 1×1 results placeholder, each with one fixed row, until RefreshScatter
  // fills them.
  ScaleRows = std::make_unique<TGridRows>(ScaleCells);
  ResultsRows = std::make_unique<TGridRows>(ResultsCells);
  ScaleRows->Alignments.assign(4, TCellAlign::Right);
  ScaleCells.SetSize(4, 1);
  ScaleCells.FixedRows = 1;
  ResultsCells.SetSize(1, 1);
  ResultsCells.FixedRows = 1;

  auto* scales = new QLabel(Q(Text("UI_SHEET_SCALES")), ScatterPage);
  scales->setObjectName("pnlScales");
  scales->setAlignment(Qt::AlignCenter);
  scales->setFrameShape(QFrame::Panel);
  ScaleView = new TTableView(ScatterPage);
  ScaleView->setObjectName("sgScatterScale");
  ScaleView->setAccessibleName(scales->text());
  ScaleView->SetGridColours(true);
  ScaleView->SetProvider(ScaleRows.get());
  ScaleView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ResultsView = new TTableView(ScatterPage);
  ResultsView->setObjectName("sgScatterResults");
  ResultsView->setAccessibleName(Q(Text("UI_SHEET_NUMBERS")));
  ResultsView->SetGridColours(true);
  ResultsView->SetProvider(ResultsRows.get());
  ResultsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ResultsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Scatter = new ui::TFastGraphWidget(ScatterPage);
  Scatter->setObjectName("ScatterGraph");
  Scatter->setAccessibleName(Q(Text("UI_SHEET_SCATTERGRAPH")));

  ScatterPages = new QTabWidget(ScatterPage);
  ScatterPages->setObjectName("ScatterPages");
  ScatterPages->addTab(ResultsView, Q(Text("UI_SHEET_NUMBERS")));
  ScatterPages->addTab(Scatter, Q(Text("UI_SHEET_SCATTERGRAPH")));

  auto* left = new QVBoxLayout;
  left->addWidget(scales);
  left->addWidget(ScaleView, 1);
  auto* layout = new QHBoxLayout(ScatterPage);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(left, 2);
  // The grids and the graph share the width 2 to 5.
  layout->addWidget(ScatterPages, 5);
  Pages->addTab(ScatterPage, Q(Text("UI_SHEET_SCATTERPAGE")));
  // eventFilter uses this to refit the scatter grids whenever the page is resized while shown.
  ScatterPage->installEventFilter(this);
}

void TfrmAnalysisSheet::ShowPage(TSheetPage page) {
  // The enum's integer value indexes this array, so Table, Graph and Scatter must convert to 0, 1
  // and 2.
  QWidget* pages[] = {TablePage, GraphPage, ScatterPage};
  Pages->setCurrentWidget(pages[static_cast<int>(page)]);
}

void TfrmAnalysisSheet::PageChanged(int index) {
  QWidget* page = Pages->widget(index);
  // Sheet->Page still names the page being left here, so an edit open in the table page is ended
  // before the switch.
  if (Sheet->Page == TSheetPage::Table) Inspector->EndEdit();
  Sheet->Page = page == GraphPage     ? TSheetPage::Graph
                : page == ScatterPage ? TSheetPage::Scatter
                                      : TSheetPage::Table;
  if (page == GraphPage) {
    // The graph is rebuilt from the sheet on every visit, so edits made on the table page appear.
    ShowSheetGraph(Graph->Graph(), Sheet->Sheet());
    Graph->update();
    ShowGraphLabels();
  } else if (page == ScatterPage) {
    RefreshScatter();
  }
  // Handles depends on Sheet->Page (ExportDuv is off on the scatter page), so the command state is
  // announced again.
  CommandsChanged();
}

void TfrmAnalysisSheet::ShowGraphLabels() {
  const TGraphRangeTexts t = GraphRangeTexts(Graph->Graph());
  StartLabel->setText(Q(t.Start));
  EndLabel->setText(Q(t.End));
  SpanLabel->setText(Q(t.Span));
}

void TfrmAnalysisSheet::RefreshScatter() {
  // A negative ScatterColumn means no scatter column; the hidden page is then left as it is.
  if (Sheet->ScatterColumn() < 0) return;
  // The grids' rows and columns fill the room they have.
  const int rowHeight = ScaleView->verticalHeader()->defaultSectionSize();
  // The width is at least one pixel, so the grid size is never computed from a zero column width.
  const int columnWidth = std::max(1, DesignPixels(ResultsView, 50));
  const int height = ScaleView->viewport()->height() + ScaleView->horizontalHeader()->height();
  TScatterGridSize size = ScatterGridSize(height, ScatterPages->width(), rowHeight, columnWidth, 0);
  // Floors of 3 rows and 2 columns apply on a small page. A result of 1 row and 1 column becomes 3
  // and 2.
  size.Rows = std::max(size.Rows, 3);
  size.Columns = std::max(size.Columns, 2);
  // The graph takes the widget's current pixel size before RefreshScatterPage draws into it.
  Scatter->Graph().Resize(Scatter->width(), Scatter->height());
  RefreshScatterPage(ScaleCells, ResultsCells, Scatter->Graph(), Sheet->Sheet(),
                     Sheet->ScatterColumn(), size);
  ResultsCells.ColWidths.assign(static_cast<std::size_t>(ResultsCells.ColCount()), 50);
  ScaleView->Refresh();
  ResultsView->Refresh();
  Scatter->update();
}

void TfrmAnalysisSheet::ShowScatterTab() {
  Pages->setTabVisible(Pages->indexOf(ScatterPage), Sheet->ScatterPageVisible());
}

// ---- Showing the model.

void TfrmAnalysisSheet::ShowCaption() { setWindowTitle(Q(Sheet->Caption())); }

void TfrmAnalysisSheet::ShowStatus() {
  Status->setText(Q(Sheet->StatusText()));
  ColumnField->setText(Q(Sheet->ColumnNameText()));
}

void TfrmAnalysisSheet::ShowChanges(unsigned effect) {
  // For example, ieRecalculated alone refreshes the values, looks again for a scatter column,
  // updates the tab and then the status. ieRows or ieCancelled also reload the inspector.
  if (effect & (ieRecalculated | ieTitles | ieCancelled)) Values->Refresh();
  if (effect & ieRecalculated) {
    Sheet->LookForScatterColumn();
    ShowScatterTab();
  }
  if (effect & (ieRows | ieCancelled)) Inspector->ShowProperties();
  ShowStatus();
}

bool TfrmAnalysisSheet::Recalculate() {
  // A recalculation of over a second shows its progress and can be stopped; the sheet
  // then stays as it was (the inspector puts the edit back).
  std::unique_ptr<TProgress> progress =
      MakeProgress ? MakeProgress() : std::make_unique<TProgressDialog>(this, windowTitle());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool done = true;
  try {
    Sheet->Sheet().Recalculate(*progress);
  } catch (const ECancelled&) {
    done = false;
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  return done;
}

void TfrmAnalysisSheet::SelectTableCell(int col, int tableRow) {
  // The inspector is reloaded only when SelectCell reports that the selection changed.
  if (Sheet->SelectCell(col, tableRow)) Inspector->ShowProperties();
  // Rows 0 and 1 have no view row. For data rows, the view is moved only when its current cell
  // differs, which stops the currentChanged handler from calling back here again.
  if (tableRow >= 2) {
    const QModelIndex at = Values->model()->index(TSheetRows::DataRow(tableRow), col);
    if (at.isValid() && Values->currentIndex() != at)
      Values->SelectCell(col, TSheetRows::DataRow(tableRow));
  }
  ShowStatus();
}

TGridRect TfrmAnalysisSheet::TableSelection() const {
  TGridRect r = Values->SelectionRect();
  // An empty selection (Right < Left) is returned as it is.
  if (r.Right < r.Left) return r;
  // Data rows of the view are the table's rows from 2.
  r.Top = TSheetRows::TableRow(r.Top);
  r.Bottom = TSheetRows::TableRow(r.Bottom);
  return r;
}

// ---- Grid editing.

void TfrmAnalysisSheet::EditCurrentCell() {
  const QModelIndex at = Values->currentIndex();
  // Columns 0 and 1 are not editable.
  if (!at.isValid() || at.column() < 2) return;
  EditorCol = at.column();
  EditorRow = TSheetRows::TableRow(at.row());
  // The model is told of the cell before its text is read into the editor.
  Sheet->CellEntered(EditorCol, EditorRow);
  Editor->setText(Q(Sheet->CellText(EditorCol, EditorRow)));
  Editor->setGeometry(Values->visualRect(at));
  Editor->show();
  Editor->setFocus();
  Editor->selectAll();
}

bool TfrmAnalysisSheet::LeaveCellEditor() {
  if (!Editor->isVisible()) return true;
  // CellLeft decides whether the text is taken; false keeps the editor open over the same cell.
  if (!Sheet->CellLeft(EditorCol, EditorRow, Editor->text().toStdString())) {
    // The old text comes back and the editor keeps the cell.
    Editor->setText(Q(Sheet->CellText(EditorCol, EditorRow)));
    Editor->setFocus();
    return false;
  }
  Editor->hide();
  Values->viewport()->update();
  Values->setFocus();
  return true;
}

bool TfrmAnalysisSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ScatterPage && event->type() == QEvent::Resize &&
      Pages->currentWidget() == ScatterPage)
    RefreshScatter();
  // The leave is queued so that it runs after the focus change has finished rather than inside the
  // focus-out event. The visibility check stops an editor already hidden by Escape or a leave from
  // being left twice.
  if (watched == Editor && event->type() == QEvent::FocusOut && Editor->isVisible())
    QMetaObject::invokeMethod(
        this, [this] { LeaveCellEditor(); }, Qt::QueuedConnection);
  // Escape hides the editor without calling CellLeft, so nothing is written. Returning true keeps
  // the key from reaching the table or window.
  if (watched == Editor && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    Editor->setText(Q(Sheet->CellText(EditorCol, EditorRow)));
    Editor->hide();
    Values->setFocus();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Opening and adding files.

bool TfrmAnalysisSheet::OpenSheet(const std::string& fileName) {
  // When Open fails the window is left as it was.
  if (!Sheet->Open(fileName)) return false;
  Values->Refresh();
  Inspector->ShowProperties();
  ShowScatterTab();
  ShowCaption();
  ShowStatus();
  return true;
}

void TfrmAnalysisSheet::ShowFileSelection() {
  // The window is made once and kept. It is a separate top-level window parented to this sheet,
  // and the destructor deletes it.
  if (!Files) {
    Files = new TfrmFileSelection([this](const std::string& path) { AddDataFile(path); }, this);
    Files->setWindowFlag(Qt::Window);
  }
  Files->show();
  Files->raise();
  Files->activateWindow();
}

bool TfrmAnalysisSheet::AddDataFile(const std::string& path) {
  Inspector->EndEdit();
  const bool added = Sheet->AddFile(path);
  Values->Refresh();
  Inspector->ShowProperties();
  ShowScatterTab();
  const int slot = Sheet->Inspector().Slot();
  // Slot n is shown in table column n + 1. A title or unit row would map to a negative view row,
  // so it is clamped to the first data row.
  if (slot > 0) Values->SelectCell(slot + 1, std::max(0, TSheetRows::DataRow(Sheet->TableRow())));
  ShowStatus();
  return added;
}

void TfrmAnalysisSheet::dragEnterEvent(QDragEnterEvent* event) {
  // The drag is accepted if at least one URL is a local data file; other files in the drag are
  // ignored by dropEvent.
  if (!event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile() &&
        DocumentKindOf(url.toLocalFile().toStdString()) == TDocumentKind::DataFile) {
      event->acceptProposedAction();
      return;
    }
}

void TfrmAnalysisSheet::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile() &&
        DocumentKindOf(url.toLocalFile().toStdString()) == TDocumentKind::DataFile)
      paths.push_back(url.toLocalFile().toStdString());
  if (paths.empty()) return;
  event->acceptProposedAction();
  // Added after the drop has finished, so that the reading questions do not hold the
  // dragging application.
  QMetaObject::invokeMethod(
      this,
      [this, paths] {
        for (const std::string& p : paths)
          AddDataFile(p);
      },
      Qt::QueuedConnection);
}

// ---- Commands.

bool TfrmAnalysisSheet::Handles(TDocCommand command) const {
  // Print, save and CSV export are always offered. ExportDuv is not offered on the scatter page.
  switch (command) {
  case TDocCommand::Save:
  case TDocCommand::SaveAs:
  case TDocCommand::ExportCsv:
  case TDocCommand::Print:
    return true;
  case TDocCommand::ExportDuv:
    return Sheet->Page != TSheetPage::Scatter;
  default:
    return false;
  }
}

void TfrmAnalysisSheet::RunCommand(TDocCommand command) {
  // A pending inspector edit is committed before any command reads the sheet.
  Inspector->EndEdit();
  switch (command) {
  case TDocCommand::Save:
    // Off the table page, Save saves the graph picture under a name the user chooses.
    if (Sheet->Page == TSheetPage::Table)
      Sheet->SaveSheet();
    else
      SaveGraphAs(false);
    break;
  case TDocCommand::SaveAs:
    Sheet->SaveAs();
    break;
  case TDocCommand::ExportCsv: {
    TProgressDialog progress(this, windowTitle());
    Sheet->ExportCsv(progress);
    break;
  }
  case TDocCommand::ExportDuv: {
    TProgressDialog progress(this, windowTitle());
    // The export covers the table selection and the X range now shown in the graph.
    Sheet->ExportDuv(TableSelection(), Graph->Graph().CurrentXMin(), Graph->Graph().CurrentXMax(),
                     progress);
    break;
  }
  case TDocCommand::Print:
    Print();
    break;
  default:
    break;
  }
  // Saving can change the sheet's name or saved state, so the caption is refreshed after every
  // command.
  ShowCaption();
}

void TfrmAnalysisSheet::Notify(int message) {
  if (message != UM_UNITSCHANGED) return;
  Inspector->EndEdit();
  Sheet->UnitsChanged();
  Values->Refresh();
  Inspector->ShowValues();
  // The graph is rebuilt only when it is on screen; PageChanged rebuilds it when the page is
  // entered.
  if (Sheet->Page == TSheetPage::Graph) {
    ShowSheetGraph(Graph->Graph(), Sheet->Sheet());
    ShowGraphLabels();
  }
  Graph->update();
}

void TfrmAnalysisSheet::CopyToClipboard(bool selectionOnly) {
  if (Sheet->Page == TSheetPage::Graph) {
    Graph->CopyToClipboard();
    return;
  }
  // On the table and scatter pages, text is copied; the second argument asks for the whole table
  // when selectionOnly is false.
  CopyTextToClipboard(Sheet->CopyText(TableSelection(), !selectionOnly));
}

void TfrmAnalysisSheet::ShowSummary() { ShowSheetSummary(Sheet->Sheet(), this); }

void TfrmAnalysisSheet::DeleteCurrentColumn() {
  Inspector->EndEdit();
  if (!Sheet->DeleteColumn()) return;
  ShowChanges(ieRows | ieRecalculated);
  ShowScatterTab();
}

void TfrmAnalysisSheet::SaveGraph() { SaveGraphAs(true); }

void TfrmAnalysisSheet::SaveGraphAs(bool fromSheetName) {
  // An empty answer means the user cancelled.
  const auto path = Sheet->AskGraphFileName(fromSheetName);
  if (!path) return;
  // The graph is rebuilt before saving, so the picture matches the sheet even if the graph page
  // was never opened.
  ShowSheetGraph(Graph->Graph(), Sheet->Sheet());
  std::string error;
  if (!Graph->SavePicture(*path, &error)) Warn(*path + ": " + error);
}

void TfrmAnalysisSheet::SetGridEditing(bool on) {
  if (!on) LeaveCellEditor();
  Sheet->GridEditing = on;
}

void TfrmAnalysisSheet::Undo() {
  // Undo returns the effect flags of the step it reverted; the inspector is reloaded in every
  // case.
  ShowChanges(Sheet->Inspector().Undo());
  Inspector->ShowProperties();
}

void TfrmAnalysisSheet::Redo() {
  ShowChanges(Sheet->Inspector().Redo());
  Inspector->ShowProperties();
}

void TfrmAnalysisSheet::Print() {
  Inspector->EndEdit();
  TAnalPrintMode mode = TAnalPrintMode::Table;
  switch (Sheet->Page) {
  case TSheetPage::Table:
    mode = TAnalPrintMode::Table;
    break;
  case TSheetPage::Graph:
    mode = TAnalPrintMode::Graph;
    break;
  case TSheetPage::Scatter:
    // On the scatter page, the inner tab chooses between printing the numbers and printing the
    // graph.
    mode = ScatterPages->currentWidget() == ResultsView ? TAnalPrintMode::ScatterNumbers
                                                        : TAnalPrintMode::ScatterGraph;
    break;
  }
  const auto choice = RunAnalPrintOptions(TimesOf(Sheet->Sheet()), mode, this);
  // No choice means the print options were cancelled.
  if (!choice) return;
  // The preview reads the sheet while it lays the pages out and stops when this window goes.
  PreviewReport(SheetPrintJob(Sheet->Sheet(), Sheet->ScatterColumn(), *choice), this);
}

// ---- Making the window.

QWidget* MakeSheetWindow(TfrmMain& main, const std::string& fileName, int sheetNumber) {
  // Until it is added to the main window, the sheet has no parent, so it is deleted here on a
  // failed open or an exception.
  auto* sheet = new TfrmAnalysisSheet(sheetNumber);
  if (!fileName.empty()) {
    try {
      if (!sheet->OpenSheet(fileName)) {
        delete sheet;
        return nullptr;
      }
    } catch (...) {
      delete sheet;
      throw;
    }
  }
  QMdiSubWindow* sub = main.AddChildWindow(sheet);
  // The sub-window takes the size the constructor chose, then the main window fits it into its
  // area.
  sub->resize(sheet->size());
  main.FitChildWindow(sub);
  if (fileName.empty()) sheet->ShowFileSelection();
  return sheet;
}

} // namespace vorn
