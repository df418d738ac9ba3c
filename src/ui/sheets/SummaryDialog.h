#pragma once
// The sheet summary dialog "Table summary and statistics": a grid of one row per column
// slot with the column's kind, source, measure, the time span of its data and its
// minimum, maximum, average and number of readings (FillSummary), an "OK" button and a
// "Print" button that is always disabled.
#include <QDialog>
#include <memory>

#include "core/platform/TextGrid.h"

class QPushButton;

namespace vorn {

class TColumnInspector;
class TGridRows;
class TTableView;

class TfrmSummary : public QDialog {
  Q_OBJECT
public:
  // The grid's titles and letters are set here; its rows are filled each time the
  // dialog is shown.
  TfrmSummary(TColumnInspector& sheet, QWidget* parent = nullptr);
  ~TfrmSummary() override;

  const TextGrid& Grid() const { return Cells; }
  TTableView* Table() const { return View; }
  QPushButton* PrintButton() const { return Print; }
  QPushButton* OkButton() const { return Ok; }
  // Fills the rows from the sheet (showEvent does it).
  void Fill();

protected:
  void showEvent(QShowEvent* event) override;

private:
  TColumnInspector& Sheet;
  TextGrid Cells;
  std::unique_ptr<TGridRows> Rows;
  TTableView* View = nullptr;
  QPushButton* Ok = nullptr;
  QPushButton* Print = nullptr;
};

// Shows the dialog modally.
void ShowSheetSummary(TColumnInspector& sheet, QWidget* parent);

} // namespace vorn
