#include "core/files/FileBrowser.h"

#include <gtest/gtest.h>

#include "core/app/StringTable.h"
#include "core/files/AdsFileStream.h"
#include "core/files/ReadingFile.h"
#include "core/platform/Prompts.h"
#include "core/platform/TextGrid.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

std::string Str(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

// An ".ads" head: "ADS", the header records given by the caller, then 511.
template <typename F> std::string AdsHeader(F records) {
  TAdsFileStream s;
  s.WriteBytes("ADS", 3);
  s.WriteInteger(ads::HeaderStart, 0);
  records(s);
  s.WriteInteger(ads::HeaderEnd, 0);
  return Str(s.Bytes());
}

class FileBrowserTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitStringTables(std::filesystem::path(VORN_SOURCE_DATA_DIR) / "vorn.lan");
  }
  void TearDown() override { ResetStringTables(); }
  test::TTempDir Dir;
  TScriptedPrompts Script;
  TPromptsGuard Guard{Script};
};

TEST_F(FileBrowserTest, DescribesAdsHeaders) {
  struct Case {
    const char* Name;
    std::string Bytes;
    TFileDescription Want;
  } cases[] = {
      {"flow with channel",
       AdsHeader([](TAdsFileStream& s) {
         s.WriteText(ads::SiteId, "17");
         s.WriteText(ads::LoggerId, "A01");
         s.WriteInteger(ads::Mode, 3);
         s.WriteInteger(ads::ChannelShape, 3);
         const std::uint8_t dims[6] = {0xC2, 0x01, 0, 0, 0, 0}; // 450 mm
         s.WriteBlock(ads::ChannelDims, dims, 6);
       }),
       {"17", "A01", "DV+F"}},
      {"depth and velocity, no channel",
       AdsHeader([](TAdsFileStream& s) {
         s.WriteInteger(ads::Mode, 3);
         s.WriteInteger(ads::ChannelShape, 0);
       }),
       {"", "", "DV"}},
      {"rain", AdsHeader([](TAdsFileStream& s) { s.WriteInteger(ads::Mode, 4); }), {"", "", "R"}},
      {"empty logger falls back on the second id",
       AdsHeader([](TAdsFileStream& s) {
         s.WriteText(ads::LoggerId, "");
         s.WriteText(ads::AltLoggerId, "ALT");
         s.WriteInteger(ads::Mode, 2);
       }),
       {"", "ALT", "D"}},
      {"no mode tag is not recognised",
       AdsHeader([](TAdsFileStream& s) { s.WriteText(ads::SiteId, "5"); }),
       {"???", "???", "???"}},
      {"wrong magic",
       "XDS" + AdsHeader([](TAdsFileStream& s) { s.WriteInteger(ads::Mode, 2); }).substr(3),
       {"???", "???", "???"}},
  };
  for (const auto& c : cases) {
    const auto p = Dir.Write("f.ads", c.Bytes);
    EXPECT_EQ(DescribeFile(p), c.Want) << c.Name;
  }
  EXPECT_TRUE(Script.Log.empty());
}

TEST_F(FileBrowserTest, DamagedAdsHeaderKeepsWhatWasReadAndSaysSo) {
  std::string bytes = AdsHeader([](TAdsFileStream& s) {
    s.WriteInteger(ads::Mode, 2);
    s.WriteText(ads::SiteId, "42");
    s.WriteTag(ads::Note);
    s.WriteLength(0x7FFFFFF0); // far beyond the file
  });
  const auto p = Dir.Write("bad.ads", bytes);
  Script.Plain();
  const TFileDescription d = AdsInfo(p);
  EXPECT_EQ(d.Site, "42");
  EXPECT_EQ(d.Mode, "D");
  ASSERT_EQ(Script.Log.size(), 1u);
  EXPECT_EQ(Script.Log[0], "plain Problem in TReadingSet::ReadFromStream");
}

