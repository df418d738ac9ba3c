#include "ui/platform/TableModel.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ui/platform/Clipboard.h"
#include "ui/platform/Metrics.h"
#include "ui/platform/QtText.h"

namespace vorn {

namespace {
const QColor FixedCellColour(192, 192, 192);
} // namespace

TTableModel::TTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TTableModel::SetProvider(TRowProvider* provider) {
  beginResetModel();
  Rows = provider;
  endResetModel();
}

void TTableModel::Refresh() {
  beginResetModel();
  endResetModel();
}

int TTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !Rows ? 0 : Rows->RowCount();
}

int TTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !Rows ? 0 : Rows->ColCount();
}

QVariant TTableModel::data(const QModelIndex& index, int role) const {
  if (!Rows || !index.isValid()) return {};
  const int col = index.column();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
  case Qt::AccessibleTextRole:
    return Q(Rows->Cell(col, index.row()));
  case Qt::TextAlignmentRole: {
    const TCellAlign a = Rows->Align(col);
    const Qt::Alignment h = a == TCellAlign::Right    ? Qt::AlignRight
                            : a == TCellAlign::Centre ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
    return QVariant::fromValue(h | Qt::AlignVCenter);
  }
  case Qt::BackgroundRole:
    if (col < Rows->FixedColCount())
      return GridColours ? QVariant(FixedCellColour)
                         : QVariant(QApplication::palette().color(QPalette::Button));
    return {};
  case Qt::ForegroundRole:
    if (col < Rows->FixedColCount() && !GridColours)
      return QApplication::palette().color(QPalette::ButtonText);
    return {};
  default:
    return {};
  }
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!Rows || orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    QStringList lines;
    for (int r = 0; r < Rows->TitleRowCount(); ++r)
      lines << Q(Rows->Title(section, r));
    return lines.join('\n');
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
  return {};
}

TTableView::TTableView(QWidget* parent) : QTableView(parent), Model(new TTableModel(this)) {
  setModel(Model);
  verticalHeader()->hide();
  // Fixed row heights: the view never measures rows, whatever their number.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
    TRowProvider* rows = Provider();
    if (rows && rows->SortableBy(col)) {
      rows->SortBy(col);
      Refresh();
    }
    emit TitleClicked(col);
  });
  ApplySizes();
}

void TTableView::SetProvider(TRowProvider* provider) {
  Model->SetProvider(provider);
  ApplySizes();
}

void TTableView::Refresh() {
  const QModelIndex current = currentIndex();
  const int row = current.row(), col = current.column();
  Model->Refresh();
  ApplySizes();
  if (row >= 0 && row < Model->rowCount() && col < Model->columnCount())
    setCurrentIndex(Model->index(row, col));
}

void TTableView::SetGridColours(bool on) {
  Model->SetGridColours(on);
  QPalette p = QApplication::palette();
  if (on) {
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Highlight, QColor(255, 255, 0));
    p.setColor(QPalette::HighlightedText, QColor(0, 0, 128));
  }
  setPalette(p);
  viewport()->update();
}

void TTableView::ApplySizes() {
  const QFontMetrics fm(font());
  verticalHeader()->setDefaultSectionSize(fm.height() + fm.height() / 2);
  TRowProvider* rows = Provider();
  if (!rows) return;
  const double scale = DesignScale(this);
  for (int c = 0; c < rows->ColCount(); ++c) {
    // Wide enough for the titles whatever the design said.
    int width = static_cast<int>(std::lround(rows->ColWidth(c) * scale));
    for (int r = 0; r < rows->TitleRowCount(); ++r)
      width = std::max(width, fm.horizontalAdvance(QString::fromStdString(rows->Title(c, r))) +
                                  fm.averageCharWidth() * 2);
    for (const std::string& text : rows->WidestTexts(c))
      width = std::max(width, fm.horizontalAdvance(QString::fromStdString(text)) +
                                  fm.averageCharWidth() * 2);
    setColumnWidth(c, width);
  }
}

TGridRect TTableView::SelectionRect() const {
  const QModelIndexList selected =
      selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
  if (selected.isEmpty()) {
    const QModelIndex c = currentIndex();
    if (!c.isValid()) return {};
    return {c.column(), c.row(), c.column(), c.row()};
  }
  TGridRect r{selected.front().column(), selected.front().row(), selected.front().column(),
              selected.front().row()};
  for (const QModelIndex& i : selected) {
    r.Left = std::min(r.Left, i.column());
    r.Right = std::max(r.Right, i.column());
    r.Top = std::min(r.Top, i.row());
    r.Bottom = std::max(r.Bottom, i.row());
  }
  return r;
}

void TTableView::SelectCell(int col, int row) {
  const QModelIndex i = Model->index(row, col);
  if (!i.isValid()) return;
  setCurrentIndex(i);
  // Hidden, Qt scrolls the current cell into view when the view is shown.
  if (isVisible()) scrollTo(i);
}

void TTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // Qt scrolls to the current cell while showing the view, before the window around it
  // has been laid out: with no true viewport size that pushes the first columns out of
  // sight. Scroll once the window has been laid out instead.
  if (InShow) {
    ScrollAfterShow = true;
    return;
  }
  QTableView::scrollTo(index, hint);
}

void TTableView::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  if (!ScrollAfterShow) return;
  ScrollAfterShow = false;
  QTimer::singleShot(0, this, [this] {
    if (currentIndex().isValid()) scrollTo(currentIndex());
  });
}

std::string TTableView::SelectionText() const {
  const TGridRect r = SelectionRect();
  if (!Provider() || r.Right < r.Left) return {};
  return Provider()->RangeText(r);
}

void TTableView::CopySelection() { CopyTextToClipboard(SelectionText()); }

bool TTableView::event(QEvent* event) {
  // The table's own copy keys win over a window command on the same keys.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::ControlModifier &&
        (key->key() == Qt::Key_C || key->key() == Qt::Key_Insert)) {
      event->accept();
      return true;
    }
  }
  if (event->type() != QEvent::Show) return QTableView::event(event);
  // Qt scrolls to the current cell here (see scrollTo).
  InShow = true;
  const bool result = QTableView::event(event);
  InShow = false;
  return result;
}

void TTableView::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() == Qt::ControlModifier;
  if (ctrl && (event->key() == Qt::Key_C || event->key() == Qt::Key_Insert)) {
    CopySelection();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TTableView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) ApplySizes();
}

} // namespace vorn
