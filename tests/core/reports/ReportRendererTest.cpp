// The renderer on recorded pages: cover, tables in portrait and landscape, graphs, free
// text, pictures, messages, page breaks and the abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "ReportsFixture.h"
#include "core/files/AdsFile.h"
#include "core/files/ReadingFile.h"
#include "core/files/ReadingSet.h"
#include "core/graphs/Metafile.h"
#include "core/measure/DateTime.h"
#include "core/measure/DatesLib.h"
#include "core/platform/Locale.h"
#include "core/platform/Paths.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/PageSetup.h"
#include "core/reports/ReportRenderer.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn::test {
namespace {

const double T0 = EncodeDateTime(2024, 3, 1, 10, 0, 0);
constexpr double Minute = 1.0 / 1440;

struct RendererTest : TReportsFixture {
  TextGrid Commands = NewCommandGrid();
  TReportRenderer Renderer;
  TPageSetup SavedSetup;

  void SetUp() override {
    TReportsFixture::SetUp();
    SavedSetup = PageSetup();
    PageSetup().CompanyName = "Flow Survey Ltd";
    PageSetup().CompanyAddress = {"1 Mill Lane", "Riverton"};
    PageSetup().CompanyLogo.clear();
    Renderer.Today = EncodeDate(2024, 5, 6);
  }
  void TearDown() override {
    PageSetup() = SavedSetup;
    TReportsFixture::TearDown();
  }
  int AddRow(std::vector<std::pair<int, std::string>> cells) {
    const int r = Commands.RowCount();
    Commands.SetRowCount(r + 1);
    for (auto& [c, t] : cells)
      Commands.SetCell(c, r, t);
    return r;
  }
  // A readings-like grid: titles, units, then rows of n values.
  static TextGrid ValueGrid(int values, int rows, int blankColumn = -1) {
    TextGrid g(2 + values, 2 + rows);
    g.FixedRows = 2;
    g.SetCell(0, 0, "No.");
    g.SetCell(1, 0, "Date/time");
    for (int c = 0; c < values; ++c)
      g.SetCell(2 + c, 0, "V" + std::to_string(c + 1));
    for (int r = 0; r < rows; ++r) {
      g.SetCell(0, 2 + r, "1/" + std::to_string(r + 1));
      g.SetCell(1, 2 + r, DateTimeText(T0 + r * 15 * Minute));
      for (int c = 0; c < values; ++c)
        if (c != blankColumn) g.SetCell(2 + c, 2 + r, std::to_string(10 * (c + 1) + r) + ".5");
    }
    return g;
  }
  const std::vector<TPage>& Render() {
    Renderer.SetCommandGrid(Commands);
    return Renderer.Render();
  }
  static bool Has(const TPage& p, const std::string& text) {
    const auto t = p.Texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }
  // Number of polylines (one MoveTo each) drawn inside the graph's clip rectangle.
  static int Segments(const TPage& p) {
    int n = 0;
    bool in = false;
    for (const TDrawOp& op : p.Ops) {
      if (op.Kind == TDrawOp::Clip) in = true;
      if (op.Kind == TDrawOp::NoClip) in = false;
      if (in && op.Kind == TDrawOp::MoveTo) ++n;
    }
    return n;
  }
};

TEST_F(RendererTest, HeaderRowAlonePrintsTheCoverAlone) {
  AddRow({{ccBand, "BAND_HEADER"}});
  const auto& pages = Render();
  ASSERT_EQ(pages.size(), 1u);
  for (const char* t :
       {"Flow Survey Ltd", "1 Mill Lane", "Riverton", "Project:", "Date:", "06-May-24"})
    EXPECT_TRUE(Has(pages[0], t)) << t;
  // No page header or footer on the cover.
  EXPECT_FALSE(Has(pages[0], "1"));
}

TEST_F(RendererTest, EightValuesPrintLandscapeAndSixPortrait) {
  TextGrid eight = ValueGrid(8, 3), six = ValueGrid(6, 3);
  AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, Renderer.RegisterGrid(eight)}, {ccCaption, "Eight"}});
  AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, Renderer.RegisterGrid(six)}, {ccCaption, "Six"}});
  const auto& pages = Render();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[0].Landscape);
  EXPECT_EQ(pages[0].Width, A4LongSide);
  EXPECT_TRUE(Has(pages[0], "Eight"));
  EXPECT_TRUE(Has(pages[0], "82.5")); // eighth value of the first row
  EXPECT_TRUE(Has(pages[0], "V8"));
  EXPECT_FALSE(pages[1].Landscape);
  EXPECT_TRUE(Has(pages[1], "Six"));
  EXPECT_TRUE(Has(pages[1], "62.5"));
  // Page header and footer: project line, company, date and page number.
  for (const char* t : {"Project:", "Flow Survey Ltd", "06-May-24", "2"})
    EXPECT_TRUE(Has(pages[1], t)) << t;
}

TEST_F(RendererTest, FreeSlotBeforeUsedColumnsPrintsEveryUsedColumn) {
  TextGrid g = ValueGrid(4, 1, /*blankColumn=*/1);
  AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, Renderer.RegisterGrid(g)}, {ccCaption, "Gap"}});
  const auto& pages = Render();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(Has(pages[0], "10.5"));
  EXPECT_FALSE(Has(pages[0], "20.5"));
  EXPECT_TRUE(Has(pages[0], "30.5"));
  EXPECT_TRUE(Has(pages[0], "40.5"));
}

