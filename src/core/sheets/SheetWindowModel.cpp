#include "core/sheets/SheetWindowModel.h"

#include <algorithm>
#include <filesystem>

#include "core/app/General.h"
#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/files/AdsFile.h"
#include "core/measure/DatesLib.h"
#include "core/measure/InOutError.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/platform/Progress.h"
#include "core/platform/Prompts.h"
#include "core/sheets/SheetGraph.h"
#include "core/sheets/WRC.h"

namespace vorn {

namespace {

// name with its extension replaced by ext (".aas"), added when it has none.
std::string WithExtension(const std::string& name, const char* ext) {
  return fs::path(name).replace_extension(ext).string();
}

std::string FileNamePart(const std::string& path) { return fs::path(path).filename().string(); }

} // namespace

TSheetWindowModel::TSheetWindowModel(int sheetNumber, TInspectorDialogs& dialogs)
    : SheetNumber(sheetNumber), Document(std::make_unique<TColumnInspector>()),
      Properties(std::make_unique<TPropertyInspector>(*Document, dialogs)) {
  RunRecalculate = [this] {
    Document->Recalculate();
    return true;
  };
  Properties->Recalculate = [this] { return Recalc(); };
}

TSheetWindowModel::~TSheetWindowModel() = default;

bool TSheetWindowModel::Recalc() {
  if (!RunRecalculate()) return false;
  // A recalculation rewrites every cell: typed texts go.
  Typed.clear();
  return true;
}

std::string TSheetWindowModel::Caption() const {
  const std::string name =
      Document->Unnamed ? LanguageFileText("ASTR_UNNAMED") : FileNamePart(Document->SheetFileName);
  return LanguageFileText("ASTR_ONEANALSHEET") + "(" + std::to_string(SheetNumber) + ") - " + name;
}

// ---- Opening and adding files.

bool TSheetWindowModel::Open(const std::string& fileName) {
  if (!FileExists(fileName)) return false;
  // The data files that could not be read: one warning each.
  ShowSourceProblems(Document->LoadSheet(fileName));
  Properties->ClearUndo();
  // Opening cannot be cancelled half-way: a sheet whose recalculation was stopped shows
  // the empty table it had.
  Recalc();
  Document->Modified = false;
  Properties->SelectSlot(1);
  Scatter = -1;
  LookForScatterColumn();
  return true;
}

bool TSheetWindowModel::AddFile(const std::string& fileName) {
  const int slot = Document->FirstFreeColumn();
  if (slot < 0) {
    Warn(LanguageFileText("RS_NOSPARECOLS"));
    return false;
  }
  SelectCell(slot + 1, std::max(CurrentRow, 2));
  bool added = false;
  unsigned effect = ieNone;
  const std::size_t loaded = Document->LoadedFiles().size();
  try {
    effect = Properties->Change(
        [&] {
          added = Document->AddFile(fileName, true);
          return added;
        },
        slot);
  } catch (const ECancelled&) {
    return false;
  } catch (const std::exception& e) {
    Warn(e.what());
    return false;
  }
  // A damaged dataset gives what was read before the damage, and says so.
  for (std::size_t i = loaded; i < Document->LoadedFiles().size(); ++i)
    ShowReadProblem(Document->LoadedFiles()[i].Read);
  if (!added || (effect & ieCancelled)) return false;
  Properties->SelectSlot(slot);
  LookForScatterColumn();
  return true;
}

void TSheetWindowModel::LookForScatterColumn() {
  if (Scatter > 0 && IsScatterColumn(Document->Column(Scatter))) return;
  Scatter = FindScatterColumn(*Document);
}

// ---- The value table.

std::string TSheetWindowModel::CellText(int col, int row) const {
  const auto it = Typed.find({col, row});
  return it != Typed.end() ? it->second : Document->Cell(col, row);
}

bool TSheetWindowModel::SelectCell(int col, int row) {
  Properties->EndEdit();
  const bool otherColumn = col != CurrentCol;
  CurrentCol = col;
  CurrentRow = row;
  if (!otherColumn || col < 1 || col >= TColumnInspector::TableColCount) return false;
  const int slot = col == 1 ? 0 : col - 1;
  if (slot == Properties->Slot()) return false;
  Properties->SelectSlot(slot);
  return true;
}

std::string TSheetWindowModel::StatusText() const {
  const int slot = Properties->Slot();
  if (slot == 0) return LanguageFileText("ASTR_TIMEBASE");
  return ColumnNameText() + "  " + LanguageFileText("ASTR_ROW") + " " + std::to_string(CurrentRow);
}

std::string TSheetWindowModel::ColumnNameText() const {
  const int slot = Properties->Slot();
  if (slot == 0) return LanguageFileText("ASTR_TIMEBASE");
  return LanguageFileText("ASTR_COLUMN") + " " + std::string(1, static_cast<char>(64 + slot));
}

void TSheetWindowModel::CellEntered(int col, int row) { EnteredText = CellText(col, row); }

bool TSheetWindowModel::CellLeft(int col, int row, const std::string& text) {
  if (text == EnteredText || text.empty()) return true;
  if (TGeneral::IsNumberText(text)) {
    Typed[{col, row}] = text;
    EnteredText = text;
    return true;
  }
  Prompts().PlainMessage(LanguageFileText("ASTR_INVALIDNUMB"));
  return false;
}

// ---- Commands.

bool TSheetWindowModel::SaveSheet() {
  if (Document->Unnamed) return SaveAs();
  return Document->SaveSheet();
}

bool TSheetWindowModel::SaveAs() {
  std::string name = Document->Unnamed && Document->SheetFileName.empty()
                         ? LanguageFileText("ASTR_UNNAMED")
                         : Document->SheetFileName;
  if (!Prompts().ChooseSaveFile(name, TFileKind::Aas)) return false;
  return Document->SaveSheetAs(WithExtension(name, ".aas"));
}

std::optional<std::string> TSheetWindowModel::AskGraphFileName(bool fromSheetName) const {
  std::string name = fromSheetName && !Document->SheetFileName.empty()
                         ? WithExtension(Document->SheetFileName, ".wmf")
                         : std::string();
  if (!Prompts().ChooseSaveFile(name, TFileKind::Wmf) || name.empty()) return std::nullopt;
  return WithExtension(name, ".wmf");
}

bool TSheetWindowModel::ExportCsv(TProgress& progress) {
  std::string name = Document->SheetFileName.empty()
                         ? std::string()
                         : WithExtension(Document->SheetFileName, ".csv");
  if (!Prompts().ChooseSaveFile(name, TFileKind::Csv) || name.empty()) return false;
  name = WithExtension(name, ".csv");
  std::string text;
  try {
    text = Document->CsvText(progress, name);
  } catch (const ECancelled&) {
    return false; // nothing written
  }
  std::string error;
  if (!WriteFileAtomic(name, text, &error)) {
    Warn(Format(Text("AS_CANNOTSAVE"), name + " (" + error + ")"));
    return false;
  }
  ShowMessageBox(Text("_4INFORMATION"), Text("_4SAVED"), {Text("_4OK")}, 0, 0,
                 TBoxIcon::Information);
  return true;
}

std::pair<TDateTime, TDateTime> TSheetWindowModel::DuvRange(const TGridRect& s) const {
  const int last = Document->TableRowCount() - 1;
  int top = s.Top, bottom = s.Bottom;
  if (s.Left == s.Right && s.Top == s.Bottom) {
    top = 2;
    bottom = last;
  }
  top = std::clamp(top, 2, std::max(2, last));
  bottom = std::clamp(bottom, top, std::max(2, last));
  return {ParseDateTimeText(Document->Cell(1, top)), ParseDateTimeText(Document->Cell(1, bottom))};
}

bool TSheetWindowModel::ExportDuv(const TGridRect& selection, double graphMin, double graphMax,
                                  TProgress& progress) {
  if (Page == TSheetPage::Scatter) return false;
  const auto [start, end] =
      Page == TSheetPage::Table ? DuvRange(selection) : std::make_pair(graphMin, graphMax);
  std::string name = Document->SheetFileName.empty()
                         ? std::string()
                         : WithExtension(FileNamePart(Document->SheetFileName), ".duv");
  if (!Prompts().ChooseSaveFile(name, TFileKind::Duv) || name.empty()) return false;
  try {
    return WRC().ExportSheet(name, *Document, start, end, progress) == TDuvResult::Written;
  } catch (const ECancelled&) {
    return false; // nothing written
  } catch (const std::exception& e) {
    Warn(e.what());
    return false;
  }
}

std::string TSheetWindowModel::CopyText(const TGridRect& selection, bool all) const {
  TGridRect r = selection;
  if (all) {
    int lastSlot = 0;
    for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot)
      if (Document->Column(slot).DataType != ckEmpty) lastSlot = slot;
    r = {2, 2, lastSlot + 1, Document->TableRowCount() - 1};
  }
  std::string out;
  for (int row = r.Top; row <= r.Bottom; ++row) {
    if (row > r.Top) out += "\r\n";
    const std::string dateTime = CellText(1, row);
    out += dateTime.substr(0, std::min<std::size_t>(9, dateTime.size()));
    out += '\t';
    if (dateTime.size() > 10) out += dateTime.substr(10, 8);
    for (int col = r.Left; col <= r.Right; ++col) {
      out += '\t';
      out += CellText(col, row);
    }
  }
  return out;
}

