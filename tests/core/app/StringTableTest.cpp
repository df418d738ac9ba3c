#include "core/app/StringTable.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace vorn {
namespace {

namespace fs = std::filesystem;

const fs::path SourceLanguageFile = fs::path(VORN_SOURCE_DATA_DIR) / "vorn.lan";

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

void SetModTime(const fs::path& p, int secondsFromNow) {
  fs::last_write_time(p, fs::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow));
}

// Each test works on its own string tables and its own directory.
class StringTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    Previous = SetStringTables(&Tables);
    Dir = Temp.Path();
  }
  void TearDown() override { SetStringTables(Previous); }
  fs::path LanFile(const std::string& content) {
    const fs::path p = Dir / "vorn.lan";
    WriteFile(p, content);
    return p;
  }

  TStringTables Tables;
  TStringTables* Previous = nullptr;
  test::TTempDir Temp;
  fs::path Dir;
};

TEST_F(StringTableTest, LookupsBeforeTheTablesExistReturnNothing) {
  EXPECT_FALSE(StringTablesReady());
  EXPECT_EQ(Text("_4OK"), "");
  EXPECT_EQ(Text("NO_SUCH_KEY"), "");
  EXPECT_EQ(LanguageFileText("ASTR_UNNAMED"), "");
  EXPECT_EQ(LoggingModeNames()[4], "");
  EXPECT_EQ(ReadingKindNames()[0], "");
  // The language chosen before start-up is kept for the tables to come.
  SetLanguage("French");
  InitStringTables(Dir / "missing.lan");
  EXPECT_TRUE(StringTablesReady());
  EXPECT_EQ(Text("_4OK"), "FrOK");
  ResetStringTables();
  EXPECT_EQ(Text("_4OK"), "");
}

TEST_F(StringTableTest, KeyInNeitherTableGivesTheKeyOrNothing) {
  InitStringTables(LanFile("[English]\nASTR_UNNAMED=Unnamed\n"));
  EXPECT_EQ(Text("NO_SUCH_KEY"), "NO_SUCH_KEY");
  EXPECT_EQ(LanguageFileText("NO_SUCH_KEY"), "");
  // LanguageFileText never falls back on the built-in table.
  EXPECT_EQ(LanguageFileText("_SAVECHANGES"), "");
  EXPECT_EQ(Text("_SAVECHANGES"), "Save changes?");
  // Keys compare exactly.
  EXPECT_EQ(LanguageFileText("astr_unnamed"), "");
  EXPECT_EQ(LanguageFileText("ASTR_UNNAMED"), "Unnamed");
}

TEST_F(StringTableTest, WithoutLanguageFileTheBuiltInTableAnswers) {
  struct Case {
    const char* language;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"English", "_SAVECHANGES", "Save changes?"},
      {"French", "_SAVECHANGES", "FrSave changes?"},
      {"German", "_SAVECHANGES", "Save changes?"}, // no German built in: index 0
      {"Klingon", "_4CANCEL", "Cancel"},
      {"French", "ASTR_CONFIRMSAVE", "FrSave changes to %s ?"},
      {"English", "_CREATEDIR", "The specified directory does not exist'#13'Create it now?"},
      {"English", "{SRecognisedFileExts", "*.ads;*.hed;*.log;*.flo;fs*.dat;rs*.dat;*.csv"},
      {"English", "ASTR_UNNAMED", "ASTR_UNNAMED"}, // language-file family: not built in
  };
  InitStringTables(Dir / "missing.lan");
  for (const Case& c : cases) {
    SetLanguage(c.language);
    EXPECT_EQ(Text(c.key), c.expected) << c.language << " " << c.key;
    EXPECT_EQ(CurrentLanguageName(), c.language);
  }
}