TEST_F(RendererTest, LongTablesBreakIntoPagesWithNumberedFooters) {
  TextGrid g = ValueGrid(2, 200);
  AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, Renderer.RegisterGrid(g)}, {ccCaption, "Long"}});
  std::vector<int> progress;
  Renderer.OnPage = [&](int p) { progress.push_back(p); };
  const auto& pages = Render();
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(static_cast<int>(progress.size()), Renderer.PageCount());
  EXPECT_TRUE(Has(pages.back(), std::to_string(pages.size())));
  EXPECT_TRUE(Has(pages.back(), "1/200"));
  // Every row printed once.
  int rows = 0;
  for (const auto& p : pages)
    for (const auto& t : p.Texts())
      if (t.rfind("1/", 0) == 0) ++rows;
  EXPECT_EQ(rows, 200);
}

TEST_F(RendererTest, FirstAndLastRowLimits) {
  TextGrid g = ValueGrid(1, 10);
  AddRow({{ccBand, "BAND_TABLE"},
          {ccGridRef, Renderer.RegisterGrid(g)},
          {ccStartRow, "5"},
          {ccEndRow, "6"}});
  const auto& pages = Render();
  std::vector<std::string> ids;
  for (const auto& t : pages[0].Texts())
    if (t.rfind("1/", 0) == 0) ids.push_back(t);
  EXPECT_EQ(ids, (std::vector<std::string>{"1/4", "1/5"}));
}

TEST_F(RendererTest, OneTimeGraphGetsAOneDayAxis) {
  TextGrid g = ValueGrid(1, 3);
  for (int r = 2; r < 5; ++r)
    g.SetCell(1, r, DateTimeText(T0));
  AddRow({{ccBand, "BAND_GRAPH"},
          {ccGridRef, Renderer.RegisterGrid(g)},
          {ccActiveCol, "2"},
          {ccCaption, "Depths"},
          {ccGraphTitle, "Depth at North"},
          {ccUnits, "Units mm"}});
  const auto& pages = Render();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(Has(pages[0], "Depth at North"));
  EXPECT_TRUE(Has(pages[0], "Units mm"));
  EXPECT_TRUE(Has(pages[0], DateTimeText(T0 - 0.5) + " - " + DateTimeText(T0 + 0.5)));
}

TEST_F(RendererTest, UnknownGraphKindPrintsTheCaptionOnly) {
  TextGrid g = ValueGrid(1, 3);
  AddRow({{ccBand, "BAND_GRAPH"},
          {ccGridRef, Renderer.RegisterGrid(g)},
          {ccCaption, "Odd"},
          {ccGraphTitle, "Never drawn"}});
  const auto& pages = Render();
  EXPECT_TRUE(Has(pages[0], "Odd"));
  EXPECT_FALSE(Has(pages[0], "Never drawn"));
}

TEST_F(RendererTest, RainReadingsFifteenMinutesApartAreSeparateSegments) {
  for (int gap : {15, 10}) {
    TRainFile f;
    f.Mode = 4;
    f.BucketSize = 0.2L;
    auto s = std::make_unique<TRainSet>(&f);
    s->Mode = 4;
    for (int i = 0; i < 4; ++i) {
      const double t = T0 + i * gap * Minute;
      s->TipRecords.push_back({t, static_cast<std::uint16_t>(i + 1), 0});
      s->TimeStamps.push_back(t);
    }
    s->FCount = 4;
    s->StartTime = T0;
    s->EndTime = T0 + 3 * gap * Minute;
    f.AddSet(std::move(s));
    f.UpdateSummary();
    Commands = NewCommandGrid();
    AddRow({{ccBand, "BAND_GRAPH"},
            {ccGridRef, std::string(NoGridRef)},
            {ccActiveCol, "2"},
            {ccCaption, "Tips"},
            {ccGraphType, "8"}});
    Renderer.SetReadingFile(&f);
    const auto& pages = Render();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Segments(pages[0]), gap == 15 ? 4 : 1) << gap;
  }
}

TEST_F(RendererTest, AbortEndsTheReportAfterTheCurrentBand) {
  TextGrid g = ValueGrid(1, 50);
  AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, Renderer.RegisterGrid(g)}, {ccCaption, "First"}});
  AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, Renderer.RegisterGrid(g)}, {ccCaption, "Second"}});
  int tableRows = 0;
  Renderer.OnBandPrinted = [&](const std::string& band) {
    if (band == "Table" && ++tableRows == 4) {
      MessageBus().Post(&Renderer, UM_ABORTRENDER);
      MessageBus().Deliver();
    }
  };
  const auto& pages = Render();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(Has(pages[0], "1/2")); // the fourth table line: titles, units, 1/1, 1/2
  EXPECT_FALSE(Has(pages[0], "1/3"));
  EXPECT_FALSE(Has(pages[0], "Second"));
  // The next rendering starts afresh.
  Renderer.OnBandPrinted = nullptr;
  bool second = false;
  for (const auto& p : Render())
    second = second || Has(p, "Second");
  EXPECT_TRUE(second);
}

