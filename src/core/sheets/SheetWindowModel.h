#pragma once
// TSheetWindowModel: the logic of the analysis sheet window. It owns the sheet document
// and its property inspector, and says what each command of the window does: its caption,
// opening a sheet and adding files, which inspector slot a table click selects, the
// status texts, save, save as, the CSV and DUV exports, the clipboard text of the table,
// deleting a column with its question, grid editing with its number check, the closing
// question and the scatter column. The Qt window (TfrmAnalysisSheet) shows the model and
// forwards the user's actions; every question goes through Prompts().
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/platform/Progress.h"
#include "core/platform/TextGrid.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/PropertyInspector.h"

namespace vorn {

enum class TSheetPage { Table = 0, Graph = 1, Scatter = 2 };

// Default graph colours of the slots are those of SetOnGraph(on).

class TSheetWindowModel {
public:
  static constexpr int TableHelpTopic = 5000;
  static constexpr int GraphHelpTopic = 5300;

  // A window's model with an empty sheet; sheetNumber is the main window's sheet counter
  // when the window opened. dialogs (borrowed) answer the inspector's "..." buttons.
  TSheetWindowModel(int sheetNumber, TInspectorDialogs& dialogs);
  ~TSheetWindowModel();
  TSheetWindowModel(const TSheetWindowModel&) = delete;
  TSheetWindowModel& operator=(const TSheetWindowModel&) = delete;

  TColumnInspector& Sheet() { return *Document; }
  const TColumnInspector& Sheet() const { return *Document; }
  TPropertyInspector& Inspector() { return *Properties; }
  const int SheetNumber;
  TSheetPage Page = TSheetPage::Table;

  // Every recalculation of the window runs through this: false when it was cancelled,
  // which must leave the value table as it was. The default recalculates at once.
  std::function<bool()> RunRecalculate;

  // "Analysis sheet(1) - NORTH.aas", or "- Unnamed" for an unnamed sheet.
  std::string Caption() const;

  // ---- Opening and adding files.
  // Loads and recalculates the sheet file when it exists (false when it does not); the
  // sheet counts as unmodified afterwards, slot 1 is selected and the scatter column is
  // looked for. Each data file of the sheet that cannot be read gets one warning
  // (ShowSourceProblems). Raises what LoadSheet raises (the sheet is left empty then).
  bool Open(const std::string& fileName);
  // The file selection window's "Select": the first free slot gets the file's columns
  // (questions through Prompts), the sheet is recalculated, the slot selected and the
  // scatter column looked for. Without a free slot the warning "RS_NOSPARECOLS" is shown;
  // a file that cannot be read shows its message; a damaged dataset is added with what was
  // read before the damage and shows the "FL_READSTREAMPROBLEM" text. False when no column
  // was made.
  bool AddFile(const std::string& fileName);
  // The scatter column's slot, -1 when none; the "Scatter Graphs" page is shown exactly
  // while there is one.
  int ScatterColumn() const { return Scatter; }
  bool ScatterPageVisible() const { return Scatter > 0; }
  // Looks for the scatter column while there is none.
  void LookForScatterColumn();

  // ---- The value table.
  // The text a cell shows: the sheet's, or what was typed into it under grid editing
  // (until the next recalculation).
  std::string CellText(int col, int row) const;
  // A cell was selected (or a title cell clicked): ends any property edit; a cell of
  // another table column selects its slot in the inspector (table column 1 the timebase,
  // column c >= 2 slot c - 1). True when the inspector's slot changed.
  bool SelectCell(int col, int row);
  int TableCol() const { return CurrentCol; }
  int TableRow() const { return CurrentRow; }
  // The "Averaging" button: as a click in the first data row of the date-time column.
  bool SelectTimebase() { return SelectCell(1, 2); }
  // The status line: "Timebase", or "Column A  Row 5"; the column name field: "Timebase"
  // or "Column A".
  std::string StatusText() const;
  std::string ColumnNameText() const;

  // Grid editing (off at first).
  bool GridEditing = false;
  // The user entered a cell to type into it: its text is remembered.
  void CellEntered(int col, int row);
  // The user leaves a cell with text typed into it. A changed, non-empty text must be a
  // number text: then it stays in the cell (the sheet is not changed) and true is
  // returned. Any other changed text shows "ASTR_INVALIDNUMB" in a plain message box,
  // the cell gets its old text back and false is returned (the selection stays).
  bool CellLeft(int col, int row, const std::string& text);

  // ---- Commands.
  // Save on the Table page: SaveSheet, or Save as for an unnamed sheet. True when saved.
  bool SaveSheet();
  // Save as: the save dialog of sheets starting at the sheet's name (or "Unnamed"); the
  // name gets the extension ".aas". True when saved.
  bool SaveAs();
  // The name to save the sheet graph under: the save dialog of Windows metafiles,
  // starting empty (the Save command off the Table page) or at the sheet's name with
  // ".wmf" (Save graph); the extension is forced to ".wmf". nullopt when cancelled.
  std::optional<std::string> AskGraphFileName(bool fromSheetName) const;
  // Export to CSV: the save dialog of CSV files starting at the sheet's name with ".csv";
  // the sheet CSV is written and "Saved successfully" shown. A failed write shows why and
  // leaves an old file whole. The rows are reported to progress; cancelled, nothing is
  // written. True when written.
  bool ExportCsv(TProgress& progress = NoProgress());
  // Export DUV over a range: on the Table page the selected rows (all data rows when a
  // single cell is selected), on the Graph page the graph's view (graphMin, graphMax), on
  // the scatter page nothing. Then the save dialog of DUV files and the sheet's DUV
  // export, reported to progress (cancelled, nothing is written). True when a file was
  // written.
  bool ExportDuv(const TGridRect& selection, double graphMin, double graphMax,
                 TProgress& progress = NoProgress());
  // The range the DUV export takes on the Table page.
  std::pair<TDateTime, TDateTime> DuvRange(const TGridRect& selection) const;
  // The clipboard text of the table: the selected rectangle, or every data cell (table
  // columns 2 to the last slot in use, rows 2 to the last). Each row: the date (characters
  // 1 to 9 of its date-time cell), a tab, the time (characters 11 to 18), then a tab and
  // each cell of the rectangle's columns; rows joined by CR LF.
  std::string CopyText(const TGridRect& selection, bool all) const;
  // Delete column: for a slot in use, asks "ASTR_DELETECOL" with "Column A: label"; on
  // Yes the column is cleared and the sheet recalculated. True when deleted.
  bool DeleteColumn();
  // The help topic of the page.
  int HelpTopic() const { return Page == TSheetPage::Table ? TableHelpTopic : GraphHelpTopic; }
  // The display units changed: headings follow and the sheet is recalculated.
  void UnitsChanged();
  // The closing question for a modified sheet ("ASTR_CONFIRMSAVE"): Yes saves (Save as
  // for an unnamed sheet), No closes without saving, Cancel keeps the window. True when
  // the window may close.
  bool CanClose();

private:
  bool Recalc();
  std::unique_ptr<TColumnInspector> Document;
  std::unique_ptr<TPropertyInspector> Properties;
  int Scatter = -1;
  int CurrentCol = -1;
  int CurrentRow = -1;
  std::string EnteredText;
  std::map<std::pair<int, int>, std::string> Typed;
};

} // namespace vorn
