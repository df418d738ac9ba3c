#include "core/platform/IniFile.h"

#include <gtest/gtest.h>

#include "core/app/SettingsFile.h"
#include "core/platform/Paths.h"
#include "support/TempDir.h"

using namespace vorn;
using vorn::test::TTempDir;

namespace {

// A file as a Windows editor leaves it: CR LF, blanks around "=", comments, a duplicate
// section, a key in another case, a line without "=", a Windows-1252 "é".
const std::string kWindowsIni = "; comment at the top\r\n"
                                "[Units]\r\n"
                                "  Length =  mm  \r\n"
                                "LENGTH=cm\r\n"
                                "just a line\r\n"
                                "Velocity=m/s\r\n"
                                "\r\n"
                                "[units]\r\n"
                                "Length=ft\r\n"
                                "Volume=m3\r\n"
                                "[Projects]\r\n"
                                "Current project=Caf\xE9\r\n";

} // namespace

TEST(IniFile, ReadsWindowsFileWithFirstOccurrenceWinning) {
  TTempDir dir;
  SettingsFile s(dir.Write("Vorn.ini", kWindowsIni));
  EXPECT_EQ(s.GetText("units", "length", "x"), "mm");
  EXPECT_EQ(s.GetText("UNITS", "Velocity", "x"), "m/s");
  // A key only in the second copy of a section is not seen: the first section wins.
  EXPECT_EQ(s.GetText("Units", "Volume", "none"), "none");
  EXPECT_EQ(s.GetText("Projects", "Current project", ""), "Caf\xC3\xA9");
  EXPECT_EQ(s.GetText("Nothing", "Here", "def"), "def");
  EXPECT_EQ(s.ListKeys("Units"), (std::vector<std::string>{"Length", "LENGTH", "Velocity"}));
}

TEST(IniFile, WriteKeepsCommentsOrderAndOtherLinesAndUsesCrLf) {
  TTempDir dir;
  const auto path = dir.Write("Vorn.ini", kWindowsIni);
  SettingsFile s(path);
  s.SetText("UNITS", "length", "in");
  s.SetText("Units", "FlowPer", "min");
  s.SetText("New", "Key", " spaced ");
  const std::string text = dir.Read("Vorn.ini");
  EXPECT_EQ(text, "; comment at the top\r\n"
                  "[Units]\r\n"
                  "Length=in\r\n"
                  "LENGTH=cm\r\n"
                  "just a line\r\n"
                  "Velocity=m/s\r\n"
                  "FlowPer=min\r\n"
                  "\r\n"
                  "[units]\r\n"
                  "Length=ft\r\n"
                  "Volume=m3\r\n"
                  "[Projects]\r\n"
                  "Current project=Caf\xE9\r\n"
                  "[New]\r\n"
                  "Key=spaced\r\n");
  EXPECT_EQ(s.GetText("new", "KEY", ""), "spaced");
}

