#include "core/reports/Report.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/platform/IniFile.h"
#include "core/platform/Prompts.h"

namespace vorn {

namespace {

constexpr std::array<std::string_view, ReportKindCount> BandNames = {
    "BAND_HEADER",   "BAND_SUMMARY", "BAND_GRAPH",    "BAND_TABLE",   "BAND_IMAGE",
    "BAND_FREETEXT", "BAND_FOOTER",  "SCATTER_TABLE", "SCATTER_GRAPH"};

constexpr std::array<std::string_view, 7> KindKeys = {
    "ASTR_HEADER", "ASTR_ANALSUMMARY", "ASTR_ANALGRAPH", "ASTR_ANALTABLE",
    "ASTR_IMAGE",  "ASTR_FREETEXT",    "ASTR_FOOTER"};

constexpr std::string_view ReportingDefaults = "Reporting Defaults";

} // namespace

const std::array<std::string_view, 11> GraphKindNames = {
    "Depth", "Velocity",       "Flow rate", "Flow volume",         "Rainfall", "DateTime",
    "None",  "Rain intensity", "Cum. rain", "Rain Real Intensity", "Scatter"};

const std::array<TColor, 16> ColourTable = {
    RGBColor(0x00, 0x00, 0x00), RGBColor(0x80, 0x00, 0x00), RGBColor(0x00, 0x80, 0x00),
    RGBColor(0x80, 0x80, 0x00), RGBColor(0x00, 0x00, 0x80), RGBColor(0x80, 0x00, 0x80),
    RGBColor(0x00, 0x80, 0x80), RGBColor(0xC0, 0xC0, 0xC0), RGBColor(0x80, 0x80, 0x80),
    RGBColor(0xFF, 0x00, 0x00), RGBColor(0x00, 0xFF, 0x00), RGBColor(0xFF, 0xFF, 0x00),
    RGBColor(0x00, 0x00, 0xFF), RGBColor(0xFF, 0x00, 0xFF), RGBColor(0x00, 0xFF, 0xFF),
    RGBColor(0xFF, 0xFF, 0xFF)};

const std::array<std::string_view, DefaultItemFlagCount> DefaultItemFlagKeys = {
    "Front Page",      "Project information", "Data summaries", "Data graphs", "Data Reading",
    "Analysis graphs", "Analysis data",       "Other images",   "Other docs"};

const std::array<std::string_view, DefaultItemFlagCount> DefaultItemFlagTexts = {
    "Frontispiece",
    "Project information",
    "Summaries of all data files",
    "Graphs of all data files",
    "Full details of all data files",
    "Graphs of all analysis sheets",
    "Table data from all analysis sheets",
    "All standalone images (*.bmp, *.wmf)",
    "All standalone comments (*.txt)"};

std::string_view BandName(int kind) {
  if (kind < 0 || kind >= ReportKindCount) return {};
  return BandNames[static_cast<std::size_t>(kind)];
}

int KindOfBandName(std::string_view text) {
  for (int k = 0; k < ReportKindCount; ++k)
    if (BandNames[static_cast<std::size_t>(k)] == text) return k;
  return -1;
}

std::string_view KindNameKey(int kind) {
  if (kind < 0 || kind >= static_cast<int>(KindKeys.size())) return {};
  return KindKeys[static_cast<std::size_t>(kind)];
}

std::vector<std::string> CaptionLines(std::string_view caption) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t nl = caption.find('\n', from);
    std::string_view line =
        caption.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (nl == std::string_view::npos) return lines;
    from = nl + 1;
  }
}

std::string CaptionLineKey(int n) { return n <= 1 ? "Caption" : "Caption" + std::to_string(n); }

std::string ReportItemSection(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Item%04d", n);
  return buf;
}

// ---------------------------------------------------------------------------------------

TReport::TReport() {
  for (std::size_t k = 0; k < KindNames.size(); ++k)
    KindNames[k] = LanguageFileText(KindKeys[k]);
  DefaultItemFlags().EnsureLoaded();
  AddHeader();
  AddFooter(LanguageFileText("ASTR_FOOTER"));
}

void TReport::AddHeader() {
  auto header = std::make_unique<TReportItem>();
  header->Kind = rkHeader;
  header->Caption = LanguageFileText("ASTR_HEADER");
  Items.push_back(std::move(header));
}

void TReport::AddFooter(std::string caption) {
  auto footer = std::make_unique<TReportItem>();
  footer->Kind = rkFooter;
  footer->Caption = std::move(caption);
  Items.push_back(std::move(footer));
}

std::string TReport::KindName(int kind) const {
  if (kind >= 0 && kind < static_cast<int>(KindNames.size())) {
    const std::string& name = KindNames[static_cast<std::size_t>(kind)];
    if (!name.empty()) return name;
  }
  return std::string(BandName(kind));
}

int TReport::KindOfText(std::string_view text) const {
  if (text.empty()) return rkUnknown;
  for (int k = 0; k < ReportKindCount; ++k)
    if (KindName(k) == text) return k;
  if (const int k = KindOfBandName(text); k >= 0) return k;
  const TTextTable& table = StringTables().FileTable();
  for (const std::string& language : table.Languages)
    for (std::size_t k = 0; k < KindKeys.size(); ++k)
      if (table.Lookup(KindKeys[k], language) == text) return static_cast<int>(k);
  return rkUnknown;
}

