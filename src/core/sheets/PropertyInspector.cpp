#include "core/sheets/PropertyInspector.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/files/LocaleDateText.h"
#include "core/files/ReadingFile.h"
#include "core/platform/Locale.h"
#include "core/platform/Paths.h"
#include "core/platform/Progress.h"
#include "core/platform/Prompts.h"
#include "core/sheets/Averaging.h"
#include "core/sheets/Column.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/Expression.h"

namespace vorn {

namespace {

// The rows of each selection, in order.
const std::vector<TPropertyRow>& TimebaseRows() {
  static const std::vector<TPropertyRow> rows = {
      {TPropertyInspector::TimebaseBase + 0, "ASTR_START", TEditorKind::Button},
      {TPropertyInspector::TimebaseBase + 1, "ASTR_END", TEditorKind::Button},
      {TPropertyInspector::TimebaseBase + 2, "ASTR_AVERAGE", TEditorKind::Button}};
  return rows;
}
const std::vector<TPropertyRow>& ReadingRows() {
  static const std::vector<TPropertyRow> rows = {
      {TPropertyInspector::ReadingBase + 0, "ASTR_DATATYPE", TEditorKind::DropDown},
      {TPropertyInspector::ReadingBase + 1, "ASTR_DATASOURCE", TEditorKind::Button},
      {TPropertyInspector::ReadingBase + 2, "ASTR_LABEL", TEditorKind::Text},
      {TPropertyInspector::ReadingBase + 3, "ASTR_READING", TEditorKind::None},
      {TPropertyInspector::ReadingBase + 4, "ASTR_SCALING", TEditorKind::Number, 3},
      {TPropertyInspector::ReadingBase + 5, "ASTR_DATAOFFSET", TEditorKind::Number, 3},
      {TPropertyInspector::ReadingBase + 6, "ASTR_TIMEOFFSET", TEditorKind::Button}};
  return rows;
}
const std::vector<TPropertyRow>& FlowRows() {
  static const std::vector<TPropertyRow> rows = {
      {TPropertyInspector::FlowBase + 0, "ASTR_DATATYPE", TEditorKind::DropDown},
      {TPropertyInspector::FlowBase + 1, "ASTR_DATASOURCE", TEditorKind::DropDown},
      {TPropertyInspector::FlowBase + 2, "ASTR_LABEL", TEditorKind::Text},
      {TPropertyInspector::FlowBase + 3, "ASTR_CHANNELSHAPE", TEditorKind::Button},
      {TPropertyInspector::FlowBase + 4, "ASTR_CHANNELDIMS", TEditorKind::Button}};
  return rows;
}
const std::vector<TPropertyRow>& FormulaRows() {
  static const std::vector<TPropertyRow> rows = {
      {TPropertyInspector::FormulaBase + 0, "ASTR_DATATYPE", TEditorKind::DropDown},
      {TPropertyInspector::FormulaBase + 1, "ASTR_FUNCTION", TEditorKind::Button},
      {TPropertyInspector::FormulaBase + 2, "ASTR_LABEL", TEditorKind::Text},
      {TPropertyInspector::FormulaBase + 3, "ASTR_DECPLACES", TEditorKind::Number, 0}};
  return rows;
}
const std::vector<TPropertyRow>& FreeRows() {
  static const std::vector<TPropertyRow> rows = {
      {TPropertyInspector::FreeBase + 0, "ASTR_DATATYPE", TEditorKind::DropDown}};
  return rows;
}
const std::vector<TPropertyRow>& GraphTableRows() {
  static const std::vector<TPropertyRow> rows = {
      {TPropertyInspector::GraphBase + 0, "ASTR_GDISPLAY", TEditorKind::DropDown},
      {TPropertyInspector::GraphBase + 1, "ASTR_GCOLOUR", TEditorKind::DropDown}};
  return rows;
}

// A number typed into a number field: blanks around it, an optional sign, digits with
// the locale's decimal separator, an optional exponent. False for anything else.
bool ParseNumberText(const std::string& text, long double& value) {
  std::string s;
  const char separator = CurrentLocale().DecimalSeparator;
  for (const char c : text) {
    if (c == ' ') continue;
    if (c == separator)
      s += '.';
    else if (c == '.' && separator != '.')
      return false;
    else
      s += c;
  }
  if (s.empty()) return false;
  if (s[0] == '+') s.erase(0, 1);
  if (s == "." || s == "-.") {
    value = 0;
    return true;
  }
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(value);
}

// Two file names name the same file when they are equal without regard to case.
bool SameFileName(const std::string& a, const std::string& b) {
  return !a.empty() && EqualsNoCase(a, b);
}

} // namespace

bool TInspectorDialogs::EditFormula(std::string& formula) {
  return Prompts().InputBox(LanguageFileText("ASTR_FORMULA"), LanguageFileText("ASTR_ENTERFORMULA"),
                            formula);
}

// ---- Snapshots: the editable state of the sheet, for undo and for a cancelled recalculation.

struct TPropertyInspector::TSnapshot {
  struct TColumnState {
    TUnitKind UnitKind = 0;
    std::uint8_t DataType = ckEmpty;
    std::string Heading;
    std::uint8_t ReadingKind = 6;
    long double Scaling = 1, Offset = 0;
    double TimeOffset = 0;
    std::string SourceFile;
    TReadingFile* Source = nullptr;
    TChannel Channel;
    std::string Formula;
    std::uint8_t DecimalPlaces = 2, ShowOnGraph = 2, GraphStyle = 3;
    std::uint32_t Colour = NoColour;
    std::string Reserved2;
    TColumn *DepthSource = nullptr, *VelocitySource = nullptr, *RainSource = nullptr;
    bool operator==(const TColumnState&) const = default;
  };
  std::uint8_t AutoStart = 1, AutoEnd = 1;
  TDateTime TimebaseStart = 0, TimebaseEnd = 0;
  double TimebaseInterval = 0;
  std::array<TColumnState, TColumnInspector::SlotCount> Columns;
  std::vector<std::pair<TReadingFile*, TChannel>> FileChannels;
  std::array<std::string, TColumnInspector::SlotCount> Titles;
  bool Modified = false, GraphDirty = false;

