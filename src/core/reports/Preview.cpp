#include "core/reports/Preview.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/app/StringTable.h"
#include "core/files/ReadingsGrid.h"
#include "core/platform/MessageBus.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/DataFilePrint.h"
#include "core/reports/SheetPrint.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn {

TPrintJob::TPrintJob() : Render(std::make_unique<TReportRenderer>()) {}

// The renderer goes first: it may still name the grids and the file.
TPrintJob::~TPrintJob() { Render.reset(); }

std::string TPrintJob::AddGrid(TextGrid grid) {
  Grids.push_back(std::make_unique<TextGrid>(std::move(grid)));
  return Render->RegisterGrid(*Grids.back());
}

TextGrid& TPrintJob::Grid(const std::string& reference) {
  TextGrid* grid = Render->GridOfReference(reference);
  if (!grid) throw std::invalid_argument("grid reference");
  return *grid;
}

void TPrintJob::SetReadingFile(TReadingFileRef file) {
  File = std::move(file);
  Render->SetReadingFile(File.get());
}

void TPrintJob::SetReadingFile(TReadingFile* file) {
  File = TReadingFileRef();
  Render->SetReadingFile(file);
}

std::unique_ptr<TPrintJob> DataFilePrintJob(TReadingFileRef file,
                                            const TDataFilePrintChoice& choice) {
  auto job = std::make_unique<TPrintJob>();
  TextGrid commands = NewCommandGrid();
  if (file) {
    TextGrid readings;
    FillDataGrid(*file, readings, 0, 0);
    DataFileCommandRows(commands, *file, job->AddGrid(std::move(readings)), choice);
    job->DocumentName = std::filesystem::path(file->FileName).stem().string() + ".pdf";
    job->SetReadingFile(std::move(file));
  }
  job->Renderer().SetCommandGrid(commands);
  return job;
}

std::unique_ptr<TPrintJob> SheetPrintJob(TColumnInspector& sheet, int scatterSlot,
                                         const TSheetPrintChoice& choice) {
  auto job = std::make_unique<TPrintJob>();
  TextGrid table, commands;
  sheet.FillTextGrid(table);
  SheetCommandRows(commands, sheet, job->AddGrid(std::move(table)), scatterSlot, choice);
  job->Renderer().SetCommandGrid(commands);
  job->Renderer().SetColumnSet(&sheet);
  if (!sheet.SheetFileName.empty())
    job->DocumentName = std::filesystem::path(sheet.SheetFileName).stem().string() + ".pdf";
  return job;
}

TPreviewModel::TPreviewModel(std::unique_ptr<TPrintJob> job) : PrintJob(std::move(job)) {}

TPreviewModel::~TPreviewModel() = default;

void TPreviewModel::Begin() {
  Begun = true;
  Done = false;
  StopAsked = false;
  Shown = 0;
  PrintJob->Renderer().BeginLayout(*this);
}

bool TPreviewModel::Step() {
  if (!Begun) Begin();
  if (Done) return false;
  const bool more = PrintJob->Renderer().LayoutPage();
  if (Shown == 0 && PageCount() > 0) Shown = 1;
  if (!more) Finish();
  return more;
}

void TPreviewModel::Abandon() {
  if (!Done) Finish();
}

void TPreviewModel::Finish() {
  Done = true;
  Progress.clear();
  if (Shown == 0 && PageCount() > 0) Shown = 1;
}

const std::vector<TPage>& TPreviewModel::Pages() const { return PrintJob->Renderer().Pages(); }

int TPreviewModel::PageCount() const {
  // While laying out, the page being filled is not shown yet.
  const TReportRenderer& r = PrintJob->Renderer();
  return std::min(r.FinishedPages(), r.PageCount());
}

const TPage* TPreviewModel::ShownPage() const {
  if (Shown < 1 || Shown > PageCount()) return nullptr;
  return &Pages()[static_cast<std::size_t>(Shown - 1)];
}

void TPreviewModel::Click(bool leftButton) {
  const double z = ZoomPercent * (leftButton ? 1.4142135 : 0.7071068);
  ZoomPercent = std::clamp(static_cast<int>(std::nearbyint(z)), MinZoom, MaxZoom);
}

void TPreviewModel::Back() {
  if (BackEnabled()) --Shown;
}

void TPreviewModel::Next() {
  if (NextEnabled()) ++Shown;
}

void TPreviewModel::ShowPage(int n) {
  const int count = PageCount();
  if (count == 0) return;
  Shown = std::clamp(n, 1, count);
}

void TPreviewModel::Stop() {
  if (Done) return;
  MessageBus().Post(&PrintJob->Renderer(), UM_ABORTRENDER);
  StopAsked = true;
  Progress.clear();
}

void TPreviewModel::Start(std::string_view, std::int64_t) { Progress.clear(); }

void TPreviewModel::Advance(std::int64_t done) {
  if (!StopAsked) Progress = Text("PREPPAGE") + " " + std::to_string(done);
}

} // namespace vorn
