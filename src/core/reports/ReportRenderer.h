#pragma once
// The report renderer: walks a report command grid and lays out its pages through the
// banded engine: the cover sheet, then per command row the section caption and body (a
// table of readings, a graph, a statistics summary, a text file, a picture, a scatter
// section), with the page header and footer on every page. Pages are recorded display
// lists; the preview shows them and the printer and PDF writer replay them.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/ReadResult.h"
#include "core/files/ReadingFile.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Progress.h"
#include "core/platform/TextGrid.h"
#include "core/reports/BandEngine.h"
#include "core/reports/PrintGraph.h"

namespace vorn {

class TColumnInspector;

// The kind of a report section, from its band name (BAND_TABLE, BAND_GRAPH, BAND_SUMMARY,
// BAND_FREETEXT, BAND_IMAGE, SCATTER_TABLE, SCATTER_GRAPH); Other for any other name.
enum class TSectionKind {
  None,
  Table,
  Graph,
  Summary,
  FreeText,
  Image,
  ScatterTable,
  ScatterGraph,
  Other
};

class TReportRenderer : public TMessageTarget {
public:
  TReportRenderer();
  ~TReportRenderer() override;

  // Grids that command rows refer to: the producer registers a grid that lives at least
  // as long as the rendering and writes the returned "$" + eight hex digits into cell 1.
  std::string RegisterGrid(TextGrid& grid);
  // The registered grid of a reference; null for "$00000000"; throws std::invalid_argument
  // for a text that is no reference or names no registered grid.
  TextGrid* GridOfReference(std::string_view ref) const;

  // The command grid (copied) and, optionally, a reading file the producer hands over
  // (not owned; it must outlive the rendering).
  void SetCommandGrid(const TextGrid& grid) { Commands = grid; }
  void SetReadingFile(TReadingFile* file) { HandedFile = file; }
  // The column set of an analysis-sheet print (not owned): its column descriptions head
  // the table, and its scatter column serves scatter sections.
  void SetColumnSet(TColumnInspector* sheet) { HandedSheet = sheet; }

  // Directory against which relative source names are resolved (a report's own
  // directory); names that do not resolve there are looked for in the working directory.
  std::filesystem::path BaseDir;
  // The file a stored source name refers to (ResolveName rules), or the name as given.
  std::string ResolveSource(const std::string& stored) const;

  // Text measuring surface for the pages (null: estimated extents).
  TCanvas* Measurer = nullptr;
  // The date printed on cover and footer (days); defaults to today.
  double Today = 0;
  // Progress per finished page.
  std::function<void(int page)> OnPage;
  // Called after every band that printed (the preview may pump its events here, and an
  // abort then ends the report after this band).
  std::function<void(const std::string& band)> OnBandPrinted;
  // Called with each graph band's graph once its points are in (tests, a preview that
  // lists the points).
  std::function<void(const TPrintGraph& graph)> OnGraphBuilt;

  // The sources that could not be read while rendering, once per file: a data file or
  // sheet that is missing, cannot be read or is damaged, a data file of such a sheet, a
  // text or picture file that cannot be loaded. The rendering goes on without them.
  std::vector<TReadResult> SourceProblems;
  // Whether a picture or text file that cannot be loaded is also shown in the plain
  // message box (the windows); the command line reports SourceProblems instead.
  bool ShowSourceMessages = true;

  // Lays out the report; returns the pages. Messages (bad grid reference, a picture or
  // text file that cannot be loaded) go to the plain message box; the rendering goes on.
  const std::vector<TPage>& Render();
  const std::vector<TPage>& Pages() const { return Engine.Pages; }
  int PageCount() const { return Engine.PageCount(); }

  // The same layout a page at a time, so that a window stays responsive while a long
  // report lays out: BeginLayout starts it; each LayoutPage lays out until one more page
  // is finished and returns true while more remains, false once the report is complete.
  // Between calls the first FinishedPages() pages are final. progress (borrowed until the
  // layout ends) hears each finished page as a step (Start with the page count unknown,
  // then Advance(pages)); once it is Cancelled the report ends after the current band, as
  // with Abort().
  void BeginLayout(TProgress& progress = NoProgress());
  bool LayoutPage();
  bool LayoutDone() const { return Engine.Finished(); }
  int FinishedPages() const { return Engine.FinishedPages(); }

