// Report definitions: the .rpt file round trip, the kind names in every language, the
// stored caption escapes and the list operations.
#include <gtest/gtest.h>

#include "ReportsFixture.h"
#include "core/app/SettingsFile.h"
#include "core/platform/Paths.h"
#include "core/reports/Report.h"

namespace vorn::test {
namespace {

struct ReportTest : TReportsFixture {
  static TReportItem MakeItem(std::uint8_t kind, std::string source, std::string caption,
                              std::uint8_t graphKind = 0, bool newPage = false,
                              std::uint8_t colour = 0) {
    TReportItem i;
    i.Kind = kind;
    i.Source = std::move(source);
    i.Caption = std::move(caption);
    i.GraphKind = graphKind;
    i.StartOnNewPage = newPage;
    i.GraphColour = colour;
    return i;
  }
  static int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
      ++n;
    return n;
  }
};

TEST_F(ReportTest, NewReportHasHeaderAndFooter) {
  TReport r;
  ASSERT_EQ(r.Count(), 2);
  EXPECT_EQ(r.Item(0).Kind, rkHeader);
  EXPECT_EQ(r.Item(0).Caption, "Header");
  EXPECT_EQ(r.Item(1).Kind, rkFooter);
  EXPECT_EQ(r.Item(1).Caption, "Footer");
  EXPECT_TRUE(r.FileName.empty());
  EXPECT_FALSE(r.CoverSheet);
  EXPECT_EQ(r.KindName(rkSummary), "Data file summary");
  EXPECT_EQ(r.KindName(rkScatterTable), "SCATTER_TABLE");
  EXPECT_EQ(r.KindName(rkScatterGraph), "SCATTER_GRAPH");
}

TEST_F(ReportTest, ThreeItemsSaveAsThreeSectionsAndReadBackAsFive) {
  TReport r;
  r.InsertItem(MakeItem(rkSummary, "/data/a.ads", "Summary A"));
  r.InsertItem(MakeItem(rkGraph, "/data/a.ads", "Depths", 0, true, 9));
  r.InsertItem(MakeItem(rkTable, "/data/s.aas", "Sheet"));
  ASSERT_TRUE(r.SaveReportAs(Dir / "r.rpt"));
  const std::string text = Dir.Read("r.rpt");
  EXPECT_EQ(text,
            "[Item0001]\r\nItem=Data file summary\r\nSource=/data/a.ads\r\nCaption=Summary A\r\n"
            "GraphKind=Depth\r\nStartOnNewPage=0\r\nGraphColour=0\r\n"
            "[Item0002]\r\nItem=Data file graph\r\nSource=/data/a.ads\r\nCaption=Depths\r\n"
            "GraphKind=Depth\r\nStartOnNewPage=1\r\nGraphColour=9\r\n"
            "[Item0003]\r\nItem=Table\r\nSource=/data/s.aas\r\nCaption=Sheet\r\n"
            "GraphKind=Depth\r\nStartOnNewPage=0\r\nGraphColour=0\r\n");

  TReport back;
  back.LoadReport(Dir / "r.rpt");
  ASSERT_EQ(back.Count(), 5);
  EXPECT_EQ(back.Item(4).Kind, rkFooter);
  EXPECT_EQ(back.Item(4).Caption, "Footer");
  EXPECT_EQ(back.Item(1).Kind, rkSummary);
  EXPECT_EQ(back.Item(2).Kind, rkGraph);
  EXPECT_TRUE(back.Item(2).StartOnNewPage);
  EXPECT_EQ(back.Item(2).GraphColour, 9);
  EXPECT_EQ(back.Item(3).Source, "/data/s.aas");
  for (int i = 0; i < back.Count(); ++i)
    EXPECT_EQ(back.Item(i).SourceType, 0);
}

TEST_F(ReportTest, SavingReplacesTheWholeFile) {
  TReport r;
  r.FileName = (Dir / "r.rpt").string();
  for (int i = 0; i < 3; ++i)
    r.InsertItem(MakeItem(rkImage, "/p.png", "Pic"));
  ASSERT_TRUE(r.SaveReport());
  ASSERT_TRUE(r.SaveReport());
  std::string text = Dir.Read("r.rpt");
  for (const char* s : {"[Item0001]", "[Item0002]", "[Item0003]"})
    EXPECT_EQ(Occurrences(text, s), 1) << s;
  // Deleting an item leaves no stale section behind.
  ASSERT_TRUE(r.DeleteItem(2));
  ASSERT_TRUE(r.SaveReport());
  text = Dir.Read("r.rpt");
  EXPECT_EQ(Occurrences(text, "[Item0003]"), 0);
  // No temporary file remains beside the report.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
    if (e.path().filename().string().find("rpt") != std::string::npos) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(ReportTest, MissingKeysTakeTheirDefaults) {
  const auto p = Dir.Write("m.rpt", "[Item0001]\nItem=Data file graph\nSource=/x.ads\n"
                                    "[Item0002]\nItem=Image\nGraphKind=Bogus\nGraphColour=99\n"
                                    "StartOnNewPage=1\n");
  TReport r;
  r.LoadReport(p);
  ASSERT_EQ(r.Count(), 4);
  EXPECT_EQ(r.Item(1).GraphColour, 12);
  EXPECT_FALSE(r.Item(1).StartOnNewPage);
  EXPECT_EQ(r.Item(1).GraphKind, 0);
  EXPECT_EQ(r.Item(1).Caption, "");
  EXPECT_EQ(r.Item(2).GraphKind, 0);
  EXPECT_EQ(r.Item(2).GraphColour, 12); // past the colour table
  EXPECT_TRUE(r.Item(2).StartOnNewPage);
}

TEST_F(ReportTest, MissingOrEmptyFileGivesHeaderAndFooter) {
  TReport r;
  r.LoadReport(Dir / "none.rpt");
  EXPECT_EQ(r.Count(), 2);
  EXPECT_EQ(r.FileName, (Dir / "none.rpt").string());
  r.LoadReport(Dir.Write("e.rpt", "[Other]\nItem=Image\n"));
  EXPECT_EQ(r.Count(), 2);
  EXPECT_EQ(Script.Log.size(), 0u);
}

TEST_F(ReportTest, ScatterItemsAndMultiLineCaptionsSurvive) {
  TReport r;
  r.InsertItem(MakeItem(rkScatterTable, "/a.aas", "Scatter numbers"));
  r.InsertItem(MakeItem(rkFreeText, "/n.txt", "Line one\nLine two\\with backslash\r\nthree"));
  r.InsertItem(MakeItem(rkScatterGraph, "/a.aas", "Scatter", 10, true, 4));
  r.InsertItem(MakeItem(rkGraph, "/a.ads", "Rain", 9));
  ASSERT_TRUE(r.SaveReportAs(Dir / "s.rpt"));
  EXPECT_NE(Dir.Read("s.rpt").find("Caption=Line one\r\nGraphKind=Depth\r\nStartOnNewPage=0\r\n"
                                   "GraphColour=0\r\n"
                                   "Caption2=Line two\\with backslash\r\nCaption3=three\r\n"),
            std::string::npos);
  TReport back;
  back.LoadReport(Dir / "s.rpt");
  ASSERT_EQ(back.Count(), 6);
  EXPECT_EQ(back.Item(1).Kind, rkScatterTable);
  EXPECT_EQ(back.Item(2).Caption, "Line one\nLine two\\with backslash\nthree");
  EXPECT_EQ(back.Item(3).Kind, rkScatterGraph);
  EXPECT_EQ(back.Item(3).GraphKind, 10);
  EXPECT_EQ(back.Item(3).GraphColour, 4);
  EXPECT_EQ(back.Item(4).GraphKind, 9);
}

// No character of a stored caption is an escape: a caption written by another program
// reads exactly as written, and ours (one line per key) read back as saved.
TEST_F(ReportTest, CaptionsReadExactlyAsWritten) {
  struct TCase {
    const char* Name;
    const char* Stored; // the caption keys of one section
    const char* Caption;
  };
  const TCase cases[] = {
      {"path", "Caption=Survey at C:\\north\\data\n", "Survey at C:\\north\\data"},
      {"escape-like", "Caption=a\\nb \\\\ c\\r\n", "a\\nb \\\\ c\\r"},
      {"trailing backslash", "Caption=ends\\\n", "ends\\"},
      {"two lines", "Caption=North\nCaption2=C:\\data\n", "North\nC:\\data"},
      {"blank middle line", "Caption=a\nCaption2=\nCaption3=b\n", "a\n\nb"},
      {"no caption", "", ""},
  };
  for (const auto& c : cases) {
    TReport r;
    r.LoadReport(
        Dir.Write("c.rpt", std::string("[Item0001]\nItem=Image\nSource=/p.bmp\n") + c.Stored));
    ASSERT_EQ(r.Count(), 3) << c.Name;
    EXPECT_EQ(r.Item(1).Caption, c.Caption) << c.Name;
    // Saved and read again, the caption is the same.
    ASSERT_TRUE(r.SaveReportAs(Dir / "again.rpt")) << c.Name;
    TReport back;
    back.LoadReport(Dir / "again.rpt");
    EXPECT_EQ(back.Item(1).Caption, c.Caption) << c.Name;
  }
}

TEST_F(ReportTest, KindNamesOfEveryLanguageAndBandNamesAreRecognised) {
  SetLanguage("French");
  TReport fr;
  fr.InsertItem(MakeItem(rkSummary, "/a.ads", "Résumé"));
  fr.InsertItem(MakeItem(rkFreeText, "/a.txt", "Texte"));
  fr.InsertItem(MakeItem(rkScatterGraph, "/a.aas", "Nuage"));
  ASSERT_TRUE(fr.SaveReportAs(Dir / "fr.rpt"));
  EXPECT_NE(Dir.Read("fr.rpt").find("Item=Texte libre"), std::string::npos);

  SetLanguage("German");
  TReport de;
  de.LoadReport(Dir / "fr.rpt");
  ASSERT_EQ(de.Count(), 5);
  EXPECT_EQ(de.Item(1).Kind, rkSummary);
  EXPECT_EQ(de.Item(2).Kind, rkFreeText);
  EXPECT_EQ(de.Item(3).Kind, rkScatterGraph);

  struct TCase {
    const char* Text;
    int Kind;
  };
  const TCase cases[] = {
      {"Diagramm einer Datendatei", rkGraph}, {"Table", rkTable},   {"BAND_IMAGE", rkImage},
      {"SCATTER_TABLE", rkScatterTable},      {"table", rkUnknown}, {"Nothing", rkUnknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(de.KindOfText(c.Text), c.Kind) << c.Text;
}

TEST_F(ReportTest, UnknownKindIsKeptAndWrittenBackUnchanged) {
  const auto p =
      Dir.Write("u.rpt", "[Item0001]\nItem=Weather chart\nSource=/w.xyz\nCaption=Weather\n"
                         "[Item0002]\nItem=Image\nSource=/p.bmp\nCaption=Picture\n");
  TReport r;
  r.LoadReport(p);
  ASSERT_EQ(r.Count(), 4);
  EXPECT_EQ(r.Item(1).Kind, rkUnknown);
  EXPECT_EQ(r.Item(2).Kind, rkImage);
  ASSERT_TRUE(r.SaveReport());
  const std::string text = Dir.Read("u.rpt");
  EXPECT_NE(text.find("[Item0001]\r\nItem=Weather chart\r\nSource=/w.xyz"), std::string::npos);
  EXPECT_NE(text.find("[Item0002]\r\nItem=Image\r\n"), std::string::npos);
}

TEST_F(ReportTest, SaveWithoutNameAsksNothingAndWritesNothing) {
  Script.Plain();
  TReport r;
  r.InsertItem(MakeItem(rkImage, "/p.bmp", "P"));
  EXPECT_FALSE(r.SaveReport());
  ASSERT_EQ(Script.Log.size(), 1u);
  EXPECT_EQ(Script.Log[0], "plain The report has no file name yet. Use Save as.");
}

TEST_F(ReportTest, EmptyReportLeavesNoFile) {
  const auto p = Dir.Write("old.rpt", "[Item0001]\nItem=Image\n");
  TReport r;
  r.FileName = p.string();
  ASSERT_TRUE(r.SaveReport());
  EXPECT_FALSE(std::filesystem::exists(p));
}

TEST_F(ReportTest, SourceLineBreaksCannotInjectSections) {
  TReport r;
  r.InsertItem(MakeItem(rkImage, "/a.bmp\n[Item0002]\nItem=Table", "P"));
  ASSERT_TRUE(r.SaveReportAs(Dir / "i.rpt"));
  TReport back;
  back.LoadReport(Dir / "i.rpt");
  EXPECT_EQ(back.Count(), 3);
}

TEST_F(ReportTest, InsertDeleteMoveKeepHeaderAndFooter) {
  TReport r;
  EXPECT_EQ(r.InsertItem(MakeItem(rkImage, "", "A")), 1);
  EXPECT_EQ(r.InsertItem(MakeItem(rkImage, "", "B")), 2);
  EXPECT_EQ(r.InsertItem(MakeItem(rkImage, "", "C")), 3);
  EXPECT_FALSE(r.DeleteItem(0));
  EXPECT_FALSE(r.DeleteItem(4));
  EXPECT_FALSE(r.MoveItem(0, 2));
  EXPECT_FALSE(r.MoveItem(1, 4));
  ASSERT_TRUE(r.MoveItem(3, 1));
  auto captions = [&] {
    std::string s;
    for (int i = 0; i < r.Count(); ++i)
      s += r.Item(i).Caption + ",";
    return s;
  };
  EXPECT_EQ(captions(), "Header,C,A,B,Footer,");
  ASSERT_TRUE(r.DeleteItem(2));
  EXPECT_EQ(captions(), "Header,C,B,Footer,");
  r.FileName = "/x.rpt";
  r.ClearReport();
  EXPECT_EQ(captions(), "Header,Footer,");
  EXPECT_EQ(r.FileName, "/x.rpt");
}

TEST_F(ReportTest, DefaultItemFlagsReadAndWriteAllNineKeys) {
  SettingsFile s(Dir / "flags.ini");
  s.SetText("Reporting Defaults", "Front Page", "1");
  s.SetText("Reporting Defaults", "data graphs", "1");
  s.SetText("Reporting Defaults", "Other docs", "0");
  TDefaultItemFlags f;
  f.Load(s);
  EXPECT_EQ(f.Value(), 0b000001001);
  f.Set(8, true);
  f.Set(0, false);
  f.Save(s);
  TDefaultItemFlags g;
  g.Load(s);
  EXPECT_EQ(g.Value(), 0b100001000);
  EXPECT_EQ(s.ListKeys("Reporting Defaults").size(), 9u);
  EXPECT_EQ(DefaultItemFlagTexts[7], "All standalone images (*.bmp, *.wmf)");
}

TEST_F(ReportTest, TablesHoldTheirEntries) {
  EXPECT_EQ(GraphKindNames[9], "Rain Real Intensity");
  EXPECT_EQ(ColourTable[12], 0xFF0000u); // blue
  EXPECT_EQ(ColourTable[1], 0x000080u);  // maroon
  EXPECT_EQ(BandName(7), "SCATTER_TABLE");
  EXPECT_EQ(BandName(9), "");
  EXPECT_EQ(ReportItemSection(12), "Item0012");
}

} // namespace
} // namespace vorn::test
