#pragma once
// TfrmAnalysisSheet: the window of one analysis sheet. Its model (TSheetWindowModel) owns
// the sheet document and the column inspector; the window shows three pages: "Table"
// (the property tables on the left, the value table on the right), "Graph" (the sheet
// graph with its range labels, pan and zoom buttons) and "Scatter Graphs" (the scale and
// results grids and the scatter graph; shown only while the sheet has a scatter column).
// The main window sends it its File, Edit and tool-bar commands; data files dropped on it
// become columns.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/platform/TextGrid.h"
#include "core/sheets/SheetWindowModel.h"
#include "ui/app/SheetWindowCommands.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vorn {

class TfrmMain;
class TProgress;
class TfrmFileSelection;
class TGridRows;
class TPropertyTables;
class TSheetRows;
class TTableView;
namespace ui {
class TFastGraphWidget;
}

// Help topics: the Table page, the other pages.
inline constexpr int SheetTableHelpTopic = TSheetWindowModel::TableHelpTopic;
inline constexpr int SheetGraphHelpTopic = TSheetWindowModel::GraphHelpTopic;

class TfrmAnalysisSheet : public QWidget, public TSheetWindowCommands {
  Q_OBJECT
public:
  // A window with an empty sheet numbered sheetNumber. dialogs answer the inspector's
  // "..." buttons (default: the Qt dialogs); borrowed.
  explicit TfrmAnalysisSheet(int sheetNumber, QWidget* parent = nullptr,
                             TInspectorDialogs* dialogs = nullptr);
  ~TfrmAnalysisSheet() override;

  TSheetWindowModel& Model() { return *Sheet; }
  // Loads and recalculates an .aas file; false when it does not exist. Raises what the
  // reading raises.
  bool OpenSheet(const std::string& fileName);
  // The file selection window, created when needed, shown and brought forward.
  void ShowFileSelection();
  TfrmFileSelection* FileSelection() const { return Files; }
  // Adds a data file into the first free slot (the file selection window's "Select",
  // a dropped file).
  bool AddDataFile(const std::string& path);

  // Pages and controls (tests).
  QTabWidget* PageControl() const { return Pages; }
  void ShowPage(TSheetPage page);
  TTableView* ValueTable() const { return Values; }
  TPropertyTables* Properties() const { return Inspector; }
  ui::TFastGraphWidget* SheetGraph() const { return Graph; }
  ui::TFastGraphWidget* ScatterGraph() const { return Scatter; }
  TTableView* ScaleTable() const { return ScaleView; }
  TTableView* ResultsTable() const { return ResultsView; }
  const TextGrid& ScaleGrid() const { return ScaleCells; }
  const TextGrid& ResultsGrid() const { return ResultsCells; }
  QLabel* StatusLine() const { return Status; }
  QLabel* ColumnName() const { return ColumnField; }
  QLabel* GraphStartLabel() const { return StartLabel; }
  QLineEdit* CellEditor() const { return Editor; }
  // Selects a cell of the value table (table rows: 0 titles, 1 units, 2 the first data
  // row) as a click does.
  void SelectTableCell(int col, int tableRow);
  // Grid editing: opens the cell editor over the current cell and leaves it with text.
  void EditCurrentCell();
  bool LeaveCellEditor();
  // Undo and redo of property edits (Ctrl+Z, Ctrl+Shift+Z).
  void Undo();
  void Redo();
  // The progress of a recalculation (tests); default: a progress dialog with Cancel.
  std::function<std::unique_ptr<TProgress>()> MakeProgress;

  // ---- TDocumentWindow.
  bool Handles(TDocCommand command) const override;
  void RunCommand(TDocCommand command) override;
  int HelpTopic() const override { return Sheet->HelpTopic(); }
  bool QueryClose() override { return Sheet->CanClose(); }
  bool HasUnsavedWork() const override { return Sheet->Sheet().Modified; }
  // Units changed: the table and graph in the new units.
  void Notify(int message) override;

  // ---- TSheetWindowCommands.
  void CopyToClipboard(bool selectionOnly) override;
  void ShowSummary() override;
  void DeleteCurrentColumn() override;
  void SaveGraph() override;
  void SetGridEditing(bool on) override;

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildTablePage();
  void BuildGraphPage();
  void BuildScatterPage();
  void PageChanged(int index);
  // Shows what an edit changed (TInspectorEffect flags).
  void ShowChanges(unsigned effect);
  void ShowStatus();
  void ShowCaption();
  void ShowScatterTab();
  void ShowGraphLabels();
  void RefreshScatter();
  bool Recalculate();
  void SaveGraphAs(bool fromSheetName);
  void Print();
  TGridRect TableSelection() const;

  std::unique_ptr<TInspectorDialogs> OwnDialogs;
  std::unique_ptr<TSheetWindowModel> Sheet;
  std::unique_ptr<TSheetRows> Rows;
  QTabWidget* Pages = nullptr;
  QWidget* TablePage = nullptr;
  QWidget* GraphPage = nullptr;
  QWidget* ScatterPage = nullptr;
  TPropertyTables* Inspector = nullptr;
  TTableView* Values = nullptr;
  QLineEdit* Editor = nullptr;
  int EditorCol = -1, EditorRow = -1;
  QLabel* ColumnField = nullptr;
  QLabel* Status = nullptr;
  ui::TFastGraphWidget* Graph = nullptr;
  QLabel* StartLabel = nullptr;
  QLabel* EndLabel = nullptr;
  QLabel* SpanLabel = nullptr;
  ui::TFastGraphWidget* Scatter = nullptr;
  QTabWidget* ScatterPages = nullptr;
  TextGrid ScaleCells, ResultsCells;
  std::unique_ptr<TGridRows> ScaleRows, ResultsRows;
  TTableView* ScaleView = nullptr;
  TTableView* ResultsView = nullptr;
  TfrmFileSelection* Files = nullptr;
};

// Makes a sheet window numbered sheetNumber as a child of the main window: blank with
// the file selection window shown (fileName empty), or the sheet file loaded. nullptr
// when the file does not exist; raises what the reading raises.
QWidget* MakeSheetWindow(TfrmMain& main, const std::string& fileName, int sheetNumber);

} // namespace vorn
