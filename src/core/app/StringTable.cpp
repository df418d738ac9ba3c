#include "core/app/StringTable.h"

#include "core/app/BuiltInStrings.h"
#include "core/platform/Paths.h"

#include <algorithm>

namespace vorn {
namespace {

// Macro expansion limits: how deep "&KEY&" may nest, and how many macros one lookup may
// replace in all. Both only bound hostile or careless language files; real texts use one
// or two levels.
constexpr std::size_t MaxMacroDepth = 16;
constexpr int MaxMacroExpansions = 256;

std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[i + 1];
      if (c == 'n') {
        out += '\n';
        ++i;
        continue;
      }
      if (c == 't') {
        out += '\t';
        ++i;
        continue;
      }
      if (c == '\\') {
        out += '\\';
        ++i;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

constinit TProgramWide<TStringTables> TablesSlot;

} // namespace

// ---------------------------------------------------------------------------------------
// TTextTable

int TTextTable::LanguageIndex(std::string_view name) const {
  for (std::size_t i = 0; i < Languages.size(); ++i)
    if (Languages[i] == name) return static_cast<int>(i);
  return -1;
}

int TTextTable::AddLanguage(std::string_view name) {
  const int i = LanguageIndex(name);
  if (i >= 0) return i;
  Languages.emplace_back(name);
  return static_cast<int>(Languages.size()) - 1;
}

void TTextTable::Add(int languageIndex, std::string_view key, std::string_view text) {
  if (languageIndex < 0) return;
  auto it = Texts.find(key);
  if (it == Texts.end()) it = Texts.emplace(std::string(key), std::vector<std::string>{}).first;
  auto& texts = it->second;
  const auto index = static_cast<std::size_t>(languageIndex);
  if (texts.size() <= index) texts.resize(index + 1);
  if (texts[index].empty()) texts[index] = std::string(text);
}

std::string TTextTable::Raw(std::string_view key, int languageIndex) const {
  const auto it = Texts.find(key);
  if (it == Texts.end()) return {};
  const auto& texts = it->second;
  const auto index = static_cast<std::size_t>(languageIndex);
  if (index < texts.size() && !texts[index].empty()) return texts[index];
  return texts.empty() ? std::string() : texts[0];
}

std::string TTextTable::Lookup(std::string_view key, std::string_view language) const {
  int index = LanguageIndex(language);
  if (index < 0) index = 0;
  std::vector<std::string> active{std::string(key)};
  int budget = MaxMacroExpansions;
  return Expand(Raw(key, index), index, active, budget);
}

// Replaces "&NAME&" by the lookup of NAME in this table, again and again from the start
// of the text. The second "&" is searched from two characters after the first, so "&&"
// is no macro. A NAME holding a blank ends the expansion (the text is prose with an
// ampersand in it), and so does a NAME being expanded already (a text naming itself or
// a cycle of keys), too deep a nesting, or an exhausted budget: the rest of the text then
// stays as it stands.
std::string TTextTable::Expand(std::string text, int languageIndex,
                               std::vector<std::string>& active, int& budget) const {
  for (;;) {
    const std::size_t first = text.find('&');
    if (first == std::string::npos) return text;
    const std::size_t second = text.find('&', first + 2);
    if (second == std::string::npos) return text;
    const std::string name = text.substr(first + 1, second - first - 1);
    if (name.find(' ') != std::string::npos) return text;
    if (std::find(active.begin(), active.end(), name) != active.end()) return text;
    if (active.size() >= MaxMacroDepth || budget <= 0) return text;
    --budget;
    active.push_back(name);
    const std::string value = Expand(Raw(name, languageIndex), languageIndex, active, budget);
    active.pop_back();
    text.replace(first, second - first + 1, value);
  }
}

// ---------------------------------------------------------------------------------------
// Language file

TLanguageFile ParseLanguageFile(std::string_view content) {
  TLanguageFile file;
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  std::string section;
  bool haveSection = false;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      section = std::string(Trim(trimmed.substr(1, trimmed.size() - 2)));
      haveSection = !section.empty();
      if (!haveSection) {
        file.Problems.push_back("line " + std::to_string(lineNo) + ": empty section name");
      } else if (std::find(file.Languages.begin(), file.Languages.end(), section) ==
                 file.Languages.end()) {
        file.Languages.push_back(section);
      }
      continue;
    }
    const std::size_t eq = line.find('=');
    const std::string_view key =
        eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, eq));
    if (key.empty()) {
      file.Problems.push_back("line " + std::to_string(lineNo) + ": not KEY=text");
      continue;
    }
    if (!haveSection) {
      file.Problems.push_back("line " + std::to_string(lineNo) +
                              ": text before any language section");
      continue;
    }
    file.Entries.push_back({section, std::string(key), Unescape(line.substr(eq + 1)), lineNo});
  }
  return file;
}

std::vector<std::filesystem::path> LanguageFileParts(const std::filesystem::path& mainFile) {
  std::vector<std::filesystem::path> parts{mainFile};
  const std::filesystem::path dir = mainFile.parent_path() / "lan";
  if (DirectoryExists(dir))
    for (const std::string& name : ListFiles(dir, "*.lan"))
      parts.push_back(dir / name);
  return parts;
}

