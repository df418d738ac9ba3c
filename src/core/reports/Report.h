#pragma once
// Report definitions: an ordered list of report items (header, body items, footer) kept in
// a report file (.rpt, an initialization file with one "Item0001", "Item0002", ... section
// per body item), the item kinds and their names, the graph kind names, the colour table
// and the program-wide choice of default report items ("Reporting Defaults").
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/Canvas.h"

namespace vorn {

class SettingsFile;

// Item kind codes.
enum TReportKind : std::uint8_t {
  rkHeader = 0,
  rkSummary = 1,
  rkGraph = 2,
  rkTable = 3,
  rkImage = 4,
  rkFreeText = 5,
  rkFooter = 6,
  rkScatterTable = 7,
  rkScatterGraph = 8,
  rkUnknown = 9, // an "Item" text that matched no kind: kept, written back, never printed
};
constexpr int ReportKindCount = 9;

// The band name of a kind as the report command grid carries it ("BAND_HEADER", ...,
// "SCATTER_GRAPH"); empty for rkUnknown and out-of-range codes.
std::string_view BandName(int kind);
// The kind whose band name equals text exactly, -1 when none.
int KindOfBandName(std::string_view text);

// Kind-name keys of kinds 0 to 6 ("ASTR_HEADER", ...).
std::string_view KindNameKey(int kind);

// Graph kind names as report files store them (fixed English, never looked up).
extern const std::array<std::string_view, 11> GraphKindNames;
// The sixteen item colours (0x00BBGGRR), in the order the caption dialog offers them.
extern const std::array<TColor, 16> ColourTable;

struct TReportItem {
  std::uint8_t Kind = rkHeader;
  std::uint8_t SourceType = 0; // TFiler file kind when the builder added it; 0 when read
  std::string Source;          // full path; empty for header and footer
  std::string Caption;         // may hold several lines ("\n")
  std::uint8_t GraphKind = 0;  // index into GraphKindNames
  bool StartOnNewPage = false;
  std::uint8_t GraphColour = 0; // index into ColourTable
  // For rkUnknown: the "Item" text read from the file, written back unchanged.
  std::string KindText;
};

// The report: header item first, footer item last, body items between them.
class TReport {
public:
  // Fetches the kind names in the current language, reads the default item flags when
  // they have not been read yet; header and footer items with their looked-up captions.
  TReport();

  std::string FileName;
  bool CoverSheet = false; // set by the builder before printing; not stored

  // The text a kind is written as: kinds 0 to 6 their looked-up name (the band name when
  // the language file has none), kinds 7 and 8 their band name, which is the same in
  // every language.
  std::string KindName(int kind) const;

  int Count() const { return static_cast<int>(Items.size()); }
  // Index 0 .. Count()-1; out of range throws std::out_of_range.
  TReportItem& Item(int index) { return *Items.at(static_cast<std::size_t>(index)); }
  const TReportItem& Item(int index) const { return *Items.at(static_cast<std::size_t>(index)); }
  int BodyCount() const { return Count() - 2; }

  // Inserts before the footer; returns the new item's index.
  int InsertItem(const TReportItem& item);
  // Deletes a body item; false (nothing done) for the header, the footer or an index
  // outside the list.
  bool DeleteItem(int index);
  // Moves a body item to another body position; false (nothing done) when either index
  // is not a body index.
  bool MoveItem(int from, int to);

  // Releases every item and leaves header and footer as at creation; FileName is kept.
  void ClearReport();
  // Reads the report file at path (a missing file or one without item sections gives the
  // header and footer only). Kind names are recognised in every language and as band
  // names; an unknown text gives rkUnknown and is kept.
  void LoadReport(const std::filesystem::path& path);
  // Writes every body item to FileName, replacing the file as a whole (temporary file,
  // then rename). Without a file name: the plain message LanguageFileText("RL_SAVENONAME"),
  // nothing written, false. A report without body items removes the file. Raises
  // EIniWriteError naming the file when the system refuses the write.
  bool SaveReport();
  bool SaveReportAs(const std::filesystem::path& path);

  // The kind of an "Item" text: current language, band names, then every language of
  // the language file; rkUnknown when nothing matches.
  int KindOfText(std::string_view text) const;

private:
  std::array<std::string, 7> KindNames; // looked up at creation
  std::vector<std::unique_ptr<TReportItem>> Items;
  void AddHeader();
  void AddFooter(std::string caption);
};

// A caption is stored as it reads, one line per key: its first line in "Caption" (all
// that a reader of one-line values sees), further lines in "Caption2", "Caption3"... No
// character of a line is taken as an escape, so a caption written by another program
// ("C:\north\data") reads exactly as written.
// The lines of a caption (split at LF, a CR before it dropped); one line at least.
std::vector<std::string> CaptionLines(std::string_view caption);
// The key of caption line n (from 1): "Caption", "Caption2", ...
std::string CaptionLineKey(int n);

// The section name of body item n (from 1): "Item0001".
std::string ReportItemSection(int n);

// ---------------------------------------------------------------------------------------
// Default report items: nine flags in section "Reporting Defaults".
constexpr int DefaultItemFlagCount = 9;
extern const std::array<std::string_view, DefaultItemFlagCount> DefaultItemFlagKeys;
extern const std::array<std::string_view, DefaultItemFlagCount> DefaultItemFlagTexts;

class TDefaultItemFlags {
public:
  bool Loaded() const { return IsLoaded; }
  // Reads every key as a boolean (default false).
  void Load(const SettingsFile& settings);
  // Reads from the program's settings file unless already read.
  void EnsureLoaded();
  // Writes all nine keys.
  void Save(SettingsFile& settings) const;
  bool Get(int bit) const { return bit >= 0 && bit < DefaultItemFlagCount && ((Bits >> bit) & 1u); }
  void Set(int bit, bool on);
  std::uint16_t Value() const { return Bits; }

private:
  std::uint16_t Bits = 0;
  bool IsLoaded = false;
};

// The program-wide flags.
TDefaultItemFlags& DefaultItemFlags();

} // namespace vorn