TEST_F(RendererTest, MessagesForBadReferencesAndMissingFiles) {
  Script.Plain().Plain().Plain();
  AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, "$0000BEEF"}, {ccCaption, "Bad ref"}});
  AddRow({{ccBand, "BAND_IMAGE"}, {ccFile, (Dir / "none.png").string()}, {ccCaption, "Pic"}});
  AddRow({{ccBand, "BAND_FREETEXT"}, {ccFile, (Dir / "none.txt").string()}, {ccCaption, "Txt"}});
  const auto& pages = Render();
  ASSERT_EQ(Script.Log.size(), 3u);
  EXPECT_EQ(Script.Log[0], "plain Invalid grid reference: $0000BEEF");
  EXPECT_EQ(Script.Log[1], "plain Cannot load file " + (Dir / "none.png").string());
  EXPECT_EQ(Script.Log[2], "plain Cannot load file " + (Dir / "none.txt").string());
  for (const char* t : {"Bad ref", "Pic", "Txt"})
    EXPECT_TRUE(Has(pages[0], t)) << t;
  // The files that could not be read are also kept, each once, for the caller.
  ASSERT_EQ(Renderer.SourceProblems.size(), 2u);
  EXPECT_EQ(Renderer.SourceProblems[0].Path, (Dir / "none.png").string());
  EXPECT_EQ(Renderer.SourceProblems[1].Path, (Dir / "none.txt").string());
  for (const auto& p : Renderer.SourceProblems)
    EXPECT_EQ(p.Status, TReadStatus::NotFound);
}

TEST_F(RendererTest, SourcesThatCannotBeReadAreNamedOnce) {
  const std::string sheet = (Dir / "gone.aas").string();
  const std::string data = (Dir / "gone.ads").string();
  const std::string none(NoGridRef);
  AddRow({{ccBand, "BAND_SUMMARY"}, {ccGridRef, none}, {ccFile, data}, {ccCaption, "One"}});
  AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, none}, {ccFile, data}, {ccCaption, "Two"}});
  AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, none}, {ccFile, sheet}, {ccCaption, "Three"}});
  const std::string damaged = (Dir / "cut.aas").string();
  ASSERT_TRUE(WriteFileAtomic(damaged, std::string("AAS")));
  AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, none}, {ccFile, damaged}, {ccCaption, "Four"}});
  Renderer.ShowSourceMessages = false;
  Render();
  ASSERT_EQ(Renderer.SourceProblems.size(), 3u);
  EXPECT_EQ(Renderer.SourceProblems[0].Path, data);
  EXPECT_EQ(Renderer.SourceProblems[1].Path, sheet);
  EXPECT_EQ(Renderer.SourceProblems[2].Path, damaged);
  EXPECT_NE(Renderer.SourceProblems[2].Message().find(damaged), std::string::npos);
  EXPECT_TRUE(Script.Log.empty());
  Render(); // a new rendering starts its list afresh
  EXPECT_EQ(Renderer.SourceProblems.size(), 3u);
}

TEST_F(RendererTest, MissingDataFilePrintsTheCaptionWithoutAMessage) {
  AddRow({{ccBand, "BAND_SUMMARY"},
          {ccGridRef, std::string(NoGridRef)},
          {ccFile, (Dir / "gone.ads").string()},
          {ccCaption, "Summary: gone"}});
  const auto& pages = Render();
  EXPECT_TRUE(Has(pages[0], "Summary: gone"));
  EXPECT_FALSE(Has(pages[0], "Site ID:"));
  EXPECT_TRUE(Script.Log.empty());
}

TEST_F(RendererTest, NewPageOnlyForUpperCaseYesAndScatterSections) {
  const auto text = Dir.Write("notes.txt", "Some words to print\nand a second line\n");
  AddRow({{ccBand, "BAND_FREETEXT"}, {ccFile, text.string()}, {ccCaption, "A"}});
  AddRow(
      {{ccBand, "BAND_FREETEXT"}, {ccFile, text.string()}, {ccCaption, "B"}, {ccNewPage, "yes"}});
  AddRow(
      {{ccBand, "BAND_FREETEXT"}, {ccFile, text.string()}, {ccCaption, "C"}, {ccNewPage, "YES"}});
  AddRow({{ccBand, "SCATTER_TABLE"}, {ccCaption, "D"}});
  const auto& pages = Render();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(Has(pages[0], "A") && Has(pages[0], "B"));
  EXPECT_TRUE(Has(pages[0], "and a second line"));
  EXPECT_TRUE(Has(pages[1], "C"));
  EXPECT_TRUE(Has(pages[2], "D"));
  EXPECT_TRUE(Has(pages[2], "Site ID :"));
}

std::unique_ptr<TFlowFile> DepthFile(int n) {
  auto f = std::make_unique<TFlowFile>();
  f->Mode = 2;
  f->SiteId = "NORTH";
  f->LoggerId = "L42";
  auto s = std::make_unique<TFlowSet>(f.get());
  s->Mode = 2;
  s->FCount = n;
  s->StartTime = T0;
  s->Interval = 2 * Minute;
  s->EndTime = T0 + (n - 1) * s->Interval;
  for (int i = 0; i < n; ++i)
    s->Depths.push_back(static_cast<std::uint16_t>(100 + i % 50));
  f->AddSet(std::move(s));
  f->UpdateSummary();
  return f;
}

