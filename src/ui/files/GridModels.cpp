#include "ui/files/GridModels.h"

#include "core/files/ReadingsTable.h"
#include "core/platform/TextGrid.h"

namespace vorn {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
} // namespace

TTextGridModel::TTextGridModel(const TextGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), Grid(grid) {}

int TTextGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(Grid.RowCount() - 1, 0);
}

int TTextGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Grid.ColCount();
}

QVariant TTextGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return Q(Grid.Cell(index.column(), index.row() + 1));
  if (role == Qt::TextAlignmentRole && RightAlignedFrom >= 0 && index.column() >= RightAlignedFrom)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TTextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return Q(Grid.Cell(section, 0));
  return section + 1;
}

void TTextGridModel::Reload() {
  beginResetModel();
  endResetModel();
}

TReadingsModel::TReadingsModel(const TReadingsTable& table, QObject* parent)
    : QAbstractTableModel(parent), Table(table) {}

int TReadingsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Table.RowCount() - TReadingsTable::FixedRows;
}

int TReadingsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Table.ColCount();
}

QVariant TReadingsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole)
    return Q(Table.Cell(index.column(), index.row() + TReadingsTable::FixedRows));
  // Every column but the first is right-aligned.
  if (role == Qt::TextAlignmentRole)
    return QVariant((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  return {};
}

QVariant TReadingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  const std::string unit = Table.Cell(section, 1);
  return Q(Table.Cell(section, 0) + (unit.empty() ? "" : "\n" + unit));
}

void TReadingsModel::Reload() {
  beginResetModel();
  endResetModel();
}

} // namespace vorn
