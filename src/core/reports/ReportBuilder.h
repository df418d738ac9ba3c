#pragma once
// The report builder's logic (TfrmRptSetup, "Report builder"): the report being edited,
// its modified and new-report marks, the current file chosen in the file list, which Add
// buttons are enabled, what each adds, which items may be deleted, recaptioned and
// dragged where, and the questions of New, Open, Save and closing. The window shows it
// and forwards the user's actions; questions go through Prompts.
#include <string>
#include <vector>

#include "core/platform/TextGrid.h"
#include "core/reports/Report.h"

namespace vorn {

class TReportBuilder {
public:
  // For a new report (header and footer only) when path is empty; otherwise the report
  // at path is loaded.
  explicit TReportBuilder(const std::string& path = {});

  TReport& Report() { return Rpt; }
  const TReport& Report() const { return Rpt; }
  bool Modified() const { return IsModified; }
  bool NewReport() const { return IsNew; }
  // LanguageFileText("ASTR_REPORTBUILDER") + " - " + the report's file name without its
  // directory, or LanguageFileText("ASTR_UNNAMED").
  std::string Title() const;

  // ---- The file list: its directory and the file chosen in it.
  std::string Directory;
  // The file list's row was chosen: name and extension ("north" and ".ads").
  void ChooseFile(const std::string& name, const std::string& extension);
  // Directory + the chosen name; empty before a choice.
  const std::string& CurrentFile() const { return Current; }
  // "Add table" for .ads and .aas files; "Add graph(s)" and "Add summary" for .ads;
  // extensions compared without regard to case.
  bool AddTableEnabled() const;
  bool AddGraphsEnabled() const;
  bool AddSummaryEnabled() const;

  // ---- Adding: every new item goes just before the footer, Source is the file's path as
  // it is, the caption is the kind's text, two blanks and the file name without directory
  // and extension. Each sets the modified mark and returns the index of the first item
  // added (-1 when none was).
  int AddTable();
  int AddGraphs();
  int AddSummary();
  // The picture and text-file dialogs choose the file; false when cancelled.
  int AddImage();
  int AddTextFile();

  // ---- Items.
  // Delete item and Change caption: only for items strictly between header and footer.
  bool CanEdit(int index) const;
  bool DeleteItem(int index);
  // The caption dialog's OK: caption, new-page flag and colour index into the item.
  void SetItemCaption(int index, const std::string& caption, bool newPage, int colour);
  // A drag of item from onto item to: accepted only when both lie strictly between
  // header and footer.
  bool CanDrop(int from, int to) const;
  bool Drop(int from, int to);

  // ---- Tool bar.
  // "New": ClearReport (the file name is kept); clears the modified mark.
  void New();
  // "Open": when modified, asks whether to save first (Cancel stops); then the open dialog
  // for report files; OK loads the report and clears the modified mark. False when
  // nothing was opened.
  bool Open();
  // "Save": the save dialog starting at the file name; OK saves under the chosen name
  // (".rpt" added when it has no extension). The modified mark stays as it was.
  bool Save();
  // "Preview" and Ctrl+F9: the command grid of the report, with the cover sheet choice.
  void MakeCommands(bool coverSheet, TextGrid& grid);
  // The closing question when modified; true when the window may close.
  bool QueryClose();

  // The lines an item row shows: its caption (several lines) and its source.
  static std::vector<std::string> ItemLines(const TReportItem& item);

private:
  TReport Rpt;
  bool IsModified = false;
  bool IsNew = true;
  std::string Current;
  std::string CurrentExt;
  int Insert(TReportItem item);
  std::string SaveDialog(bool forceRpt);
};

// The title of a source file in item captions: its name without directory and extension.
std::string SourceTitle(const std::string& path);

} // namespace vorn