TEST_F(RendererTest, TablesOfMoreReadingsThanTheGridHoldPrintEveryReadingOnce) {
  auto f = DepthFile(12000);
  AddRow({{ccBand, "BAND_TABLE"},
          {ccGridRef, std::string(NoGridRef)},
          {ccFile, "north.ads"},
          {ccCaption, "All readings"}});
  Renderer.SetReadingFile(f.get());
  const auto& pages = Render();
  std::vector<int> seen;
  for (const auto& p : pages)
    for (const auto& t : p.Texts())
      if (t.rfind("1/", 0) == 0) seen.push_back(std::stoi(t.substr(2)));
  ASSERT_EQ(seen.size(), 12000u);
  for (int i = 0; i < 12000; ++i)
    ASSERT_EQ(seen[static_cast<std::size_t>(i)], i + 1);
}

// A data file's graph takes its readings as the table shows them, across the table's
// refills: values rounded to the display decimals, times to the whole second, running
// volumes that carry on past row 5000.
TEST_F(RendererTest, GraphOfADataFileTakesTheReadingsAsTheTableShowsThem) {
  Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("m", ulsLength));
  Units.Volume = static_cast<std::uint8_t>(TUnits::IndexOfLabel("ltr", ulsVolume));
  std::vector<TPrintGraph> graphs;
  Renderer.OnGraphBuilt = [&](const TPrintGraph& g) { graphs.push_back(g); };

  // Month names of other lengths than three and a decimal comma change the table's text,
  // not the points.
  TLocale french = CurrentLocale();
  french.ShortMonthNames[2] = "mars";
  french.DecimalSeparator = ',';
  TLocaleGuard guard(french);

  auto depths = DepthFile(12000);
  depths->SetAt(0)->StartTime += 0.4 / 86400; // shown as the whole second before
  auto volumes = std::make_unique<TFlowFile>();
  volumes->Mode = 7;
  auto s = std::make_unique<TFlowSet>(volumes.get());
  s->Mode = 7;
  s->FCount = 6000;
  s->StartTime = T0;
  s->Interval = Minute;
  s->EndTime = T0 + 5999 * Minute;
  s->PipeDiameter = 100;
  s->Velocities.assign(6000, 10);
  volumes->AddSet(std::move(s));
  volumes->UpdateSummary();
  volumes->ComputeFlows();

  for (TReadingFile* f :
       {static_cast<TReadingFile*>(depths.get()), static_cast<TReadingFile*>(volumes.get())}) {
    Commands = NewCommandGrid();
    AddRow({{ccBand, "BAND_GRAPH"},
            {ccGridRef, std::string(NoGridRef)},
            {ccFile, "x.ads"},
            {ccActiveCol, f->Mode == 2 ? "2" : "4"},
            {ccCaption, "Graph"},
            {ccGraphType, "0"}});
    Renderer.SetReadingFile(f);
    Render();
  }
  ASSERT_EQ(graphs.size(), 2u);
  ASSERT_EQ(graphs[0].Segments.size(), 1u);
  const auto& d = graphs[0].Segments[0];
  ASSERT_EQ(d.size(), 12000u);
  for (int k = 0; k < 12000; k += 997) {
    const int minutes = 600 + 2 * k;
    const double t = EncodeDate(2024, 3, 1 + minutes / 1440) +
                     EncodeTime(minutes % 1440 / 60, minutes % 60, 0, 0);
    EXPECT_EQ(d[static_cast<std::size_t>(k)].X, t) << k;
    EXPECT_EQ(d[static_cast<std::size_t>(k)].Y, (100 + k % 50) / 1000.0) << k;
  }
  EXPECT_EQ(graphs[0].YMin, 0.1);
  EXPECT_EQ(graphs[0].YMax, 0.149);

  ASSERT_EQ(graphs[1].Segments.size(), 1u);
  const auto& v = graphs[1].Segments[0];
  ASSERT_EQ(v.size(), 6000u);
  const double flow = static_cast<double>(volumes->SetAt(0)->Flow(0)); // l/s
  ASSERT_GT(flow, 0);
  for (std::size_t k = 1; k < v.size(); ++k)
    ASSERT_GE(v[k].Y, v[k - 1].Y) << k;
  EXPECT_NEAR(v.back().Y, 6000 * 60 * flow, 0.5);
}

TEST_F(RendererTest, SummaryShowsSiteLoggerPeriodAndStatistics) {
  auto f = DepthFile(31);
  AddRow({{ccBand, "BAND_SUMMARY"},
          {ccGridRef, std::string(NoGridRef)},
          {ccFile, "north.ads"},
          {ccCaption, "Summary: north.ads"}});
  Renderer.SetReadingFile(f.get());
  const auto& pages = Render();
  for (const char* t : {"Site ID:", "NORTH", "Logger ID:", "L42", "Period:", "Time span:", "Min",
                        "Max", "Avge", "Units"})
    EXPECT_TRUE(Has(pages[0], t)) << t;
  EXPECT_TRUE(Has(pages[0], DateTimeText(T0) + " - " + DateTimeText(T0 + 60 * Minute)));
  EXPECT_TRUE(Has(pages[0], DurationText(60 * Minute)));
}

