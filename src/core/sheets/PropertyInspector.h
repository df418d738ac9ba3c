#pragma once
// TPropertyInspector: the column inspector's property editor over a sheet document. For
// the selected slot it gives the rows of two small property tables, "Data properties" and
// "Graph properties" (name and value text of each row, and which editor edits it), and
// applies what the user commits in an editor to the column or the timebase, recalculating
// where values can change. Every committed change is one step that can be undone and
// redone. The Qt property tables only show these rows and forward the editors' events.
//
// Property numbers are base + row; the base says what is selected: 16384 the timebase,
// 4096 a reading column, 8192 a flow-rate or flow-volume column, 12288 a formula column,
// 0 a free slot, 20480 the graph table of a column.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/measure/Channel.h"
#include "core/measure/DateTime.h"

namespace vorn {

class TColumn;
class TColumnInspector;
class TReadingFile;

enum class TEditorKind : std::uint8_t {
  None,     // the row cannot be edited
  Text,     // a text field; the value follows every keystroke
  Number,   // a number field, applied when the edit is committed
  DropDown, // a list that accepts only its items
  Button,   // a read-only text with a "..." button that opens a dialog
};

// Where a property's value is shown and how it is edited.
struct TPropertyRow {
  int Property = 0;
  const char* NameKey = ""; // "ASTR_START" ...
  TEditorKind Editor = TEditorKind::None;
  int Decimals = 3; // number fields
};

// What an editor shows when it is put over a value cell.
struct TEditorState {
  int Property = -1;
  TEditorKind Editor = TEditorKind::None;
  std::string Text;               // the value text
  std::vector<std::string> Items; // drop-down entries
  int ItemIndex = -1;             // the entry preselected, -1 none
  int Decimals = 3;
};

// What the window must refresh after an edit (flags).
enum TInspectorEffect : unsigned {
  ieNone = 0,
  ieValues = 1,       // the value texts of both tables
  ieRows = 2,         // the rows themselves (the column kind changed): names and values
  ieTitles = 4,       // the slot's title cells in the value table
  ieRecalculated = 8, // the value table was rebuilt
  ieGraph = 16,       // the sheet graph must be rebuilt when next shown
  ieCancelled = 32,   // a recalculation was cancelled; the sheet is as it was
};

// The dialogs that the button editors open. The sheet window gives Qt dialogs; tests give
// scripts. Each returns false when cancelled, leaving its arguments as they were.
class TInspectorDialogs {
public:
  virtual ~TInspectorDialogs() = default;
  // The date and time dialog of the timebase's start or end.
  virtual bool EditDateTime(const std::string& title, bool& automatic, TDateTime& dateTime) = 0;
  // The averaging dialog; true only when closed with OK and the period changed.
  virtual bool EditAveraging(double& period) = 0;
  // The time offset dialog (days).
  virtual bool EditTimeOffset(double& offset) = 0;
  // The pick dialog of data files; path starts at the column's source file.
  virtual bool ChooseDataFile(std::string& path) = 0;
  // The channel dialog, filled from channel and copying its entries back on OK.
  virtual bool EditChannel(TChannel& channel) = 0;
  // The formula input box (caption "ASTR_FORMULA", prompt "ASTR_ENTERFORMULA"). The
  // default asks through Prompts().InputBox.
  virtual bool EditFormula(std::string& formula);
};

class TPropertyInspector {
public:
  static constexpr int TimebaseBase = 16384;
  static constexpr int ReadingBase = 4096;
  static constexpr int FlowBase = 8192;
  static constexpr int FormulaBase = 12288;
  static constexpr int FreeBase = 0;
  static constexpr int GraphBase = 20480;
  // Rows of each base.
  enum { pStart = 0, pEnd = 1, pAverage = 2 };
  enum { pDataType = 0, pDataSource = 1, pLabel = 2 };
  enum { pReading = 3, pScaling = 4, pDataOffset = 5, pTimeOffset = 6 };
  enum { pChannelShape = 3, pChannelDims = 4 };
  enum { pFunction = 1, pDecPlaces = 3 };
  enum { pGraphDisplay = 0, pGraphColour = 1 };

  // Edits sheet through dialogs; both are borrowed and must outlive the inspector.
  TPropertyInspector(TColumnInspector& sheet, TInspectorDialogs& dialogs);
  ~TPropertyInspector();
  TPropertyInspector(const TPropertyInspector&) = delete;
  TPropertyInspector& operator=(const TPropertyInspector&) = delete;

  // Runs a recalculation of the sheet; false when it was cancelled (the sheet's table
  // must then be as it was). The default calls Recalculate() and returns true.
  std::function<bool()> Recalculate;

