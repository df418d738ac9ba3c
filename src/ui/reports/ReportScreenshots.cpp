#include "ui/reports/ReportScreenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "core/app/Projects.h"
#include "core/app/SettingsFile.h"
#include "core/measure/DateTime.h"
#include "core/measure/DatesLib.h"
#include "core/platform/Paths.h"
#include "core/platform/TextGrid.h"
#include "core/reports/BatchPrint.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/PageSetup.h"
#include "core/reports/Preview.h"
#include "core/reports/ReportBuilder.h"
#include "ui/app/MainWindow.h"
#include "ui/reports/AnalPrintOptions.h"
#include "ui/reports/DataFilePrintOptions.h"
#include "ui/reports/PageSetupDialog.h"
#include "ui/reports/Preview.h"
#include "ui/reports/ReportBuilder.h"
#include "ui/reports/ReportingDialogs.h"

namespace vorn {

namespace {

std::string DemoDir() { return DataFilePath("demo").string(); }

// A small company logo as a bitmap file.
std::string SampleLogo(const std::filesystem::path& dir) {
  QImage logo(120, 60, QImage::Format_RGB32);
  logo.fill(Qt::white);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 70, 140));
  p.drawEllipse(QRectF(6, 6, 48, 48));
  p.setBrush(QColor(120, 190, 230));
  p.drawRect(QRectF(6, 32, 48, 10));
  p.setPen(QColor(0, 70, 140));
  QFont f("DejaVu Sans", 14, QFont::Bold);
  p.setFont(f);
  p.drawText(QRectF(58, 6, 60, 48), Qt::AlignCenter, "RFS");
  p.end();
  const std::string path = (dir / "logo.bmp").string();
  logo.save(QString::fromStdString(path), "BMP");
  return path;
}

// The company on the cover sheet and in the page footers (kept in memory).
void SampleCompany(TScreenshotStage& s) {
  TPageSetup& ps = PageSetup();
  ps.CompanyName = "Riverside Flow Surveys";
  ps.CompanyAddress = {"2 Quay Street", "Portbury", "BS20 7XY"};
  ps.CompanyLogo = SampleLogo(s.SampleDir());
  ps.LogoLoaded = true;
}

// The demo report: a summary, table and graphs of NORTH.ADS and the rain graphs of
// RAIN.ADS.
void AddDemoItems(TReportBuilder& b) {
  b.Directory = DemoDir();
  b.ChooseFile("NORTH", ".ADS");
  b.AddSummary();
  b.AddTable();
  b.AddGraphs();
  b.ChooseFile("RAIN", ".ADS");
  b.AddGraphs();
}

TfrmRptSetup* Builder(TScreenshotStage& s) {
  SampleCompany(s);
  auto* b = new TfrmRptSetup({}, &s.Main());
  b->SetDirectory(DemoDir());
  AddDemoItems(b->Builder());
  b->ChooseFile("NORTH.ADS");
  b->ItemList()->setCurrentRow(4);
  b->CoverBox()->setChecked(true);
  // ChooseFile shows the state; the items shown follow the report.
  b->ItemList()->setCurrentRow(4);
  return b;
}

// The preview of the demo report with its cover sheet, laid out to the end, on a page.
QWidget* Preview(TScreenshotStage& s, int page) {
  SampleCompany(s);
  TReportBuilder model;
  AddDemoItems(model);
  TextGrid commands;
  model.MakeCommands(true, commands);
  auto job = std::make_unique<TPrintJob>();
  job->Renderer().SetCommandGrid(commands);
  auto* preview = new TfrmPreview(std::move(job));
  preview->resize(1100, 900);
  QElapsedTimer waited;
  waited.start();
  while (!preview->Model().Finished() && waited.elapsed() < 30000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  for (int i = 1; i < page; ++i)
    preview->NextButton()->click();
  return preview;
}

} // namespace

std::vector<TScreenshot> ReportScreenshots() {
  return {
      {"report-builder", "The report builder with a report of the demo files",
       [](TScreenshotStage& s) -> QWidget* { return Builder(s); }},
      {"report-item-caption", "The item caption dialog of a graph item",
       [](TScreenshotStage& s) -> QWidget* {
         TReportItem item;
         item.Kind = rkGraph;
         item.Caption = "Graph  NORTH (Depths)\nManhole 14, week 11";
         item.GraphColour = 12;
         item.StartOnNewPage = true;
         return new TfrmItemCaption(item, &s.Main());
       }},
      {"report-debugging", "The report builder's command grid (Ctrl+F9)",
       [](TScreenshotStage& s) -> QWidget* {
         TfrmRptSetup* b = Builder(s);
         b->ShowDebugWindow();
         return b->DebugWindow();
       }},
      {"report-preview", "The preview of the demo report, cover sheet",
       [](TScreenshotStage& s) -> QWidget* { return Preview(s, 1); }},
      {"report-preview-graph", "The preview of the demo report, a graph page",
       [](TScreenshotStage& s) -> QWidget* { return Preview(s, 4); }},
      {"page-setup", "The page setup dialog with a company logo",
       [](TScreenshotStage& s) -> QWidget* {
         SampleCompany(s);
         return new TfrmPageSetup(&s.Main());
       }},
      {"report-defaults", "The reporting defaults dialog",
       [](TScreenshotStage& s) -> QWidget* {
         DefaultItemFlags().EnsureLoaded();
         for (int bit : {0, 2, 3, 6})
           DefaultItemFlags().Set(bit, true);
         return new TfrmReportDefaults(&s.Main());
       }},
      {"batch-printing", "The batch printing dialog with a file and a project",
       [](TScreenshotStage& s) -> QWidget* {
         TBatchPrint stored;
         stored.Enabled = true;
         stored.Days = 1;
         stored.Hour = 6;
         stored.Minute = 30;
         stored.Entries = {TBatchPrint::FileEntry((s.SampleDir() / "north-weekly.rpt").string()),
                           TBatchPrint::ProjectEntry("Mill Lane culvert")};
         SettingsFile settings;
         stored.Save(settings);
         return new TfrmSetupBatchPrint(&s.Main());
       }},
      {"select-project", "The project picker of batch printing",
       [](TScreenshotStage& s) -> QWidget* {
         for (const char* name : {"Mill Lane culvert", "North outfall"})
           ProjectList().AddProject(name, s.SampleDir().string());
         auto* picker = new TfrmSelectProject(&s.Main());
         picker->List()->setCurrentRow(1);
         return picker;
       }},
      {"print-options", "The print options of a data file",
       [](TScreenshotStage& s) -> QWidget* {
         return new TfrmPrintOptions(TDataFilePrintChoice{}, &s.Main());
       }},
      {"sheet-print-options", "The print options of an analysis sheet's table",
       [](TScreenshotStage& s) -> QWidget* {
         static TextGrid times;
         // Data rows from row 2: a week of readings.
         times.SetSize(2, 4);
         times.SetCell(1, 2, DateTimeText(EncodeDate(2026, 3, 9)));
         times.SetCell(1, 3, DateTimeText(EncodeDate(2026, 3, 16) - 1.0 / 1440));
         return new TfrmAnalPrintOpt(TimesOf(times), TAnalPrintMode::Table, &s.Main());
       }},
  };
}

} // namespace vorn