// ---------------------------------------------------------------------------------------
// TStringTables

void TStringTables::Init(const std::filesystem::path& languageFile) {
  LanguageFilePath = languageFile.empty() ? DataFilePath("vorn.lan") : languageFile;
  BuiltIn = TTextTable{};
  const int english = BuiltIn.AddLanguage("English");
  const int french = BuiltIn.AddLanguage("French");
  for (const TBuiltInString& row : BuiltInStringRows()) {
    BuiltIn.Add(english, row.Key, row.English);
    BuiltIn.Add(french, row.Key, "Fr" + std::string(row.English));
  }
  LoadLanguageFile();
  IsReady = true;
  FillNamedTables();
}

void TStringTables::Reset() {
  IsReady = false;
  LanguageFileTable = TTextTable{};
  BuiltIn = TTextTable{};
  LoadedStamps.clear();
  LoggingModeTexts = {};
  ReadingKindTexts = {};
}

TStringTables::TFileStamps TStringTables::CurrentStamps() const {
  TFileStamps stamps;
  for (const auto& part : LanguageFileParts(LanguageFilePath))
    stamps.emplace_back(part, FileModTime(part));
  return stamps;
}

void TStringTables::LoadLanguageFile() {
  LanguageFileTable = TTextTable{};
  LoadedStamps = CurrentStamps();
  for (const auto& [path, stamp] : LoadedStamps) {
    if (!stamp) continue;
    const std::optional<std::string> content = ReadTextFile(path);
    if (!content) continue;
    const TLanguageFile file = ParseLanguageFile(*content);
    // The main file's first section is the table's default language; parts only add.
    for (const std::string& language : file.Languages)
      LanguageFileTable.AddLanguage(language);
    for (const TLanguageFileEntry& e : file.Entries)
      LanguageFileTable.Add(LanguageFileTable.LanguageIndex(e.Language), e.Key, e.Text);
  }
}

void TStringTables::FillNamedTables() {
  static constexpr std::array<std::string_view, 8> modeKeys{
      "_4UNKNOWN",  "_4SHORTVELONLY",  "_4SHORTDEPTHONLY", "_4SHORTDPANDVEL",
      "_4LONGTIPS", "_4SHORTSPOTINST", "_4SHORTSPOTAVGE",  "_4SHORTVELANDFLOW"};
  static constexpr std::array<std::string_view, 10> kindKeys{
      "_4HEIGHT",  "_4VELOCITY", "_VDFLOWRATE",     "_VDFLOWVOL",       "_4RAINFALL",
      "_4ACIDITY", "",           "_4RAININTENSITY", "_4RAINCUMULATIVE", "_RAININTENSITY"};
  for (std::size_t i = 0; i < modeKeys.size(); ++i)
    LoggingModeTexts[i] = Text(modeKeys[i]);
  for (std::size_t i = 0; i < kindKeys.size(); ++i)
    ReadingKindTexts[i] = kindKeys[i].empty() ? std::string() : Text(kindKeys[i]);
}

std::string TStringTables::Text(std::string_view key) const {
  if (!IsReady) return {};
  std::string text = LanguageFileTable.Lookup(key, CurrentLanguage);
  if (text.empty()) text = BuiltIn.Lookup(key, CurrentLanguage);
  if (text.empty()) text = std::string(key);
  return text;
}

std::string TStringTables::LanguageFileText(std::string_view key) const {
  if (!IsReady) return {};
  return LanguageFileTable.Lookup(key, CurrentLanguage);
}

void TStringTables::SetLanguage(std::string_view name) {
  CurrentLanguage = std::string(name);
  if (IsReady && CurrentStamps() != LoadedStamps) LoadLanguageFile();
}

// ---------------------------------------------------------------------------------------
// Program-wide access

TStringTables& StringTables() { return TablesSlot.Get(); }

TStringTables* SetStringTables(TStringTables* tables) { return TablesSlot.Install(tables); }

std::string Text(std::string_view key) { return StringTables().Text(key); }
std::string LanguageFileText(std::string_view key) { return StringTables().LanguageFileText(key); }
void SetLanguage(std::string_view name) { StringTables().SetLanguage(name); }
std::string CurrentLanguageName() { return StringTables().Language(); }
void InitStringTables(const std::filesystem::path& languageFile) {
  StringTables().Init(languageFile);
}
void ResetStringTables() { StringTables().Reset(); }
bool StringTablesReady() { return StringTables().Ready(); }
const std::array<std::string, 8>& LoggingModeNames() { return StringTables().LoggingModes(); }
const std::array<std::string, 10>& ReadingKindNames() { return StringTables().ReadingKinds(); }

const std::vector<std::string_view>& BuiltInKeys() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> k;
    for (const TBuiltInString& row : BuiltInStringRows())
      k.push_back(row.Key);
    return k;
  }();
  return keys;
}

std::string_view BuiltInEnglishText(std::string_view key) {
  for (const TBuiltInString& row : BuiltInStringRows())
    if (row.Key == key) return row.English;
  return {};
}

} // namespace vorn
