#pragma once
// The tables of the analysis sheet window served on demand: the value table (row number,
// date-time and the twelve slots under their title and unit rows, with what grid editing
// typed) and the two property tables of the column inspector (name and value of each
// row). Nothing is copied into text: each cell is made when a view draws it.
#include <string>

#include "core/platform/RowProvider.h"

namespace vorn {

class TSheetWindowModel;
class TPropertyInspector;

class TSheetRows : public TRowProvider {
public:
  // The model is borrowed; it must outlive the rows.
  explicit TSheetRows(const TSheetWindowModel& model) : Model(model) {}

  // Columns 0 (row number), 1 (date-time) and 2 to 13 (slots A to L).
  int ColCount() const override;
  // The value table's data rows (table rows 2 onward).
  int RowCount() const override;
  // Titles and units.
  int TitleRowCount() const override { return 2; }
  std::string Title(int col, int titleRow) const override;
  std::string Cell(int col, int row) const override;
  int FixedColCount() const override { return 2; }
  // Values are right-aligned.
  TCellAlign Align(int col) const override;
  int ColWidth(int col) const override;

  // Table rows (those of the sheet's value table) of a data row and back.
  static int TableRow(int dataRow) { return dataRow + 2; }
  static int DataRow(int tableRow) { return tableRow - 2; }

private:
  const TSheetWindowModel& Model;
};

// One of the inspector's property tables: its rows' names (column 0) and value texts
// (column 1) under the titles "Name" and "Value".
class TPropertyRows : public TRowProvider {
public:
  // graphTable: the "Graph properties" table, else "Data properties".
  TPropertyRows(const TPropertyInspector& inspector, bool graphTable)
      : Inspector(inspector), GraphTable(graphTable) {}

  int ColCount() const override { return 2; }
  int RowCount() const override;
  int TitleRowCount() const override { return 1; }
  std::string Title(int col, int titleRow) const override;
  std::string Cell(int col, int row) const override;
  int FixedColCount() const override { return 1; }
  int ColWidth(int col) const override { return col == 0 ? 90 : 110; }
  // The property number of a row; -1 outside the table.
  int Property(int row) const;

private:
  const TPropertyInspector& Inspector;
  bool GraphTable;
};

} // namespace vorn