  // Sets the abort flag: every band then answers that no more data follow.
  void Abort() { Aborting = true; }
  // UM_ABORTRENDER sets the abort flag.
  void HandleMessage(int message) override;

private:
  TextGrid Commands;
  TReadingFile* HandedFile = nullptr;
  TColumnInspector* HandedSheet = nullptr;
  // Sheets opened without a window for sections: one load per path.
  std::map<std::string, std::unique_ptr<TColumnInspector>> SheetCache;
  std::map<std::string, std::vector<TReadResult>> SheetCacheProblems; // noted again per render
  std::map<std::uint32_t, TextGrid*> Registry;
  std::uint32_t NextHandle = 1;
  bool Aborting = false;
  TProgress* Progress = &NoProgress();
  bool CoverPending = false;
  int Row = 1; // current command row

  // What the section being printed holds; replaced whole when the next section starts.
  struct TSection {
    int Row = 0;                            // its command row
    TSectionKind Kind = TSectionKind::None; // its band name, parsed once
    std::string Caption;
    bool Landscape = false;
    // Tables, graphs and summaries: the grid the section reads (a producer's or its own).
    TextGrid* DataGrid = nullptr;
    std::unique_ptr<TextGrid> OwnedGrid;
    bool GridOfFile = false;  // DataGrid is File's readings table
    bool GridOfSheet = false; // DataGrid is Sheet's value table
    TReadingFile* File = nullptr;
    bool MoreFollows = false;          // File has readings past the end of DataGrid
    TColumnInspector* Sheet = nullptr; // the section's column set
    double PeriodStart = 0, PeriodEnd = 0;
    int FirstRow = -1, LastRow = -1;
    // Tables: the next row of DataGrid, its value columns, the column titles printed
    // (analysis-sheet tables).
    int TablePos = 0;
    int ValueCols = 0;
    int TitleLine = 0;
    // Summaries: the statistics table and its next row.
    std::unique_ptr<TextGrid> StatsGrid;
    int SummaryRow = 1;
    // Free text: the wrapped lines and the next one.
    std::vector<std::string> TextLines;
    int TextLine = 0;
    // Graphs and scatter graphs.
    TPrintGraph Graph;
    // Scatter sections: the hidden reporting sheet of a data file, the scatter column, the
    // table and its next row.
    std::unique_ptr<TColumnInspector> ScatterSheet;
    int ScatterColumn = -1;
    std::unique_ptr<TextGrid> ScatterScale, ScatterResults;
    int ScatterRow = 0;
  };
  TSection Section;
  const std::string& SectionCell(int column) const;

  template <typename Key> class TPointAdder;
  // The points of a graph of File's readings-table column from logical row first to
  // last (fixed: the table's title rows).
  void AddFileGraphPoints(TPointAdder<int>& add, int column, std::int64_t first, std::int64_t last,
                          std::int64_t fixed);
  // Data files opened for sections: one load per path for the whole rendering.
  std::map<std::string, TReadingFileRef> FileCache;

  TBandEngine Engine;
  TBand CoverBand, SectionBand, TitleBand, ScatterRowBand, TableBand, GraphBand, SummaryHeadBand,
      SummaryBand, FreeTextBand, ImageBand, ScatterHeadBand, ScatterGraphBand;

  // The bands, one builder per section kind; their callbacks read Section.
  void BuildBands();
  void BuildCoverBand();
  void BuildSectionBand();
  void BuildTableBands();
  void BuildGraphBand();
  void BuildSummaryBands();
  void BuildFreeTextBand();
  void BuildImageBand();
  void BuildScatterBands();
  void BuildPageFurniture();
  std::function<int(TCanvas&, int)> OneLine();
  std::function<void()> Announce(const char* band);
  // Counts the band's printed field up, then announces it.
  std::function<void()> CountAndAnnounce(int TSection::*printed, const char* band);
  void EndLayout();
  // A new Section from its command row, then what its kind needs loaded.
  void StartSection();
  void StartDataSection();
  void StartTableSection();
  void StartFreeTextSection();
  void StartScatterSection();
  TReadingFile* OpenDataFile(const std::string& path);
  void NoteProblem(TReadResult problem);
  bool TableRowWanted();
  void RefillGrid(int row);
  void BuildGraph();
  int LineHeight(TCanvas& c) const;
  void PrintCover(TCanvas& c, const TRect& r);
  int CoverHeight(TCanvas& c, int width);
  // A table line's columns between left and right: row number, date-time, value slots.
  struct TTableCell {
    int Column; // data-grid column
    int X, Width;
    bool RightAligned;
  };
  std::vector<TTableCell> TableCells(int left, int right) const;
  int TableRowHeight(TCanvas& c, int width);
  void PrintTableRow(TCanvas& c, const TRect& r);
  TColumnInspector* OpenSheet(const std::string& path);
  void StartScatter(TCanvas& c);
  int ScatterTableLines(TCanvas& c) const;
};

// Today's date as days since 30 December 1899 (local time, midnight).
double TodayDate();

} // namespace vorn
