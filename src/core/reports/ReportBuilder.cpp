/*
 * Keeps the report being edited in the builder window and turns the window's actions into changes
 * to it. ChooseFile records the file list's choice: its extension enables the Add buttons, and its
 * path is what the Add methods turn into report items. Every item goes in through Insert, which
 * also sets the modified mark. CanEdit limits caption edits, deletes and drags to items strictly
 * between the first and last item. New, Open, Save and QueryClose ask through Prompts and message
 * boxes before saving or loading, and Saved turns an exception from a write into a warning and a
 * false result.
 */
#include "core/reports/ReportBuilder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/files/Filer.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"
#include "core/reports/CommandGrid.h"

namespace vorn {

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127, which a plain char
  // would pass as negative values.
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A caption: the kind's text, two blanks, the title and a bracketed suffix when given.
std::string CaptionOf(const std::string& kindText, const std::string& title,
                      const std::string& suffix = {}) {
  // For example, kind text "Table", title "north" and suffix "Scatter Nos." give "Table  north
  // (Scatter Nos.)"; an empty suffix adds no brackets.
  std::string c = kindText + "  " + title;
  if (!suffix.empty()) c += " (" + suffix + ")";
  return c;
}

// Saves through save(); a refused write is shown in a warning box and gives false.
template <typename F> bool Saved(F save) {
  try {
    // Only std::exception and types derived from it are caught; anything else thrown by save()
    // reaches the caller unchanged.
    return save();
  } catch (const std::exception& e) {
    Warn(e.what());
    return false;
  }
}

} // namespace

std::string SourceTitle(const std::string& path) {
  // stem() drops the directory and only the last extension, so "north.old.ads" gives "north.old".
  return std::filesystem::path(path).stem().string();
}

TReportBuilder::TReportBuilder(const std::string& path) {
  // An empty path leaves IsNew true, and that makes QueryClose ask for a file name through the
  // save dialog instead of saving in place.
  if (!path.empty()) {
    Rpt.LoadReport(path);
    IsNew = false;
  }
}

std::string TReportBuilder::Title() const {
  const std::string name = Rpt.FileName.empty()
                               ? LanguageFileText("ASTR_UNNAMED")
                               : std::filesystem::path(Rpt.FileName).filename().string();
  return LanguageFileText("ASTR_REPORTBUILDER") + " - " + name;
}

void TReportBuilder::ChooseFile(const std::string& name, const std::string& extension) {
  // Current stays empty only when both name and extension are empty, and then every Add that reads
  // it returns -1. The extension is stored lower-cased in either case.
  CurrentExt = Lower(extension);
  Current.clear();
  if (name.empty() && extension.empty()) return;
  // The file list shows extensions in lower case: the file is the one of that name
  // without regard to case, as it is named on disk.
  const std::string file = name + extension;
  const auto found = FindInDirNoCase(Directory, file);
  // When no file on disk matches, Current falls back to Directory joined with the name as given.
  Current = found ? found->string() : (std::filesystem::path(Directory) / file).string();
}

// Enabling by the extension as the texts ".ads|.aas" and ".ads" contain it.
bool TReportBuilder::AddTableEnabled() const {
  // For example, ".ads" is found at position 0 and ".aas" at position 5, so both enable the
  // button, while ".txt" is not found.
  return !CurrentExt.empty() && std::string_view(".ads|.aas").find(CurrentExt) != std::string::npos;
}

bool TReportBuilder::AddGraphsEnabled() const {
  return !CurrentExt.empty() && std::string_view(".ads").find(CurrentExt) != std::string::npos;
}

bool TReportBuilder::AddSummaryEnabled() const { return AddGraphsEnabled(); }

int TReportBuilder::Insert(TReportItem item) {
  // Every Add goes through here, so the modified mark is set whenever an item is handed to the
  // report; the returned index is whatever InsertItem gives.
  IsModified = true;
  return Rpt.InsertItem(item);
}