bool TSheetWindowModel::DeleteColumn() {
  Properties->EndEdit();
  const int slot = Properties->Slot();
  if (slot < 1 || Document->Column(slot).DataType == ckEmpty) return false;
  const TColumn& c = Document->Column(slot);
  const std::string what =
      LanguageFileText("ASTR_COLUMN") + " " + std::string(1, c.Letter()) + ": " + c.Heading;
  if (!Confirm(Format(LanguageFileText("ASTR_DELETECOL"), what))) return false;
  const unsigned effect = Properties->Change(
      [&] {
        Document->ClearColumn(slot);
        return true;
      },
      slot);
  if (effect & ieCancelled) return false;
  if (slot == Scatter) Scatter = -1;
  return true;
}

void TSheetWindowModel::UnitsChanged() {
  Properties->EndEdit();
  Document->UnitsChanged();
  Recalc();
}

bool TSheetWindowModel::CanClose() {
  Properties->EndEdit();
  if (!Document->Modified) return true;
  const std::string name = Document->Unnamed && Document->SheetFileName.empty()
                               ? LanguageFileText("ASTR_UNNAMED")
                               : Document->SheetFileName;
  switch (ConfirmCancel(Format(Text("ASTR_CONFIRMSAVE"), name))) {
  case IDYES:
    return SaveSheet();
  case IDNO:
    return true;
  default:
    return false;
  }
}

} // namespace vorn
