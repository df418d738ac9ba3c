#include "core/sheets/SheetRows.h"

#include "core/app/StringTable.h"
#include "core/sheets/SheetWindowModel.h"

namespace vorn {

int TSheetRows::ColCount() const { return TColumnInspector::TableColCount; }

int TSheetRows::RowCount() const { return Model.Sheet().TableRowCount() - 2; }

std::string TSheetRows::Title(int col, int titleRow) const {
  if (titleRow < 0 || titleRow > 1) return {};
  return Model.CellText(col, titleRow);
}

std::string TSheetRows::Cell(int col, int row) const {
  if (row < 0) return {};
  return Model.CellText(col, TableRow(row));
}

TCellAlign TSheetRows::Align(int col) const {
  return col >= 2 ? TCellAlign::Right : TCellAlign::Left;
}

int TSheetRows::ColWidth(int col) const {
  if (col == 0) return 40;
  if (col == 1) return 140; // "dd-Mmm-yy hh:mm:ss" whole
  return 70;
}

int TPropertyRows::RowCount() const {
  return static_cast<int>(GraphTable ? Inspector.GraphRows().size() : Inspector.DataRows().size());
}

std::string TPropertyRows::Title(int col, int titleRow) const {
  if (titleRow != 0) return {};
  return col == 0 ? Text("UI_SHEET_PROPNAME") : col == 1 ? Text("UI_SHEET_PROPVALUE") : "";
}

int TPropertyRows::Property(int row) const {
  const auto rows = GraphTable ? Inspector.GraphRows() : Inspector.DataRows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return -1;
  return rows[static_cast<std::size_t>(row)].Property;
}

std::string TPropertyRows::Cell(int col, int row) const {
  const int property = Property(row);
  if (property < 0) return {};
  if (col == 0) return Inspector.Name(property);
  if (col == 1) return Inspector.ValueText(property);
  return {};
}

} // namespace vorn
