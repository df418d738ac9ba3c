// The analysis sheet window on the averaged year sheet: three files of a year of
// 2-minute depth and velocity readings, each with its depth, velocity, flow rate and flow
// volume columns (twelve columns), averaged to 15 minutes (35,040 rows). Opening the
// saved sheet in a window up to its first table page painted, and changing one column's
// scaling in the inspector up to the table repainted. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

#include "SurveyYear.h"
#include "core/app/General.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/files/AdsFile.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/PropertyInspector.h"
#include "ui/platform/EntryFields.h"
#include "ui/platform/TableModel.h"
#include "ui/sheets/AnalysisSheet.h"
#include "ui/sheets/PropertyTables.h"

namespace {

using namespace vorn;
namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_ui_sheet_window";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

// The program's environment: settings in a temporary directory, the language file, and
// the saved sheet over three year files.
struct TEnvironment {
  QTemporaryDir Temp;
  std::unique_ptr<TGeneral> Gen;
  std::unique_ptr<TProjectList> List;
  std::string SheetPath;

  TDefaultPrompts Quiet;
  TPromptsGuard Guard{Quiet};

  TEnvironment() {
    App();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Temp.filePath("config")));
    const fs::path settings = Temp.filePath("config/vorn").toStdString();
    fs::create_directories(settings);
    Gen = std::make_unique<TGeneral>(settings / "Vorn.ini", settings / "Vorn.prj");
    SetGeneral(Gen.get());
    List = std::make_unique<TProjectList>(settings / "Vorn.prj", settings / "Vorn.ini");
    SetProjectList(List.get());
    List->LoadProjects();
    InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
    SetLanguage("English");

    TColumnInspector sheet;
    for (int n = 1; n <= 3; ++n) {
      const auto f = bench::SurveyYearFile(n, 0.05 * n);
      const std::string path = Temp.filePath(QString("year%1.ads").arg(n)).toStdString();
      std::vector<std::uint8_t> bytes;
      BuildAdsBytes(*f, path, bytes);
      WriteFileAtomic(path, bytes);
      sheet.AddFile(path, false);
    }
    sheet.TimebaseInterval = 15.0 / 1440;
    SheetPath = Temp.filePath("year.aas").toStdString();
    sheet.SaveSheetAs(SheetPath);
  }
};

TEnvironment& Env() {
  static TEnvironment env;
  return env;
}

// Paints the value table's visible page as the screen would.
void PaintTable(TfrmAnalysisSheet& w) {
  QWidget* view = w.ValueTable()->viewport();
  QPixmap page(view->size());
  view->render(&page);
  benchmark::DoNotOptimize(page.cacheKey());
}

void BM_OpenAveragedYearSheet(benchmark::State& state) {
  TEnvironment& env = Env();
  int rows = 0;
  for (auto _ : state) {
    TfrmAnalysisSheet w(1);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(1000, 700);
    if (!w.OpenSheet(env.SheetPath)) {
      state.SkipWithError("the sheet did not open");
      break;
    }
    w.show();
    PaintTable(w);
    rows = w.Model().Sheet().DataRowCount();
    state.PauseTiming();
    w.Model().Sheet().Modified = false; // no closing question
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenAveragedYearSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChangeScalingToTableRepainted(benchmark::State& state) {
  TEnvironment& env = Env();
  TfrmAnalysisSheet w(1);
  w.setAttribute(Qt::WA_DeleteOnClose, false);
  w.resize(1000, 700);
  w.OpenSheet(env.SheetPath);
  w.show();
  w.SelectTableCell(2, 2); // column A
  PaintTable(w);
  TPropertyTables& inspector = *w.Properties();
  const int scaling = TPropertyInspector::ReadingBase + TPropertyInspector::pScaling;
  bool twice = false;
  for (auto _ : state) {
    twice = !twice;
    inspector.EditProperty(scaling);
    inspector.NumberEditor()->SetValue(twice ? "2" : "1");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(inspector.NumberEditor(), &enter);
    PaintTable(w);
  }
  if (w.Model().Sheet().Column(1).ScalingText() != (twice ? "2.000" : "1.000"))
    state.SkipWithError("the scaling was not committed");
  w.Model().Sheet().Modified = false;
}
BENCHMARK(BM_ChangeScalingToTableRepainted)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
