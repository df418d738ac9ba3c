/*
 * Holds a sheet's SlotCount column slots (numbered from 1), one formula expression per slot, the
 * data files its columns read, and the computed table: Times holds one time per row, and Values
 * gets SlotCount values appended for each row. AddFile and AddFileColumns load a file once through
 * FindOrLoadFile and fill the current slot and then free slots with the columns the file's mode
 * offers. Recalculate rewinds every column, settles the timebase and builds rows, either as window
 * averages when the interval is positive or as a merge of the readings in time order. FinishRow
 * converts each row to display units and evaluates formulas last. Cell and the text methods render
 * that table, and SheetBytes and LoadSheet write and read the .aas file.
 */
#include "core/sheets/ColumnInspector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/app/MessageBoxes.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/files/Filer.h"
#include "core/files/LocaleDateText.h"
#include "core/files/ReaderErrors.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "core/platform/Format.h"
#include "core/platform/Locale.h"
#include "core/platform/Paths.h"
#include "core/platform/Progress.h"
#include "core/platform/TextGrid.h"
#include "core/sheets/ColumnRecord.h"
#include "core/sheets/Expression.h"
#include "core/sheets/ReadingChoice.h"

namespace vorn {

namespace {

// The missing value as a double, compared directly with table values and written into rows.
constexpr double Missing = MissingValue;
// The row count TableRowCount reports before the first recalculation.
constexpr int InitialRows = 100;

// The kinds whose values come from a data file; formula, timebase and empty slots take none.
bool IsDataKind(std::uint8_t dataType) {
  return dataType == ckReading || dataType == ckFlowRate || dataType == ckFlowVolume;
}

// Times are days; 0 or below, and 99999 or above, are rejected, and 99999 is also the value
// EarliestStart returns when nothing is found.
bool UsableTime(double t) { return t > 0 && t < 99999; }

} // namespace

// Slots run from 1 to SlotCount, so index 0 of each array stays unused. Title cells start as "A:",
// "B:" and so on.
TColumnInspector::TColumnInspector() {
  for (int i = 1; i <= SlotCount; ++i) {
    Columns[static_cast<std::size_t>(i)] = std::make_unique<TColumn>(this, ckEmpty, i);
    // A free slot has no unit, as a cleared column and a record read back say.
    Columns[static_cast<std::size_t>(i)]->UnitKind = ukNone;
    auto e = std::make_unique<TExpression>();
    e->SetSilentExceptions(true);
    Expressions[static_cast<std::size_t>(i)] = std::move(e);
    // 64 + i gives the letter, 'A' for slot 1.
    TitleCells[static_cast<std::size_t>(i)] = std::string(1, static_cast<char>(64 + i)) + ":";
  }
}

TColumnInspector::~TColumnInspector() = default;

// Out-of-range slots are clamped, so 0 gives column 1 and SlotCount + 1 gives the last column;
// at() never sees a bad index.
TColumn& TColumnInspector::Column(int slot) const {
  return *Columns.at(static_cast<std::size_t>(std::clamp(slot, 1, SlotCount)));
}

TExpression& TColumnInspector::Expression(int slot) const {
  return *Expressions.at(static_cast<std::size_t>(std::clamp(slot, 1, SlotCount)));
}

// -1 when every slot holds a column; AddFile warns in that case.
int TColumnInspector::FirstFreeColumn() const {
  for (int i = 1; i <= SlotCount; ++i)
    if (Column(i).DataType == ckEmpty) return i;
  return -1;
}

// ---- Data files.

TReadingFile* TColumnInspector::FindOrLoadFile(const std::string& fileName) {
  // Searches newest first and compares names without case, so a file already loaded is shared by
  // every column that names it.
  for (auto it = Files.rbegin(); it != Files.rend(); ++it)
    if (EqualsNoCase(it->Name, fileName)) return it->File.get();
  TReadResult read;
  TReadingFileRef file = Filer().OpenReadingFile(fileName, read);
  if (!file) {
    // An unknown kind returns null so the caller chooses the error; any other failed read is
    // passed to RaiseReadResult.
    if (read.Status == TReadStatus::UnknownKind) return nullptr;
    RaiseReadResult(read);
  }
  // The hook runs once per file, when it is first loaded and before it is stored.
  if (OnFileLoaded) OnFileLoaded(*file);
  // The name is stored as asked, so the same name finds this entry again, and the read result is
  // kept so LoadSheet can report a damaged file.
  Files.push_back({fileName, std::move(file), std::move(read)});
  return Files.back().File.get();
}

// A damaged file is reported with the translated text and its path; any other problem uses its own
// message.
void ShowSourceProblems(const std::vector<TReadResult>& problems) {
  for (const TReadResult& r : problems)
    Warn(r.Status == TReadStatus::Damaged ? Text("FL_READSTREAMPROBLEM") + " " + r.Path
                                          : r.Message());
}

// A new source invalidates the cached whole-file figures: times go back to 0 and the statistics to
// -1, so they are computed again on next use.
void TColumnInspector::SetSource(TColumn& column, TReadingFile* file) {
  column.Source = file;
  column.StartCache = column.EndCache = 0;
  column.MinCache = column.MaxCache = column.AvgCache = -1;
  column.ReadingCountCache = -1;
}

// Called once a column is cleared, so no column keeps a depth, velocity or rain pointer into it;
// these pointers are not owned.
void TColumnInspector::ClearReferencesTo(const TColumn& column) {
  for (int i = 1; i <= SlotCount; ++i) {
    TColumn& c = Column(i);
    if (c.DepthSource == &column) c.DepthSource = nullptr;
    if (c.VelocitySource == &column) c.VelocitySource = nullptr;
    if (c.RainSource == &column) c.RainSource = nullptr;
  }
}

void TColumnInspector::AddFileColumns(const std::string& fileName, bool askUser) {
  // Load first, so that a file that cannot be read changes nothing.
  TReadingFile* file = FindOrLoadFile(fileName);
  // Null here means only an unknown kind, so this tells a missing file (checked as given and in
  // the working directory) apart from an unreadable format.
  if (!file) {
    if (!FileExists(fileName) && !FileExists(WorkingDirectory() / fileName))
      throw EFileNotExists("FL_FILENOTFOUND", fileName);
    throw EInvalidFileFormat("FL_INVALIDFILE", fileName);
  }

  // The first column made goes into CurrentColumn, clamped to a valid slot.
  const int first = std::clamp(CurrentColumn, 1, SlotCount);
  TColumn* column = &Column(first);
  // A slot that already named a file is cleared first, together with every reference to it.
  if (!column->SourceFile.empty()) {
    column->Clear();
    ClearReferencesTo(*column);
  }
  // The whole name of the file read, so that a reopened sheet reads the same file.
  std::error_code ec;
  // If the absolute path cannot be formed, the name as given is kept.
  const fs::path whole = fs::absolute(file->FileName.empty() ? fileName : file->FileName, ec);
  column->SourceFile = ec ? fileName : whole.lexically_normal().string();
  SetSource(*column, file);
  // A column already of kind ckFlowRate only takes the new source; no headings, kinds or extra
  // columns are made.
  if (column->DataType == ckFlowRate) return;

  // One entry per column to make, in order: the first fills the current slot and each later one
  // fills the next free slot after it.
  struct TMade {
    const std::string Heading;
    TReadingKind ReadingKind;
    std::uint8_t DataType;
  };
  std::vector<TMade> made;
  // Set only for the flow modes; then the flow-rate and flow-volume columns get the file's channel
  // and links to the depth and velocity columns.
  bool flowReferences = false;
  switch (file->Mode) {
  case lmVelocityOnly:
  case lmSpotInstant:
    made.push_back({LanguageFileText("ASTR_VELOCITY"), rkVelocity, ckReading});
    break;
  case lmDepthOnly:
    made.push_back({LanguageFileText("ASTR_DEPTH"), rkDepth, ckReading});
    break;
  case lmDepthAndVelocity:
  case lmVelocityAndFlow: {
    // The choice is told whether the file already has a defined channel.
    TFlowReadingChoice choice(file->Channel().IsDefined());
    if (file->Mode == lmVelocityAndFlow) choice.PresetVelocityAndFlow();
    // Velocity-and-flow files always ask, and depth-and-velocity files ask only when askUser is
    // set. Cancelling leaves the slot with a source but no reading kind, and AddFile then clears
    // it.
    if ((askUser || file->Mode == lmVelocityAndFlow) && !choice.Ask()) return;
    if (choice.Checked(TFlowReadingChoice::Depth))
      made.push_back({LanguageFileText("ASTR_DEPTH"), rkDepth, ckReading});
    if (choice.Checked(TFlowReadingChoice::Velocity))
      made.push_back({LanguageFileText("ASTR_VELOCITY"), rkVelocity, ckReading});
    if (choice.Checked(TFlowReadingChoice::FlowRate))
      made.push_back({LanguageFileText("ASTR_FLOWRATE"), rkFlowRate, ckFlowRate});
    if (choice.Checked(TFlowReadingChoice::FlowVolume))
      made.push_back({LanguageFileText("ASTR_FLOWVOL"), rkFlowVolume, ckFlowVolume});
    flowReferences = true;
    break;
  }
  case lmRainTips: {
    TRainReadingChoice choice;
    // Rain files always ask; cancelling makes no columns.
    if (!choice.Ask()) return;
    if (choice.Checked(TRainReadingChoice::Tips))
      made.push_back({LanguageFileText("ASTR_RAINFALL"), rkRainTips, ckReading});
    if (choice.Checked(TRainReadingChoice::RainDepth))
      made.push_back({LanguageFileText("ASTR_DEPTH"), rkRainDepth, ckReading});
    if (choice.Checked(TRainReadingChoice::Cumulative))
      made.push_back({LanguageFileText("ASTR_RAINCUMULATIVE"), rkRainTotal, ckReading});
    if (choice.Checked(TRainReadingChoice::Intensity))
      made.push_back({Text("_RAININTENSITY"), rkRainIntensity, ckReading});
    break;
  }
  // Other modes make no columns, and AddFile then clears the slot.
  default:
    break;
  }

  // Depth and velocity are listed before the flow kinds, so the flow columns made later can link
  // to them; an unchecked depth leaves DepthSource null.
  TColumn* depth = nullptr;
  TColumn* velocity = nullptr;
  for (std::size_t k = 0; k < made.size(); ++k) {
    // Only slots after the current one are searched; once none is free, the remaining entries are
    // dropped.
    if (k > 0) {
      // Move on to the next free slot; the columns already on the sheet are kept.
      int next = -1;
      for (int i = column->ColumnNumber + 1; i <= SlotCount; ++i)
        if (Column(i).DataType == ckEmpty) {
          next = i;
          break;
        }
      if (next < 0) break;
      TColumn& n = Column(next);
      n.SourceFile = column->SourceFile;
      SetSource(n, column->Source);
      // Each further column copies the corrections of the column made before it.
      n.Scaling = column->Scaling;
      n.Offset = column->Offset;
      n.TimeOffset = column->TimeOffset;
      n.SetOnGraph(true);
      n.DataType = ckReading;
      CurrentColumn = next;
      column = &n;
    }
    const TMade& m = made[k];
    column->Heading = m.Heading;
    column->ReadingKind = m.ReadingKind;
    column->DataType = m.DataType;
    column->UnitKind = column->KindUnit(); // as a saved sheet reads it back
    if (m.ReadingKind == rkDepth) depth = column;
    if (m.ReadingKind == rkVelocity && m.DataType == ckReading) velocity = column;
    if (flowReferences && (m.DataType == ckFlowRate || m.DataType == ckFlowVolume)) {
      column->Channel = file->Channel();
      column->DepthSource = depth;
      column->VelocitySource = velocity;
    }
  }
}

// Takes the first free slot, makes it a reading column shown on the graph, and lets AddFileColumns
// fill it and the slots after it.
bool TColumnInspector::AddFile(const std::string& fileName, bool askUser) {
  const int slot = FirstFreeColumn();
  if (slot < 0) {
    Warn(LanguageFileText("RS_NOSPARECOLS"));
    return false;
  }
  CurrentColumn = slot;
  TColumn& c = Column(slot);
  const std::uint8_t before = c.DataType;
  c.DataType = ckReading;
  c.SetOnGraph(true);
  try {
    AddFileColumns(fileName, askUser);
  } catch (...) {
    // Any failure puts the slot back to what it was, empty, before the exception goes on.
    c.Clear();
    c.DataType = before;
    throw;
  }
  // A slot without a source or without a reading kind means no column was made.
  if (c.Source == nullptr || c.ReadingKind == rkNone) {
    // Nothing was made (the question was cancelled or the file's mode makes no columns).
    c.Clear();
    return false;
  }
  // AddFileColumns leaves CurrentColumn on the last slot it made; this moves it back to the first.
  CurrentColumn = slot;
  return true;
}

// Makes the slot a unitless formula column, keeps a heading that is already set, and parses the
// text into the slot's expression.
void TColumnInspector::SetFormula(int slot, const std::string& text) {
  TColumn& c = Column(slot);
  c.DataType = ckFormula;
  c.ReadingKind = rkNone;
  c.UnitKind = ukNone;
  c.Formula = text;
  if (c.Heading.empty()) c.Heading = LanguageFileText("ASTR_FORMULA_LBL");
  Expression(slot).SetExpression(text);
}

// ---- Time span.

TDateTime TColumnInspector::EarliestStart() {
  // Stays 99999 when no source gives a start after 0.
  double best = 99999;
  for (int i = 1; i <= SlotCount; ++i) {
    TColumn& c = Column(i);
    if (!c.Source) continue;
    // The time offset moves every kind's readings, tips included (NextValue adds it).
    const double t = c.StartTime() + c.TimeOffset;
    if (t > 0 && t < best) best = t;
  }
  return best;
}

TDateTime TColumnInspector::LatestEnd() {
  // Stays 0 when no source gives an end, so a later start makes Recalculate produce no rows.
  double best = 0;
  for (int i = 1; i <= SlotCount; ++i) {
    TColumn& c = Column(i);
    if (!c.Source) continue;
    const double t = c.EndTime() + c.TimeOffset;
    if (t > 0 && t > best) best = t;
  }
  return best;
}

// ---- Recalculation.

void TColumnInspector::RefreshTitleCells() {
  for (int i = 1; i <= SlotCount; ++i) {
    const TColumn& c = Column(i);
    const auto s = static_cast<std::size_t>(i);
    TitleCells[s] = std::string(1, c.Letter()) + ": " + c.Heading;
    // Empty slots get a blank unit cell.
    UnitCells[s] = c.DataType == ckEmpty ? std::string() : CurrentUnits().UnitLabel(c.UnitKind);
  }
}

void TColumnInspector::SetTitleCell(int slot, const std::string& text) {
  TitleCells.at(static_cast<std::size_t>(std::clamp(slot, 1, SlotCount))) = text;
}

void TColumnInspector::Recalculate() { Recalculate(NoProgress()); }

// Every piece of state the recalculation changes is saved first, so an exception (a cancelled
// progress, for one) restores all of it.
void TColumnInspector::Recalculate(TProgress& progress) {
  // What a cancelled recalculation puts back.
  const bool wasModified = Modified, wasGraphDirty = GraphDirty, wasCalculated = Calculated;
  const TDateTime wasStart = TimebaseStart, wasEnd = TimebaseEnd;
  auto wasTitles = TitleCells, wasUnits = UnitCells;
  const std::string wasNumber = KeptNumber, wasTime = KeptTime;
  // Row 2 of an empty table keeps its row-number and date-time texts.
  const std::string previousNumber = Cell(0, 2), previousTime = Cell(1, 2);
  std::vector<double> wasTimes, wasValues;
  // The swaps empty Times and Values, so rows are built fresh, and keep the old rows for a
  // restore.
  wasTimes.swap(Times);
  wasValues.swap(Values);

  try {
    Modified = true;
    GraphDirty = true;
    // Rewinding makes NextValue start again at each source's first reading.
    for (int i = 1; i <= SlotCount; ++i)
      Column(i).Rewind();
    RefreshTitleCells();
    if (AutoStart) TimebaseStart = EarliestStart();
    if (AutoEnd) TimebaseEnd = LatestEnd();
    // NextValue adds flowed volume into RunningVolume, so it starts again from 0.
    for (int i = 1; i <= SlotCount; ++i)
      Column(i).RunningVolume = 0;
    Calculated = true;

    // A negative or non-finite interval read from a file lists the readings.
    const double interval =
        std::isfinite(TimebaseInterval) && TimebaseInterval > 0 ? TimebaseInterval : 0;
    // Rows need a start after 0 and a finite end no earlier than the start; otherwise the table is
    // calculated but empty.
    if (TimebaseStart > 0 && TimebaseEnd >= TimebaseStart && std::isfinite(TimebaseEnd)) {
      // A positive interval gives averaged windows; an interval of 0 gives one row per distinct
      // reading time.
      if (interval > 0)
        RecalculateAveraged(interval, progress);
      else
        RecalculatePeriodic(progress);
    }
  } catch (...) {
    Modified = wasModified;
    GraphDirty = wasGraphDirty;
    Calculated = wasCalculated;
    TimebaseStart = wasStart;
    TimebaseEnd = wasEnd;
    TitleCells = std::move(wasTitles);
    UnitCells = std::move(wasUnits);
    Times.swap(wasTimes);
    Values.swap(wasValues);
    KeptNumber = wasNumber;
    KeptTime = wasTime;
    throw;
  }
  if (Times.empty()) {
    KeptNumber = previousNumber;
    KeptTime = previousTime;
  }
  Times.shrink_to_fit();
  Values.shrink_to_fit();
}

// The row arrives with raw base-unit values at index slot - 1 and is converted in place before it
// is stored.
void TColumnInspector::FinishRow(TDateTime time, std::array<long double, SlotCount>& row) {
  for (int i = 1; i <= SlotCount; ++i) {
    const TColumn& c = Column(i);
    long double& v = row[static_cast<std::size_t>(i - 1)];
    if (!IsDataKind(c.DataType)) {
      v = Missing;
      continue;
    }
    // Values that round to the missing value (22658.5 < v < 22659.5) are missing.
    if (v > Missing - 0.5L && v < Missing + 0.5L) {
      v = Missing;
      continue;
    }
    // Example: a display value of 3 with scaling 2 and offset 1 gives 3 x 2 + 1 = 7. Results below
    // 0 are clamped to 0.
    v = CurrentUnits().ToDisplay(c.UnitKind, v) * c.Scaling + c.Offset;
    if (v < 0) v = 0;
    // Values are kept as doubles: one that a scaling carried beyond them is not a value.
    if (!(v <= std::numeric_limits<double>::max())) v = Missing;
  }
  // Formulas run after every data value is converted. A formula sees earlier formula slots'
  // results, because row is updated in place, but sees missing for later formula slots.
  for (int i = 1; i <= SlotCount; ++i) {
    if (Column(i).DataType != ckFormula) continue;
    row[static_cast<std::size_t>(i - 1)] = Expression(i).EvaluateRow(row);
  }
  Times.push_back(time);
  for (const long double v : row)
    Values.push_back(static_cast<double>(v));
}

// One row per window [t, t + interval], where t = TimebaseStart + k x interval.
void TColumnInspector::RecalculateAveraged(double interval, TProgress& progress) {
  const double span = (TimebaseEnd - TimebaseStart) / interval;
  // Above RowQuestionLimit the user is asked; declining leaves no rows. The count in the message
  // is capped at 1e15.
  if (span + 1 > RowQuestionLimit) {
    const std::string count = std::to_string(static_cast<long long>(std::min(span + 1, 1e15)));
    if (!Confirm("AS_MANYROWS", Format(Text("AS_MANYROWS"), count))) return;
  }
  // Times are compared as TimeMs values, so rounding in t cannot drop the last row. Example: start
  // 1.0, end 2.0 and interval 1/24 give rows for k = 0 to 24, 25 in all, with the last row at
  // exactly 2.0.
  const std::int64_t endMs = TimeMs(TimebaseEnd);
  TProgressTicker ticker(progress, Text("UI_SHEET_RECALCULATING"),
                         static_cast<std::int64_t>(std::min(span + 1, 1e15)));
  std::array<long double, SlotCount> row{};
  for (std::int64_t k = 0;; ++k) {
    // t is computed from k rather than summed, so rounding error does not build up across rows.
    const double t = TimebaseStart + static_cast<double>(k) * interval;
    if (TimeMs(t) > endMs) break;
    ticker.Tick(k);
    // The window methods take the end first and the start second.
    const double end = t + interval;
    for (int i = 1; i <= SlotCount; ++i) {
      const TColumn& c = Column(i);
      long double& v = row[static_cast<std::size_t>(i - 1)];
      switch (c.DataType) {
      case ckReading:
        v = c.ReadingWindowValue(end, t);
        break;
      case ckFlowRate:
        v = c.FlowWindowValue(end, t);
        break;
      case ckFlowVolume:
        v = c.VolumeWindowValue(end, t);
        break;
      default:
        v = Missing;
        break;
      }
    }
    FinishRow(t, row);
  }
  ticker.Finish();
}

// Merges the data columns' readings in time order: each row holds every column whose next reading
// falls at the earliest pending millisecond.
void TColumnInspector::RecalculatePeriodic(TProgress& progress) {
  // The next reading of a slot that no row has taken yet; Done marks a slot with nothing left.
  struct TPending {
    bool Has = false;
    bool Done = false;
    double Time = 0;
    std::int64_t Ms = 0;
    long double Value = Missing;
  };
  std::array<TPending, SlotCount> pending{};
  std::vector<int> dataSlots;
  // Non-data slots are Done from the start, so they never supply a time.
  for (int i = 1; i <= SlotCount; ++i)
    if (IsDataKind(Column(i).DataType))
      dataSlots.push_back(i);
    else
      pending[static_cast<std::size_t>(i - 1)].Done = true;

  const std::int64_t startMs = TimeMs(TimebaseStart), endMs = TimeMs(TimebaseEnd);
  // Steps are the seconds of the timebase passed.
  TProgressTicker ticker(progress, Text("UI_SHEET_RECALCULATING"), (endMs - startMs) / 1000 + 1);
  std::array<long double, SlotCount> row{};
  for (;;) {
    // Each slot holds its next reading with a usable time until a row takes it; a column
    // whose readings are all read stays exhausted.
    bool any = false;
    std::int64_t rowMs = std::numeric_limits<std::int64_t>::max();
    double rowTime = 0;
    for (const int i : dataSlots) {
      TPending& p = pending[static_cast<std::size_t>(i - 1)];
      TColumn& c = Column(i);
      // Reads until a reading with a usable time is found or the source runs out.
      while (!p.Has && !p.Done) {
        if (c.AtEnd()) {
          p.Done = true;
          break;
        }
        double t = 0;
        const long double v = c.NextValue(c.RunningVolume, t);
        // Readings with an unusable time are dropped, and the loop checks AtEnd again.
        if (!UsableTime(t)) continue; // a reading without a usable time is skipped
        p = {true, false, t, TimeMs(t), v};
      }
      // The row time is the earliest pending reading in whole milliseconds.
      if (p.Has && p.Ms < rowMs) {
        rowMs = p.Ms;
        rowTime = p.Time;
        any = true;
      }
    }
    // Stops once every column is exhausted or the earliest pending reading lies after the end.
    if (!any || rowMs > endMs) break;
    for (int i = 1; i <= SlotCount; ++i) {
      TPending& p = pending[static_cast<std::size_t>(i - 1)];
      long double& v = row[static_cast<std::size_t>(i - 1)];
      // Example: if A reads at 10:00 and B reads at 10:00 and 10:05, the 10:00 row holds both and
      // the 10:05 row holds B only, with A missing.
      if (p.Has && p.Ms == rowMs) {
        v = p.Value;
        p.Has = false;
      } else {
        v = Missing;
      }
    }
    // Readings before the start are still taken from the pending slots, so the merge moves on, but
    // they make no row.
    if (rowMs < startMs) continue;
    ticker.Tick((rowMs - startMs) / 1000);
    FinishRow(rowTime, row);
  }
  ticker.Finish();
}

void TColumnInspector::DeleteColumn(int slot) {
  ClearColumn(slot);
  Recalculate();
}

void TColumnInspector::ClearColumn(int slot) {
  TColumn& c = Column(slot);
  c.Clear();
  ClearReferencesTo(c);
  // Clear keeps the column's own references, so they are dropped here too.
  c.DepthSource = c.VelocitySource = c.RainSource = nullptr;
  Expression(slot).SetExpression("");
}

void TColumnInspector::UnitsChanged() {
  for (int i = 1; i <= SlotCount; ++i)
    Column(i).RefreshUnitsInHeading();
  RefreshTitleCells();
}

// ---- The value table.

int TColumnInspector::TableRowCount() const {
  // After a recalculation, two heading rows plus the data rows, with at least one data row so row
  // 2 always exists.
  if (!Calculated) return InitialRows;
  return 2 + std::max(1, DataRowCount());
}

// Formulas use their own decimal places; rain kinds show one decimal more than their units.
int TColumnInspector::ValueDecimals(const TColumn& c) const {
  if (c.DataType == ckFormula) return c.DecimalPlaces;
  if (IsRainKind(c.ReadingKind)) return CurrentUnits().Decimals(c.UnitKind) + 1;
  return CurrentUnits().Decimals(c.UnitKind);
}

// 0 for an empty slot or a missing value; otherwise the number as ValueText would round it.
double TColumnInspector::ShownValue(int slot, double value) const {
  const TColumn& c = Column(slot);
  if (c.DataType == ckEmpty || value == Missing) return 0;
  // The exponent padding of ValueText changes no number.
  return ShownDisplayNumber(value, ValueDecimals(c));
}

std::string TColumnInspector::ValueText(int slot, double value) const {
  const TColumn& c = Column(slot);
  if (c.DataType == ckEmpty) return {};
  // Missing values show as "-".
  if (value == Missing) return "-";
  const int decimals = ValueDecimals(c);
  std::string text = FormatDisplayNumber(value, decimals, CurrentLocale().DecimalSeparator);
  // The exponent has at least as many digits as the decimals (1.235E+006 for three).
  const auto e = text.find('E');
  if (e != std::string::npos && e + 2 <= text.size()) {
    std::string digits = text.substr(e + 2);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // Never more than four: a damaged file's 255 decimals must not make a 255-digit one.
    while (static_cast<int>(digits.size()) < std::min(decimals, 4))
      digits.insert(0, "0");
    text = text.substr(0, e + 2) + digits;
  }
  return text;
}

// Column 0 holds row numbers, column 1 times, and columns 2 onward slots 1 onward; row 0 holds
// titles, row 1 units, and rows 2 onward data.
std::string TColumnInspector::Cell(int col, int row) const {
  if (col < 0 || col >= TableColCount || row < 0 || row >= TableRowCount()) return {};
  if (row == 0) {
    if (col == 0) return LanguageFileText("ASTR_NO_DOT");
    if (col == 1) return LanguageFileText("ASTR_DATETIME");
    return TitleCells[static_cast<std::size_t>(col - 1)];
  }
  if (row == 1) return col >= 2 ? UnitCells[static_cast<std::size_t>(col - 1)] : std::string();
  const int r = row - 2;
  if (r >= DataRowCount()) {
    // A calculated table with no rows shows on row 2 the number and time texts it kept.
    if (Calculated && r == 0) return col == 0 ? KeptNumber : col == 1 ? KeptTime : std::string();
    return {};
  }
  // Row 2 is the first data row and is numbered 1.
  if (col == 0) return std::to_string(row - 1);
  if (col == 1) return DateTimeText(RowTime(r));
  return ValueText(col - 1, Value(col - 1, r));
}

void TColumnInspector::FillTextGrid(TextGrid& grid) const {
  const int rows = TableRowCount();
  grid.SetSize(TableColCount, rows);
  grid.FixedRows = 2;
  grid.FixedCols = 2;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < TableColCount; ++c)
      grid.SetCell(c, r, Cell(c, r));
}