TEST_F(StringTableTest, LanguageFileComesFirstAndFallsBackOnItsDefaultLanguage) {
  InitStringTables(LanFile("[English]\n_4OK=Okay\nONLY_EN=English only\n"
                           "[German]\n_4OK=In Ordnung\n"));
  EXPECT_EQ(Text("_4OK"), "Okay");
  SetLanguage("German");
  EXPECT_EQ(Text("_4OK"), "In Ordnung");
  EXPECT_EQ(LanguageFileText("ONLY_EN"), "English only");
  EXPECT_EQ(Text("_4CANCEL"), "Cancel"); // not in the file: built in, English for German
  SetLanguage("French"); // the file has no French: its English, then built-in French
  EXPECT_EQ(Text("_4OK"), "Okay");
  EXPECT_EQ(Text("_4CANCEL"), "FrCancel");
}

TEST_F(StringTableTest, MacrosExpandWithinTheirTable) {
  struct Case {
    const char* name;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"key between ampersands", "PRESS", "Press OK to go on"},
      {"nested", "OUTER", "[<OK>]"},
      {"blank inside keeps the rest", "BLANK", "Save & exit &_4OK&"},
      {"adjacent ampersands", "ADJ", "Tom&&Jerry"},
      {"lone ampersand", "LONE", "Depth & velocity"},
      {"unknown name expands to nothing", "UNKNOWN", "ab"},
      {"self-reference stays", "SELF", "x &SELF& y"},
      {"two-key cycle stays", "CYCA", "ab&CYCA&"},
      {"two-key cycle from the other side", "CYCB", "ba&CYCB&"},
  };
  InitStringTables(LanFile("[English]\n_4OK=OK\nPRESS=Press &_4OK& to go on\n"
                           "OUTER=[&INNER&]\nINNER=<&_4OK&>\n"
                           "BLANK=Save & exit &_4OK&\nADJ=Tom&&Jerry\nLONE=Depth & velocity\n"
                           "UNKNOWN=a&NOPE&b\nSELF=x &SELF& y\nCYCA=a&CYCB&\nCYCB=b&CYCA&\n"));
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.key), c.expected) << c.name;
}

TEST_F(StringTableTest, MacrosFollowTheCurrentLanguage) {
  InitStringTables(
      LanFile("[English]\n_4YES=Yes\nASK=Answer &_4YES&\n"
              "[German]\n_4YES=Ja\nASK=Antworten Sie &_4YES&\n[French]\nASK=Répondez &_4YES&\n"));
  SetLanguage("German");
  EXPECT_EQ(Text("ASK"), "Antworten Sie Ja");
  SetLanguage("French"); // no French _4YES in the file: its English text
  EXPECT_EQ(Text("ASK"), "Répondez Yes");
}

TEST_F(StringTableTest, DeepOrExplosiveMacrosEndWithoutExhaustingTheStack) {
  std::string file = "[English]\n";
  for (int i = 0; i < 1000; ++i)
    file += "K" + std::to_string(i) + "=&K" + std::to_string(i + 1) + "&\n";
  file += "K1000=end\nSHORT0=&SHORT1&\nSHORT1=&SHORT2&\nSHORT2=end\n";
  // Each level doubles: 2^30 copies without a limit.
  for (int i = 0; i < 30; ++i)
    file += "L" + std::to_string(i) + "=&L" + std::to_string(i + 1) + "&&L" +
            std::to_string(i + 1) + "&\n";
  file += "L30=boom\n";
  InitStringTables(LanFile(file));
  EXPECT_EQ(Text("SHORT0"), "end");
  const std::string deep = Text("K0");
  EXPECT_NE(deep, "end");
  EXPECT_EQ(deep.rfind("&K", 0), 0u) << deep;
  const std::string wide = Text("L0");
  EXPECT_LT(wide.size(), 100000u);
}

