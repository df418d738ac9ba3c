/*
 * Lays out a report described by a command grid into pages through a band engine. Each command row
 * after the optional cover row is one section. StartSection opens that section's data file,
 * analysis sheet, text file or scatter analysis, and fills the shared Section state that the child
 * bands read. The section band repeats once per row; its children decide through NeedData, from
 * the section kind and their own counters, whether to print, and they advance those counters in
 * AfterPrint. Files and sheets are cached by resolved path, and reading problems are gathered once
 * per path in SourceProblems. Render, or BeginLayout followed by LayoutPage until it returns
 * false, drives the engine.
 */
#include "core/reports/ReportRenderer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>

#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/files/Filer.h"
#include "core/files/ReadingsGrid.h"
#include "core/files/Statistics.h"
#include "core/measure/DateTime.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "core/platform/Cp1252.h"
#include "core/platform/Format.h"
#include "core/platform/Locale.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/PageSetup.h"
#include "core/sheets/Column.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/Scatter.h"
#include "core/sheets/SheetGraph.h"

namespace vorn {

namespace {

constexpr int TextHeightPx = -12;    // body text
constexpr int CaptionHeightPx = -14; // section captions, bold
constexpr int TitleHeightPx = -22;   // cover title
constexpr int ImageBoxHeight = 327;
constexpr int LogoBoxHeight = 128;
constexpr int GraphBandHeight = 420;
// Ten minutes expressed in days, 1440 minutes to a day, which is the unit of the date-time values
// compared against it.
constexpr double RainGap = 10.0 / 1440;

// An integer cell; def for an empty or unconvertible one.
int IntCell(std::string_view text, int def) {
  // Only blanks are trimmed. For example, " 42 " gives 42, while "4x" and "" give def, because
  // from_chars must consume every remaining character.
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  int v = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return def;
  return v;
}

// A number shown in a grid cell (the locale's decimal separator); 0 when it is none.
double NumberCell(std::string_view text) {
  std::string s(text);
  const char sep = CurrentLocale().DecimalSeparator;
  // The locale's separator becomes '.' before parsing, so with ',' as separator "1,5" gives 1.5.
  // Any leftover text, an overflow, or an infinity or NaN gives 0.
  for (char& c : s)
    if (c == sep) c = '.';
  while (!s.empty() && s.front() == ' ')
    s.erase(s.begin());
  while (!s.empty() && s.back() == ' ')
    s.pop_back();
  if (s.empty()) return 0;
  double v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return 0;
  return v;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return std::string(s);
}

std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    // Carriage returns are dropped wherever they occur. A final newline adds no empty last line,
    // so "a\nb\n" gives {"a","b"}, while "" gives {""}; a caption therefore always has at least
    // one line.
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// Word wrap of one line to width pixels on c.
std::vector<std::string> Wrap(TCanvas& c, const std::string& line, int width) {
  std::vector<std::string> out;
  std::string current;
  std::size_t i = 0;
  // The loop runs up to i == size so that the last word, or an empty line, is still handled. An
  // empty line yields one empty string. A single word wider than width stays whole here, and
  // WrapToWidth cuts it later.
  while (i <= line.size()) {
    std::size_t j = line.find(' ', i);
    if (j == std::string::npos) j = line.size();
    const std::string word = line.substr(i, j - i);
    const std::string candidate = current.empty() ? word : current + " " + word;
    // A word joins the current line unless the joined text would exceed width; in that case the
    // current line is emitted and the word starts the next one.
    if (!current.empty() && c.TextWidth(candidate) > width) {
      out.push_back(current);
      current = word;
    } else {
      current = candidate;
    }
    i = j + 1;
  }
  out.push_back(current);
  return out;
}

// A text in lines no wider than width: word-wrapped, and a word that alone is wider
// than width cut to what fits.
std::vector<std::string> WrapToWidth(TCanvas& c, const std::string& text, int width) {
  std::vector<std::string> lines = Wrap(c, text, width);
  for (std::string& line : lines)
    while (!line.empty() && c.TextWidth(line) > width) {
      // Starts one byte back, then steps back over UTF-8 continuation bytes (10xxxxxx) until it
      // reaches the first byte of a character, so erase removes that whole character and never
      // leaves half of one.
      std::size_t cut = line.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut; // whole UTF-8 characters
      line.erase(cut);
    }
  return lines;
}

void SetFont(TCanvas& c, int height, bool bold) {
  c.Font.Height = height;
  c.Font.Bold = bold;
  c.Font.Color = clBlack;
  // A clear brush means text is drawn without filling a background rectangle over whatever lies
  // beneath it.
  c.Brush.Style = TBrushStyle::Clear;
}

// Unknown band names (and the cover's BAND_HEADER) are no section kind.
TSectionKind SectionKindOf(std::string_view band) {
  static constexpr std::pair<std::string_view, TSectionKind> Names[] = {
      {"BAND_TABLE", TSectionKind::Table},           {"BAND_GRAPH", TSectionKind::Graph},
      {"BAND_SUMMARY", TSectionKind::Summary},       {"BAND_FREETEXT", TSectionKind::FreeText},
      {"BAND_IMAGE", TSectionKind::Image},           {"SCATTER_TABLE", TSectionKind::ScatterTable},
      {"SCATTER_GRAPH", TSectionKind::ScatterGraph},
  };
  // Matching is exact and case-sensitive.
  for (const auto& [name, kind] : Names)
    if (band == name) return kind;
  return TSectionKind::Other;
}

bool IsScatter(TSectionKind kind) {
  return kind == TSectionKind::ScatterTable || kind == TSectionKind::ScatterGraph;
}

// The scatter analysis draws into the printable graph.
class TScatterInto : public TScatterReportGraph {
public:
  explicit TScatterInto(TPrintGraph& g) : G(g) {}
  void SetScatter(std::int32_t, long double xmin, long double xmax, long double ymin,
                  long double ymax, long double xstep, long double ystep) override {
    // Both axes are shifted to start at zero, and their minima become label offsets. For example,
    // xmin 2 and xmax 5 give XMax 3 with XLabelOffset 2. A zero, negative or NaN range becomes 1,
    // so the graph always has a range. Old segments are cleared and a new one is started for the
    // points SetPoint adds.
    G.Scatter = true;
    G.LogAxes = true;
    G.XStep = static_cast<double>(xstep);
    G.YStep = static_cast<double>(ystep);
    G.XMin = 0;
    G.XMax = static_cast<double>(xmax - xmin);
    G.YMin = 0;
    G.YMax = static_cast<double>(ymax - ymin);
    G.XLabelOffset = static_cast<double>(xmin);
    G.YLabelOffset = static_cast<double>(ymin);
    if (!(G.XMax > 0)) G.XMax = 1;
    if (!(G.YMax > 0)) G.YMax = 1;
    G.Segments.clear();
    G.StartSegment();
  }
  void SetPoint(std::int32_t, double x, double y) override { G.AddPoint(x, y); }

private:
  TPrintGraph& G;
};

} // namespace

double TodayDate() {
  // Taken once at construction as a date with no time of day. The cover and footers print it, so
  // one renderer keeps one date even if it lays out across midnight.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

TReportRenderer::TReportRenderer() : Today(TodayDate()) {
  BuildBands();
  // The renderer stays registered for its whole lifetime, so an UM_ABORTRENDER message can abort a
  // running layout; the destructor unregisters it.
  MessageBus().Register(this);
}

TReportRenderer::~TReportRenderer() { MessageBus().Unregister(this); }

void TReportRenderer::HandleMessage(int message) {
  if (message == UM_ABORTRENDER) Abort();
}

std::string TReportRenderer::RegisterGrid(TextGrid& grid) {
  // Handles count up from NextHandle and are written as '$' followed by eight upper-case hex
  // digits, so handle 26 becomes "$0000001A". The registry holds only a pointer, so the grid must
  // outlive the rendering that reads it.
  const std::uint32_t handle = NextHandle++;
  Registry[handle] = &grid;
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", handle);
  return buf;
}

TextGrid* TReportRenderer::GridOfReference(std::string_view ref) const {
  // Reverses RegisterGrid. NoGridRef means no grid. A reference that is not nine characters with a
  // leading '$', is not entirely hex, or names an unregistered handle throws invalid_argument,
  // which the section starters catch.
  if (ref == NoGridRef) return nullptr;
  if (ref.size() != 9 || ref[0] != '$') throw std::invalid_argument("grid reference");
  std::uint32_t handle = 0;
  const auto [p, ec] = std::from_chars(ref.data() + 1, ref.data() + ref.size(), handle, 16);
  if (ec != std::errc() || p != ref.data() + ref.size())
    throw std::invalid_argument("grid reference");
  const auto it = Registry.find(handle);
  if (it == Registry.end()) throw std::invalid_argument("grid reference");
  return it->second;
}

int TReportRenderer::LineHeight(TCanvas& c) const {
  // Measures in the body font and then restores the caller's font, so bands can ask for the line
  // height in the middle of drawing.
  const TFont saved = c.Font;
  SetFont(c, TextHeightPx, false);
  const int h = c.TextHeight("Ag");
  c.Font = saved;
  return h;
}

std::string TReportRenderer::ResolveSource(const std::string& stored) const {
  if (stored.empty()) return stored;
  std::error_code ec;
  // The error_code overload of current_path does not throw. When ResolveName finds nothing, the
  // stored text is returned as written.
  const std::filesystem::path base = BaseDir.empty() ? std::filesystem::current_path(ec) : BaseDir;
  if (const auto found = ResolveName(stored, base, WorkingDirectory())) return found->string();
  return stored;
}

void TReportRenderer::NoteProblem(TReadResult problem) {
  // Only the first problem noted for a path is kept, because several sections can read the same
  // file.
  for (const TReadResult& p : SourceProblems)
    if (p.Path == problem.Path) return;
  SourceProblems.push_back(std::move(problem));
}

TReadingFile* TReportRenderer::OpenDataFile(const std::string& stored) {
  const std::string path = ResolveSource(stored);
  const auto it = FileCache.find(path);
  // Failed opens are cached too: the problem is noted on the first try, and later sections get the
  // cached result, possibly null as useFile allows, without another attempt.
  if (it != FileCache.end()) return it->second.get();
  TReadResult read;
  TReadingFileRef ref = Filer().OpenReadingFile(path, read);
  if (!read.Ok()) NoteProblem(read);
  TReadingFile* file = ref.get();
  FileCache.emplace(path, std::move(ref));
  return file;
}

TColumnInspector* TReportRenderer::OpenSheet(const std::string& stored) {
  const std::string path = ResolveSource(stored);
  auto it = SheetCache.find(path);
  if (it == SheetCache.end()) {
    std::vector<TReadResult> problems;
    const TReadResult sheetFile = CheckReadable(path);
    std::unique_ptr<TColumnInspector> sheet;
    try {
      sheet = TColumnInspector::OpenHeadless(path, &problems);
    } catch (const std::exception& e) {
      // A damaged sheet prints as an empty one.
      problems.push_back(TReadResult::FromException(e, path));
      sheet = std::make_unique<TColumnInspector>();
    }
    it = SheetCache.emplace(path, std::move(sheet)).first;
    // The readability check goes to the front of the list, so it is the one NoteProblem keeps when
    // it shares the path with later entries.
    if (!sheetFile.Ok()) problems.insert(problems.begin(), sheetFile);
    SheetCacheProblems[path] = std::move(problems);
  }
  // Stored problems are noted again on every call: BeginLayout clears SourceProblems, while
  // SheetCache, unlike FileCache, is not cleared by EndLayout.
  for (const TReadResult& p : SheetCacheProblems[path])
    NoteProblem(p);
  return it->second.get();
}

const std::string& TReportRenderer::SectionCell(int column) const {
  // Section.Row is set by StartSection, so this reads the current section's command row only after
  // that call.
  return Commands.Cell(column, Section.Row);
}

void TReportRenderer::StartSection() {
  // All per-section state, including grids and sheets the section owns, is reset first. A missing
  // or unreadable start or end row becomes -1.
  Section = TSection{};
  Section.Row = Row;
  Section.Kind = SectionKindOf(SectionCell(ccBand));
  Section.Caption = SectionCell(ccCaption);
  Section.FirstRow = IntCell(SectionCell(ccStartRow), -1);
  Section.LastRow = IntCell(SectionCell(ccEndRow), -1);
  switch (Section.Kind) {
  case TSectionKind::Table:
    StartDataSection();
    StartTableSection();
    break;
  case TSectionKind::Graph:
  case TSectionKind::Summary:
    StartDataSection();
    break;
  case TSectionKind::FreeText:
    StartFreeTextSection();
    break;
  case TSectionKind::ScatterTable:
  case TSectionKind::ScatterGraph:
    StartScatterSection();
    // Scatter sections return before the fallback below, since StartScatterSection already chooses
    // the handed sheet itself.
    return;
  default:
    break;
  }
  // Every other section of an analysis sheet's own print reads that sheet.
  if (!Section.Sheet && HandedSheet) Section.Sheet = HandedSheet;
}

void TReportRenderer::StartDataSection() {
  TSection& s = Section;
  const bool graph = s.Kind == TSectionKind::Graph, summary = s.Kind == TSectionKind::Summary;
  const std::string& path = SectionCell(ccFile);
  const std::string ext = LowerExtension(path);
  try {
    // A malformed reference throws here. The catch below then leaves the section with no grid and
    // no file, so its table, graph and summary bands print nothing.
    TextGrid* referenced = GridOfReference(SectionCell(ccGridRef));
    s.DataGrid = referenced;
    // The statistics grid exists for a summary from the start; useFile drops it when no file
    // opened, which switches off both summary bands.
    if (summary) s.StatsGrid = std::make_unique<TextGrid>();
    // The renderer fills a grid of its own: a producer's grid stays as it is.
    auto ownGrid = [&] {
      s.OwnedGrid = std::make_unique<TextGrid>();
      s.DataGrid = s.OwnedGrid.get();
    };
    auto useFile = [&](TReadingFile* file) {
      s.File = file;
      if (!s.File) {
        s.DataGrid = nullptr;
        s.StatsGrid.reset();
        return;
      }
      s.PeriodStart = s.File->Start();
      s.PeriodEnd = s.File->End();
      if (summary) {
        FillStatisticsGrid(*s.File, *s.StatsGrid, 0, 0);
      } else if (graph) {
        // A graph reads the file's readings itself: an empty table with the fixed rows
        // of the readings table stands for it.
        ownGrid();
        s.DataGrid->SetSize(2, 3);
        s.DataGrid->FixedRows = 2;
        s.GridOfFile = true;
      } else {
        ownGrid();
        // FillDataGrid's result marks that more readings follow; TableRowWanted later refills the
        // grid from the reading where this fill ends.
        s.MoreFollows = FillDataGrid(*s.File, *s.DataGrid, 0, 0);
        s.GridOfFile = true;
      }
    };
    auto sheetPeriod = [&] {
      if (s.Sheet->DataRowCount() > 0) {
        s.PeriodStart = s.Sheet->RowTime(0);
        s.PeriodEnd = s.Sheet->RowTime(s.Sheet->DataRowCount() - 1);
      }
    };
    // The branches are tried in this order: a handed sheet together with a reference; a data file
    // by extension, where a handed file wins over the named one; an .aas sheet; a handed file with
    // no named file; and finally an empty grid of its own when no reference supplied one.
    if (HandedSheet && referenced) {
      // An analysis sheet's own print: the rows name its value table; a row's file
      // only labels its graph.
      s.Sheet = HandedSheet;
      s.GridOfSheet = true;
      sheetPeriod();
    } else if (ext != ".aas" && !ext.empty()) {
      useFile(HandedFile ? HandedFile : OpenDataFile(path));
    } else if (ext == ".aas") {
      s.Sheet = OpenSheet(path);
      ownGrid();
      if (graph) {
        // A graph reads the sheet's values itself: the table's title rows stand for it.
        s.DataGrid->SetSize(2, 3);
        s.DataGrid->FixedRows = 2;
      } else {
        s.Sheet->FillTextGrid(*s.DataGrid);
      }
      s.GridOfSheet = true;
      sheetPeriod();
      // A sheet table's rows 0 and 1 are titles, so its rows run from 2 to the sheet's last table
      // row, overriding the command's row range.
      s.FirstRow = 2;
      s.LastRow = s.Sheet->TableRowCount() - 1;
    } else if (HandedFile) {
      useFile(HandedFile);
    } else if (!s.DataGrid) {
      ownGrid();
    }
  } catch (const std::exception&) {
    s.DataGrid = nullptr;
    s.File = nullptr;
    s.StatsGrid.reset();
    Prompts().PlainMessage(LanguageFileText("MP_INVAL_GRID_REF") + SectionCell(ccGridRef));
  }
}

void TReportRenderer::StartTableSection() {
  TSection& s = Section;
  if (!s.DataGrid) return;
  // Value columns up to the last non-empty cell of columns 2 to 13 of the first data
  // row: a free slot before used ones prints blank.
  for (int c = 2; c <= 13; ++c)
    if (!s.DataGrid->Cell(c, 2).empty()) s.ValueCols = c - 1;
  s.Landscape = s.ValueCols > 6;
}

void TReportRenderer::StartFreeTextSection() {
  const std::string& path = SectionCell(ccFile);
  int error = 0;
  const auto bytes = ReadWholeFile(ResolveSource(path), &error);
  if (!bytes) {
    NoteProblem(TReadResult::SystemError(ResolveSource(path), error));
    if (ShowSourceMessages) Prompts().PlainMessage(Format(LanguageFileText("MP_NOFILE"), path));
    return;
  }
  TPage scratch;
  TPageCanvas c(scratch, Measurer);
  SetFont(c, TextHeightPx, false);
  // The text wraps to the portrait text width, measured on a scratch page so that nothing is
  // drawn.
  const int width = A4ShortSide - 2 * PageMargin;
  // Text files come from editors of either kind: what is not UTF-8 is Windows-1252.
  std::string text(bytes->begin(), bytes->end());
  // A UTF-8 byte-order mark is removed before the validity check; rfind at position 0 is a prefix
  // test.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  if (!IsValidUtf8(text)) text = Cp1252ToUtf8(text);
  for (const std::string& line : SplitLines(text))
    for (std::string& w : Wrap(c, line, width))
      Section.TextLines.push_back(std::move(w));
}

void TReportRenderer::StartScatterSection() {
  TSection& s = Section;
  const std::string& path = SectionCell(ccFile);
  try {
    if (HandedSheet) {
      s.Sheet = HandedSheet;
      // The command's active column is used only when it names a slot from 1 to SlotCount;
      // otherwise FindScatterColumn picks one.
      s.ScatterColumn = IntCell(SectionCell(ccActiveCol), -1);
      if (s.ScatterColumn < 1 || s.ScatterColumn > TColumnInspector::SlotCount)
        s.ScatterColumn = FindScatterColumn(*s.Sheet);
    } else if (LowerExtension(path) == ".aas") {
      s.Sheet = OpenSheet(path);
      s.ScatterColumn = FindScatterColumn(*s.Sheet);
    } else if (!path.empty()) {
      // A hidden reporting sheet holding the data file.
      s.ScatterSheet = std::make_unique<TColumnInspector>();
      try {
        if (s.ScatterSheet->AddFile(ResolveSource(path), false)) s.ScatterSheet->Recalculate();
      } catch (const std::exception& e) {
        NoteProblem(TReadResult::FromException(e, ResolveSource(path)));
        // Rethrown after noting, so the outer catch clears the sheet and shows the
        // invalid-reference message.
        throw;
      }
      for (const auto& f : s.ScatterSheet->LoadedFiles())
        if (!f.Read.Ok()) NoteProblem(f.Read);
      s.Sheet = s.ScatterSheet.get();
      s.ScatterColumn = FindScatterColumn(*s.Sheet);
    }
    // The scatter column's source file supplies the site and logger ids that the scatter header
    // prints.
    if (s.Sheet && s.ScatterColumn > 0) s.File = s.Sheet->Column(s.ScatterColumn).Source;
  } catch (const std::exception&) {
    s.Sheet = nullptr;
    s.ScatterColumn = -1;
    Prompts().PlainMessage(LanguageFileText("MP_INVAL_GRID_REF") + SectionCell(ccGridRef));
  }
}

void TReportRenderer::RefillGrid(int row) {
  const std::string& id = Section.DataGrid->Cell(0, row);
  const auto slash = id.find('/');
  // Column 0 of a data row holds "set/reading", counted from 1. For example, "3/120" refills from
  // set index 2, reading index 119. A cell without '/', or with either number below 1, ends the
  // table.
  const int set = slash == std::string::npos ? 0 : IntCell(id.substr(0, slash), 0);
  const int reading = slash == std::string::npos ? 0 : IntCell(id.substr(slash + 1), 0);
  if (set < 1 || reading < 1 || !Section.File) {
    Section.MoreFollows = false;
    return;
  }
  Section.MoreFollows = FillDataGrid(*Section.File, *Section.DataGrid, set - 1, reading - 1);
}

bool TReportRenderer::TableRowWanted() {
  if (!Section.DataGrid) return false;
  // On first reaching row 2, TablePos jumps ahead to FirstRow when that row comes later.
  if (Section.FirstRow >= 0 && Section.TablePos == 2 && Section.FirstRow > 2)
    Section.TablePos = Section.FirstRow;
  // When more readings follow, reaching the grid's last row refills the grid starting from that
  // row's reading and restarts at row 2, so that row is not printed from the old fill.
  if (Section.MoreFollows && Section.TablePos >= 2 &&
      Section.TablePos >= Section.DataGrid->RowCount() - 1) {
    RefillGrid(Section.TablePos);
    Section.TablePos = 2;
  }
  if (Section.TablePos >= Section.DataGrid->RowCount()) return false;
  if (Section.LastRow >= 0 && Section.TablePos > Section.LastRow) return false;
  return true;
}

std::vector<TReportRenderer::TTableCell> TReportRenderer::TableCells(int left, int right) const {
  // Column 0 is 60 px wide and column 1 is 130 px. For example, with left 0 and right 790, slot =
  // 600 / 12 = 50: portrait gives six value cells of 100 px starting at 190, 290 and so on, while
  // landscape gives twelve cells of 50 px.
  std::vector<TTableCell> cells{{0, left, 60, false}, {1, left + 60, 130, false}};
  const int firstSlot = left + 190;
  const int slot = (right - firstSlot) / 12;
  const int slots = Section.Landscape ? 12 : 6;
  for (int k = 0; k < std::min(Section.ValueCols, slots); ++k) {
    const int x = Section.Landscape ? firstSlot + k * slot : firstSlot + 2 * k * slot;
    cells.push_back({2 + k, x, Section.Landscape ? slot : 2 * slot, true});
  }
  return cells;
}

int TReportRenderer::TableRowHeight(TCanvas& c, int width) {
  const int lh = LineHeight(c);
  // Only heading rows (TablePos below 2) can be taller. They are measured in bold, as printed, and
  // a title that wraps to three lines makes the row three line heights.
  if (Section.TablePos >= 2 || !Section.DataGrid) return lh;
  // Titles and units wrap within their columns.
  SetFont(c, TextHeightPx, true);
  std::size_t lines = 1;
  for (const TTableCell& cell : TableCells(0, width)) {
    const std::string& text = Section.DataGrid->Cell(cell.Column, Section.TablePos);
    if (!text.empty()) lines = std::max(lines, WrapToWidth(c, text, cell.Width - 4).size());
  }
  return static_cast<int>(lines) * lh;
}

void TReportRenderer::PrintTableRow(TCanvas& c, const TRect& r) {
  const bool heading = Section.TablePos < 2;
  SetFont(c, TextHeightPx, heading);
  const int lh = c.TextHeight("Ag");
  for (const TTableCell& cell : TableCells(r.Left, r.Right)) {
    const std::string& text = Section.DataGrid->Cell(cell.Column, Section.TablePos);
    if (text.empty()) continue;
    const std::vector<std::string> lines =
        heading ? WrapToWidth(c, text, cell.Width - 4) : std::vector<std::string>{text};
    int y = r.Top;
    for (const std::string& line : lines) {
      // Value cells are right-aligned 4 px inside their slot; only heading rows are wrapped.
      const int x = cell.RightAligned ? cell.X + cell.Width - 4 - c.TextWidth(line) : cell.X;
      c.TextOut(x, y, line);
      y += lh;
    }
  }
}

// The points of one graph band, row by row: a change of line identity (the set a row
// belongs to) starts a new line, as does a gap of more than 10 minutes between rain
// readings; rows before the axis start break the line and rows after its end end the
// graph.
template <typename Key> class TReportRenderer::TPointAdder {
public:
  TPointAdder(TPrintGraph& graph, bool timeAxis, bool rain)
      : G(graph), TimeAxis(timeAxis), Rain(rain) {}

  // False once past the axis end: no later row is drawn.
  bool Add(double t, const Key& key, double v) {
    // Callers stop reading at the first false result.
    if (TimeAxis && t > G.XMax) return false;
    if (TimeAxis && t < G.XMin) {
      // Resetting the identity makes the first row inside the axis start a fresh segment.
      Identity.reset();
      return true;
    }
    bool fresh = !Identity || *Identity != key;
    Identity = key;
    // For example, rain readings 15 minutes apart differ by 15/1440, which exceeds RainGap, so a
    // new segment begins.
    if (Rain && Any && t - Previous > RainGap + 1e-9) fresh = true;
    YMin = std::min(YMin, v);
    YMax = std::max(YMax, v);
    if (!Any || t < TMin) TMin = t;
    if (!Any || t > TMax) TMax = t;
    // A segment starts on a new identity, on a rain gap, or when the graph has none yet.
    if (fresh || G.Segments.empty()) G.StartSegment();
    G.AddPoint(t, v);
    Previous = t;
    Any = true;
    return true;
  }
  void BreakLine() { Identity.reset(); }

  TPrintGraph& G;
  const bool TimeAxis, Rain;
  std::optional<Key> Identity;
  double YMin = 999999999.999, YMax = 0, TMin = 0, TMax = 0, Previous = 0;
  bool Any = false;
};

void TReportRenderer::BuildGraph() {
  TSection& s = Section;
  s.Graph = TPrintGraph();
  s.Graph.Title = SectionCell(ccGraphTitle);
  s.Graph.Units = SectionCell(ccUnits);
  // An empty or unreadable colour cell gives blue.
  s.Graph.Colour = static_cast<TColor>(IntCell(SectionCell(ccColour), static_cast<int>(clBlue)));
  const int kind = IntCell(SectionCell(ccGraphType), -1);
  // The graph type holds a reading kind: rain tips and intensities draw bars.
  s.Graph.Bars = kind == rkRainTips || kind == rkRainIntensity;
  const int column = IntCell(SectionCell(ccActiveCol), -1);
  if (!s.DataGrid || column < 0) return;

  // An explicit start date sets the time axis; otherwise the data file's own period does. With
  // neither, finish fits the axis to the points.
  bool axisGiven = !SectionCell(ccStartDate).empty();
  if (axisGiven) {
    s.Graph.XMin = ParseDateTimeText(SectionCell(ccStartDate));
    s.Graph.XMax = ParseDateTimeText(SectionCell(ccEndDate));
  } else if (s.File) {
    s.Graph.XMin = s.File->Start();
    s.Graph.XMax = s.File->End();
  }
  const bool timeAxis = axisGiven || s.File;
  const int fixed = std::max(s.DataGrid->FixedRows, 0);
  // The start row defaults to the first row after the fixed rows.
  const std::int64_t first = IntCell(SectionCell(ccStartRow), fixed);
  const int lastRow =
      s.File ? static_cast<int>(std::min<std::int64_t>(s.File->TotalReadings() + fixed, 1 << 30))
      : s.GridOfSheet && s.Sheet ? s.Sheet->TableRowCount() - 1
                                 : s.DataGrid->RowCount() - 1;
  const std::int64_t last = IntCell(SectionCell(ccEndRow), lastRow);
  const bool rain = s.File && s.File->Mode == 4;

  auto finish = [&](double ymin, double ymax, double tmin, double tmax, bool any) {
    if (!timeAxis) {
      s.Graph.XMin = tmin;
      s.Graph.XMax = tmax;
    }
    // A zero-width range is widened by half a unit on each side, so a single point at t = 5 gives
    // 4.5..5.5. With no points, y runs from 0 to 1.
    if (s.Graph.XMin == s.Graph.XMax) {
      s.Graph.XMin -= 0.5;
      s.Graph.XMax += 0.5;
    }
    if (!any) {
      ymin = 0;
      ymax = 1;
    }
    if (ymin == ymax) {
      ymin -= 0.5;
      ymax += 0.5;
    }
    s.Graph.YMin = ymin;
    s.Graph.YMax = ymax;
    if (OnGraphBuilt) OnGraphBuilt(s.Graph);
  };

  if (s.GridOfFile && s.File) {
    // A data file's table: its readings themselves, not the table's text.
    TPointAdder<int> add(s.Graph, timeAxis, rain);
    AddFileGraphPoints(add, column, first, last, fixed);
    finish(add.YMin, add.YMax, add.TMin, add.TMax, add.Any);
    return;
  }
  if (s.GridOfSheet && s.Sheet) {
    // A sheet's table: its values, one line through the rows.
    TPointAdder<int> add(s.Graph, timeAxis, false);
    const int slot = column - 1;
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i <= last; ++i) {
      // Table row i is sheet data row i - 2, because rows 0 and 1 are titles; a title row breaks
      // the line.
      const std::int64_t r = i - 2;
      if (r < 0) {
        add.BreakLine(); // title and unit rows
        continue;
      }
      if (r >= s.Sheet->DataRowCount()) break;
      const auto row = static_cast<int>(r);
      const double v = slot >= 1 && slot <= TColumnInspector::SlotCount
                           ? s.Sheet->ShownValue(slot, s.Sheet->Value(slot, row))
                           : 0;
      if (!add.Add(ShownDateTime(s.Sheet->RowTime(row)), 0, v)) break;
    }
    finish(add.YMin, add.YMax, add.TMin, add.TMax, add.Any);
    return;
  }

  // Any other grid (a producer's, whole): its text. A row number without "/" (a sheet's
  // table) names no set: such rows make one line.
  TPointAdder<std::string> add(s.Graph, timeAxis, rain);
  for (std::int64_t i = first; i <= last; ++i) {
    if (i >= s.DataGrid->RowCount() || i < 0) break; // rows past the grid's end are empty
    const int gr = static_cast<int>(i);
    const double t = ParseFixedDateTimeText(s.DataGrid->Cell(1, gr));
    const std::string& id = s.DataGrid->Cell(0, gr);
    const auto slash = id.find('/');
    // The text before '/' names the set and serves as the line identity; rows with no '/' share
    // the empty identity.
    const std::string setId =
        slash == std::string::npos ? std::string() : Trimmed(std::string_view(id).substr(0, slash));
    if (!add.Add(t, setId, NumberCell(s.DataGrid->Cell(column, gr)))) break;
  }
  finish(add.YMin, add.YMax, add.TMin, add.TMax, add.Any);
}

void TReportRenderer::AddFileGraphPoints(TPointAdder<int>& add, int column, std::int64_t first,
                                         std::int64_t last, std::int64_t fixed) {
  const TReadingFile& file = *Section.File;
  const TTableValue shown = TableValueOf(file, column);
  // Running totals count from the file's first reading, as the table's do, whichever row
  // the graph starts at.
  TTableRows table(file);
  // Rows are numbered as in the table, with the first reading at row fixed, counting on across
  // sets in order. Rows before first are still taken so that running totals include them. The set
  // index is the line identity, so each set draws its own segment.
  std::int64_t row = fixed;
  for (int s = 0; s < file.SetCount() && row <= last; ++s) {
    const TReadingSet& set = *file.SetAt(s);
    table.BeginSet(set);
    for (int j = 0; j < set.Count() && row <= last; ++j, ++row) {
      table.Take(j);
      if (row < first) continue;
      if (!add.Add(ShownDateTime(set.Time(j)), s, table.Number(shown))) return;
    }
  }
}

int TReportRenderer::CoverHeight(TCanvas& c, int width) {
  (void)width;
  const TPageSetup& ps = PageSetup();
  // Counts the address lines and site-note lines, at least one of each, plus fixed lines, in body
  // line heights below the logo box and title. For example, three address lines and two notes give
  // 1 + 3 + 1 + 2 + 2 + 2 = 11.
  int lines = 1 + std::max<int>(1, static_cast<int>(ps.CompanyAddress.size())) + 1;
  const TProject* project = ProjectList().Count() > 0 ? &ProjectList().CurrentProject() : nullptr;
  lines += 2 + (project ? std::max<int>(1, static_cast<int>(project->SiteNotes.size())) : 1);
  lines += 2;
  SetFont(c, TitleHeightPx, true);
  const int title = c.TextHeight("Ag");
  return LogoBoxHeight + 16 + title + lines * LineHeight(c);
}

void TReportRenderer::PrintCover(TCanvas& c, const TRect& r) {
  const TPageSetup& ps = PageSetup();
  int y = r.Top;
  int w = 0, h = 0;
  if (!ps.CompanyLogo.empty() && PictureFileSize(ps.CompanyLogo, w, h)) {
    // Height is capped at LogoBoxHeight and width at the band's width; a smaller picture keeps its
    // own size.
    TRect box{r.Left, y, r.Left + w, y + std::min(h, LogoBoxHeight)};
    if (h > LogoBoxHeight)
      box.Right = r.Left + std::min(w, r.Width());
    else if (w > r.Width())
      box.Right = r.Right;
    c.DrawPicture(box, ps.CompanyLogo); // a logo that does not load leaves the box empty
  }
  // Text starts below the full logo box whether or not a logo was drawn, which keeps the layout in
  // line with CoverHeight.
  y += LogoBoxHeight + 16;
  SetFont(c, TitleHeightPx, true);
  c.TextOut(r.Left, y, ps.CompanyName);
  y += c.TextHeight("Ag");
  SetFont(c, TextHeightPx, false);
  const int lh = c.TextHeight("Ag");
  if (ps.CompanyAddress.empty()) y += lh;
  for (const std::string& line : ps.CompanyAddress) {
    c.TextOut(r.Left, y, line);
    y += lh;
  }
  y += lh;
  const TProject* project = ProjectList().Count() > 0 ? &ProjectList().CurrentProject() : nullptr;
  c.TextOut(r.Left, y, "Project:");
  c.TextOut(r.Left + 100, y, project ? project->Name : "");
  y += lh;
  c.TextOut(r.Left + 100, y, project ? project->SiteLocation : "");
  y += lh;
  if (!project || project->SiteNotes.empty())
    y += lh;
  else
    for (const std::string& note : project->SiteNotes) {
      c.TextOut(r.Left + 100, y, note);
      y += lh;
    }
  y += lh;
  c.TextOut(r.Left, y, "Date:");
  c.TextOut(r.Left + 100, y, DateText(Today));
}

std::function<int(TCanvas&, int)> TReportRenderer::OneLine() {
  return [this](TCanvas& c, int) { return LineHeight(c); };
}

std::function<void()> TReportRenderer::Announce(const char* band) {
  return [this, band] {
    if (OnBandPrinted) OnBandPrinted(band);
  };
}

std::function<void()> TReportRenderer::CountAndAnnounce(int TSection::*printed, const char* band) {
  return [this, printed, band] {
    // Advances the given counter of Section after each printed row, which moves the repeating
    // band's NeedData on to the next row.
    ++(Section.*printed);
    if (OnBandPrinted) OnBandPrinted(band);
  };
}

void TReportRenderer::BuildBands() {
  BuildCoverBand();
  BuildSectionBand();
  BuildTableBands();
  BuildGraphBand();
  BuildSummaryBands();
  BuildFreeTextBand();
  BuildImageBand();
  BuildScatterBands();
  // The scatter header comes before its row and graph bands: its BeforePrint computes the grids
  // the rows read.
  SectionBand.Children = {&TitleBand,      &TableBand,       &GraphBand, &SummaryHeadBand,
                          &SummaryBand,    &FreeTextBand,    &ImageBand, &ScatterHeadBand,
                          &ScatterRowBand, &ScatterGraphBand};
  Engine.Master = {&CoverBand, &SectionBand};
  BuildPageFurniture();
}

void TReportRenderer::BuildCoverBand() {
  CoverBand.Name = "Cover";
  CoverBand.NeedData = [this] { return CoverPending; };
  CoverBand.Height = [this](TCanvas& c, int w) { return CoverHeight(c, w); };
  CoverBand.Print = [this](TCanvas& c, const TRect& r) { PrintCover(c, r); };
  CoverBand.AfterPrint = [this] {
    CoverPending = false;
    // The first section starts on a new page. Because CoverPending is cleared only here, Furniture
    // leaves the cover page without a header or footer.
    Engine.NewPage();
    if (OnBandPrinted) OnBandPrinted("Cover");
  };
}

void TReportRenderer::BuildSectionBand() {
  SectionBand.Name = "Section";
  SectionBand.Repeat = true;
  SectionBand.NeedData = [this] { return Row < Commands.RowCount(); };
  SectionBand.BeforePrint = [this] { StartSection(); };
  SectionBand.NewPage = [this] {
    // Scatter sections always start a page; other sections do so only when the command's new-page
    // cell is exactly "YES".
    return IsScatter(Section.Kind) || SectionCell(ccNewPage) == "YES";
  };
  SectionBand.Landscape = [this] { return Section.Landscape; };
  SectionBand.Height = [this](TCanvas& c, int) {
    SetFont(c, CaptionHeightPx, true);
    const int n = static_cast<int>(SplitLines(Section.Caption).size());
    // One caption line height per caption line, plus 6 px, which covers the 2 px top offset used
    // by Print.
    return n * c.TextHeight("Ag") + 6;
  };
  // Reserves room for the start of the section's content with its caption: a whole graph or image,
  // six summary lines, three table lines, or else one line.
  SectionBand.KeepWithNext = [this](TCanvas& c, int) {
    const TSection& s = Section;
    if (s.Kind == TSectionKind::Graph && s.DataGrid) return GraphBandHeight;
    if (s.Kind == TSectionKind::Image) return ImageBoxHeight;
    if (s.Kind == TSectionKind::Summary && s.StatsGrid) return 6 * LineHeight(c);
    if (s.Kind == TSectionKind::Table && s.DataGrid) return 3 * LineHeight(c);
    return LineHeight(c);
  };
  SectionBand.Print = [this](TCanvas& c, const TRect& r) {
    SetFont(c, CaptionHeightPx, true);
    int y = r.Top + 2;
    for (const std::string& l : SplitLines(Section.Caption)) {
      c.TextOut(r.Left, y, l);
      y += c.TextHeight("Ag");
    }
  };
  SectionBand.AfterPrint = [this] {
    // Row advances only after the caption prints; StartSection reads the new row in the next
    // BeforePrint.
    ++Row;
    if (OnBandPrinted) OnBandPrinted("Section");
  };
}

void TReportRenderer::BuildTableBands() {
  // Column descriptions of an analysis sheet before its table rows.
  TitleBand.Name = "Titles";
  TitleBand.Repeat = true;
  TitleBand.NeedData = [this] {
    TSection& s = Section;
    // Only sheet tables with a row range print titles. Empty slots are skipped before each print,
    // so TitleLine counts slots from 0 while Column takes slot numbers from 1.
    if (s.Kind != TSectionKind::Table || !s.Sheet || s.FirstRow < 0 || !s.DataGrid) return false;
    while (s.TitleLine < TColumnInspector::SlotCount &&
           s.Sheet->Column(s.TitleLine + 1).DataType == ckEmpty)
      ++s.TitleLine;
    return s.TitleLine < TColumnInspector::SlotCount;
  };
  TitleBand.Height = OneLine();
  TitleBand.Print = [this](TCanvas& c, const TRect& r) {
    SetFont(c, TextHeightPx, false);
    c.TextOut(r.Left, r.Top, Section.Sheet->Column(Section.TitleLine + 1).PrintDescription());
  };
  TitleBand.AfterPrint = CountAndAnnounce(&TSection::TitleLine, "Titles");

  TableBand.Name = "Table";
  TableBand.Repeat = true;
  TableBand.NeedData = [this] { return Section.Kind == TSectionKind::Table && TableRowWanted(); };
  TableBand.Height = [this](TCanvas& c, int width) { return TableRowHeight(c, width); };
  TableBand.Print = [this](TCanvas& c, const TRect& r) { PrintTableRow(c, r); };
  TableBand.AfterPrint = CountAndAnnounce(&TSection::TablePos, "Table");
}

void TReportRenderer::BuildGraphBand() {
  GraphBand.Name = "Graph";
  GraphBand.NeedData = [this] {
    // This mirrors BuildGraph's early return: no grid or no active column means no graph band.
    return Section.Kind == TSectionKind::Graph && Section.DataGrid &&
           IntCell(SectionCell(ccActiveCol), -1) >= 0;
  };
  // The points are collected just before drawing, from the section's file, sheet or grid.
  GraphBand.BeforePrint = [this] { BuildGraph(); };
  GraphBand.Height = [](TCanvas&, int) { return GraphBandHeight; };
  GraphBand.Print = [this](TCanvas& c, const TRect& r) { Section.Graph.Draw(c, r); };
  GraphBand.AfterPrint = Announce("Graph");
}

void TReportRenderer::BuildSummaryBands() {
  SummaryHeadBand.Name = "SummaryHead";
  SummaryHeadBand.NeedData = [this] {
    return Section.Kind == TSectionKind::Summary && Section.StatsGrid != nullptr;
  };
  SummaryHeadBand.Height = [this](TCanvas& c, int) { return 5 * LineHeight(c); };
  SummaryHeadBand.Print = [this](TCanvas& c, const TRect& r) {
    const TSection& s = Section;
    SetFont(c, TextHeightPx, false);
    const int lh = c.TextHeight("Ag");
    int y = r.Top;
    c.TextOut(r.Left, y, "Site ID:");
    // Row 0 of the statistics grid carries the site and logger ids in columns 5 and 6, as the
    // labels show.
    c.TextOut(r.Left + 100, y, s.StatsGrid->Cell(5, 0));
    c.TextOut(r.Left + 300, y, "Logger ID:");
    c.TextOut(r.Left + 400, y, s.StatsGrid->Cell(6, 0));
    y += lh;
    c.TextOut(r.Left, y, "Period:");
    c.TextOut(r.Left + 100, y, DateTimeText(s.PeriodStart) + " - " + DateTimeText(s.PeriodEnd));
    y += lh;
    c.TextOut(r.Left, y, "Time span:");
    c.TextOut(r.Left + 100, y, DurationText(s.PeriodEnd - s.PeriodStart));
    y += 2 * lh;
    SetFont(c, TextHeightPx, true);
    const char* titles[] = {"Min", "Max", "Avge", "Units"};
    // The titles sit at 200, 310, 420 and 530 px, the same x positions the Summary band uses for
    // columns 1 to 4, so the values line up beneath them.
    for (int k = 0; k < 4; ++k)
      c.TextOut(r.Left + 200 + 110 * k, y, titles[k]);
  };
  SummaryHeadBand.AfterPrint = Announce("SummaryHead");

  SummaryBand.Name = "Summary";
  SummaryBand.Repeat = true;
  SummaryBand.NeedData = [this] {
    return Section.Kind == TSectionKind::Summary && Section.StatsGrid &&
           Section.SummaryRow < Section.StatsGrid->RowCount();
  };
  SummaryBand.Height = OneLine();
  SummaryBand.Print = [this](TCanvas& c, const TRect& r) {
    const TextGrid& stats = *Section.StatsGrid;
    const int row = Section.SummaryRow;
    SetFont(c, TextHeightPx, false);
    c.TextOut(r.Left, r.Top, stats.Cell(0, row));
    for (int k = 1; k <= 4; ++k)
      c.TextOut(r.Left + 200 + 110 * (k - 1), r.Top, stats.Cell(k, row));
  };
  SummaryBand.AfterPrint = CountAndAnnounce(&TSection::SummaryRow, "Summary");
}

void TReportRenderer::BuildFreeTextBand() {
  FreeTextBand.Name = "FreeText";
  FreeTextBand.Repeat = true;
  FreeTextBand.NeedData = [this] {
    return Section.Kind == TSectionKind::FreeText &&
           Section.TextLine < static_cast<int>(Section.TextLines.size());
  };
  FreeTextBand.Height = OneLine();
  FreeTextBand.Print = [this](TCanvas& c, const TRect& r) {
    SetFont(c, TextHeightPx, false);
    c.TextOut(r.Left, r.Top, Section.TextLines[static_cast<std::size_t>(Section.TextLine)]);
  };
  FreeTextBand.AfterPrint = CountAndAnnounce(&TSection::TextLine, "FreeText");
}

void TReportRenderer::BuildImageBand() {
  ImageBand.Name = "Image";
  ImageBand.NeedData = [this] { return Section.Kind == TSectionKind::Image; };
  ImageBand.Height = [](TCanvas&, int) { return ImageBoxHeight; };
  ImageBand.Print = [this](TCanvas& c, const TRect& r) {
    const std::string& path = SectionCell(ccFile);
    if (!c.DrawPicture(r, ResolveSource(path))) {
      TReadResult problem = CheckReadable(ResolveSource(path));
      // A picture that exists and is readable but cannot be drawn is recorded as an invalid-file
      // problem, with the no-file text.
      if (problem.Ok()) {
        // There and readable, but no picture that can be drawn.
        problem = TReadResult::Failure(TReadStatus::Invalid, "MP_NOFILE", ResolveSource(path));
        problem.Text = Format(LanguageFileText("MP_NOFILE"), ResolveSource(path));
      }
      NoteProblem(std::move(problem));
      if (ShowSourceMessages) Prompts().PlainMessage(Format(LanguageFileText("MP_NOFILE"), path));
    }
  };
  ImageBand.AfterPrint = Announce("Image");
}

void TReportRenderer::BuildScatterBands() {
  ScatterHeadBand.Name = "ScatterHead";
  ScatterHeadBand.NeedData = [this] { return IsScatter(Section.Kind); };
  ScatterHeadBand.BeforePrint = [this] {
    TSection& s = Section;
    if (s.Kind != TSectionKind::ScatterTable || !s.Sheet || s.ScatterColumn < 1) return;
    // As many table lines as fit on the rest of the page.
    TPage scratch;
    TPageCanvas c(scratch, Measurer);
    const int lh = LineHeight(c);
    // Room below the header (two lines) for the table, whose title takes two lines.
    const int room = Engine.ContentRect().Bottom - Engine.CurrentY() - 3 * lh;
    const int lines = std::clamp(static_cast<int>(std::lround(static_cast<double>(room) / lh)), 3,
                                 MaxScatterBand + 2);
    s.ScatterScale = std::make_unique<TextGrid>(4, lines);
    s.ScatterResults = std::make_unique<TextGrid>(8, lines);
    ScatterFunc().Compute(*s.ScatterScale, *s.ScatterResults, s.Sheet->Column(s.ScatterColumn),
                          nullptr, nullptr);
    s.ScatterRow = 0;
  };
  ScatterHeadBand.Height = [this](TCanvas& c, int) { return 2 * LineHeight(c); };
  ScatterHeadBand.Print = [this](TCanvas& c, const TRect& r) {
    const TReadingFile* file = Section.File;
    SetFont(c, TextHeightPx, false);
    std::string site, logger;
    if (file) {
      site = file->SiteId;
      logger = file->LoggerId;
      if (logger.empty() && file->SetCount() > 0) logger = file->SetAt(0)->LoggerId;
    }
    c.TextOut(r.Left, r.Top, "Site ID :");
    c.TextOut(r.Left + 100, r.Top, site);
    c.TextOut(r.Left + 300, r.Top, "Logger ID :");
    c.TextOut(r.Left + 400, r.Top, logger);
  };
  ScatterHeadBand.AfterPrint = Announce("ScatterHead");

  ScatterRowBand.Name = "ScatterRow";
  ScatterRowBand.Repeat = true;
  ScatterRowBand.NeedData = [this] {
    return Section.Kind == TSectionKind::ScatterTable && Section.ScatterScale &&
           Section.ScatterRow < Section.ScatterScale->RowCount();
  };
  // The title line is two lines high: "Log Flow L/S" heads the eight flow columns, whose
  // labels are on the second line with the three scale titles.
  ScatterRowBand.Height = [this](TCanvas& c, int) {
    // Row 0 holds the two-line title, so it is twice as high as the other rows.
    return (Section.ScatterRow == 0 ? 2 : 1) * LineHeight(c);
  };
  ScatterRowBand.Print = [this](TCanvas& c, const TRect& r) {
    const TSection& s = Section;
    SetFont(c, TextHeightPx, s.ScatterRow == 0);
    // Three 70 px scale columns take the first 210 px, and eight right-aligned flow columns share
    // the rest; a width of 810 gives 75 px each.
    const int w = (r.Width() - 210) / 8;
    int y = r.Top;
    if (s.ScatterRow == 0) {
      c.TextOut(r.Left + 210 + 4, y, "Log Flow L/S");
      y += c.TextHeight("Ag");
      const char* titles[] = {"Log Depth", "Avg. Flow", "No. Rdgs"};
      for (int k = 0; k < 3; ++k)
        c.TextOut(r.Left + 70 * k, y, titles[k]);
    } else {
      for (int k = 0; k < 3; ++k)
        c.TextOut(r.Left + 70 * k, y, s.ScatterScale->Cell(k, s.ScatterRow));
    }
    for (int k = 0; k < 8; ++k) {
      const std::string& t = s.ScatterResults->Cell(k, s.ScatterRow);
      c.TextOut(r.Left + 210 + w * k + w - 4 - c.TextWidth(t), y, t);
    }
  };
  ScatterRowBand.AfterPrint = CountAndAnnounce(&TSection::ScatterRow, "ScatterRow");

  ScatterGraphBand.Name = "ScatterGraph";
  ScatterGraphBand.NeedData = [this] { return Section.Kind == TSectionKind::ScatterGraph; };
  ScatterGraphBand.GrowToPageEnd = [] { return true; };
  ScatterGraphBand.BeforePrint = [this] {
    TSection& s = Section;
    s.Graph = TPrintGraph();
    s.Graph.Scatter = true;
    s.Graph.Colour = clNavy;
    if (!s.Sheet || s.ScatterColumn < 1) return;
    // Scratch grids for the computation, discarded afterwards; only the points sent through into
    // reach the graph.
    TextGrid scale(4, 22), results(8, 22);
    TScatterInto into(s.Graph);
    ScatterFunc().Compute(scale, results, s.Sheet->Column(s.ScatterColumn), &into, nullptr);
  };
  ScatterGraphBand.Print = [this](TCanvas& c, const TRect& r) {
    // The title is set at print time because BeforePrint replaces the whole graph.
    Section.Graph.Title = SectionCell(ccGraphTitle);
    Section.Graph.Draw(c, r);
  };
  ScatterGraphBand.AfterPrint = Announce("ScatterGraph");
}

void TReportRenderer::BuildPageFurniture() {
  // Page 1 has no header or footer while the cover is still pending.
  Engine.Furniture = [this](int page) { return !(page == 1 && CoverPending); };
  // Layout stops either on an abort message or when the user cancels the progress.
  Engine.Aborted = [this] { return Aborting || Progress->Cancelled(); };
  Engine.OnPageDone = [this](int page) {
    Progress->Advance(page);
    if (OnPage) OnPage(page);
  };
  Engine.PageHeader.Height = [this](TCanvas& c, int) { return LineHeight(c) + 8; };
  Engine.PageHeader.Print = [this](TCanvas& c, const TRect& r) {
    SetFont(c, TextHeightPx, false);
    const TProject* project = ProjectList().Count() > 0 ? &ProjectList().CurrentProject() : nullptr;
    c.TextOut(r.Left, r.Top, "Project:");
    c.TextOut(r.Left + 100, r.Top, project ? project->Name : "");
    c.Pen = TPen{clBlack, 1, TPenStyle::Solid};
    c.MoveTo(r.Left, r.Bottom - 3);
    c.LineTo(r.Right, r.Bottom - 3);
  };
  Engine.PageFooter.Height = [this](TCanvas& c, int) { return LineHeight(c) + 8; };
  Engine.PageFooter.Print = [this](TCanvas& c, const TRect& r) {
    SetFont(c, TextHeightPx, false);
    c.Pen = TPen{clBlack, 1, TPenStyle::Solid};
    c.MoveTo(r.Left, r.Top + 2);
    c.LineTo(r.Right, r.Top + 2);
    const int y = r.Top + 6;
    c.TextOut(r.Left, y, PageSetup().CompanyName);
    const std::string date = DateText(Today);
    // The date is centred and the page number right-aligned on the footer line.
    c.TextOut(r.Left + (r.Width() - c.TextWidth(date)) / 2, y, date);
    const std::string page = std::to_string(Engine.PageNumber());
    c.TextOut(r.Right - c.TextWidth(page), y, page);
  };
}

const std::vector<TPage>& TReportRenderer::Render() {
  // Lays out the whole report in one call; a caller can instead call LayoutPage itself, one page
  // at a time.
  BeginLayout();
  while (LayoutPage()) {
  }
  return Engine.Pages;
}

void TReportRenderer::BeginLayout(TProgress& progress) {
  Progress = &progress;
  Aborting = false;
  SourceProblems.clear();
  // Command rows start at 1. A header band in row 1 becomes the cover, and the sections then start
  // at row 2.
  CoverPending = Commands.Cell(ccBand, 1) == "BAND_HEADER";
  Row = CoverPending ? 2 : 1;
  Section = TSection{};
  Engine.Measurer = Measurer;
  Progress->Start(Text("UI_PROGRESS_REPORT"), 0);
  Engine.Start();
}

bool TReportRenderer::LayoutPage() {
  if (Engine.Finished()) return false;
  // When Step reports the end, EndLayout runs once, and further calls return false through
  // Finished.
  if (Engine.Step()) return true;
  EndLayout();
  return false;
}

void TReportRenderer::EndLayout() {
  Section = TSection{};
  FileCache.clear();
  Aborting = false;
  // Progress points at NoProgress between layouts, so the engine's callbacks always have a target.
  Progress = &NoProgress();
}

} // namespace vorn