TEST_F(RendererTest, ScatterGraphGrowsToTheRestOfThePage) {
  AddRow({{ccBand, "SCATTER_GRAPH"}, {ccCaption, "Scatter"}, {ccGraphTitle, "Depth against flow"}});
  const auto& pages = Render();
  ASSERT_EQ(pages.size(), 1u);
  // The plot frame reaches down to the footer.
  int lowest = 0;
  for (const TDrawOp& op : pages[0].Ops)
    if (op.Kind == TDrawOp::Rectangle) lowest = std::max(lowest, op.R.Bottom);
  EXPECT_GT(lowest, A4LongSide - 120);
  EXPECT_TRUE(Has(pages[0], "Depth against flow"));
}

TEST_F(RendererTest, PictureSizesFromHeaders) {
  std::string png = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0dIHDR", 8) +
                    std::string("\0\0\x01\x2c\0\0\0\xc8", 8);
  std::string bmp = std::string("BM") + std::string(12, '\0') + std::string("\x28\0\0\0", 4) +
                    std::string("\x40\0\0\0\xe0\xff\xff\xff", 8) + std::string(20, '\0');
  std::string jpeg = std::string("\xFF\xD8\xFF\xE0\0\x04\0\0", 8) +
                     std::string("\xFF\xC0\0\x11\x08\x00\x30\x00\x50", 9) + std::string(8, '\0');
  struct TCase {
    const char* Name;
    std::string Bytes;
    int W, H;
  };
  const TCase cases[] = {{"a.png", png, 300, 200}, {"a.bmp", bmp, 64, 32}, {"a.jpg", jpeg, 80, 48}};
  for (const auto& c : cases) {
    int w = 0, h = 0;
    ASSERT_TRUE(PictureFileSize(Dir.Write(c.Name, c.Bytes), w, h)) << c.Name;
    EXPECT_EQ(w, c.W) << c.Name;
    EXPECT_EQ(h, c.H) << c.Name;
  }
  // Cut short, or a size no picture has (a hostile company logo must not stop a report).
  std::string hugePng = png;
  hugePng[16] = '\x80';
  std::string lowestBmp = bmp;
  lowestBmp.replace(22, 4, std::string("\0\0\0\x80", 4));
  std::string negativeBmp = bmp;
  negativeBmp.replace(18, 4, std::string("\xff\xff\xff\xff", 4));
  const std::pair<const char*, std::string> bad[] = {{"cut.jpg", jpeg.substr(0, 12)},
                                                     {"huge.png", hugePng},
                                                     {"lowest.bmp", lowestBmp},
                                                     {"negative.bmp", negativeBmp}};
  for (const auto& [name, bytes] : bad) {
    int w = 0, h = 0;
    EXPECT_FALSE(PictureFileSize(Dir.Write(name, bytes), w, h)) << name;
  }
}

TEST_F(RendererTest, SourcesResolveAgainstTheReportDirectoryWithoutCase) {
  Dir.Write("Notes.TXT", "Found by its name\n");
  AddRow({{ccBand, "BAND_FREETEXT"}, {ccFile, "notes.txt"}, {ccCaption, "Notes"}});
  Renderer.BaseDir = Dir.Path();
  const auto& pages = Render();
  EXPECT_TRUE(Has(pages[0], "Found by its name"));
}

TEST_F(RendererTest, GraphCaptionsStayWithTheirGraphs) {
  TextGrid g = ValueGrid(1, 40);
  for (int i = 0; i < 4; ++i)
    AddRow({{ccBand, "BAND_GRAPH"},
            {ccGridRef, Renderer.RegisterGrid(g)},
            {ccActiveCol, "2"},
            {ccCaption, "Graph " + std::to_string(i)},
            {ccGraphTitle, "Title " + std::to_string(i)}});
  const auto& pages = Render();
  for (int i = 0; i < 4; ++i) {
    int captionPage = -1, titlePage = -2;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      if (Has(pages[p], "Graph " + std::to_string(i))) captionPage = static_cast<int>(p);
      if (Has(pages[p], "Title " + std::to_string(i))) titlePage = static_cast<int>(p);
    }
    EXPECT_EQ(captionPage, titlePage) << i;
  }
}

// A depth and velocity file of a circular pipe, saved as a dataset.
std::string SurveyFile(const TTempDir& dir) {
  TFlowFile f;
  f.Mode = 3;
  f.SiteId = "EAST";
  f.LoggerId = "L7";
  TChannel pipe(csCircular, 0);
  pipe.SetDims(450, 0, 0);
  f.SetChannel(pipe);
  auto s = std::make_unique<TFlowSet>(&f);
  s->Mode = 3;
  s->StartTime = T0;
  s->Interval = 15 * Minute;
  s->FCount = 96;
  for (int i = 0; i < s->FCount; ++i) {
    s->Depths.push_back(static_cast<std::uint16_t>(100 + 3 * i));
    s->Velocities.push_back(30 + (i % 10));
  }
  s->EndTime = T0 + 95 * s->Interval;
  f.AddSet(std::move(s));
  f.UpdateSummary();
  const std::string path = (dir / "east.ads").string();
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(BuildAdsBytes(f, path, bytes));
  EXPECT_TRUE(WriteFileAtomic(path, std::span<const std::uint8_t>(bytes)));
  return path;
}