  // ---- Selection.
  // Ends any edit, then makes slot 0 (the timebase) or 1 to 12 current; the column shown
  // stays that of the last slot selected when the timebase is selected.
  void SelectSlot(int slot);
  int Slot() const { return Selected; }
  // 1 to 12: the column whose properties are shown.
  int ColumnSlot() const { return LastColumn; }
  bool GraphTableShown() const { return Selected != 0; }

  // ---- The rows (ShowPropertyNames, ShowPropertyValues).
  int DataBase() const;
  std::vector<TPropertyRow> DataRows() const;
  std::vector<TPropertyRow> GraphRows() const;
  // The row of a property number of the current selection; nullopt-like Property -1 when
  // the number belongs to no row.
  TPropertyRow Row(int property) const;
  // The name of a row: LanguageFileText of its key.
  std::string Name(int property) const;
  // ShowValue: the value text of a property of the current selection.
  std::string ValueText(int property) const;

  // ---- Editing.
  // Ends the previous edit, then prepares the editor of the property: its state is
  // returned and the busy flag is set until EditorReady, so that the events of filling
  // the editor count as no change. A property without an editor gives Editor None.
  TEditorState BeginEdit(int property);
  void EditorReady() { Busy = false; }
  bool IsBusy() const { return Busy; }
  // The property being edited, -1 when none.
  int EditedProperty() const { return Edited; }
  // Hides the editor: a label edit is committed (its title cells rewritten).
  unsigned EndEdit();

  // The text field changed (the label follows every keystroke; ignored while busy).
  unsigned TextChanged(const std::string& text);
  // The number field was committed (Enter or leaving it) with its text. Applied only when
  // the text differs from the one the editor was opened with and its value from the
  // property's.
  unsigned CommitNumber(const std::string& text);
  // An entry of the drop-down was chosen (ignored while busy).
  unsigned ChooseItem(int index);
  // The editor's "..." button: opens the property's dialog and applies its answer.
  unsigned PressButton();

  // A change of the sheet made outside the property rows (adding a file, deleting a
  // column): runs change, which returns whether it changed anything; then recalculates
  // and records a step that selects slot when undone or redone. When change returns
  // false or raises, the sheet is restored (the exception is passed on); when the
  // recalculation is cancelled the sheet is restored.
  unsigned Change(const std::function<bool()>& change, int slot);

  // ---- Undo and redo of committed property edits.
  bool CanUndo() const;
  bool CanRedo() const;
  // Restores the sheet as it was before the last edit (or after the undone one) and
  // recalculates; the slot of that edit is selected. A cancelled recalculation keeps the
  // sheet as it is and the step where it is.
  unsigned Undo();
  unsigned Redo();
  // Forgets every step (a sheet was loaded).
  void ClearUndo();

  // The kind names of the column-kind list with the kind code of each entry: "ASTR_READING",
  // then flow rate and flow volume when the sheet has loaded a data file, then formula.
  std::vector<std::pair<std::string, std::uint8_t>> KindEntries() const;

private:
  struct TSnapshot;
  TColumn& Shown() const;
  std::unique_ptr<TSnapshot> Capture() const;
  void Restore(const TSnapshot& s);
  // Restore, and the sheet's flags and title cells too (a cancelled recalculation).
  void Revert(const TSnapshot& s);
  // Ends an edit that changed the sheet: recalculates when asked, restores the sheet
  // when that was cancelled, otherwise records the step.
  // slot: the slot selected when the step is undone or redone (-1: the current one).
  unsigned Finish(std::unique_ptr<TSnapshot> before, unsigned effect, bool recalculate,
                  int slot = -1);
  bool CanCompute(const TColumn& c) const;

  unsigned ChooseKind(std::uint8_t kind);
  unsigned ChooseFlowSource(int index);
  unsigned EditTimebaseTime(bool end);
  unsigned EditAverage();
  unsigned EditReadingSource();
  unsigned EditTimeOffsetOf();
  unsigned EditChannelOf();
  unsigned EditFormulaOf();

  TColumnInspector& Sheet;
  TInspectorDialogs& Dialogs;
  int Selected = 1;
  int LastColumn = 1;
  int Edited = -1;
  bool Busy = false;
  std::string EditStartText;
  std::unique_ptr<TSnapshot> LabelBefore;

  struct TStep;
  // Undo (or redo): takes the last step of from back to its state before (after) and
  // moves it to to.
  unsigned Replay(std::vector<TStep>& from, std::vector<TStep>& to, bool undo);
  std::vector<TStep> UndoSteps;
  std::vector<TStep> RedoSteps;
};

} // namespace vorn