TEST_F(StringTableTest, LanguageFileIsReadAgainWhenItsTimeChanged) {
  const fs::path p = LanFile("[English]\nGREETING=First\n");
  SetModTime(p, -100);
  InitStringTables(p);
  EXPECT_EQ(Text("GREETING"), "First");

  // Same modification time: the file is not read again.
  WriteFile(p, "[English]\nGREETING=Second\n");
  SetModTime(p, -100);
  SetLanguage("English");
  EXPECT_EQ(Text("GREETING"), "First");

  // A new time: read again, but only when the language is set.
  SetModTime(p, -50);
  EXPECT_EQ(Text("GREETING"), "First");
  SetLanguage("English");
  EXPECT_EQ(Text("GREETING"), "Second");

  // A part appearing in "lan" counts as a change too; the main file wins over parts.
  WriteFile(Dir / "lan" / "extra.lan", "[English]\nEXTRA=More\nGREETING=Part\n");
  SetLanguage("English");
  EXPECT_EQ(Text("EXTRA"), "More");
  EXPECT_EQ(Text("GREETING"), "Second");

  // The file disappearing empties the language-file table.
  fs::remove(p);
  SetLanguage("English");
  EXPECT_EQ(LanguageFileText("GREETING"), "Part");
  fs::remove_all(Dir / "lan");
  SetLanguage("English");
  EXPECT_EQ(LanguageFileText("GREETING"), "");
  EXPECT_EQ(Text("_4OK"), "OK");
}

TEST_F(StringTableTest, NamedTablesAreFilledOnceAtCreation) {
  SetLanguage("English");
  InitStringTables(Dir / "missing.lan");
  const std::array<std::string, 8> modes{"Unknown",     "VelOnly",  "DpthOnly", "Dpth+Vel",
                                         "Bucket tips", "SpotInst", "SpotAvge", "Vel+Flow"};
  const std::array<std::string, 10> kinds{"Depth",
                                          "Velocity",
                                          "Flow rate",
                                          "Flow volume",
                                          "Rainfall (tips)",
                                          "Acidity",
                                          "",
                                          "Rainfall (intensity)",
                                          "Rainfall (cum''ve)",
                                          "Intensity"};
  EXPECT_EQ(LoggingModeNames(), modes);
  EXPECT_EQ(ReadingKindNames(), kinds);
  SetLanguage("French");
  EXPECT_EQ(LoggingModeNames()[4], "Bucket tips"); // not refilled by a language change

  ResetStringTables();
  InitStringTables(Dir / "missing.lan"); // created in French
  EXPECT_EQ(LoggingModeNames()[4], "FrBucket tips");
  EXPECT_EQ(ReadingKindNames()[6], "");
}

TEST(LanguageFileFormat, ParsesSectionsEscapesAndReportsBadLines) {
  const TLanguageFile f = ParseLanguageFile("\xEF\xBB\xBF# comment\r\n"
                                            "ORPHAN=before any section\r\n"
                                            "[English]\r\n"
                                            "  # indented comment\r\n"
                                            "A = two\\nlines \r\n"
                                            "B=back\\\\slash and \\q kept\n"
                                            "no equals sign here\n"
                                            "Scatter Graphs=Scatter Graphs\n"
                                            "\n"
                                            "[ German ]\n"
                                            "A=zwei\\tZeilen\n");
  ASSERT_EQ(f.Languages, (std::vector<std::string>{"English", "German"}));
  ASSERT_EQ(f.Entries.size(), 4u);
  EXPECT_EQ(f.Entries[0].Key, "A");
  EXPECT_EQ(f.Entries[0].Text, " two\nlines ");
  EXPECT_EQ(f.Entries[0].Line, 5);
  EXPECT_EQ(f.Entries[1].Text, "back\\slash and \\q kept");
  EXPECT_EQ(f.Entries[2].Key, "Scatter Graphs");
  EXPECT_EQ(f.Entries[3].Language, "German");
  EXPECT_EQ(f.Entries[3].Text, "zwei\tZeilen");
  ASSERT_EQ(f.Problems.size(), 2u);
  EXPECT_EQ(f.Problems[0].rfind("line 2:", 0), 0u) << f.Problems[0];
  EXPECT_EQ(f.Problems[1].rfind("line 7:", 0), 0u) << f.Problems[1];
}

