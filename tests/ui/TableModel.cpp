// The table model and view: titles as headers, alignment, sorting by a title click,
// selections and copies, and rows served only as they are drawn.
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "UiFixture.h"
#include "core/files/FileBrowser.h"
#include "ui/platform/Clipboard.h"
#include "ui/platform/TableModel.h"

using namespace vorn;

namespace {

// A million rows whose cells say where they are; counts the cells asked for.
class TCountingRows : public TRowProvider {
public:
  mutable int Asked = 0;
  int Rows = 1'000'000;
  int ColCount() const override { return 3; }
  int RowCount() const override { return Rows; }
  int TitleRowCount() const override { return 2; }
  std::string Title(int col, int row) const override {
    return row == 0 ? "T" + std::to_string(col) : "u" + std::to_string(col);
  }
  std::string Cell(int col, int row) const override {
    ++Asked;
    return std::to_string(row) + ":" + std::to_string(col);
  }
  TCellAlign Align(int col) const override {
    return col == 0 ? TCellAlign::Left : TCellAlign::Right;
  }
};

TextGrid FileList() {
  TextGrid g(3, 4);
  g.FixedRows = 1;
  const char* cells[4][3] = {
      {"File", "Ext", "Site"}, {"b", ".hed", "9"}, {"A", ".log", "10"}, {"c", ".ads", "2"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      g.SetCell(c, r, cells[r][c]);
  return g;
}

} // namespace

class TestTableModel : public QObject {
  Q_OBJECT
  test::TUiFixture F;

private slots:
  void init() { F.Begin(); }
  void cleanup() { F.End(); }

  void titlesBecomeHeadersAndCellsAlign() {
    TCountingRows rows;
    TTableModel model;
    model.SetProvider(&rows);
    QCOMPARE(model.rowCount(), 1'000'000);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("T1\nu1"));
    QCOMPARE(model.data(model.index(7, 2)).toString(), QString("7:2"));
    QCOMPARE(model.data(model.index(7, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(model.data(model.index(7, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
    model.SetProvider(nullptr);
    QCOMPARE(model.rowCount(), 0);
  }

  void aMillionRowsAreServedOnlyAsDrawn() {
    TCountingRows rows;
    TTableView view;
    view.resize(400, 300);
    view.SetProvider(&rows);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    QVERIFY2(rows.Asked < 2000, qPrintable(QString::number(rows.Asked)));
    // To the last row and back: only the rows shown are asked for.
    rows.Asked = 0;
    view.SelectCell(1, rows.Rows - 1);
    view.viewport()->repaint();
    QVERIFY2(rows.Asked > 0 && rows.Asked < 2000, qPrintable(QString::number(rows.Asked)));
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    QCOMPARE(view.SelectionText(), std::string("999999:1"));
  }

  void aCellChosenBeforeShowingKeepsTheFirstColumnsInSight() {
    // A window picks its starting cell before it is shown and laid out.
    struct TWideRows : TCountingRows {
      int ColCount() const override { return 20; }
    } rows;
    QWidget window;
    auto* view = new TTableView(&window);
    (new QHBoxLayout(&window))->addWidget(view);
    view->SetProvider(&rows);
    window.resize(600, 300);
    view->SelectCell(2, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QModelIndex chosen = view->model()->index(500, 2);
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(chosen)));
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    QCOMPARE(view->currentIndex(), chosen);
  }

  void titleClickSortsWhereTheTableSorts() {
    TextGrid grid = FileList();
    TGridRows rows(grid);
    rows.Sorter = [](TextGrid& g, int col) { SortGridByColumn(g, col); };
    TTableView view;
    view.SetProvider(&rows);
    view.show();
    QSignalSpy clicked(&view, &TTableView::TitleClicked);
    // Clicking "Site" twice sorts ascending by text both times ("10" before "2").
    for (int i = 0; i < 2; ++i) {
      emit view.horizontalHeader()->sectionClicked(2);
      QCOMPARE(view.model()->data(view.model()->index(0, 2)).toString(), QString("10"));
      QCOMPARE(view.model()->data(view.model()->index(2, 2)).toString(), QString("9"));
    }
    QCOMPARE(clicked.count(), 2);
    emit view.horizontalHeader()->sectionClicked(0);
    QCOMPARE(view.model()->data(view.model()->index(0, 0)).toString(), QString("A"));

    // A table that does not sort reports the click and keeps its order.
    TextGrid plain = FileList();
    TGridRows unsorted(plain);
    view.SetProvider(&unsorted);
    emit view.horizontalHeader()->sectionClicked(0);
    QCOMPARE(view.model()->data(view.model()->index(0, 0)).toString(), QString("b"));
    QCOMPARE(clicked.count(), 4);
  }

  void copyKeysCopyTheSelectedCells() {
    TextGrid grid = FileList();
    TGridRows rows(grid);
    TTableView view;
    view.SetProvider(&rows);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.selectionModel()->select(
        QItemSelection(view.model()->index(0, 1), view.model()->index(1, 2)),
        QItemSelectionModel::ClearAndSelect);
    const TGridRect r = view.SelectionRect();
    QCOMPARE(r.Left, 1);
    QCOMPARE(r.Top, 0);
    QCOMPARE(r.Right, 2);
    QCOMPARE(r.Bottom, 1);
    for (auto key : {Qt::Key_C, Qt::Key_Insert}) {
      CopyTextToClipboard("");
      QTest::keyClick(&view, key, Qt::ControlModifier);
      QCOMPARE(ClipboardText(), std::string(".hed\t9\r\n.log\t10"));
    }
  }

  void sizesFollowTheFont() {
    TextGrid grid = FileList();
    grid.ColWidths = {80, 60, 55};
    TGridRows rows(grid);
    TTableView view;
    view.SetProvider(&rows);
    const int small = view.columnWidth(0);
    QFont big = view.font();
    big.setPointSizeF(big.pointSizeF() * 2);
    view.setFont(big);
    QVERIFY2(view.columnWidth(0) > small * 3 / 2,
             qPrintable(QString("%1 -> %2").arg(small).arg(view.columnWidth(0))));
    QVERIFY(view.verticalHeader()->defaultSectionSize() > QFontMetrics(big).height());
  }

  void gridColoursOnlyWhenAsked() {
    TextGrid grid = FileList();
    grid.FixedCols = 1;
    TGridRows rows(grid);
    TTableView view;
    view.SetProvider(&rows);
    const QModelIndex fixed = view.model()->index(0, 0);
    QCOMPARE(view.model()->data(fixed, Qt::BackgroundRole).value<QColor>(),
             QApplication::palette().color(QPalette::Button));
    QVERIFY(!view.model()->data(view.model()->index(0, 1), Qt::BackgroundRole).isValid());
    view.SetGridColours(true);
    QCOMPARE(view.model()->data(fixed, Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
    QCOMPARE(view.palette().color(QPalette::Highlight), QColor(255, 255, 0));
    QCOMPARE(view.palette().color(QPalette::HighlightedText), QColor(0, 0, 128));
  }
};

QTEST_MAIN(TestTableModel)
#include "TableModel.moc"
