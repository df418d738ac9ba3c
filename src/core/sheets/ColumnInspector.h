#pragma once
// TColumnInspector: the analysis sheet document. It holds the timebase, the twelve column
// slots A to L with one formula expression each, the data files the columns draw from
// (each loaded once per sheet), and the value table that a recalculation builds: one row
// per averaging period, or, without a period, one row per distinct reading time of the
// columns. The sheet window, reports, the CSV and DUV exports and the graph read the value
// table; it keeps numbers (each row's time and twelve values) and formats a cell's text
// when it is read. The document is saved as an .aas file.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files/ReadResult.h"
#include "core/files/ReadingFile.h"
#include "core/measure/DateTime.h"
#include "core/platform/Progress.h"
#include "core/sheets/Column.h"

namespace vorn {

class TExpression;
class TextGrid;

// The warning boxes of the sheet window for data files that could not be read (the
// "_UPFILENOTEXIST" text for a name found nowhere, the reader's message otherwise).
void ShowSourceProblems(const std::vector<TReadResult>& problems);

// A sheet file that cannot be read: what() names the problem and the file.
class ESheetFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TColumnInspector {
public:
  static constexpr int SlotCount = 12;
  // Columns of the value table: row number, date-time, slots A to L.
  static constexpr int TableColCount = 14;
  // Averaged timebases of more rows than this ask before going on.
  static constexpr double RowQuestionLimit = 1e6;

  // An empty sheet: twelve free slots, automatic start and end, no averaging, a value
  // table of 100 empty rows.
  TColumnInspector();
  ~TColumnInspector();
  TColumnInspector(const TColumnInspector&) = delete;
  TColumnInspector& operator=(const TColumnInspector&) = delete;

  // ---- Document state.
  std::string SheetFileName;
  bool Unnamed = true;
  bool Modified = false;
  bool GraphDirty = false;
  std::uint8_t AutoStart = 1;
  TDateTime TimebaseStart = 0;
  std::uint8_t AutoEnd = 1;
  TDateTime TimebaseEnd = 0;
  double TimebaseInterval = 0; // days; 0: one row per reading time
  int CurrentColumn = 1;       // 0 the timebase, 1..12 a slot

  // Slot 1..12 (slot i is the letter chr(64 + i)). The objects live as long as the
  // document, except that LoadSheet replaces them.
  TColumn& Column(int slot) const;
  TExpression& Expression(int slot) const;
  // The first free slot (DataType 5), -1 when none.
  int FirstFreeColumn() const;

  // ---- Data files.
  struct TLoadedFile {
    std::string Name; // as given (compared without regard to case)
    TReadingFileRef File;
    TReadResult Read; // how reading it went: Read, or Damaged with what was kept
  };
  const std::vector<TLoadedFile>& LoadedFiles() const { return Files; }
  // The loaded file of that name (compared without regard to case, latest first), or the
  // file loaded through the recogniser and appended. Returns null for a file of no known
  // kind; raises an EReaderError for a file that cannot be read (its message says why:
  // not found, permission denied, invalid). A damaged dataset is loaded with what was read
  // before the damage and its entry in LoadedFiles says so; nothing is shown.
  TReadingFile* FindOrLoadFile(const std::string& fileName);
  // Called for each newly loaded file (the command line applies its channel option).
  std::function<void(TReadingFile&)> OnFileLoaded;

  // Fills the current slot and the free slots after it from one data file, by its
  // logging mode. The columns store the file's whole name (absolute), so that the sheet
  // reads the same file wherever it is reopened (the reading choices are asked through Prompts():
  // the flow readings of a depth-and-velocity file only when askUser; velocity-and-flow and rain
  // files always). A cancelled question makes no columns. Raises what the reader raises (nothing is
  // changed then) and EInvalidFileFormat for a file of no known kind.
  void AddFileColumns(const std::string& fileName, bool askUser);
  // The sheet window's "add a file": the first free slot becomes current, a reading
  // column shown on the graph, and AddFileColumns fills it. False when no slot is free
  // (the "RS_NOSPARECOLS" warning is shown). Does not recalculate.
  bool AddFile(const std::string& fileName, bool askUser);
  // Makes the slot a formula column of text (compiled into the slot's expression).
  void SetFormula(int slot, const std::string& text);

  // The earliest positive start of the slots' files plus their time offsets (99999 when
  // none), and the latest end (0 when none).
  TDateTime EarliestStart();
  TDateTime LatestEnd();