// ----- The shipped language file

std::vector<std::string> Placeholders(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == '%') {
      ++i;
      continue;
    }
    if (text[i + 1] == 's' || text[i + 1] == 'd') out.push_back(text.substr(i, 2));
  }
  return out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ShippedLanguageFile, EveryKeyHasAllThreeLanguagesWithTheSamePlaceholders) {
  const std::vector<std::string> languages{"English", "French", "German"};
  for (const fs::path& part : LanguageFileParts(SourceLanguageFile)) {
    SCOPED_TRACE(part.string());
    ASSERT_TRUE(fs::exists(part));
    const TLanguageFile f = ParseLanguageFile(ReadAll(part));
    EXPECT_TRUE(f.Problems.empty()) << f.Problems.front();
    std::map<std::string, std::map<std::string, std::string>> texts; // key -> language -> text
    for (const auto& e : f.Entries) {
      EXPECT_TRUE(std::find(languages.begin(), languages.end(), e.Language) != languages.end())
          << e.Language;
      EXPECT_FALSE(texts[e.Key].contains(e.Language)) << e.Key << " twice in " << e.Language;
      texts[e.Key][e.Language] = e.Text;
    }
    for (const auto& [key, byLanguage] : texts) {
      for (const std::string& language : languages) {
        const auto it = byLanguage.find(language);
        EXPECT_TRUE(it != byLanguage.end() && !it->second.empty()) << key << " has no " << language;
      }
      const auto english = byLanguage.find("English");
      if (english == byLanguage.end()) continue;
      for (const auto& [language, text] : byLanguage)
        EXPECT_EQ(Placeholders(text), Placeholders(english->second))
            << key << " in " << language << ": " << text;
    }
  }
}

TEST(ShippedLanguageFile, CarriesEveryBuiltInKeyWithItsEnglishText) {
  const std::vector<std::string_view>& keys = BuiltInKeys();
  EXPECT_EQ(keys.size(), 349u);
  EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), 349u);

  const TLanguageFile f = ParseLanguageFile(ReadAll(SourceLanguageFile));
  ASSERT_FALSE(f.Languages.empty());
  EXPECT_EQ(f.Languages.front(), "English");
  std::map<std::string, std::string> texts; // language + "/" + key -> text
  for (const auto& e : f.Entries)
    texts.emplace(e.Language + "/" + e.Key, e.Text);
  for (std::string_view key : keys) {
    const std::string k(key);
    EXPECT_EQ(texts["English/" + k], BuiltInEnglishText(key)) << key;
    EXPECT_FALSE(texts["French/" + k].empty()) << key;
    EXPECT_FALSE(texts["German/" + k].empty()) << key;
  }
}

TEST(ShippedLanguageFile, ServesTheStandardTextsInEachLanguage) {
  TStringTables tables;
  TStringTables* previous = SetStringTables(&tables);
  SetLanguage("German");
  InitStringTables(SourceLanguageFile);
  EXPECT_EQ(Text("_4CANCEL"), "Abbrechen");
  EXPECT_EQ(LoggingModeNames()[0], "Unbekannt");
  SetLanguage("English");
  EXPECT_EQ(LanguageFileText("ASTR_CONFIRMSAVE"), "Save changes to %s ?");
  EXPECT_EQ(Text("FL_FILENOTFOUND"), "File not found:");
  EXPECT_EQ(Text("_AVG"), "Av''ge");
  SetLanguage("French");
  EXPECT_EQ(Text("_4YES"), "Oui");
  EXPECT_EQ(Text("NO_SUCH_KEY"), "NO_SUCH_KEY");
  SetStringTables(previous);
}

// ----- Keys the windows look up

struct TKeyUse {
  std::string Key;
  std::string Where; // "file:line"
};