TEST_F(RendererTest, AnalysisSheetTablesAndScatterSections) {
  const std::string data = SurveyFile(Dir);
  {
    TColumnInspector sheet;
    ASSERT_TRUE(sheet.AddFile(data, false));
    sheet.Recalculate();
    ASSERT_TRUE(sheet.SaveSheetAs((Dir / "east.aas").string()));
  }
  AddRow({{ccBand, "BAND_TABLE"},
          {ccGridRef, std::string(NoGridRef)},
          {ccFile, (Dir / "east.aas").string()},
          {ccCaption, "Sheet table"}});
  AddRow({{ccBand, "SCATTER_TABLE"},
          {ccGridRef, std::string(NoGridRef)},
          {ccFile, data},
          {ccCaption, "Scatter numbers"}});
  AddRow({{ccBand, "SCATTER_GRAPH"},
          {ccGridRef, std::string(NoGridRef)},
          {ccFile, data},
          {ccCaption, "Scatter graph"},
          {ccGraphTitle, "Depth against flow"}});
  const auto& pages = Render();
  ASSERT_GE(pages.size(), 3u);
  bool description = false, scatterTitles = false, site = false;
  int crosses = 0;
  std::vector<double> labels; // the scatter graph's axis labels
  for (const auto& p : pages) {
    for (const auto& t : p.Texts()) {
      if (t.rfind("Column :A", 0) == 0) description = true;
      if (t == "Log Depth") scatterTitles = true;
      if (t == "EAST") site = true;
    }
    if (Has(p, "Depth against flow")) {
      crosses = Segments(p);
      for (const auto& t : p.Texts())
        if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0])) &&
            t.find_first_not_of("0123456789.") == std::string::npos)
          labels.push_back(std::stod(t));
    }
  }
  EXPECT_TRUE(description);
  EXPECT_TRUE(scatterTitles);
  EXPECT_TRUE(site);
  EXPECT_GT(crosses, 96); // two strokes per plotted reading
  // The axes show depths (100 to 385 mm) and flows, not their logarithms (2.0 to 2.6).
  ASSERT_GE(labels.size(), 4u);
  EXPECT_LE(*std::min_element(labels.begin(), labels.end()), 100);
  EXPECT_GE(*std::max_element(labels.begin(), labels.end()), 100);
  EXPECT_TRUE(Script.Log.empty());
}

// A sheet's graph is one line through its rows (row numbers name no set), with the
// numbers and times its table shows; so is a producer's grid of plain row numbers.
TEST_F(RendererTest, SheetGraphsAreOneLineOfTheTableNumbers) {
  const std::string data = SurveyFile(Dir);
  const std::string path = (Dir / "east.aas").string();
  TColumnInspector sheet;
  ASSERT_TRUE(sheet.AddFile(data, false));
  sheet.Recalculate();
  ASSERT_TRUE(sheet.SaveSheetAs(path));
  std::vector<TPrintGraph> graphs;
  Renderer.OnGraphBuilt = [&](const TPrintGraph& g) { graphs.push_back(g); };
  AddRow({{ccBand, "BAND_GRAPH"},
          {ccGridRef, std::string(NoGridRef)},
          {ccFile, path},
          {ccActiveCol, "2"},
          {ccCaption, "Sheet graph"}});
  TextGrid plain = ValueGrid(1, 5);
  for (int r = 2; r < 7; ++r)
    plain.SetCell(0, r, std::to_string(r - 1));
  AddRow({{ccBand, "BAND_GRAPH"},
          {ccGridRef, Renderer.RegisterGrid(plain)},
          {ccActiveCol, "2"},
          {ccCaption, "Plain rows"}});
  Render();
  ASSERT_EQ(graphs.size(), 2u);
  ASSERT_EQ(graphs[0].Segments.size(), 1u);
  const auto& points = graphs[0].Segments[0];
  ASSERT_EQ(static_cast<int>(points.size()), sheet.DataRowCount());
  for (int r = 0; r < sheet.DataRowCount(); ++r) {
    const std::string text = sheet.Cell(2, r + 2);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(points[static_cast<std::size_t>(r)].Y, v) << r;
    EXPECT_EQ(points[static_cast<std::size_t>(r)].X, ParseFixedDateTimeText(sheet.Cell(1, r + 2)))
        << r;
  }
  EXPECT_EQ(graphs[1].Segments.size(), 1u);
  EXPECT_EQ(graphs[1].PointCount(), 5);
}

