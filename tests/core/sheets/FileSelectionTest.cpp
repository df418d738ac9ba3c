// The file selection window of a sheet: which files it lists, their size and time texts,
// and the selection that enables "Select".
#include "core/sheets/FileSelection.h"

#include <gtest/gtest.h>

#include <ctime>

#include "core/files/AdsTestSupport.h"
#include "core/platform/Locale.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

class FileSelectionTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  test::TTempDir Dir;
};

TEST_F(FileSelectionTest, ListsTheDataFilesWithSizeAndTime) {
  Dir.Write("b.LOG", "12345");
  Dir.Write("A.ads", "1");
  Dir.Write("c.hed", "");
  Dir.Write("d.flo", "123");
  Dir.Write("notes.txt", "not a data file");
  Dir.Write("e.aas", "a sheet");
  std::filesystem::create_directory(Dir / "sub.ads");

  TFileSelection s;
  s.Refresh(Dir.Path());
  std::vector<std::string> names;
  for (const auto& e : s.Entries)
    names.push_back(e.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.ads", "b.LOG", "c.hed", "d.flo"}));
  EXPECT_EQ(s.Entries[1].Size, 5);
  EXPECT_EQ(s.Entries[1].Path, Dir / "b.LOG");
  EXPECT_FALSE(s.Entries[1].Time.empty());
  EXPECT_FALSE(s.SelectEnabled());
  EXPECT_EQ(s.SelectedPath(), "");

  s.Select(1);
  EXPECT_TRUE(s.SelectEnabled());
  EXPECT_EQ(s.SelectedPath(), (Dir / "b.LOG").string());
  // A new file listed before it keeps the same file selected.
  Dir.Write("a0.flo", "");
  s.Refresh(Dir.Path());
  EXPECT_EQ(s.SelectedPath(), (Dir / "b.LOG").string());
  s.Select(99);
  EXPECT_FALSE(s.SelectEnabled());
}

TEST_F(FileSelectionTest, TimeTextIsTheShortDateAndTimeWithoutSeconds) {
  std::tm tm{};
  tm.tm_year = 124;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 14;
  tm.tm_min = 7;
  tm.tm_sec = 33;
  tm.tm_isdst = -1;
  const std::int64_t t = std::mktime(&tm);
  struct {
    const char* Date;
    const char* Time;
    const char* Expected;
  } cases[] = {
      {"dd/MM/yyyy", "HH:mm:ss", "05/03/2024 14:07"},
      {"yyyy-MM-dd", "h:mm:ss AP", "2024-03-05 2:07 PM"},
      {"d.M.yy", "HH.mm", "5.3.24 14.07"},
  };
  const TLocale saved = CurrentLocale();
  for (const auto& c : cases) {
    TLocale l = saved;
    l.ShortDateFormat = c.Date;
    l.LongTimeFormat = c.Time;
    SetCurrentLocale(l);
    EXPECT_EQ(TFileSelection::TimeText(t), c.Expected) << c.Time;
  }
  SetCurrentLocale(saved);
}

TEST_F(FileSelectionTest, ListsTheProjectDirectoryOrTheHomeDirectory) {
  EXPECT_EQ(TFileSelection::Masks(), "*.ads;*.hed;*.log;*.flo");
  // Without a project whose directory exists, the home directory.
  const auto dir = TFileSelection::ListDirectory();
  EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
}

} // namespace
} // namespace vorn