TEST_F(FileBrowserTest, DescribesLoggerFormatsFromTheirFirstBytes) {
  std::string hedRain(64, '\0');
  hedRain[0] = 'R';
  hedRain[1] = 'G';
  hedRain[2] = '1';
  hedRain[3] = '\xFF';
  hedRain[4] = 0x0A;
  hedRain[5] = 0x01; // site 266, least significant byte first
  hedRain[16] = 30;
  hedRain[17] = 12;
  EXPECT_EQ(DescribeFile(Dir.Write("rain.hed", hedRain)), (TFileDescription{"266", "RG1", "R"}));

  std::string hedFlow(64, '\0');
  hedFlow[0] = 'F';
  hedFlow[1] = 'L';
  hedFlow[2] = 'W';
  hedFlow[3] = hedFlow[4] = hedFlow[5] = '\xFF';
  hedFlow[23] = 1;
  hedFlow[26] = 9;
  Dir.Write("flow.DAT", "x");
  EXPECT_EQ(DescribeFile(Dir.Write("flow.hed", hedFlow)), (TFileDescription{"9", "FLW", "V"}));

  std::string log(32, '\0');
  log[2] = 'L';
  log[3] = 'G';
  log[4] = 'X';
  log[5] = '\xFF';
  log[13] = 3;
  log[16] = 0x01;
  log[17] = 0x02; // 258, most significant byte first
  EXPECT_EQ(DescribeFile(Dir.Write("a.log", log)), (TFileDescription{"258", "LGX", "DV"}));

  EXPECT_EQ(DescribeFile(Dir.Write("a.csv", log)), (TFileDescription{"???", "???", "???"}));
  EXPECT_EQ(DescribeFile(Dir / "missing.log"), (TFileDescription{"???", "???", "???"}));
}

TEST_F(FileBrowserTest, FileGridListsByNameWithoutCaseAndSortsByColumn) {
  auto ads = [](const char* site, int mode) {
    return AdsHeader([&](TAdsFileStream& s) {
      s.WriteText(ads::SiteId, site);
      s.WriteInteger(ads::Mode, mode);
    });
  };
  Dir.Write("b.ADS", ads("9", 2));
  Dir.Write("A.ads", ads("10", 4));
  Dir.Write("c.aas", "anything");
  Dir.Write("notes.txt", "x");
  TextGrid g;
  FillFileGrid(Dir.Path(), "*.ads;*.aas", g);
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Cell(0, 0), "File");
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"A", ".ads", "10", "", "R"}));
  EXPECT_EQ(g.Row(2), (std::vector<std::string>{"b", ".ads", "9", "", "D"}));
  EXPECT_EQ(g.Row(3), (std::vector<std::string>{"c", ".aas", "", "", ""}));

  for (int twice = 0; twice < 2; ++twice) {
    SortGridByColumn(g, 2);
    EXPECT_EQ(g.Cell(2, 1), "");
    EXPECT_EQ(g.Cell(2, 2), "10");
    EXPECT_EQ(g.Cell(2, 3), "9");
    EXPECT_EQ(g.Cell(0, 3), "b");
    EXPECT_EQ(g.Cell(0, 0), "File");
  }

  test::TTempDir empty;
  FillFileGrid(empty.Path(), DataFileMasks()[0], g);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Row(1), (std::vector<std::string>(5)));
}

TEST_F(FileBrowserTest, SetGridListsSetsOrAQuestionMark) {
  TextGrid g;
  FillSetGrid(nullptr, g);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{"No", "Start", "", "End", "", "NRdgs"}));
  EXPECT_EQ(g.Cell(0, 1), "?");
  TFlowFile f;
  auto s = std::make_unique<TFlowSet>(&f);
  s->StartTime = EncodeDateTime(2024, 3, 5, 10, 0, 0);
  s->EndTime = EncodeDateTime(2024, 3, 6, 9, 45, 0);
  s->FCount = 96;
  f.AddSet(std::move(s));
  FillSetGrid(&f, g);
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"1", "05-Mar-24", "10:00:00", "06-Mar-24",
                                                "09:45:00", "96"}));
}

} // namespace
} // namespace vorn