TEST_F(RendererTest, CoverLogoBoxFollowsThePictureSize) {
  auto png = [&](const std::string& name, int w, int h) {
    std::string b = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0dIHDR", 8);
    for (int v : {w, h})
      for (int shift : {24, 16, 8, 0})
        b += static_cast<char>((v >> shift) & 0xFF);
    return Dir.Write(name, b + std::string(8, '\0')).string();
  };
  struct TCase {
    const char* Name;
    int W, H;
    int BoxW, BoxH;
  };
  const int band = A4ShortSide - 2 * PageMargin;
  const TCase cases[] = {
      {"small.png", 100, 50, 100, 50},    // natural size
      {"tall.png", 300, 400, 300, 128},   // taller than the box: 128 high, its own width
      {"huge.png", 2000, 400, band, 128}, // and no wider than the band
      {"wide.png", 1000, 60, band, 60},   // not taller but wider: the band's width
  };
  for (const auto& c : cases) {
    PageSetup().CompanyLogo = png(c.Name, c.W, c.H);
    Commands = NewCommandGrid();
    AddRow({{ccBand, "BAND_HEADER"}});
    const auto& pages = Render();
    const TDrawOp* picture = nullptr;
    for (const TDrawOp& op : pages[0].Ops)
      if (op.Kind == TDrawOp::Picture) picture = &op;
    ASSERT_NE(picture, nullptr) << c.Name;
    EXPECT_EQ(picture->R.Width(), c.BoxW) << c.Name;
    EXPECT_EQ(picture->R.Height(), c.BoxH) << c.Name;
  }
  // A logo that is no picture: the cover prints without it.
  PageSetup().CompanyLogo = Dir.Write("bad.png", "nothing").string();
  Commands = NewCommandGrid();
  AddRow({{ccBand, "BAND_HEADER"}});
  const auto& pages = Render();
  for (const TDrawOp& op : pages[0].Ops)
    EXPECT_NE(op.Kind, TDrawOp::Picture);
  EXPECT_TRUE(Has(pages[0], "Flow Survey Ltd"));
}

TEST_F(RendererTest, RecordedPagesReplayOnAnotherCanvas) {
  AddRow({{ccBand, "BAND_HEADER"}});
  const auto& pages = Render();
  TRecordingCanvas rec;
  pages[0].Replay(rec);
  EXPECT_EQ(rec.Texts(), pages[0].Texts());
}

// The texts of a page with the boxes they cover (estimated extents, as recorded without
// a measuring canvas).
struct TTextBox {
  std::string Text;
  TRect R;
};
std::vector<TTextBox> TextBoxes(const TPage& page) {
  std::vector<TTextBox> boxes;
  TFont font;
  for (const TDrawOp& op : page.Ops) {
    if (op.Kind == TDrawOp::Font) font = page.Fonts[op.State];
    if (op.Kind != TDrawOp::TextOut) continue;
    const TTextExtent e = EstimatedTextExtent(font, op.Text);
    boxes.push_back({op.Text, {op.R.Left, op.R.Top, op.R.Left + e.Width, op.R.Top + e.Height}});
  }
  return boxes;
}
// Texts that print over each other (boxes that share pixels), as "a | b".
std::vector<std::string> Overlaps(const TPage& page) {
  const auto boxes = TextBoxes(page);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const TRect &a = boxes[i].R, &b = boxes[j].R;
      if (a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom &&
          !boxes[i].Text.empty() && !boxes[j].Text.empty())
        out.push_back(boxes[i].Text + " | " + boxes[j].Text);
    }
  return out;
}

// Sheet column titles are longer than a portrait slot: each wraps within its own column
// (a word wider than the column is cut), none prints over its neighbour, and the rows
// below start under the titles.
TEST_F(RendererTest, TableTitlesWrapWithinTheirColumns) {
  const char* titles[] = {"C: Flow rate (NORTH)", "D: Flow volume (NORTH)",      "E: Depth",
                          "F: Velocity",          "G: Extraordinarilylongtitle", "H: Rain"};
  for (const int values : {6, 8}) {
    TextGrid g = ValueGrid(values, 3);
    for (int c = 0; c < values; ++c)
      g.SetCell(2 + c, 0, titles[c % 6]);
    Commands = NewCommandGrid();
    AddRow({{ccBand, "BAND_TABLE"}, {ccGridRef, Renderer.RegisterGrid(g)}, {ccCaption, "Sheet"}});
    const auto& pages = Render();
    ASSERT_EQ(pages.size(), 1u) << values;
    EXPECT_EQ(pages[0].Landscape, values > 6);
    EXPECT_EQ(Overlaps(pages[0]), std::vector<std::string>{}) << values;
    std::string shown;
    int titleBottom = 0, firstValueTop = 1 << 30;
    for (const auto& b : TextBoxes(pages[0])) {
      shown += b.Text + " ";
      if (b.Text.rfind("C:", 0) == 0 || b.Text == "Flow rate") titleBottom = b.R.Bottom;
      if (b.Text == "10.5") firstValueTop = b.R.Top;
    }
    for (const char* word : {"C:", "Flow", "rate", "(NORTH)", "volume", "Velocity", "H:", "Rain"})
      EXPECT_NE(shown.find(word), std::string::npos) << values << " " << word;
    EXPECT_NE(shown.find("Extraordin"), std::string::npos) << values; // cut, not lost
    EXPECT_LT(titleBottom, firstValueTop) << values;
  }
}

