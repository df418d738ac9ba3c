// The logic of the page setup and batch printing dialogs: the logo preview kinds, OK with
// a good, a bad and a missing logo; the batch entries, the closing checks and questions.
#include <gtest/gtest.h>

#include "ReportsFixture.h"
#include "core/app/SettingsFile.h"
#include "core/reports/BatchPrintSetup.h"
#include "core/reports/PageSetup.h"

namespace vorn::test {
namespace {

struct ReportDialogsTest : TReportsFixture {
  TPageSetup Setup;
  TPageSetupGuard SetupGuard{Setup};
};

const std::string BmpHead = std::string("BM") + std::string(12, '\0') +
                            std::string("\x28\0\0\0", 4) + std::string(40, '\0');

TEST_F(ReportDialogsTest, LogoPreviewGoesByTheExtension) {
  struct Case {
    const char* Path;
    TLogoPreview Kind;
  } cases[] = {
      {"/a/logo.bmp", TLogoPreview::Bitmap},   {"/a/LOGO.BMP", TLogoPreview::Bitmap},
      {"/a/logo.png", TLogoPreview::Bitmap},   {"/a/logo.wmf", TLogoPreview::Metafile},
      {"/a/logo.EMF", TLogoPreview::Metafile}, {"/a/logo.ico", TLogoPreview::Icon},
      {"/a/logo.gif", TLogoPreview::None},     {"/a/logo", TLogoPreview::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LogoPreviewOf(c.Path), c.Kind) << c.Path;
}

TEST_F(ReportDialogsTest, PageSetupOkStoresAGoodOrMissingLogo) {
  SettingsFile s(Dir / "Vorn.ini");
  Setup.ReportHeader = "kept header";
  const auto logo = Dir.Write("logo.bmp", BmpHead);
  const std::string missing = (Dir / "gone.bmp").string();
  for (const std::string& path : {logo.string(), missing}) {
    ASSERT_TRUE(ConfirmPageSetup(path, "Flow Ltd", "1 Mill Lane\nRiverton", s)) << path;
    TPageSetup back;
    back.Load(s);
    EXPECT_EQ(back.CompanyLogo, path);
    EXPECT_EQ(back.CompanyName, "Flow Ltd");
    EXPECT_EQ(back.CompanyAddress, (std::vector<std::string>{"1 Mill Lane", "Riverton"}));
    EXPECT_EQ(back.ReportHeader, "kept header");
  }
  EXPECT_TRUE(Script.Log.empty());
}

TEST_F(ReportDialogsTest, PageSetupOkWithABadLogoWarnsAndSavesNothing) {
  SettingsFile s(Dir / "Vorn.ini");
  ASSERT_TRUE(ConfirmPageSetup("", "Old Ltd", "", s));
  const auto metafile =
      Dir.Write("logo.wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'));
  Script.Box(0);
  EXPECT_FALSE(ConfirmPageSetup(metafile.string(), "New Ltd", "", s));
  ASSERT_EQ(Script.Log.size(), 1u);
  EXPECT_NE(Script.Log[0].find("is not a picture"), std::string::npos) << Script.Log[0];
  TPageSetup back;
  back.Load(s);
  EXPECT_EQ(back.CompanyName, "Old Ltd");
  // The run goes on with the new values.
  EXPECT_EQ(PageSetup().CompanyName, "New Ltd");
}

struct BatchSetupTest : TReportsFixture {
  SettingsFile Settings{Dir / "Vorn.ini"};
};

TEST_F(BatchSetupTest, AFreshSettingsFileShowsAnEmptySchedule) {
  TBatchPrintSetup b(Settings);
  EXPECT_FALSE(b.Enabled);
  EXPECT_EQ(b.Days, "0");
  EXPECT_EQ(b.Hour, "0");
  EXPECT_EQ(b.Minute, "0");
  EXPECT_TRUE(b.Entries.empty());
}

TEST_F(BatchSetupTest, EntriesAreAddedDeletedAndCleared) {
  TBatchPrintSetup b(Settings);
  Script.Open("/surveys/north.rpt").Open("", false);
  EXPECT_TRUE(b.AddFile());
  EXPECT_FALSE(b.AddFile());
  b.AddProject("Riverton");
  b.AddProject(""); // OK with no project selected
  EXPECT_EQ(b.Entries, (std::vector<std::string>{"File, /surveys/north.rpt", "Project, Riverton",
                                                 "Project, "}));
  EXPECT_FALSE(b.Delete(-1));
  EXPECT_FALSE(b.Delete(3));
  EXPECT_TRUE(b.Delete(1));
  EXPECT_EQ(b.Entries.size(), 2u);
  b.ClearAll();
  EXPECT_TRUE(b.Entries.empty());
}

TEST_F(BatchSetupTest, ClosingChecksNumbersThenAsks) {
  struct Case {
    const char* Name;
    const char* Days;
    const char* Hour;
    const char* Minute;
    int Answer; // -2: no question expected
    bool Closes;
    bool Saved;
  } cases[] = {
      {"day not a number", "x", "1", "2", -2, false, false},
      {"empty minute", "1", "2", "", -2, false, false},
      {"yes saves", "3", "4", "5", 0, true, true},
      {"no closes unsaved", "3", "4", "5", 1, true, false},
      {"cancel stays", "3", "4", "5", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(Dir / "Vorn.ini");
    TBatchPrintSetup b(Settings);
    b.Enabled = true;
    b.Days = c.Days;
    b.Hour = c.Hour;
    b.Minute = c.Minute;
    b.AddProject("Riverton");
    Script.Log.clear();
    if (c.Answer == -2)
      Script.Plain();
    else
      Script.Box(c.Answer);
    EXPECT_EQ(b.QueryClose(), c.Closes);
    ASSERT_EQ(Script.Log.size(), 1u);
    EXPECT_NE(Script.Log[0].find(c.Answer == -2 ? "Please enter a whole number." : "Save changes?"),
              std::string::npos)
        << Script.Log[0];
    TBatchPrint stored;
    stored.Load(Settings);
    EXPECT_EQ(stored.Enabled, c.Saved);
    if (c.Saved) {
      EXPECT_EQ(stored.Days, 3);
      EXPECT_EQ(stored.Hour, 4);
      EXPECT_EQ(stored.Minute, 5);
      EXPECT_EQ(stored.Entries, std::vector<std::string>{"Project, Riverton"});
    }
    // Every edit stays in the dialog whatever the answer.
    EXPECT_EQ(b.Entries.size(), 1u);
  }
}

TEST_F(BatchSetupTest, ASavedListComesBackWhenTheDialogOpensAgain) {
  {
    TBatchPrintSetup b(Settings);
    b.AddProject("A");
    b.AddProject("B");
    b.AddProject("C");
    Script.Box(0);
    ASSERT_TRUE(b.QueryClose());
  }
  {
    TBatchPrintSetup b(Settings);
    EXPECT_EQ(b.Entries.size(), 3u);
    b.Delete(2);
    Script.Box(0);
    ASSERT_TRUE(b.QueryClose());
  }
  TBatchPrintSetup again(Settings);
  EXPECT_EQ(again.Entries, (std::vector<std::string>{"Project, A", "Project, B"}));
}

} // namespace
} // namespace vorn::test
