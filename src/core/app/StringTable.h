#pragma once
// Every user-visible text is looked up by key at the moment it is needed, in the
// language the user chose. Two tables: the language file "vorn.lan" (English, French,
// German) and the built-in table compiled in (English and French, 349 keys).
//
// Language file format (UTF-8, an optional byte-order mark is skipped):
//   # comment line                 (first non-blank character "#")
//   [English]                      a section per language; the first section named is
//                                  the file's default language (index 0)
//   KEY=text                       the key is everything before the first "=", without
//                                  surrounding blanks; the text is everything after it,
//                                  kept as it stands; "\n" is a line break, "\t" a tab,
//                                  "\\" a backslash, any other "\" stays as it is
// Blank lines are skipped; other lines, and lines before the first section, are reported
// by ParseLanguageFile and otherwise ignored. Within one language the first text given
// for a key wins.
//
// Extra parts: besides the main file, every "*.lan" file in a directory "lan" beside it
// (sorted by name) is read into the same table after the main file, so that the main
// file's texts win over a part's. The installed layout is therefore
//   <data dir>/vorn.lan and <data dir>/lan/*.lan.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/ProgramWide.h"

namespace vorn {

// The general lookup: language file, then built-in table, then the key itself. Before
// the tables exist (InitStringTables not yet called) it returns an empty text, so that
// nothing running before the main window is shown can depend on a looked-up text.
std::string Text(std::string_view key);
// The language-file table only; empty when the key is absent (never the key), and empty
// before the tables exist.
std::string LanguageFileText(std::string_view key);
// Selects the current language of both tables ("English", "French", "German"); re-reads
// the language file when its modification time changed since it was loaded. Before the
// tables exist the name is only remembered. A name a table does not know selects that
// table's default language (index 0, English).
void SetLanguage(std::string_view name);
std::string CurrentLanguageName();

// Creates the string tables (start-up, when the main window is first shown) from the
// language file at path (default: DataFilePath("vorn.lan")) and the parts in the "lan"
// directory beside it, in the current language. A missing or unreadable file leaves the
// language-file table empty; the built-in table still answers.
void InitStringTables(const std::filesystem::path& languageFile = {});
// Drops the tables (tests): lookups return nothing again. The current language stays.
void ResetStringTables();
bool StringTablesReady();

// The named text tables, filled from Text when the tables are created (empty texts
// before that).
// Logging-mode names, index = logging mode code 0..7.
const std::array<std::string, 8>& LoggingModeNames();
// Reading-kind names, index = reading kind 0..9 (6 is empty).
const std::array<std::string, 10>& ReadingKindNames();

// Key lists (tests, editors): the built-in table's keys in table order.
const std::vector<std::string_view>& BuiltInKeys();
// The built-in English text of a key; empty when the key is not built in. Needs no
// tables (message boxes fall back on it for their button captions).
std::string_view BuiltInEnglishText(std::string_view key);

// ---------------------------------------------------------------------------------------
// The pieces underneath.

// One table: its language list (index 0 the default language) and, per key, the texts
// by language index.
class TTextTable {
public:
  std::vector<std::string> Languages;
  std::map<std::string, std::vector<std::string>, std::less<>> Texts;

  // Index of a language name (exact), -1 when absent. AddLanguage appends when absent.
  int LanguageIndex(std::string_view name) const;
  int AddLanguage(std::string_view name);
  // Stores a text unless that key already has one in that language.
  void Add(int languageIndex, std::string_view key, std::string_view text);
  // The lookup in this table alone: the text in the language (index 0 when the name is
  // unknown), else the index-0 text, with "&KEY&" macros expanded from this table.
  // Empty when the key is absent. Self-referring or cyclic macros stay unexpanded.
  std::string Lookup(std::string_view key, std::string_view language) const;

private:
  std::string Raw(std::string_view key, int languageIndex) const;
  std::string Expand(std::string text, int languageIndex, std::vector<std::string>& active,
                     int& budget) const;
};

// A parsed language file: the entries in file order and the lines that were not
// understood ("line N: ..."), for tests and editors.
struct TLanguageFileEntry {
  std::string Language;
  std::string Key;
  std::string Text;
  int Line = 0;
};
struct TLanguageFile {
  std::vector<std::string> Languages; // in the order of their first section
  std::vector<TLanguageFileEntry> Entries;
  std::vector<std::string> Problems;
};
TLanguageFile ParseLanguageFile(std::string_view content);
// The files that make the language-file table: the main file (even when missing), then
// the "*.lan" files of the "lan" directory beside it, sorted by name.
std::vector<std::filesystem::path> LanguageFileParts(const std::filesystem::path& mainFile);

// The owner of both tables and the current language. The program has one, reached
// through StringTables(); a test may install its own with SetStringTables.
class TStringTables {
public:
  void Init(const std::filesystem::path& languageFile);
  void Reset();
  bool Ready() const { return IsReady; }
  std::string Text(std::string_view key) const;
  std::string LanguageFileText(std::string_view key) const;
  void SetLanguage(std::string_view name);
  const std::string& Language() const { return CurrentLanguage; }
  const std::array<std::string, 8>& LoggingModes() const { return LoggingModeTexts; }
  const std::array<std::string, 10>& ReadingKinds() const { return ReadingKindTexts; }
  const TTextTable& FileTable() const { return LanguageFileTable; }
  const TTextTable& BuiltInTable() const { return BuiltIn; }

private:
  using TFileStamps = std::vector<std::pair<std::filesystem::path, std::optional<std::int64_t>>>;
  TFileStamps CurrentStamps() const;
  void LoadLanguageFile();
  void FillNamedTables();

  bool IsReady = false;
  std::string CurrentLanguage = "English";
  std::filesystem::path LanguageFilePath;
  TFileStamps LoadedStamps;
  TTextTable LanguageFileTable;
  TTextTable BuiltIn;
  std::array<std::string, 8> LoggingModeTexts;
  std::array<std::string, 10> ReadingKindTexts;
};

// The program-wide string tables.
TStringTables& StringTables();
// Installs other tables (tests); returns the previous ones. nullptr restores the
// program's own. The caller keeps ownership.
TStringTables* SetStringTables(TStringTables* tables);
using TStringTablesGuard = TInstallGuard<TStringTables, &SetStringTables>;

} // namespace vorn