// The scatter table prints all four titles, "Log Flow L/S" over the flow columns, and no
// title over another.
TEST_F(RendererTest, ScatterTablePrintsEveryTitle) {
  const std::string data = SurveyFile(Dir);
  AddRow({{ccBand, "SCATTER_TABLE"},
          {ccGridRef, std::string(NoGridRef)},
          {ccFile, data},
          {ccCaption, "Scatter numbers"}});
  const auto& pages = Render();
  ASSERT_EQ(pages.size(), 1u);
  std::map<std::string, TRect> at;
  for (const auto& b : TextBoxes(pages[0]))
    at.emplace(b.Text, b.R);
  for (const char* t : {"Log Depth", "Avg. Flow", "No. Rdgs", "Log Flow L/S"})
    ASSERT_TRUE(at.count(t)) << t;
  EXPECT_LT(at["Log Flow L/S"].Bottom, at["Log Depth"].Bottom);
  EXPECT_GE(at["Log Flow L/S"].Left, at["No. Rdgs"].Right);
  EXPECT_EQ(Overlaps(pages[0]), std::vector<std::string>{});
  EXPECT_TRUE(Script.Log.empty());
}

// Free text files print in their own encoding: UTF-8 as it is, anything else as
// Windows-1252.
TEST_F(RendererTest, FreeTextInWindows1252OrUtf8) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Shown;
  };
  const TCase cases[] = {
      {"cp1252.txt", "Caf\xe9 \x80 5 \x96 na\xefve\r\n", "Café € 5 – naïve"},
      {"utf8.txt", "Caf\xc3\xa9 \xe2\x82\xac 5\n", "Café € 5"},
      {"bom.txt",
       "\xef\xbb\xbfStra\xc3\x9f"
       "e\n",
       "Straße"},
  };
  for (const auto& c : cases) {
    Commands = NewCommandGrid();
    AddRow({{ccBand, "BAND_FREETEXT"}, {ccFile, Dir.Write(c.Name, c.Bytes).string()}});
    const auto& pages = Render();
    EXPECT_TRUE(Has(pages[0], c.Shown)) << c.Name;
  }
}

// Replays pages as a printer does, playing metafiles into the page, and notes the font
// of every text and the pen of every line.
class TPlayingCanvas : public TRecordingCanvas {
public:
  std::vector<std::pair<std::string, TFont>> TextFonts;
  std::vector<TPen> LinePens; // lines drawn after the first picture
  bool Played = false;
  void TextOut(int x, int y, std::string_view text) override {
    TextFonts.emplace_back(std::string(text), Font);
    TRecordingCanvas::TextOut(x, y, text);
  }
  void LineTo(int x, int y) override {
    if (Played) LinePens.push_back(Pen);
    TRecordingCanvas::LineTo(x, y);
  }
  bool DrawPicture(const TRect& r, std::string_view path) override {
    const auto bytes = ReadWholeFile(std::string(path));
    const bool ok = bytes && PlayMetafile(*bytes, *this, r).Ok;
    Played = true; // the picture's own lines are noted before this
    return ok;
  }
};

// A metafile picture with its own pen, brush and font leaves the rest of the page as it
// would be without it: the next caption prints in its bold black font and the footer rule
// in black.
TEST_F(RendererTest, MetafilePicturesKeepTheirPensAndFontsToThemselves) {
  TMetafileCanvas wmf(200, 100);
  wmf.Pen = TPen{clGreen, 4, TPenStyle::Solid};
  wmf.MoveTo(0, 0);
  wmf.LineTo(200, 100);
  wmf.Brush = TBrush{clYellow, TBrushStyle::Solid};
  wmf.Rectangle({20, 20, 80, 80});
  wmf.Font.Height = -7;
  wmf.Font.Color = clBlue;
  wmf.Font.Name = "Courier New";
  wmf.TextOut(10, 10, "inside the picture");
  const auto picture = Dir / "plan.wmf";
  ASSERT_TRUE(wmf.SaveToFile(picture));
  AddRow({{ccBand, "BAND_IMAGE"}, {ccFile, picture.string()}, {ccCaption, "Site plan"}});
  AddRow({{ccBand, "BAND_FREETEXT"},
          {ccFile, Dir.Write("notes.txt", "Notes\n").string()},
          {ccCaption, "Next caption"}});
  const auto& pages = Render();
  ASSERT_EQ(pages.size(), 1u);
  TPlayingCanvas printer;
  pages[0].Replay(printer);
  ASSERT_TRUE(printer.Played);
  bool inside = false, caption = false;
  for (const auto& [text, font] : printer.TextFonts) {
    if (text == "inside the picture") inside = true;
    if (text != "Next caption") continue;
    caption = true;
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_EQ(font.Height, -14);
    EXPECT_TRUE(font.Bold);
    EXPECT_EQ(font.Color, clBlack);
  }
  EXPECT_TRUE(inside);
  EXPECT_TRUE(caption);
  ASSERT_FALSE(printer.LinePens.empty()); // the footer rule
  for (const TPen& pen : printer.LinePens)
    EXPECT_EQ(pen, (TPen{clBlack, 1, TPenStyle::Solid}));
}

} // namespace
} // namespace vorn::test
