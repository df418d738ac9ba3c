#include "ui/sheets/SheetScreenshots.h"

#include <filesystem>
#include <stdexcept>

#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/platform/Prompts.h"
#include "core/sheets/PropertyInspector.h"
#include "ui/app/MainWindow.h"
#include "ui/sheets/AnalysisSheet.h"
#include "ui/sheets/FileSelectionWindow.h"
#include "ui/sheets/OffsetDialogs.h"
#include "ui/sheets/PropertyTables.h"
#include "ui/sheets/SummaryDialog.h"

namespace vorn {

namespace {

// A sheet window of NORTH.ADS (depth, velocity, flow rate, flow volume) and EAST.FLO
// (depth) from the working directory (the demo project), owned by the main window.
TfrmAnalysisSheet* DemoSheet(TScreenshotStage& s) {
  auto* w = new TfrmAnalysisSheet(1, &s.Main());
  w->setWindowFlag(Qt::Window);
  w->resize(1180, 680);
  const std::filesystem::path dir = WorkingDirectory();
  // The flow readings of NORTH.ADS as offered, without asking.
  TScriptedPrompts script;
  script.Checks("");
  TPromptsGuard guard(script);
  for (const char* name : {"NORTH.ADS", "EAST.FLO"})
    if (!w->AddDataFile((dir / name).string()))
      throw std::runtime_error(std::string("cannot add ") + name + " from " + dir.string());
  w->Model().Sheet().Modified = false; // no closing question
  return w;
}

// The sheet window itself is pictured: the stage deletes it afterwards.
QWidget* SheetWindow(TScreenshotStage& s, TSheetPage page) {
  TfrmAnalysisSheet* w = DemoSheet(s);
  w->setParent(nullptr);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->resize(1180, 680);
  w->SelectTableCell(2, 2);
  w->ShowPage(page);
  return w;
}

} // namespace

std::vector<TScreenshot> SheetScreenshots() {
  using P = TPropertyInspector;
  return {
      {"sheet-table", "The analysis sheet's Table page with the inspector",
       [](TScreenshotStage& s) { return SheetWindow(s, TSheetPage::Table); }},
      {"sheet-inspector", "The inspector editing a column's scaling",
       [](TScreenshotStage& s) {
         QWidget* w = SheetWindow(s, TSheetPage::Table);
         static_cast<TfrmAnalysisSheet*>(w)->Properties()->EditProperty(P::ReadingBase +
                                                                        P::pScaling);
         return w;
       }},
      {"sheet-inspector-timebase", "The inspector on the timebase",
       [](TScreenshotStage& s) {
         auto* w = static_cast<TfrmAnalysisSheet*>(SheetWindow(s, TSheetPage::Table));
         w->SelectTableCell(1, 2);
         w->Properties()->EditProperty(P::TimebaseBase + P::pAverage);
         return static_cast<QWidget*>(w);
       }},
      {"sheet-graph", "The analysis sheet's Graph page",
       [](TScreenshotStage& s) { return SheetWindow(s, TSheetPage::Graph); }},
      {"sheet-scatter", "The analysis sheet's Scatter Graphs page",
       [](TScreenshotStage& s) { return SheetWindow(s, TSheetPage::Scatter); }},
      {"sheet-summary", "The sheet summary dialog",
       [](TScreenshotStage& s) -> QWidget* {
         TfrmAnalysisSheet* w = DemoSheet(s);
         return new TfrmSummary(w->Model().Sheet(), &s.Main());
       }},
      {"sheet-time-offset", "The time offset dialog",
       [](TScreenshotStage& s) -> QWidget* {
         return new TfrmTimeOffset(1.0 / 24 + 5.0 / 1440, &s.Main());
       }},
      {"sheet-date-time", "The date and time dialog of the timebase start",
       [](TScreenshotStage& s) -> QWidget* {
         TfrmAnalysisSheet* w = DemoSheet(s);
         return new TfrmDateTimeOffset(LanguageFileText("ASTR_TIMEBASESTARTDLG"), false,
                                       w->Model().Sheet().TimebaseStart, &s.Main());
       }},
      {"sheet-averaging", "The averaging dialog",
       [](TScreenshotStage& s) -> QWidget* { return new TfrmAveraging(15.0 / 1440, &s.Main()); }},
      {"sheet-file-selection", "The file selection window of the analysis sheet",
       [](TScreenshotStage& s) -> QWidget* {
         auto* files = new TfrmFileSelection([](const std::string&) {}, &s.Main());
         files->SetViewMode(TFileViewMode::Details);
         return files;
       }},
  };
}

} // namespace vorn