// Every literal key of Text("KEY") and LanguageFileText("KEY") in a source text, with its line.
std::vector<TKeyUse> LiteralKeys(const std::string& source, const std::string& file) {
  static const std::regex lookup(
      R"re((?:^|[^A-Za-z0-9_])(?:LanguageFile)?Text\(\s*"([^"\\]*)"\s*\))re");
  std::vector<TKeyUse> uses;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), lookup);
       it != std::sregex_iterator(); ++it) {
    const auto at = static_cast<std::size_t>(it->position(1));
    const auto line = 1 + std::count(source.begin(), source.begin() + static_cast<long>(at), '\n');
    uses.push_back({(*it)[1].str(), file + ":" + std::to_string(line)});
  }
  return uses;
}

TEST(WindowTextKeys, AreFoundInTheSourceAsWritten) {
  const std::vector<TKeyUse> uses = LiteralKeys("setWindowTitle(Text(\"UI_A\"));\n"
                                                "x = LanguageFileText(\"ASTR_B\") + vorn::Text(\n"
                                                "          \"UI_C\");\n"
                                                "y = ContextText(\"NOT_A_KEY\"); Text(name);\n"
                                                "Text(\"UI_D\" + suffix); Text(\"\")\n",
                                                "w.cpp");
  std::vector<std::string> got;
  for (const auto& u : uses)
    got.push_back(u.Key + "@" + u.Where);
  EXPECT_EQ(got, (std::vector<std::string>{"UI_A@w.cpp:1", "ASTR_B@w.cpp:2", "UI_C@w.cpp:3",
                                           "@w.cpp:5"}));
}

// Every key a window looks up by its literal name has a text in English, French and German
// in the language file or its parts, so that no window shows a bare key or falls back on
// English in the middle of a French or German window.
TEST(WindowTextKeys, HaveTextsInAllThreeLanguages) {
  std::map<std::string, std::set<std::string>> languagesOf; // key -> languages with a text
  for (const fs::path& part : LanguageFileParts(SourceLanguageFile))
    for (const auto& e : ParseLanguageFile(ReadAll(part)).Entries)
      if (!e.Text.empty()) languagesOf[e.Key].insert(e.Language);

  const fs::path ui = fs::path(VORN_TESTS_DIR).parent_path() / "src" / "ui";
  ASSERT_TRUE(fs::is_directory(ui)) << ui;
  std::set<std::string> used;
  for (const auto& entry : fs::recursive_directory_iterator(ui)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string where = fs::relative(entry.path(), ui.parent_path()).string();
    for (const TKeyUse& use : LiteralKeys(ReadAll(entry.path()), where)) {
      used.insert(use.Key);
      EXPECT_FALSE(use.Key.empty()) << use.Where << ": an empty key";
      const auto found = languagesOf.find(use.Key);
      for (const char* language : {"English", "French", "German"})
        EXPECT_TRUE(found != languagesOf.end() && found->second.contains(language))
            << use.Where << ": " << use.Key << " has no " << language << " text";
    }
  }
  // The scan finds the message-box buttons every window shares.
  EXPECT_TRUE(used.contains("_4OK"));
}

// A key given by two files of the language file shows only the first file's text; the
// other one is a text nobody sees, and usually a key that two windows both claim.
TEST(ShippedLanguageFile, GivesEachKeyInOneFileOnly) {
  std::map<std::string, std::string> fileOf; // language/key -> file
  for (const fs::path& part : LanguageFileParts(SourceLanguageFile))
    for (const auto& e : ParseLanguageFile(ReadAll(part)).Entries) {
      const auto [it, fresh] = fileOf.emplace(e.Language + "/" + e.Key, part.filename());
      EXPECT_TRUE(fresh || it->second == part.filename().string())
          << e.Key << " (" << e.Language << ") is in " << it->second << " and "
          << part.filename().string();
    }
}

} // namespace
} // namespace vorn