  // Equal sheets: the flags and title texts do not count, nor files loaded since (files
  // are only ever appended, and no column names them unless a column changed).
  bool SameSheet(const TSnapshot& o) const {
    const std::size_t n = std::min(FileChannels.size(), o.FileChannels.size());
    return AutoStart == o.AutoStart && AutoEnd == o.AutoEnd && TimebaseStart == o.TimebaseStart &&
           TimebaseEnd == o.TimebaseEnd && TimebaseInterval == o.TimebaseInterval &&
           Columns == o.Columns &&
           std::equal(FileChannels.begin(), FileChannels.begin() + static_cast<std::ptrdiff_t>(n),
                      o.FileChannels.begin());
  }
};

struct TPropertyInspector::TStep {
  std::shared_ptr<TSnapshot> Before, After;
  int Slot = 1;
};

std::unique_ptr<TPropertyInspector::TSnapshot> TPropertyInspector::Capture() const {
  auto s = std::make_unique<TSnapshot>();
  s->AutoStart = Sheet.AutoStart;
  s->AutoEnd = Sheet.AutoEnd;
  s->TimebaseStart = Sheet.TimebaseStart;
  s->TimebaseEnd = Sheet.TimebaseEnd;
  s->TimebaseInterval = Sheet.TimebaseInterval;
  for (int i = 1; i <= TColumnInspector::SlotCount; ++i) {
    const TColumn& c = Sheet.Column(i);
    auto& k = s->Columns[static_cast<std::size_t>(i - 1)];
    k.UnitKind = c.UnitKind;
    k.DataType = c.DataType;
    k.Heading = c.Heading;
    k.ReadingKind = c.ReadingKind;
    k.Scaling = c.Scaling;
    k.Offset = c.Offset;
    k.TimeOffset = c.TimeOffset;
    k.SourceFile = c.SourceFile;
    k.Source = c.Source;
    k.Channel = c.Channel;
    k.Formula = c.Formula;
    k.DecimalPlaces = c.DecimalPlaces;
    k.ShowOnGraph = c.ShowOnGraph;
    k.GraphStyle = c.GraphStyle;
    k.Colour = c.Colour;
    k.Reserved2 = c.Reserved2;
    k.DepthSource = c.DepthSource;
    k.VelocitySource = c.VelocitySource;
    k.RainSource = c.RainSource;
    s->Titles[static_cast<std::size_t>(i - 1)] = Sheet.Cell(i + 1, 0);
  }
  for (const auto& f : Sheet.LoadedFiles())
    s->FileChannels.emplace_back(f.File.get(), f.File->Channel());
  s->Modified = Sheet.Modified;
  s->GraphDirty = Sheet.GraphDirty;
  return s;
}

void TPropertyInspector::Restore(const TSnapshot& s) {
  Sheet.AutoStart = s.AutoStart;
  Sheet.AutoEnd = s.AutoEnd;
  Sheet.TimebaseStart = s.TimebaseStart;
  Sheet.TimebaseEnd = s.TimebaseEnd;
  Sheet.TimebaseInterval = s.TimebaseInterval;
  for (int i = 1; i <= TColumnInspector::SlotCount; ++i) {
    TColumn& c = Sheet.Column(i);
    const auto& k = s.Columns[static_cast<std::size_t>(i - 1)];
    const bool formulaChanged = c.Formula != k.Formula || c.DataType != k.DataType;
    c.UnitKind = k.UnitKind;
    c.DataType = k.DataType;
    c.Heading = k.Heading;
    c.ReadingKind = k.ReadingKind;
    c.Scaling = k.Scaling;
    c.Offset = k.Offset;
    c.TimeOffset = k.TimeOffset;
    c.SourceFile = k.SourceFile;
    if (c.Source != k.Source) {
      c.Source = k.Source;
      c.StartCache = c.EndCache = 0;
    }
    // The figures of the summary follow the restored source and kind.
    c.MinCache = c.MaxCache = c.AvgCache = -1;
    c.ReadingCountCache = -1;
    c.Channel = k.Channel;
    c.Formula = k.Formula;
    c.DecimalPlaces = k.DecimalPlaces;
    c.ShowOnGraph = k.ShowOnGraph;
    c.GraphStyle = k.GraphStyle;
    c.Colour = k.Colour;
    c.Reserved2 = k.Reserved2;
    c.DepthSource = k.DepthSource;
    c.VelocitySource = k.VelocitySource;
    c.RainSource = k.RainSource;
    if (formulaChanged) Sheet.Expression(i).SetExpression(c.DataType == ckFormula ? c.Formula : "");
  }
  // Files loaded since the snapshot stay loaded (no column names them after a restore).
  for (const auto& [file, channel] : s.FileChannels)
    if (!(file->Channel() == channel)) file->SetChannel(channel);
}

void TPropertyInspector::Revert(const TSnapshot& s) {
  Restore(s);
  Sheet.Modified = s.Modified;
  Sheet.GraphDirty = s.GraphDirty;
  for (int i = 1; i <= TColumnInspector::SlotCount; ++i)
    Sheet.SetTitleCell(i, s.Titles[static_cast<std::size_t>(i - 1)]);
}

// ---- Construction and selection.

TPropertyInspector::TPropertyInspector(TColumnInspector& sheet, TInspectorDialogs& dialogs)
    : Sheet(sheet), Dialogs(dialogs) {
  Recalculate = [this] {
    Sheet.Recalculate();
    return true;
  };
  Selected = std::clamp(Sheet.CurrentColumn, 0, TColumnInspector::SlotCount);
  LastColumn = Selected == 0 ? 1 : Selected;
}

TPropertyInspector::~TPropertyInspector() = default;

TColumn& TPropertyInspector::Shown() const { return Sheet.Column(LastColumn); }

void TPropertyInspector::SelectSlot(int slot) {
  EndEdit();
  Selected = std::clamp(slot, 0, TColumnInspector::SlotCount);
  if (Selected > 0) LastColumn = Selected;
  Sheet.CurrentColumn = Selected;
}

// ---- Rows.

int TPropertyInspector::DataBase() const {
  if (Selected == 0) return TimebaseBase;
  switch (Shown().DataType) {
  case ckReading:
    return ReadingBase;
  case ckFlowRate:
  case ckFlowVolume:
    return FlowBase;
  case ckFormula:
    return FormulaBase;
  default:
    return FreeBase;
  }
}

std::vector<TPropertyRow> TPropertyInspector::DataRows() const {
  switch (DataBase()) {
  case TimebaseBase:
    return TimebaseRows();
  case ReadingBase:
    return ReadingRows();
  case FlowBase:
    return FlowRows();
  case FormulaBase:
    return FormulaRows();
  default:
    return FreeRows();
  }
}

std::vector<TPropertyRow> TPropertyInspector::GraphRows() const {
  if (!GraphTableShown()) return {};
  return GraphTableRows();
}

TPropertyRow TPropertyInspector::Row(int property) const {
  for (const auto& rows : {DataRows(), GraphRows()})
    for (const TPropertyRow& r : rows)
      if (r.Property == property) return r;
  TPropertyRow none;
  none.Property = -1;
  return none;
}

std::string TPropertyInspector::Name(int property) const {
  const TPropertyRow r = Row(property);
  return r.Property < 0 ? std::string() : LanguageFileText(r.NameKey);
}

std::string TPropertyInspector::ValueText(int property) const {
  if (Row(property).Property < 0) return {};
  const TColumn& c = Shown();
  const int base = property >= GraphBase ? GraphBase : DataBase();
  const int row = property - base;
  if (base == TimebaseBase) {
    if (row == pAverage)
      return Sheet.TimebaseInterval > 0 ? PeriodText(Sheet.TimebaseInterval)
                                        : LanguageFileText("ASTR_PERIODIC");
    const bool automatic = row == pStart ? Sheet.AutoStart != 0 : Sheet.AutoEnd != 0;
    const TDateTime t = row == pStart ? Sheet.TimebaseStart : Sheet.TimebaseEnd;
    if (automatic) return LanguageFileText("ASTR_AUTO");
    // A user time of 0 shows the key itself.
    if (t == 0) return "ASTR_AUTO";
    return LocaleDateText(t) + "  " + LocaleTimeText(t);
  }
  if (base == GraphBase) return row == pGraphDisplay ? c.ShowOnGraphText() : c.ColourName();
  if (row == pDataType) return c.DataTypeName();
  if (row == pLabel) return c.Heading;
  switch (base) {
  case ReadingBase:
    switch (row) {
    case pDataSource:
      return c.SourceText();
    case pReading:
      return c.ReadingKindName();
    case pScaling:
      return c.ScalingText();
    case pDataOffset:
      return c.OffsetText();
    case pTimeOffset:
      return c.TimeOffsetText();
    }
    break;
  case FlowBase:
    switch (row) {
    case pDataSource:
      return c.SourceText();
    case pChannelShape:
      return c.Channel.ShapeName();
    case pChannelDims:
      return c.Channel.DimensionsText();
    }
    break;
  case FormulaBase:
    if (row == pFunction) return c.Formula;
    if (row == pDecPlaces) return std::to_string(c.DecimalPlaces);
    break;
  }
  return {};
}

std::vector<std::pair<std::string, std::uint8_t>> TPropertyInspector::KindEntries() const {
  std::vector<std::pair<std::string, std::uint8_t>> entries;
  entries.emplace_back(LanguageFileText("ASTR_READING"), ckReading);
  if (!Sheet.LoadedFiles().empty()) {
    entries.emplace_back(LanguageFileText("ASTR_FLOWRATE"), ckFlowRate);
    entries.emplace_back(LanguageFileText("ASTR_FLOWVOL"), ckFlowVolume);
  }
  entries.emplace_back(LanguageFileText("ASTR_FORMULA"), ckFormula);
  return entries;
}

// ---- Editing.

TEditorState TPropertyInspector::BeginEdit(int property) {
  EndEdit();
  TEditorState state;
  const TPropertyRow row = Row(property);
  if (row.Property < 0 || row.Editor == TEditorKind::None) return state;
  Busy = true;
  Edited = property;
  state.Property = property;
  state.Editor = row.Editor;
  state.Decimals = row.Decimals;
  state.Text = ValueText(property);
  EditStartText = state.Text;
  const TColumn& c = Shown();
  if (row.Editor == TEditorKind::DropDown) {
    if (property >= GraphBase) {
      state.Items = property - GraphBase == pGraphDisplay ? YesNoNames() : ColourNames();
      const auto it = std::find(state.Items.begin(), state.Items.end(), state.Text);
      if (!state.Text.empty() && it != state.Items.end())
        state.ItemIndex = static_cast<int>(it - state.Items.begin());
    } else if (property - DataBase() == pDataType) {
      const auto entries = KindEntries();
      for (std::size_t i = 0; i < entries.size(); ++i) {
        state.Items.push_back(entries[i].first);
        if (entries[i].second == c.DataType) state.ItemIndex = static_cast<int>(i);
      }
    } else { // the data source of a flow column
      const auto& files = Sheet.LoadedFiles();
      for (std::size_t i = 0; i < files.size(); ++i) {
        state.Items.push_back(fs::path(files[i].Name).filename().string());
        if (files[i].File.get() == c.Source && c.Source) state.ItemIndex = static_cast<int>(i);
      }
    }
  }
  if (row.Editor == TEditorKind::Text) LabelBefore = Capture();
  return state;
}

unsigned TPropertyInspector::EndEdit() {
  unsigned effect = ieNone;
  if (LabelBefore) {
    std::unique_ptr<TSnapshot> before = std::move(LabelBefore);
    auto after = Capture();
    if (!before->SameSheet(*after)) {
      Sheet.SetTitleCell(LastColumn, std::string(1, Shown().Letter()) + ": " + Shown().Heading);
      // The table's unit row and the values do not change; the step is kept for undo.
      UndoSteps.push_back({std::shared_ptr<TSnapshot>(std::move(before)),
                           std::shared_ptr<TSnapshot>(Capture()), LastColumn});
      RedoSteps.clear();
      effect = ieTitles | ieGraph;
      Sheet.GraphDirty = true;
    }
  }
  Edited = -1;
  Busy = false;
  return effect;
}

unsigned TPropertyInspector::TextChanged(const std::string& text) {
  if (Busy || Edited < 0 || Edited >= GraphBase || Edited - DataBase() != pLabel) return ieNone;
  if (Shown().Heading == text) return ieNone;
  Shown().Heading = text;
  // The label is stored in the sheet file: the sheet has unsaved changes.
  Sheet.Modified = true;
  return ieNone;
}

unsigned TPropertyInspector::CommitNumber(const std::string& text) {
  if (Busy || Edited < 0 || Edited >= GraphBase) return ieNone;
  const TPropertyRow row = Row(Edited);
  if (row.Editor != TEditorKind::Number || text == EditStartText) return ieNone;
  long double value = 0;
  if (!ParseNumberText(text, value)) return ieNone;
  TColumn& c = Shown();
  auto before = Capture();
  const int r = Edited - DataBase();
  if (DataBase() == FormulaBase && r == pDecPlaces) {
    // A byte holds the decimals; more than 15 show nothing a value holds.
    const long double rounded = std::clamp(std::nearbyint(value), 0.0L, 15.0L);
    const auto decimals = static_cast<std::uint8_t>(rounded);
    if (decimals == c.DecimalPlaces) return ieNone;
    c.DecimalPlaces = decimals;
  } else if (r == pScaling) {
    if (value == c.Scaling) return ieNone;
    c.Scaling = value;
  } else if (r == pDataOffset) {
    if (value == c.Offset) return ieNone;
    c.Offset = value;
  } else {
    return ieNone;
  }
  const unsigned effect = Finish(std::move(before), ieValues, true);
  if (!(effect & ieCancelled)) EditStartText = text;
  return effect;
}

unsigned TPropertyInspector::ChooseItem(int index) {
  if (Busy || Edited < 0) return ieNone;
  const TPropertyRow row = Row(Edited);
  if (row.Editor != TEditorKind::DropDown || index < 0) return ieNone;
  TColumn& c = Shown();
  if (Edited >= GraphBase) {
    const bool display = Edited - GraphBase == pGraphDisplay;
    const auto items = display ? YesNoNames() : ColourNames();
    if (index >= static_cast<int>(items.size())) return ieNone;
    const std::string& text = items[static_cast<std::size_t>(index)];
    if (text == ValueText(Edited)) return ieNone;
    auto before = Capture();
    if (display) {
      c.SetShowOnGraphByName(text);
    } else {
      c.SetColourByName(text);
      // The title cell shows the label alone until the next recalculation.
      Sheet.SetTitleCell(LastColumn, c.Heading);
    }
    Sheet.Modified = true;
    Sheet.GraphDirty = true;
    return Finish(std::move(before), ieValues | ieGraph | (display ? 0u : ieTitles), false);
  }
  if (Edited - DataBase() == pDataType) {
    const auto entries = KindEntries();
    if (index >= static_cast<int>(entries.size())) return ieNone;
    return ChooseKind(entries[static_cast<std::size_t>(index)].second);
  }
  return ChooseFlowSource(index);
}

unsigned TPropertyInspector::ChooseKind(std::uint8_t kind) {
  TColumn& c = Shown();
  if (kind == c.DataType) return ieNone;
  auto before = Capture();
  if (c.DataType == ckEmpty) c.SetOnGraph(true);
  c.DataType = kind;
  // The reading kind and unit follow the column kind: a flow column computes flows
  // whatever it held before, and its values are shown in flow units.
  if (kind == ckFlowRate) c.ReadingKind = 2;
  if (kind == ckFlowVolume) c.ReadingKind = 3;
  c.UnitKind = c.KindUnit();
  if (kind == ckFormula) Sheet.Expression(LastColumn).SetExpression(c.Formula);
  // No recalculation until a value property changes; the kind is stored in the file.
  Sheet.Modified = true;
  Edited = -1;
  return Finish(std::move(before), ieRows | ieValues, false);
}

unsigned TPropertyInspector::ChooseFlowSource(int index) {
  const auto& files = Sheet.LoadedFiles();
  if (index >= static_cast<int>(files.size())) return ieNone;
  TColumn& c = Shown();
  TReadingFile* file = files[static_cast<std::size_t>(index)].File.get();
  if (file == c.Source && SameFileName(c.SourceFile, files[static_cast<std::size_t>(index)].Name))
    return ieNone;
  auto before = Capture();
  c.SourceFile = files[static_cast<std::size_t>(index)].Name;
  c.Source = file;
  c.StartCache = c.EndCache = 0;
  c.MinCache = c.MaxCache = c.AvgCache = -1;
  c.ReadingCountCache = -1;
  if (c.Heading.empty())
    c.Heading = LanguageFileText(c.DataType == ckFlowRate ? "ASTR_FLOWRATE" : "ASTR_FLOWVOL");
  c.ReadingKind = c.DataType == ckFlowRate ? 2 : 3;
  c.UnitKind = c.DataType == ckFlowRate ? ukFlow : ukVolume;
  // The corrections come from the depth and velocity columns of the new file: the last
  // slot of each taken from that file, or none.
  c.DepthSource = c.VelocitySource = nullptr;
  for (int i = 1; i <= TColumnInspector::SlotCount; ++i) {
    TColumn& o = Sheet.Column(i);
    if (o.Source != file || &o == &c) continue;
    if (o.UnitKind == ukLength) c.DepthSource = &o;
    if (o.UnitKind == ukVelocity) c.VelocitySource = &o;
  }
  Sheet.Modified = true;
  return Finish(std::move(before), ieValues | ieTitles, CanCompute(c));
}

unsigned TPropertyInspector::PressButton() {
  if (Busy || Edited < 0) return ieNone;
  const TPropertyRow row = Row(Edited);
  if (row.Editor != TEditorKind::Button) return ieNone;
  const int r = Edited - DataBase();
  switch (DataBase()) {
  case TimebaseBase:
    return r == pAverage ? EditAverage() : EditTimebaseTime(r == pEnd);
  case ReadingBase:
    return r == pDataSource ? EditReadingSource() : EditTimeOffsetOf();
  case FlowBase:
    return EditChannelOf();
  case FormulaBase:
    return EditFormulaOf();
  default:
    return ieNone;
  }
}

unsigned TPropertyInspector::EditTimebaseTime(bool end) {
  bool automatic = (end ? Sheet.AutoEnd : Sheet.AutoStart) != 0;
  TDateTime t = end ? Sheet.TimebaseEnd : Sheet.TimebaseStart;
  const std::string title = LanguageFileText(end ? "ASTR_TIMEBASEENDDLG" : "ASTR_TIMEBASESTARTDLG");
  if (!Dialogs.EditDateTime(title, automatic, t)) return ieNone;
  if (automatic == ((end ? Sheet.AutoEnd : Sheet.AutoStart) != 0) &&
      t == (end ? Sheet.TimebaseEnd : Sheet.TimebaseStart))
    return ieNone;
  auto before = Capture();
  (end ? Sheet.AutoEnd : Sheet.AutoStart) = automatic ? 1 : 0;
  (end ? Sheet.TimebaseEnd : Sheet.TimebaseStart) = t;
  return Finish(std::move(before), ieValues, true);
}

unsigned TPropertyInspector::EditAverage() {
  double period = Sheet.TimebaseInterval;
  if (!Dialogs.EditAveraging(period) || period == Sheet.TimebaseInterval) return ieNone;
  auto before = Capture();
  Sheet.TimebaseInterval = period;
  return Finish(std::move(before), ieValues, true);
}

unsigned TPropertyInspector::EditReadingSource() {
  TColumn& c = Shown();
  std::string path = c.SourceFile;
  if (!Dialogs.ChooseDataFile(path) || path.empty() || path == c.SourceFile) return ieNone;
  auto before = Capture();
  Sheet.CurrentColumn = LastColumn;
  try {
    Sheet.AddFileColumns(path, true);
  } catch (const ECancelled&) {
    Restore(*before);
    return ieCancelled;
  } catch (const std::exception& e) {
    // The file could not be read: nothing changes.
    Restore(*before);
    Warn(e.what());
    return ieNone;
  }
  Sheet.CurrentColumn = Selected;
  if (c.DataType == ckEmpty || c.ReadingKind == 6) {
    // The reading question was cancelled, or the file makes no columns: the column is as
    // it was.
    Restore(*before);
    return ieValues;
  }
  return Finish(std::move(before), ieValues | ieTitles | ieRows, true);
}

unsigned TPropertyInspector::EditTimeOffsetOf() {
  TColumn& c = Shown();
  double offset = c.TimeOffset;
  if (!Dialogs.EditTimeOffset(offset) || offset == c.TimeOffset) return ieNone;
  auto before = Capture();
  c.TimeOffset = offset;
  // Every column drawn from the same data file moves with it.
  if (c.Source && !c.Source->FileName.empty())
    for (int i = 1; i <= TColumnInspector::SlotCount; ++i) {
      TColumn& o = Sheet.Column(i);
      if (o.Source && SameFileName(o.Source->FileName, c.Source->FileName)) o.TimeOffset = offset;
    }
  return Finish(std::move(before), ieValues, true);
}

unsigned TPropertyInspector::EditChannelOf() {
  TColumn& c = Shown();
  TChannel channel = c.Channel;
  if (!Dialogs.EditChannel(channel)) return ieNone;
  auto before = Capture();
  c.Channel = channel;
  c.Channel.SetFlowMethod(1);
  if (c.Source) c.Source->SetChannel(c.Channel);
  auto after = Capture();
  if (before->SameSheet(*after)) return ieNone;
  Sheet.Modified = true;
  return Finish(std::move(before), ieValues, CanCompute(c));
}

unsigned TPropertyInspector::EditFormulaOf() {
  TColumn& c = Shown();
  std::string text = c.Formula;
  if (!Dialogs.EditFormula(text) || text == c.Formula) return ieNone;
  auto before = Capture();
  const bool hadLabel = !c.Heading.empty();
  // A formula that does not compile is stored as typed (it gives missing values); the
  // compiler's message says why.
  TExpression& e = Sheet.Expression(LastColumn);
  std::string problem;
  e.OnException = [&problem](const std::exception& error) { problem = error.what(); };
  Sheet.SetFormula(LastColumn, text);
  e.OnException = nullptr;
  if (!problem.empty()) Warn(problem);
  return Finish(std::move(before), ieValues | (hadLabel ? 0u : ieTitles), true);
}

unsigned TPropertyInspector::Change(const std::function<bool()>& change, int slot) {
  EndEdit();
  auto before = Capture();
  try {
    if (!change()) {
      Restore(*before);
      return ieNone;
    }
  } catch (...) {
    Restore(*before);
    throw;
  }
  return Finish(std::move(before), ieRows | ieValues, true,
                std::clamp(slot, 0, TColumnInspector::SlotCount));
}

bool TPropertyInspector::CanCompute(const TColumn& c) const { return c.IsFlowReady(); }

unsigned TPropertyInspector::Finish(std::unique_ptr<TSnapshot> before, unsigned effect,
                                    bool recalculate, int slot) {
  if (recalculate) {
    if (!Recalculate()) {
      Revert(*before);
      return ieCancelled | ieValues | ieRows;
    }
    effect |= ieRecalculated | ieTitles | ieGraph;
  }
  auto after = Capture();
  if (!before->SameSheet(*after)) {
    UndoSteps.push_back({std::shared_ptr<TSnapshot>(std::move(before)),
                         std::shared_ptr<TSnapshot>(std::move(after)), slot < 0 ? Selected : slot});
    RedoSteps.clear();
  }
  return effect;
}

// ---- Undo and redo.

bool TPropertyInspector::CanUndo() const { return !UndoSteps.empty(); }
bool TPropertyInspector::CanRedo() const { return !RedoSteps.empty(); }

void TPropertyInspector::ClearUndo() {
  UndoSteps.clear();
  RedoSteps.clear();
  LabelBefore.reset();
}

unsigned TPropertyInspector::Undo() { return Replay(UndoSteps, RedoSteps, true); }

unsigned TPropertyInspector::Redo() { return Replay(RedoSteps, UndoSteps, false); }

unsigned TPropertyInspector::Replay(std::vector<TStep>& from, std::vector<TStep>& to, bool undo) {
  unsigned effect = EndEdit();
  if (from.empty()) return effect;
  TStep step = from.back();
  auto current = Capture();
  Restore(undo ? *step.Before : *step.After);
  if (!Recalculate()) {
    Revert(*current);
    return effect | ieCancelled;
  }
  from.pop_back();
  to.push_back(step);
  SelectSlot(step.Slot);
  return effect | ieRows | ieValues | ieTitles | ieRecalculated | ieGraph;
}

} // namespace vorn
