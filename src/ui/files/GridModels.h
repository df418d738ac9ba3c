#pragma once
// Table models of the data-file windows: a TextGrid (the file list, the reading sets)
// with its first row as the column titles, and the readings table of a data file served
// row by row (titles and unit labels as the column titles). The views ask for the rows
// they paint, so a year of readings costs nothing until it is scrolled to.
#include <QAbstractTableModel>

namespace vorn {

class TextGrid;
class TReadingsTable;

class TTextGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // grid must outlive the model; its row 0 gives the titles, rows 1 on the data rows.
  explicit TTextGridModel(const TextGrid& grid, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The grid changed: the views read it afresh.
  void Reload();
  // Columns whose text is right-aligned (from this column on; -1: none).
  int RightAlignedFrom = -1;

private:
  const TextGrid& Grid;
};

class TReadingsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // table must outlive the model; model row r is the table's row r + 2.
  explicit TReadingsModel(const TReadingsTable& table, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void Reload();

private:
  const TReadingsTable& Table;
};

} // namespace vorn
