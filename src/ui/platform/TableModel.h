#pragma once
// The one table model and view of every table of every window: a Qt view over a core
// TRowProvider (a TextGrid through TGridRows, the readings of a file through
// TReadingsRows, the values of a sheet). The model asks the provider for a cell only when
// the view draws it, so a table of a year of readings opens and scrolls at once.
//
// Title rows become the column headers (one line per title row: title, then unit label);
// fixed columns are drawn like headers. A click on a title sorts the rows by that column
// when the provider allows it, and is reported (TitleClicked) in any case.
//
// Use:
//   auto* view = new TTableView(this);
//   view->setAccessibleName(captionOfTheTable);
//   Rows = std::make_unique<TReadingsRows>(*File);
//   view->SetProvider(Rows.get());          // borrowed: keep it alive while shown
//   ...the file changed:  Rows->Refresh(); view->Refresh();
#include <QAbstractTableModel>
#include <QTableView>
#include <optional>

#include "core/platform/RowProvider.h"

namespace vorn {

class TTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TTableModel(QObject* parent = nullptr);

  // The rows shown (borrowed; nullptr shows nothing).
  void SetProvider(TRowProvider* provider);
  TRowProvider* Provider() const { return Rows; }
  // The provider's rows, columns or texts changed: everything is shown anew.
  void Refresh();

  // Fixed columns drawn in the grid colours: the colours a window's grid is specified
  // with (fixed cells grey, other cells white with black text) in place of the palette.
  void SetGridColours(bool on) { GridColours = on; }
  bool UsesGridColours() const { return GridColours; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

private:
  TRowProvider* Rows = nullptr;
  bool GridColours = false;
};

class TTableView : public QTableView {
  Q_OBJECT
public:
  explicit TTableView(QWidget* parent = nullptr);

  void SetProvider(TRowProvider* provider);
  TRowProvider* Provider() const { return Model->Provider(); }
  TTableModel* TableModel() const { return Model; }
  // Shows the provider's rows anew, keeping the current cell where it still exists, and
  // sizes the columns from the provider's widths and the font.
  void Refresh();

  // The colours of a specified grid: fixed cells grey, cells white with black text, the
  // selected cell yellow with dark blue text. Off: the palette's colours.
  void SetGridColours(bool on);

  // The selected rectangle in data rows and columns (the current cell when nothing is
  // selected; empty Right < Left when there is no current cell either).
  TGridRect SelectionRect() const;
  // Makes a cell current and selected, scrolled into view.
  void SelectCell(int col, int row);
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  // The text of the selected cells (tab between cells, CR LF between rows) and the
  // clipboard copy of it (Ctrl+C, Ctrl+Insert).
  std::string SelectionText() const;
  void CopySelection();

signals:
  // A title cell was clicked (after the sort, when the column sorts).
  void TitleClicked(int col);

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void ApplySizes();
  TTableModel* Model;
  bool InShow = false;
  bool ScrollAfterShow = false;
};

} // namespace vorn
