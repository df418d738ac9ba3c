#pragma once
// The preview of a print ("Preview report"): a print job (the renderer with the grids and
// the file its command rows read) laid out a page at a time while the window shows the
// pages finished so far; paging with Back and Next, zoom by clicks, the progress text,
// Stop, and Print and Save once the report is finished. The window steps the layout from
// its event loop (one page per step), so it stays responsive without pumping events
// inside the renderer.
#include <memory>
#include <string>
#include <vector>

#include "core/files/ReadingFile.h"
#include "core/platform/Progress.h"
#include "core/platform/TextGrid.h"
#include "core/reports/ReportRenderer.h"

namespace vorn {

// One print: the renderer and what its command rows refer to, kept together for as long
// as the preview lays out and shows the pages.
class TPrintJob {
public:
  TPrintJob();
  ~TPrintJob();
  TPrintJob(const TPrintJob&) = delete;
  TPrintJob& operator=(const TPrintJob&) = delete;

  TReportRenderer& Renderer() { return *Render; }
  const TReportRenderer& Renderer() const { return *Render; }
  // Keeps a grid for the job's lifetime and registers it with the renderer; returns its
  // reference ("$" + eight hex digits) for the command rows.
  std::string AddGrid(TextGrid grid);
  TextGrid& Grid(const std::string& reference);
  // Hands the renderer a reading file and holds it while the job lives.
  void SetReadingFile(TReadingFileRef file);
  // Hands the renderer a file someone else holds (it must outlive the job).
  void SetReadingFile(TReadingFile* file);

  // A name for the PDF the preview saves ("report.pdf"), without directory.
  std::string DocumentName = "report.pdf";

private:
  std::unique_ptr<TReportRenderer> Render;
  std::vector<std::unique_ptr<TextGrid>> Grids;
  TReadingFileRef File;
};

struct TDataFilePrintChoice;
struct TSheetPrintChoice;
class TColumnInspector;

// The print of a data file (the data table and graph windows' PrintDataFile): its
// readings table, the command rows of the choice, and the file handed to the renderer and
// held by the job. An empty file gives an empty job (no rows).
std::unique_ptr<TPrintJob> DataFilePrintJob(TReadingFileRef file,
                                            const TDataFilePrintChoice& choice);
// The print of an analysis sheet: its value table, the command rows of the choice and the
// sheet as the renderer's column set. The sheet is borrowed: it must outlive the layout
// (the preview ends the layout when the sheet's window goes).
std::unique_ptr<TPrintJob> SheetPrintJob(TColumnInspector& sheet, int scatterSlot,
                                         const TSheetPrintChoice& choice);

class TPreviewModel : public TProgress {
public:
  static constexpr int StartZoom = 50;
  // Zoom by clicks stays within these bounds (percent of the page's natural size).
  static constexpr int MinZoom = 10;
  static constexpr int MaxZoom = 800;

  explicit TPreviewModel(std::unique_ptr<TPrintJob> job);
  ~TPreviewModel() override;

  TPrintJob& Job() { return *PrintJob; }

  // Starts the layout (the renderer's Measurer must be set before).
  void Begin();
  // Lays out one more page. True while more remains (the window steps again).
  bool Step();
  // Ends the layout where it is without a further step (the source of the print went
  // away); the pages finished so far stay.
  void Abandon();
  bool Finished() const { return Done; }

  // The pages finished so far and their count; the page shown (from 1; 0 before the first
  // page is finished).
  const std::vector<TPage>& Pages() const;
  int PageCount() const;
  int PageShown() const { return Shown; }
  const TPage* ShownPage() const;

  int Zoom() const { return ZoomPercent; }
  // A click on the page: the left button zooms in (x 1.4142135), any other out
  // (x 0.7071068), rounded to the nearest whole number.
  void Click(bool leftButton);

  bool BackEnabled() const { return Shown > 1; }
  bool NextEnabled() const { return Shown < PageCount(); }
  void Back();
  void Next();
  // Shows page n (from 1), clamped to the pages finished.
  void ShowPage(int n);

  // Enabled once the report is finished.
  bool PrintEnabled() const { return Done && PageCount() > 0; }
  bool SaveEnabled() const { return PrintEnabled(); }
  bool StopEnabled() const { return !Done; }
  // Posts the abort message to the renderer and ends the layout after the current band;
  // clears the progress text.
  void Stop();

  // Text("PREPPAGE") + " " + the last page prepared while laying out; empty before and
  // after.
  const std::string& ProgressText() const { return Progress; }

  // TProgress: the renderer reports its pages here.
  void Start(std::string_view text, std::int64_t total) override;
  void Advance(std::int64_t done) override;
  bool Cancelled() const override { return StopAsked; }

private:
  std::unique_ptr<TPrintJob> PrintJob;
  int ZoomPercent = StartZoom;
  int Shown = 0;
  bool Done = false;
  bool Begun = false;
  bool StopAsked = false;
  std::string Progress;
  void Finish();
};

} // namespace vorn
