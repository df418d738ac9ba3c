// The report builder's logic: enabling by the chosen file, the add rules by file kind,
// editing between header and footer only, the drop rule, the modified mark and the
// questions of Open, Save and closing.
#include <gtest/gtest.h>

#include <filesystem>

#include "ReportsFixture.h"
#include "core/platform/Paths.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/ReportBuilder.h"

namespace vorn::test {
namespace {

TReportItem ImageItem(const std::string& path, const std::string& caption) {
  TReportItem item;
  item.Kind = rkImage;
  item.Source = path;
  item.Caption = caption;
  return item;
}

const std::string Demo = VORN_SOURCE_DATA_DIR "/demo";

struct ReportBuilderTest : TReportsFixture {
  // A builder whose file list shows the demo directory, with one file chosen.
  static void Choose(TReportBuilder& b, const std::string& name, const std::string& ext) {
    b.Directory = Demo;
    b.ChooseFile(name, ext);
  }
  static std::vector<std::string> Captions(const TReport& r) {
    std::vector<std::string> c;
    for (int i = 0; i < r.Count(); ++i)
      c.push_back(r.Item(i).Caption);
    return c;
  }
  std::string Path(const std::string& name) const { return (Dir / name).string(); }
};

TEST_F(ReportBuilderTest, ANewBuilderHoldsHeaderAndFooterOnly) {
  TReportBuilder b;
  ASSERT_EQ(b.Report().Count(), 2);
  EXPECT_EQ(b.Report().Item(0).Kind, rkHeader);
  EXPECT_EQ(b.Report().Item(1).Kind, rkFooter);
  EXPECT_FALSE(b.CanEdit(0));
  EXPECT_FALSE(b.CanEdit(1));
  EXPECT_FALSE(b.DeleteItem(0));
  EXPECT_FALSE(b.Modified());
  EXPECT_TRUE(b.NewReport());
  EXPECT_EQ(b.Title(), "Report builder - Unnamed");
}

TEST_F(ReportBuilderTest, AddButtonsFollowTheChosenExtension) {
  struct Case {
    const char* Ext;
    bool Table, Graphs, Summary;
  } cases[] = {
      {".ads", true, true, true},   {".ADS", true, true, true},    {".aas", true, false, false},
      {".Aas", true, false, false}, {".hed", false, false, false}, {".rpt", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    TReportBuilder b;
    Choose(b, "north", c.Ext);
    EXPECT_EQ(b.AddTableEnabled(), c.Table) << c.Ext;
    EXPECT_EQ(b.AddGraphsEnabled(), c.Graphs) << c.Ext;
    EXPECT_EQ(b.AddSummaryEnabled(), c.Summary) << c.Ext;
  }
}

TEST_F(ReportBuilderTest, AddRulesFollowTheFileKind) {
  struct Added {
    int Kind;
    int GraphKind;
    const char* Caption;
  };
  // The file list shows extensions in lower case; the source is the file as named on disk.
  struct Case {
    const char* Name;
    const char* File;
    const char* Ext;
    std::function<int(TReportBuilder&)> Add;
    std::vector<Added> Items;
  };
  const Case cases[] = {
      {"graphs of a flow dataset with a channel",
       "NORTH",
       ".ads",
       [](TReportBuilder& b) { return b.AddGraphs(); },
       {{rkGraph, 0, "Graph  NORTH (Depths)"},
        {rkGraph, 1, "Graph  NORTH (Velocities)"},
        {rkGraph, 2, "Graph  NORTH (Flowrates)"},
        {rkScatterGraph, 10, "Graph  NORTH (Scatter Graph)"}}},
      {"graphs of a rain dataset",
       "RAIN",
       ".ads",
       [](TReportBuilder& b) { return b.AddGraphs(); },
       {{rkGraph, 8, "Graph  RAIN (Cumulative rainfall)"},
        {rkGraph, 9, "Graph  RAIN (Intensity)"}}},
      {"graphs of a flow LOG file",
       "SOUTH",
       ".log",
       [](TReportBuilder& b) { return b.AddGraphs(); },
       {{rkGraph, 0, "Graph  SOUTH (Depths)"}, {rkGraph, 1, "Graph  SOUTH (Velocities)"}}},
      {"table with its scatter numbers",
       "NORTH",
       ".ads",
       [](TReportBuilder& b) { return b.AddTable(); },
       {{rkTable, 0, "Table  NORTH"}, {rkScatterTable, 0, "Table  NORTH (Scatter Nos.)"}}},
      {"table of a rain dataset",
       "RAIN",
       ".ads",
       [](TReportBuilder& b) { return b.AddTable(); },
       {{rkTable, 0, "Table  RAIN"}}},
      {"summary",
       "NORTH",
       ".ads",
       [](TReportBuilder& b) { return b.AddSummary(); },
       {{rkSummary, 0, "Summary  NORTH"}}},
      {"graphs of a file of no known kind",
       "README",
       ".md",
       [](TReportBuilder& b) { return b.AddGraphs(); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TReportBuilder b;
    Choose(b, c.File, c.Ext);
    const int first = c.Add(b);
    EXPECT_TRUE(b.Modified());
    const TReport& r = b.Report();
    ASSERT_EQ(r.Count(), 2 + static_cast<int>(c.Items.size()));
    EXPECT_EQ(first, c.Items.empty() ? -1 : 1);
    for (std::size_t i = 0; i < c.Items.size(); ++i) {
      const TReportItem& item = r.Item(static_cast<int>(i) + 1);
      EXPECT_EQ(item.Kind, c.Items[i].Kind) << i;
      EXPECT_EQ(item.GraphKind, c.Items[i].GraphKind) << i;
      EXPECT_EQ(item.Caption, c.Items[i].Caption) << i;
      // The source keeps the case of its name.
      EXPECT_EQ(item.Source, Demo + "/" + c.File + UpperAscii(c.Ext)) << i;
    }
    EXPECT_EQ(r.Item(r.Count() - 1).Kind, rkFooter);
  }
}

TEST_F(ReportBuilderTest, NewItemsGoBeforeTheFooter) {
  TReportBuilder b;
  Choose(b, "RAIN", ".ADS");
  b.AddSummary();
  Script.Picture("/pictures/site-photo.bmp").Open("/notes/visit.txt");
  EXPECT_EQ(b.AddImage(), 2);
  EXPECT_EQ(b.AddTextFile(), 3);
  EXPECT_EQ(Captions(b.Report()),
            (std::vector<std::string>{"Header", "Summary  RAIN", "Image  site-photo",
                                      "Free text  visit", "Footer"}));
  EXPECT_EQ(b.Report().Item(2).Source, "/pictures/site-photo.bmp");
  EXPECT_EQ(b.Report().Item(3).Kind, rkFreeText);
}

TEST_F(ReportBuilderTest, CancelledPictureAndTextDialogsAddNothing) {
  TReportBuilder b;
  Script.Picture("", false).Open("", false);
  EXPECT_EQ(b.AddImage(), -1);
  EXPECT_EQ(b.AddTextFile(), -1);
  EXPECT_EQ(b.Report().Count(), 2);
  EXPECT_FALSE(b.Modified());
}

TEST_F(ReportBuilderTest, DropsOnlyBetweenHeaderAndFooter) {
  // Header, A, B, C, footer.
  struct Case {
    int From, To;
    bool Accepted;
    const char* Order;
  } cases[] = {
      {1, 3, true, "BCA"},  {3, 1, true, "CAB"},  {2, 2, true, "ABC"},  {1, 0, false, "ABC"},
      {1, 4, false, "ABC"}, {0, 2, false, "ABC"}, {4, 2, false, "ABC"},
  };
  for (const Case& c : cases) {
    TReportBuilder b;
    for (const char* name : {"A", "B", "C"}) {
      Script.Picture(std::string("/p/") + name + ".bmp");
      b.AddImage();
    }
    EXPECT_EQ(b.CanDrop(c.From, c.To), c.Accepted) << c.From << "->" << c.To;
    EXPECT_EQ(b.Drop(c.From, c.To), c.Accepted) << c.From << "->" << c.To;
    std::string order;
    for (int i = 1; i <= 3; ++i)
      order += SourceTitle(b.Report().Item(i).Source);
    EXPECT_EQ(order, c.Order) << c.From << "->" << c.To;
  }
}

TEST_F(ReportBuilderTest, DeleteAndCaptionEditBodyItemsAndMarkTheReport) {
  TReportBuilder b;
  Choose(b, "NORTH", ".ADS");
  b.AddSummary();
  b.AddTable();
  TReportBuilder& builder = b;
  EXPECT_EQ(builder.Report().Count(), 5); // header, summary, table, scatter numbers, footer
  EXPECT_TRUE(builder.CanEdit(1));
  EXPECT_FALSE(builder.CanEdit(builder.Report().Count() - 1));
  builder.SetItemCaption(1, "Site summary\nNorth manhole", true, 9);
  const TReportItem& item = builder.Report().Item(1);
  EXPECT_EQ(item.Caption, "Site summary\nNorth manhole");
  EXPECT_TRUE(item.StartOnNewPage);
  EXPECT_EQ(item.GraphColour, 9);
  EXPECT_EQ(TReportBuilder::ItemLines(item),
            (std::vector<std::string>{"Site summary", "North manhole", Demo + "/NORTH.ADS"}));
  EXPECT_TRUE(builder.DeleteItem(2));
  EXPECT_EQ(builder.Report().Count(), 4);
  EXPECT_FALSE(builder.DeleteItem(3)); // the footer
}

TEST_F(ReportBuilderTest, ABuiltReportSavesAndReadsBack) {
  TReportBuilder b;
  Choose(b, "NORTH", ".ADS");
  b.AddSummary();
  b.AddTable();  // table and scatter numbers
  b.AddGraphs(); // depth, velocity, flow, scatter graph
  b.SetItemCaption(1, "North summary", false, 0);
  ASSERT_TRUE(b.Drop(1, 3));
  Script.Save(Path("north"));
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(b.Report().FileName, Path("north.rpt"));
  EXPECT_EQ(b.Title(), "Report builder - north.rpt");
  EXPECT_TRUE(b.Modified()); // Save leaves the mark as it was

  TReportBuilder back(Path("north.rpt"));
  EXPECT_FALSE(back.NewReport());
  ASSERT_EQ(back.Report().Count(), b.Report().Count());
  for (int i = 1; i < b.Report().Count() - 1; ++i) {
    EXPECT_EQ(back.Report().Item(i).Kind, b.Report().Item(i).Kind) << i;
    EXPECT_EQ(back.Report().Item(i).Caption, b.Report().Item(i).Caption) << i;
    EXPECT_EQ(back.Report().Item(i).Source, b.Report().Item(i).Source) << i;
    EXPECT_EQ(back.Report().Item(i).GraphKind, b.Report().Item(i).GraphKind) << i;
  }
  EXPECT_EQ(back.Report().Item(3).Caption, "North summary");
  TextGrid grid;
  back.MakeCommands(true, grid);
  EXPECT_EQ(grid.Cell(ccBand, 1), "BAND_HEADER");
  EXPECT_EQ(grid.Cell(ccBand, 2), "BAND_TABLE");
  EXPECT_EQ(grid.RowCount(), 1 + 1 + back.Report().BodyCount());
}

TEST_F(ReportBuilderTest, ClosingAsksAboutChanges) {
  struct Case {
    const char* Name;
    bool Opened;     // opened with a file (else new)
    int Answer;      // 0 Yes, 1 No, 2 Cancel
    bool SaveChosen; // the save dialog of a new report is confirmed
    bool Closes;
    int ItemsOnDisk; // body items of the report file afterwards; -1 when there is none
  } cases[] = {
      {"new, yes, named", false, 0, true, true, 1},
      {"new, yes, save cancelled", false, 0, false, false, -1},
      {"new, no", false, 1, false, true, -1},
      {"new, cancel", false, 2, false, false, -1},
      {"opened, yes", true, 0, false, true, 2},
      {"opened, no", true, 1, false, true, 1},
      {"opened, cancel", true, 2, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = Path("close.rpt");
    std::filesystem::remove(file);
    std::unique_ptr<TReportBuilder> b;
    if (c.Opened) {
      TReport seed;
      seed.FileName = file;
      seed.InsertItem(ImageItem("/p/a.bmp", "Image  a"));
      ASSERT_TRUE(seed.SaveReport());
      b = std::make_unique<TReportBuilder>(file);
      ASSERT_EQ(b->Report().BodyCount(), 1);
    } else {
      b = std::make_unique<TReportBuilder>();
    }
    Script.Picture("/p/b.bmp");
    b->AddImage();
    Script.Box(c.Answer);
    if (!c.Opened && c.Answer == 0)
      Script.Save(c.SaveChosen ? Path("close.txt") : "", c.SaveChosen);
    Script.Log.clear();
    EXPECT_EQ(b->QueryClose(), c.Closes);
    ASSERT_FALSE(Script.Log.empty());
    const std::string expected =
        "Save changes to " + (c.Opened ? file : std::string("Unnamed")) + " ?";
    EXPECT_NE(Script.Log[0].find(expected), std::string::npos) << Script.Log[0];
    // A new report is saved with the extension ".rpt" whatever was typed.
    EXPECT_EQ(std::filesystem::exists(file), c.ItemsOnDisk >= 0);
    if (c.ItemsOnDisk >= 0) EXPECT_EQ(TReportBuilder(file).Report().BodyCount(), c.ItemsOnDisk);
    EXPECT_TRUE(Script.Script.empty());
  }
}

TEST_F(ReportBuilderTest, AnUnchangedBuilderClosesWithoutAQuestion) {
  TReportBuilder b;
  EXPECT_TRUE(b.QueryClose());
  EXPECT_TRUE(Script.Log.empty());
}

TEST_F(ReportBuilderTest, NewKeepsTheFileNameForALaterSaveInOpen) {
  const std::string first = Path("first.rpt"), second = Path("second.rpt");
  {
    TReport seed;
    seed.FileName = first;
    seed.InsertItem(ImageItem("/p/a.bmp", "Image  a"));
    ASSERT_TRUE(seed.SaveReport());
    seed.FileName = second;
    ASSERT_TRUE(seed.SaveReport());
  }
  TReportBuilder b(first);
  b.New();
  EXPECT_EQ(b.Report().FileName, first);
  EXPECT_EQ(b.Report().BodyCount(), 0);
  Script.Picture("/p/c.bmp");
  b.AddImage();
  // Yes saves into the kept name (one item now), then the open dialog.
  Script.Log.clear();
  Script.Box(0).Open(second);
  ASSERT_TRUE(b.Open());
  EXPECT_NE(Script.Log[0].find("Save changes to " + first + "?"), std::string::npos)
      << Script.Log[0];
  EXPECT_EQ(TReportBuilder(first).Report().Item(1).Source, "/p/c.bmp");
  EXPECT_EQ(b.Report().FileName, second);
  EXPECT_FALSE(b.Modified());
}

TEST_F(ReportBuilderTest, OpenAsksAndStopsOnCancel) {
  TReportBuilder b;
  Script.Picture("/p/c.bmp");
  b.AddImage();
  Script.Box(2);
  EXPECT_FALSE(b.Open());
  EXPECT_NE(Script.Log[1].find("Save changes?"), std::string::npos) << Script.Log[1];
  EXPECT_TRUE(b.Modified());
  EXPECT_EQ(b.Report().BodyCount(), 1);
}

} // namespace
} // namespace vorn::test
