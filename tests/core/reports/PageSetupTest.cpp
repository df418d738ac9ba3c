// The stored page setup and its logo check; the batch-printing section.
#include <gtest/gtest.h>

#include "ReportsFixture.h"
#include "core/app/SettingsFile.h"
#include "core/reports/BatchPrint.h"
#include "core/reports/PageSetup.h"

namespace vorn::test {
namespace {

using PageSetupTest = TReportsFixture;

const std::string BmpHead = std::string("BM") + std::string(12, '\0') +
                            std::string("\x28\0\0\0", 4) + std::string(40, '\0');
const std::string PngHead = "\x89PNG\r\n\x1a\n" + std::string(24, '\0');

TEST_F(PageSetupTest, PictureSignatures) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    TPictureFormat Format;
  };
  const TCase cases[] = {
      {"bmp", BmpHead, TPictureFormat::Bmp},
      {"bmp with odd header size", std::string("BM") + std::string(12, '\0') + "\x07\0\0\0",
       TPictureFormat::None},
      {"png", PngHead, TPictureFormat::Png},
      {"jpeg", "\xFF\xD8\xFF\xE0" + std::string(10, '\0'), TPictureFormat::Jpeg},
      {"ico", std::string("\0\0\1\0\1\0", 6) + std::string(16, '\0'), TPictureFormat::Ico},
      {"ico without images", std::string("\0\0\1\0\0\0", 6), TPictureFormat::None},
      {"wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(20, '\0'), TPictureFormat::None},
      {"text", "hello", TPictureFormat::None},
      {"empty", "", TPictureFormat::None},
      {"truncated png", "\x89PN", TPictureFormat::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PictureFileFormat(Dir.Write(std::string("p_") + c.Name, c.Bytes)), c.Format)
        << c.Name;
  EXPECT_EQ(PictureFileFormat(Dir / "missing.bmp"), TPictureFormat::None);
}

TEST_F(PageSetupTest, LoadStopsAtTheFirstMissingAddressLine) {
  SettingsFile s(Dir / "ps.ini");
  const auto logo = Dir.Write("logo.png", PngHead);
  Dir.Write("ps.ini", "[Reports setup]\nCompanyLogo=" + logo.string() +
                          "\nCompanyName=Flow Ltd\nCompanyAddress1=1 High St\n"
                          "CompanyAddress3=Nowhere\nReportHeader=H\nReportFooter=F\n");
  TPageSetup p;
  p.Load(s);
  EXPECT_EQ(p.CompanyName, "Flow Ltd");
  EXPECT_EQ(p.CompanyAddress, std::vector<std::string>{"1 High St"});
  EXPECT_EQ(p.ReportHeader, "H");
  EXPECT_EQ(p.ReportFooter, "F");
  EXPECT_TRUE(p.LogoLoaded);
}

TEST_F(PageSetupTest, LogoThatNoLongerLoadsIsIgnoredAtLoad) {
  SettingsFile s(Dir / "ps.ini");
  const auto logo = Dir.Write("logo.bmp", "not a picture");
  s.SetText("Reports setup", "CompanyLogo", logo.string());
  TPageSetup p;
  p.Load(s);
  EXPECT_EQ(p.CompanyLogo, logo.string());
  EXPECT_FALSE(p.LogoLoaded);
  EXPECT_TRUE(Script.Log.empty());
}

TEST_F(PageSetupTest, SaveClearsTheSectionFirst) {
  SettingsFile s(Dir / "ps.ini");
  Dir.Write("ps.ini", "[Reports setup]\nCompanyAddress1=a\nCompanyAddress2=b\nStale=1\n"
                      "[Other]\nKeep=1\n");
  std::string error;
  TPageSetup p;
  ASSERT_TRUE(p.Apply("", "Name", "", "", "", s, &error));
  EXPECT_EQ(
      s.ListKeys("Reports setup"),
      (std::vector<std::string>{"CompanyLogo", "CompanyName", "ReportHeader", "ReportFooter"}));
  EXPECT_EQ(s.GetText("Other", "Keep", ""), "1");
  ASSERT_TRUE(p.Apply("", "Name", "Line 1\r\nLine 2\n\nLine 3\n", "", "", s, &error));
  TPageSetup q;
  q.Load(s);
  EXPECT_EQ(q.CompanyAddress, (std::vector<std::string>{"Line 1", "Line 2", "Line 3"}));
  EXPECT_EQ(q.AddressText(), "Line 1\nLine 2\nLine 3");
}

TEST_F(PageSetupTest, ApplyRefusesALogoThatIsNoPicture) {
  SettingsFile s(Dir / "ps.ini");
  std::string error;
  TPageSetup p;
  const auto good = Dir.Write("good.bmp", BmpHead);
  ASSERT_TRUE(p.Apply(good.string(), "Old", "A", "", "", s, &error));
  EXPECT_TRUE(p.LogoLoaded);

  const auto wmf =
      Dir.Write("logo.wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'));
  EXPECT_FALSE(p.Apply(wmf.string(), "New", "B", "", "", s, &error));
  EXPECT_EQ(error, "The file " + wmf.string() +
                       " is not a picture that can be loaded (bitmap, icon, PNG or JPEG).");
  // The run goes on with the new values; the file keeps the old ones.
  EXPECT_EQ(p.CompanyName, "New");
  EXPECT_EQ(s.GetText("Reports setup", "CompanyName", ""), "Old");
  EXPECT_EQ(s.GetText("Reports setup", "CompanyLogo", ""), good.string());

  // A path to a missing file is stored unchecked.
  ASSERT_TRUE(p.Apply((Dir / "gone.png").string(), "New", "", "", "", s, &error));
  EXPECT_EQ(s.GetText("Reports setup", "CompanyLogo", ""), (Dir / "gone.png").string());
  EXPECT_FALSE(p.LogoLoaded);
}

using BatchPrintTest = TReportsFixture;

TEST_F(BatchPrintTest, FreshSettingsGiveDefaults) {
  TBatchPrint b;
  b.Enabled = true;
  b.Entries = {"x"};
  b.Load(SettingsFile(Dir / "none.ini"));
  EXPECT_FALSE(b.Enabled);
  EXPECT_EQ(b.Days + b.Hour + b.Minute, 0);
  EXPECT_TRUE(b.Entries.empty());
}

TEST_F(BatchPrintTest, SavedListComesBackAndDeletedEntriesStayDeleted) {
  SettingsFile s(Dir / "b.ini");
  TBatchPrint b;
  b.Enabled = true;
  b.Days = 2;
  b.Hour = 23;
  b.Minute = 59;
  b.Entries = {TBatchPrint::FileEntry("/r/one.rpt"), TBatchPrint::ProjectEntry("North"),
               TBatchPrint::FileEntry("/r/three.rpt")};
  b.Save(s);
  b.Entries.pop_back();
  b.Save(s);
  TBatchPrint back;
  back.Load(s);
  EXPECT_TRUE(back.Enabled);
  EXPECT_EQ(back.Days, 2);
  EXPECT_EQ(back.Hour, 23);
  EXPECT_EQ(back.Minute, 59);
  EXPECT_EQ(back.Entries, (std::vector<std::string>{"File, /r/one.rpt", "Project, North"}));
  EXPECT_EQ(s.GetText("Batch printing", "Item3", "absent"), "absent");
  EXPECT_DOUBLE_EQ(back.DueTime(45000.75), 45002.0 + 23.0 / 24 + 59.0 / 1440);
}

TEST_F(BatchPrintTest, OlderReportKeysAreReadWhenItemKeysAreAbsent) {
  SettingsFile s(Dir / "b.ini");
  Dir.Write("b.ini", "[Batch printing]\nEnabled=1\nReport1=File, /a.rpt\nReport2=Project, P\n"
                     "Report4=File, /gap.rpt\n");
  TBatchPrint b;
  b.Load(s);
  EXPECT_EQ(b.Entries, (std::vector<std::string>{"File, /a.rpt", "Project, P"}));
  // Saving moves the list to the Item keys and drops the old family.
  b.Save(s);
  EXPECT_EQ(s.ListKeys("Batch printing"),
            (std::vector<std::string>{"Enabled", "Days", "Hour", "Minute", "Item1", "Item2"}));
  // Item1 present: the Report keys are not looked at.
  Dir.Write("b.ini", "[Batch printing]\nReport1=File, /old.rpt\nItem1=File, /new.rpt\n");
  b.Load(s);
  EXPECT_EQ(b.Entries, (std::vector<std::string>{"File, /new.rpt"}));
}

} // namespace
} // namespace vorn::test