int TReport::InsertItem(const TReportItem& item) {
  const auto at = Items.end() - 1; // before the footer
  const int index = static_cast<int>(at - Items.begin());
  Items.insert(at, std::make_unique<TReportItem>(item));
  return index;
}

bool TReport::DeleteItem(int index) {
  if (index < 1 || index > Count() - 2) return false;
  Items.erase(Items.begin() + index);
  return true;
}

bool TReport::MoveItem(int from, int to) {
  const int last = Count() - 2;
  if (from < 1 || from > last || to < 1 || to > last) return false;
  auto item = std::move(Items[static_cast<std::size_t>(from)]);
  Items.erase(Items.begin() + from);
  Items.insert(Items.begin() + to, std::move(item));
  return true;
}

void TReport::ClearReport() {
  Items.clear();
  AddHeader();
  AddFooter(LanguageFileText("ASTR_FOOTER"));
}

void TReport::LoadReport(const std::filesystem::path& path) {
  FileName = path.string();
  Items.clear();
  AddHeader();
  const TIniDocument doc = TIniFile(path).Load();
  for (int n = 1;; ++n) {
    const std::string section = ReportItemSection(n);
    const std::string kindText = doc.Get(section, "Item").value_or("");
    if (kindText.empty()) break;
    auto item = std::make_unique<TReportItem>();
    item->Kind = static_cast<std::uint8_t>(KindOfText(kindText));
    if (item->Kind == rkUnknown) item->KindText = kindText;
    item->Source = doc.Get(section, "Source").value_or("");
    item->Caption = doc.Get(section, "Caption").value_or("");
    for (int n = 2;; ++n) {
      const auto line = doc.Get(section, CaptionLineKey(n));
      if (!line) break;
      item->Caption += '\n' + *line;
    }
    if (const auto gk = doc.Get(section, "GraphKind")) {
      for (std::size_t i = 0; i < GraphKindNames.size(); ++i)
        if (GraphKindNames[i] == *gk) item->GraphKind = static_cast<std::uint8_t>(i);
    }
    const auto newPage = doc.Get(section, "StartOnNewPage");
    item->StartOnNewPage = newPage && IniTextToInt(*newPage, 0) != 0;
    const auto colour = doc.Get(section, "GraphColour");
    const int c = colour ? IniTextToInt(*colour, 12) : 12;
    // An index outside the colour table is taken as blue, the default.
    item->GraphColour = static_cast<std::uint8_t>(c >= 0 && c < 16 ? c : 12);
    Items.push_back(std::move(item));
  }
  AddFooter("Footer");
}

bool TReport::SaveReport() {
  if (FileName.empty()) {
    Prompts().PlainMessage(LanguageFileText("RL_SAVENONAME"));
    return false;
  }
  const std::filesystem::path path(FileName);
  if (BodyCount() <= 0) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return true;
  }
  TIniDocument doc;
  for (int i = 1; i <= BodyCount(); ++i) {
    const TReportItem& item = Item(i);
    const std::string section = ReportItemSection(i);
    const std::string kindText = item.Kind == rkUnknown ? item.KindText : KindName(item.Kind);
    doc.Set(section, "Item", kindText);
    doc.Set(section, "Source", item.Source);
    const std::vector<std::string> lines = CaptionLines(item.Caption);
    doc.Set(section, "Caption", lines.front());
    doc.Set(section, "GraphKind",
            item.GraphKind < GraphKindNames.size() ? GraphKindNames[item.GraphKind]
                                                   : GraphKindNames[0]);
    doc.Set(section, "StartOnNewPage", item.StartOnNewPage ? "1" : "0");
    doc.Set(section, "GraphColour", std::to_string(item.GraphColour));
    for (std::size_t n = 2; n <= lines.size(); ++n)
      doc.Set(section, CaptionLineKey(static_cast<int>(n)), lines[n - 1]);
  }
  TIniFile(path).Store(doc);
  return true;
}

bool TReport::SaveReportAs(const std::filesystem::path& path) {
  FileName = path.string();
  return SaveReport();
}

// ---------------------------------------------------------------------------------------

void TDefaultItemFlags::Load(const SettingsFile& settings) {
  Bits = 0;
  for (int b = 0; b < DefaultItemFlagCount; ++b)
    if (settings.GetBool(ReportingDefaults, DefaultItemFlagKeys[static_cast<std::size_t>(b)],
                         false))
      Bits = static_cast<std::uint16_t>(Bits | (1u << b));
  IsLoaded = true;
}

void TDefaultItemFlags::EnsureLoaded() {
  if (!IsLoaded) Load(SettingsFile());
}

void TDefaultItemFlags::Save(SettingsFile& settings) const {
  TIniDocument doc = settings.Load();
  for (int b = 0; b < DefaultItemFlagCount; ++b)
    doc.Set(ReportingDefaults, DefaultItemFlagKeys[static_cast<std::size_t>(b)],
            Get(b) ? "1" : "0");
  settings.Store(doc);
}

void TDefaultItemFlags::Set(int bit, bool on) {
  if (bit < 0 || bit >= DefaultItemFlagCount) return;
  if (on)
    Bits = static_cast<std::uint16_t>(Bits | (1u << bit));
  else
    Bits = static_cast<std::uint16_t>(Bits & ~(1u << bit));
  IsLoaded = true;
}

TDefaultItemFlags& DefaultItemFlags() {
  static TDefaultItemFlags flags;
  return flags;
}

} // namespace vorn