// Tab-separated lines that leave out empty slots but always keep the number and time columns.
std::string TColumnInspector::TableText() const {
  std::string out;
  const int rows = TableRowCount();
  for (int r = 0; r < rows; ++r) {
    out += Cell(0, r);
    out += '\t';
    out += Cell(1, r);
    for (int s = 1; s <= SlotCount; ++s) {
      if (Column(s).DataType == ckEmpty) continue;
      out += '\t';
      out += Cell(s + 1, r);
    }
    out += '\n';
  }
  return out;
}

// Writes three timebase lines, each column's description line, a quoted data heading, and then
// every table row from the time column on, skipping empty slots, with every cell quoted.
std::string TColumnInspector::CsvText(TProgress& progress, const std::string& name) const {
  const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  std::string out;
  const auto timeLine = [&](const char* key, TDateTime t, bool automatic) {
    out += quoted(LanguageFileText(key)) + "," + LocaleDateText(t) + "," + LocaleTimeText(t) + "," +
           (automatic ? "Auto" : "User") + "\r\n";
  };
  timeLine("ASTR_TIMEBASESTART", TimebaseStart, AutoStart != 0);
  timeLine("ASTR_TIMEBASEEND", TimebaseEnd, AutoEnd != 0);
  out += quoted(LanguageFileText("ASTR_AVERAGE")) + "," + LocaleDateText(TimebaseInterval) + "," +
         LocaleTimeText(TimebaseInterval) + "\r\n";
  for (int s = 1; s <= SlotCount; ++s)
    Column(s).WriteCsvDescription(out);
  out += "\r\n" + quoted(Text("FL_DATA")) + "\r\n\r\n";
  const int rows = TableRowCount();
  TProgressTicker ticker(
      progress, Format(Text("UI_PROGRESS_CSV"), std::filesystem::path(name).filename().string()),
      rows);
  for (int r = 0; r < rows; ++r) {
    ticker.Tick(r);
    out += quoted(Cell(1, r));
    for (int s = 1; s <= SlotCount; ++s) {
      if (Column(s).DataType == ckEmpty) continue;
      out += "," + quoted(Cell(s + 1, r));
    }
    out += "\r\n";
  }
  ticker.Finish();
  return out;
}