int TReportBuilder::AddTable() {
  if (Current.empty()) return -1;
  const std::string title = SourceTitle(Current);
  TReportItem table;
  table.Kind = rkTable;
  table.Source = Current;
  table.Caption = CaptionOf(LanguageFileText("ASTR_TABLE"), title);
  const int first = Insert(table);
  // A scatter table follows the plain table only for ADS flow files whose AdsKind reports a
  // channel; the returned index is still the plain table's.
  if (Filer().FileKind(Current) == fkAdsFlow && TFiler::AdsKind(Current).HasChannel) {
    TReportItem scatter;
    scatter.Kind = rkScatterTable;
    scatter.SourceType = fkAdsFlow;
    scatter.Source = Current;
    scatter.Caption = CaptionOf(LanguageFileText("ASTR_TABLE"), title, "Scatter Nos.");
    Insert(scatter);
  }
  return first;
}

int TReportBuilder::AddGraphs() {
  IsModified = true;
  if (Current.empty()) return -1;
  const int k = Filer().FileKind(Current);
  const bool channel =
      (k == fkAdsFlow || k == fkAdsVelocityAndFlow) && TFiler::AdsKind(Current).HasChannel;
  const std::string title = SourceTitle(Current);
  int first = -1;
  // Records the index of the first graph inserted; the numbers passed as graphKind are stored
  // unchanged in GraphKind.
  auto graph = [&](int kind, int graphKind, const std::string& suffix) {
    TReportItem item;
    item.Kind = static_cast<std::uint8_t>(kind);
    item.SourceType = static_cast<std::uint8_t>(k);
    item.GraphKind = static_cast<std::uint8_t>(graphKind);
    item.Source = Current;
    item.Caption = CaptionOf(LanguageFileText("ASTR_GRAPH"), title, suffix);
    const int at = Insert(item);
    if (first < 0) first = at;
  };
  switch (k) {
  case fkHedRain:
  case fkLogRain:
  case fkAdsRain:
    graph(rkGraph, 8, LanguageFileText("ASTR_RAINCUMULATIVE"));
    graph(rkGraph, 9, Text("_RAININTENSITY"));
    break;
  case fkHedFlow:
  case fkFloFlow:
  case fkLogFlow:
  case fkAdsFlow:
  case fkAdsVelocityAndFlow:
  case fkAdsSpot:
    // Velocity-and-flow and spot files get no depth graph, a flow-rate graph needs a channel, and
    // the scatter graph also needs an ADS flow file. For example, an ADS flow file with a channel
    // yields four graphs, with first holding the depth graph's index.
    if (k != fkAdsVelocityAndFlow && k != fkAdsSpot) graph(rkGraph, 0, Text("_DEPTHS"));
    graph(rkGraph, 1, Text("_VELOCITIES"));
    if (channel) graph(rkGraph, 2, Text("_FLOWRATES"));
    if (channel && k == fkAdsFlow) graph(rkScatterGraph, 10, "Scatter Graph");
    break;
  default:
    break;
  }
  return first;
}

int TReportBuilder::AddSummary() {
  if (Current.empty()) return -1;
  TReportItem item;
  item.Kind = rkSummary;
  item.Source = Current;
  item.Caption = CaptionOf(LanguageFileText("ASTR_TABLESUMMARY"), SourceTitle(Current));
  return Insert(item);
}

int TReportBuilder::AddImage() {
  std::string path;
  if (!Prompts().ChoosePicture(path) || path.empty()) return -1;
  TReportItem item;
  item.Kind = rkImage;
  item.Source = path;
  item.Caption = CaptionOf(LanguageFileText("ASTR_IMAGE"), SourceTitle(path));
  return Insert(item);
}

int TReportBuilder::AddTextFile() {
  std::string path;
  if (!Prompts().ChooseOpenFile(path, TFileKind::Txt) || path.empty()) return -1;
  TReportItem item;
  item.Kind = rkFreeText;
  item.Source = path;
  item.Caption = CaptionOf(LanguageFileText("ASTR_FREETEXT"), SourceTitle(path));
  return Insert(item);
}

// Index 0 is the header and Count()-1 the footer, so a report holding only those two items has no
// editable index.
bool TReportBuilder::CanEdit(int index) const { return index > 0 && index < Rpt.Count() - 1; }