  // Rebuilds the value table; sets Modified and GraphDirty. With progress: reports the
  // rows made and throws ECancelled when the user stops it, leaving the table, the
  // timebase and the flags as they were.
  void Recalculate();
  void Recalculate(TProgress& progress);
  // Clears the slot back to a free slot (references to it are dropped), then
  // recalculates.
  void DeleteColumn(int slot);
  // The same without the recalculation (the window recalculates with progress).
  void ClearColumn(int slot);
  // The display units changed: headings and the table's unit row follow.
  void UnitsChanged();

  // ---- The .aas file.
  // Reads the sheet. Raises EFileNotExists when the file cannot be read and
  // ESheetFileError or EColumnRecordError when it is damaged (the document is left as it
  // was). Each stored data-file name is found through the resolver (a relative name of an
  // older sheet in the working directory, then beside the sheet). Returns the data files
  // that could not be read, once per file however many columns name it: a name found
  // nowhere (NotFound, key "_UPFILENOTEXIST"), a file that cannot be read, a damaged
  // dataset (its columns keep what was read). Columns whose file cannot be read keep no
  // source. Shows nothing: the window shows ShowSourceProblems.
  std::vector<TReadResult> LoadSheet(const std::string& fileName);
  // Writes SheetFileName crash-safely. On failure the reason is shown in a warning box,
  // the old file is left whole and false is returned; on success Modified and Unnamed are
  // cleared.
  bool SaveSheet();
  bool SaveSheetAs(const std::string& fileName);
  // The bytes of the sheet file. Raises EColumnRecordError.
  std::vector<std::uint8_t> SheetBytes() const;
  // A document without a window (reports): when the file exists it is loaded and
  // recalculated. Raises what LoadSheet raises; the data files that could not be read go
  // to *problems (when given).
  static std::unique_ptr<TColumnInspector>
  OpenHeadless(const std::string& fileName, std::vector<TReadResult>* problems = nullptr);

  // ---- The value table: row 0 titles, row 1 units, rows 2 on data.
  int TableRowCount() const;
  // Rows produced by the last recalculation.
  int DataRowCount() const { return static_cast<int>(Times.size()); }
  // The text of a cell as the sheet window shows it ("-" for a missing value, empty for
  // a free slot or outside the table).
  std::string Cell(int col, int row) const;
  // Time and value of data row i (0-based); values are in display units, MissingValue
  // when missing.
  TDateTime RowTime(int dataRow) const { return Times[static_cast<std::size_t>(dataRow)]; }
  double Value(int slot, int dataRow) const {
    return Values[static_cast<std::size_t>(dataRow) * SlotCount +
                  static_cast<std::size_t>(slot - 1)];
  }
  // The number the cell text of a slot's value reads as: the value rounded to the slot's
  // decimals; 0 for a missing value ("-") and a free slot.
  double ShownValue(int slot, double value) const;
  // The title cell of a slot (the sheet window writes it after a label edit).
  void SetTitleCell(int slot, const std::string& text);
  // Rewrites the title and unit cells of every slot from the columns.
  void RefreshTitleCells();
  // Copies the whole table into grid (for views and reports of small sheets).
  void FillTextGrid(TextGrid& grid) const;
  // The table as text: every row, cells separated by tabs, free slots left out, each
  // row ending in a line feed.
  std::string TableText() const;
  // The sheet CSV: timebase lines, column descriptions, then every table row (date-time
  // and the slots in use, quoted), lines ending in CR LF. The rows are reported to
  // progress under the name of the file to write; raises ECancelled when it is cancelled.
  std::string CsvText(TProgress& progress = NoProgress(), const std::string& name = {}) const;

private:
  void ClearReferencesTo(const TColumn& column);
  void SetSource(TColumn& column, TReadingFile* file);
  void RecalculateAveraged(double interval, TProgress& progress);
  void RecalculatePeriodic(TProgress& progress);
  void FinishRow(TDateTime time, std::array<long double, SlotCount>& row);
  std::string ValueText(int slot, double value) const;
  int ValueDecimals(const TColumn& c) const;

  std::array<std::unique_ptr<TColumn>, SlotCount + 1> Columns;
  std::array<std::unique_ptr<TExpression>, SlotCount + 1> Expressions;
  std::vector<TLoadedFile> Files;

  // The value table.
  bool Calculated = false;
  std::array<std::string, SlotCount + 1> TitleCells;
  std::array<std::string, SlotCount + 1> UnitCells;
  std::vector<double> Times;
  std::vector<double> Values;       // row-major, SlotCount per row
  std::string KeptNumber, KeptTime; // row 2 of a table without data rows
};

} // namespace vorn