// ---- The .aas file.

std::vector<std::uint8_t> TColumnInspector::SheetBytes() const {
  std::vector<std::uint8_t> out;
  WriteSheetHeader({AutoStart, TimebaseStart, AutoEnd, TimebaseEnd, TimebaseInterval}, out);
  for (int i = 1; i <= SlotCount; ++i)
    Column(i).WriteRecord(out);
  return out;
}

// If a record cannot be written, nothing goes to disk. Modified and Unnamed are cleared only after
// the write succeeds.
bool TColumnInspector::SaveSheet() {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = SheetBytes();
  } catch (const EColumnRecordError& e) {
    Warn(e.what());
    return false;
  }
  std::string error;
  if (!WriteFileAtomic(SheetFileName, bytes, &error)) {
    Warn(Format(Text("AS_CANNOTSAVE"), SheetFileName + " (" + error + ")"));
    return false;
  }
  Modified = false;
  Unnamed = false;
  return true;
}

bool TColumnInspector::SaveSheetAs(const std::string& fileName) {
  // The new name is kept even if the save fails.
  SheetFileName = fileName;
  return SaveSheet();
}

std::vector<TReadResult> TColumnInspector::LoadSheet(const std::string& fileName) {
  const auto bytes = ReadWholeFile(fileName);
  // An empty result from ReadWholeFile is reported as a file that was not found.
  if (!bytes) throw EFileNotExists("FL_FILENOTFOUND", fileName);
  const std::optional<TSheetHeader> header = ReadSheetHeader(*bytes);
  if (!header) throw ESheetFileError(Text("ASTR_ERR_READCOLSTR") + ": " + fileName);

  // Read every record into new columns, so that a damaged file changes nothing.
  std::array<std::unique_ptr<TColumn>, SlotCount + 1> columns;
  std::size_t cursor = SheetHeaderSize;
  for (int i = 1; i <= SlotCount; ++i) {
    columns[static_cast<std::size_t>(i)] = std::make_unique<TColumn>(this, ckEmpty, i);
    columns[static_cast<std::size_t>(i)]->ReadRecord(*bytes, cursor);
  }

  // Loaded files are dropped, so every source is loaded again from disk, and the new columns
  // replace the old ones.
  Files.clear();
  Columns = std::move(columns);
  AutoStart = header->AutoStart;
  TimebaseStart = header->TimebaseStart;
  AutoEnd = header->AutoEnd;
  TimebaseEnd = header->TimebaseEnd;
  TimebaseInterval = header->TimebaseInterval;
  SheetFileName = fileName;
  Unnamed = false;

  // Each file is reported once, however many columns name it.
  std::vector<TReadResult> problems;
  const auto report = [&](TReadResult r) {
    for (const TReadResult& p : problems)
      if (EqualsNoCase(p.Path, r.Path)) return;
    problems.push_back(std::move(r));
  };
  // Stored reference numbers 1 to SlotCount map to the new columns; any other number gives null.
  const auto byNumber = [&](std::uint8_t n) -> TColumn* {
    return n >= 1 && n <= SlotCount ? Columns[n].get() : nullptr;
  };
  const fs::path work = WorkingDirectory();
  const fs::path sheetDir = fs::path(fileName).parent_path();
  for (int i = 1; i <= SlotCount; ++i) {
    TColumn& c = Column(i);
    c.DepthSource = byNumber(c.DepthSourceNumber);
    c.VelocitySource = byNumber(c.VelocitySourceNumber);
    c.RainSource = byNumber(c.RainSourceNumber);
    Expression(i).SetExpression("");
    // Data columns with a file name are given a file again and formulas are parsed; other slots
    // get only their references.
    if (IsDataKind(c.DataType) && !c.SourceFile.empty()) {
      // Names written on Windows ("C:\SURVEY\SITE1.ADS") are found through the resolver.
      // Sheets store whole names; a relative name of an older sheet is looked for in the
      // working directory first, then beside the sheet.
      auto found = ResolveName(c.SourceFile, work, work);
      if (!found)
        found = ResolveName(c.SourceFile, sheetDir.empty() ? work : sheetDir,
                            sheetDir.empty() ? work : sheetDir);
      if (!found) {
        TReadResult r =
            TReadResult::Failure(TReadStatus::NotFound, "_UPFILENOTEXIST", c.SourceFile);
        r.Text = Format(Text("_UPFILENOTEXIST"), c.SourceFile);
        report(std::move(r));
        continue;
      }
      TReadingFile* file = nullptr;
      try {
        file = FindOrLoadFile(found->string());
      } catch (const std::exception& e) {
        report(TReadResult::FromException(e, found->string()));
        continue;
      }
      if (!file) {
        report(TReadResult::Failure(TReadStatus::UnknownKind, "FL_INVALIDFILE", found->string()));
        continue;
      }
      // A file that loaded damaged is reported, but the column still uses it.
      for (const TLoadedFile& f : Files)
        if (f.File.get() == file && f.Read.Status == TReadStatus::Damaged) report(f.Read);
      // Only a column with a channel gives it to the file: a depth column after the flow
      // column of the same file must not take the file's channel away.
      if (c.Channel.IsDefined()) file->SetChannel(c.Channel);
      // The found path replaces the stored name, so the next save writes the name that was
      // actually read.
      c.SourceFile = found->string();
      SetSource(c, file);
    } else if (c.DataType == ckFormula) {
      Expression(i).SetExpression(c.Formula);
    }
  }
  // Title and unit cells are rebuilt only once every column has been read.
  RefreshTitleCells();
  return problems;
}

// A file that does not exist gives an empty sheet; a loaded sheet is recalculated and marked
// unmodified.
std::unique_ptr<TColumnInspector>
TColumnInspector::OpenHeadless(const std::string& fileName, std::vector<TReadResult>* problems) {
  auto sheet = std::make_unique<TColumnInspector>();
  if (FileExists(fileName)) {
    auto found = sheet->LoadSheet(fileName);
    if (problems) *problems = std::move(found);
    sheet->Recalculate();
    sheet->Modified = false;
  }
  return sheet;
}

} // namespace vorn