bool TReportBuilder::DeleteItem(int index) {
  if (!CanEdit(index) || !Rpt.DeleteItem(index)) return false;
  IsModified = true;
  return true;
}

void TReportBuilder::SetItemCaption(int index, const std::string& caption, bool newPage,
                                    int colour) {
  TReportItem& item = Rpt.Item(index);
  item.Caption = caption;
  item.StartOnNewPage = newPage;
  // The colour is clamped to 0..15 before narrowing to a byte: 20 becomes 15 and -3 becomes 0.
  item.GraphColour = static_cast<std::uint8_t>(std::clamp(colour, 0, 15));
  IsModified = true;
}

bool TReportBuilder::CanDrop(int from, int to) const { return CanEdit(from) && CanEdit(to); }

bool TReportBuilder::Drop(int from, int to) {
  if (!CanDrop(from, to)) return false;
  // A drop of an item onto itself skips MoveItem but still counts as success and sets the modified
  // mark.
  if (from != to && !Rpt.MoveItem(from, to)) return false;
  IsModified = true;
  return true;
}

void TReportBuilder::New() {
  Rpt.ClearReport();
  IsModified = false;
}

std::string TReportBuilder::SaveDialog(bool forceRpt) {
  std::string name = Rpt.FileName;
  if (!Prompts().ChooseSaveFile(name, TFileKind::Rpt) || name.empty()) return {};
  std::filesystem::path p(name);
  // With forceRpt any typed extension is replaced ("north.txt" becomes "north.rpt"); otherwise
  // only a name without an extension gains ".rpt", so "north.txt" stays as typed.
  if (forceRpt)
    p.replace_extension(".rpt");
  else if (!p.has_extension())
    p += ".rpt";
  return p.string();
}

bool TReportBuilder::Save() {
  const std::string name = SaveDialog(false);
  if (name.empty()) return false;
  return Saved([&] { return Rpt.SaveReportAs(name); });
}

bool TReportBuilder::Open() {
  if (IsModified) {
    const std::string question = Rpt.FileName.empty()
                                     ? LanguageFileText("_SAVECHANGES")
                                     : Format(LanguageFileText("_SAVECHANGESTO"), Rpt.FileName);
    const int answer = ConfirmCancel(question);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
      // Yes saves in place when the report already has a file name, and through the Save dialog
      // otherwise; a failed or cancelled save stops the open.
      if (!Rpt.FileName.empty()) {
        if (!Saved([&] { return Rpt.SaveReport(); })) return false;
      } else if (!Save()) {
        return false;
      }
    }
  }
  std::string name = Rpt.FileName;
  if (!Prompts().ChooseOpenFile(name, TFileKind::Rpt) || name.empty()) return false;
  Rpt.LoadReport(name);
  IsModified = false;
  return true;
}

void TReportBuilder::MakeCommands(bool coverSheet, TextGrid& grid) {
  // The cover sheet choice is written into Rpt itself before conversion, so it stays there
  // afterwards without setting the modified mark.
  Rpt.CoverSheet = coverSheet;
  ToCommandGrid(Rpt, grid);
}

bool TReportBuilder::QueryClose() {
  if (!IsModified) return true;
  const std::string name = Rpt.FileName.empty() ? LanguageFileText("ASTR_UNNAMED") : Rpt.FileName;
  const int answer = ConfirmCancel(Format(Text("ASTR_CONFIRMSAVE"), name));
  if (answer == IDCANCEL) return false;
  if (answer == IDNO) return true;
  // IsNew is set false only by the constructor, so a report that began empty is saved here through
  // the dialog with ".rpt" forced.
  if (IsNew) {
    const std::string chosen = SaveDialog(true);
    if (chosen.empty()) return false;
    return Saved([&] { return Rpt.SaveReportAs(chosen); });
  }
  return Saved([&] { return Rpt.SaveReport(); });
}

std::vector<std::string> TReportBuilder::ItemLines(const TReportItem& item) {
  // The caption may hold several lines; the source path is always appended as one last line, even
  // when it is empty.
  std::vector<std::string> lines = CaptionLines(item.Caption);
  lines.push_back(item.Source);
  return lines;
}

} // namespace vorn