TEST(IniFile, ClearSectionRemovesEveryCopyAndReadsLfFiles) {
  TTempDir dir;
  SettingsFile s(dir.Write("a.ini", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n"));
  EXPECT_EQ(s.GetInt("A", "x", 0), 1);
  s.ClearSection("a");
  EXPECT_EQ(dir.Read("a.ini"), "[B]\r\ny=2\r\n");
  EXPECT_FALSE(s.SectionExists("A"));
}

// A value is one line: a line break in it cannot start a section or key of its own.
TEST(IniFile, LineBreaksInValuesAreStoredAsBlanks) {
  TTempDir dir;
  SettingsFile s(dir / "a.ini");
  s.SetText("S", "K", "first\r\n[Evil]\nX=1 ");
  EXPECT_EQ(dir.Read("a.ini"), "[S]\r\nK=first  [Evil] X=1\r\n");
  EXPECT_FALSE(s.SectionExists("Evil"));
}

TEST(IniFile, ValuesAreCutTo1023Characters) {
  TTempDir dir;
  SettingsFile s(dir / "a.ini");
  s.SetText("S", "K", std::string(2000, 'v'));
  EXPECT_EQ(s.GetText("S", "K", "").size(), 1023u);
}

TEST(IniFile, GetIntAndGetBool) {
  struct Case {
    const char* stored;
    int expected;
  } cases[] = {
      {"0x1F", 31}, {"0X10", 16}, {"12abc", -5}, {"42", 42},          {"-7", -7},
      {"0x", -5},   {"", -5},     {"0xZZ", -5},  {"99999999999", -5},
  };
  TTempDir dir;
  SettingsFile s(dir / "a.ini");
  for (const auto& c : cases) {
    s.SetText("S", "K", c.stored);
    EXPECT_EQ(s.GetInt("S", "K", -5), c.expected) << c.stored;
  }
  s.SetText("S", "B", "2");
  EXPECT_TRUE(s.GetBool("S", "B", false));
  s.SetBool("S", "B", false);
  EXPECT_EQ(s.GetText("S", "B", ""), "0");
  EXPECT_TRUE(s.GetBool("S", "Absent", true));
}

TEST(IniFile, ListKeysStopsAt8192Characters) {
  TTempDir dir;
  std::string text = "[S]\r\n";
  for (int i = 0; i < 1000; ++i)
    text += "Key" + std::to_string(10000 + i) + "=1\r\n";
  SettingsFile s(dir.Write("a.ini", text));
  // Each name takes 8 characters and a separator: 910 names fit in 8192.
  EXPECT_EQ(s.ListKeys("S").size(), 910u);
}

TEST(IniFile, RefusedWriteNamesTheFileAndLeavesItWhole) {
  TTempDir dir;
  const auto path = dir.Write("Vorn.ini", "[A]\r\nx=1\r\n");
  SettingsFile s(path);
  SetWriteFailureAfterBytesForTesting(3); // the disk fills after three bytes
  try {
    s.SetText("A", "x", "2");
    FAIL() << "no error";
  } catch (const EIniWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos);
  }
  SetWriteFailureAfterBytesForTesting(-1);
  EXPECT_EQ(dir.Read("Vorn.ini"), "[A]\r\nx=1\r\n");
}

TEST(IniFile, WriteToMissingDirectoryRaisesNamingTheFile) {
  TTempDir dir;
  SettingsFile s(dir / "no/such/dir/x.ini");
  EXPECT_THROW(s.SetText("A", "b", "c"), EIniWriteError);
}

// Bytes that are not valid text, and text in another encoding than the rest, stay as they
// were when other keys are written.
TEST(IniFile, LinesNotWrittenKeepTheirBytes) {
  struct Case {
    const char* Name;
    std::string File;
    std::string Value; // written to [S] K
    std::string Line;  // how the new line is written
  } cases[] = {
      {"bytes undefined in Windows-1252 and a stray UTF-8 sequence",
       "[A]\r\nx=\x81\x8D\xFF\r\ny=Caf\xC3\xA9\r\n", "\xE2\x82\xAC", "K=\x80"},
      {"a Windows-1252 file", "[A]\r\nx=Caf\xE9\r\n", "\xC3\xA9t\xC3\xA9", "K=\xE9t\xE9"},
      {"a UTF-8 file stays UTF-8", "[A]\r\nx=Caf\xC3\xA9\r\n", "\xC3\xA9t\xC3\xA9",
       "K=\xC3\xA9t\xC3\xA9"},
      {"an ASCII file takes Windows-1252", "[A]\r\nx=1\r\n", "\xC3\xA9", "K=\xE9"},
      {"a byte-order mark stays", "\xEF\xBB\xBF[A]\r\nx=Caf\xC3\xA9\r\n", "1", "K=1"},
  };
  for (const Case& c : cases) {
    TTempDir dir;
    SettingsFile s(dir.Write("Vorn.ini", c.File));
    s.SetText("S", "K", c.Value);
    EXPECT_EQ(dir.Read("Vorn.ini"), c.File + "[S]\r\n" + c.Line + "\r\n") << c.Name;
    EXPECT_EQ(s.GetText("S", "K", ""), c.Value) << c.Name;
  }
}

// A settings file that exists but cannot be read (here a directory of that name, which
// even root cannot read as a file) is never written over; the program notes it once.
TEST(IniFile, AnUnreadableFileIsNeverWritten) {
  TTempDir dir;
  const auto path = dir / "Vorn.ini";
  std::filesystem::create_directory(path);
  TakeUnreadableFiles();
  SettingsFile s(path);
  EXPECT_EQ(s.GetText("A", "x", "def"), "def");
  s.SetText("A", "x", "1");
  s.ClearSection("A");
  EXPECT_TRUE(std::filesystem::is_directory(path));
  const auto noted = TakeUnreadableFiles();
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].Path, path);
  EXPECT_EQ(noted[0].Reason, "Is a directory");
  EXPECT_TRUE(TakeUnreadableFiles().empty());
  // Other files of the format (report definitions) say so instead.
  EXPECT_THROW(TIniFile(path).Store(TIniDocument::Parse("[A]\r\nx=1\r\n")), EIniUnreadable);
}
