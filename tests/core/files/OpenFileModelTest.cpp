#include "core/files/OpenFileModel.h"

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "RecordingWindows.h"
#include "core/files/AdsFile.h"
#include "core/files/Builders.h"
#include "core/files/FileBrowser.h"
#include "core/platform/MessageBus.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class OpenFileModelTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  test::TRecordingWindows Windows;
  test::TTempDir Dir;
  void SetUp() override {
    Env.Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength));
  }

  // A directory of: a velocity-only HED pair (site 9), a rain HED pair (site 42), a
  // depth-only dataset (site 10), a filtered copy of it (site 11), a sheet file (not a
  // data file) and a file that claims to be a LOG file but is not.
  void MakeDirectory() {
    test::THedBuilder velocity;
    test::TFlowSetSpec set;
    set.Mode = 1;
    set.Site = 9;
    set.Velocities = {10, 20, 30};
    velocity.Add(set);
    velocity.DataName = "VEL.DAT";
    velocity.Write(Dir.Path().string(), "VEL.HED");
    test::THedRainBuilder rain;
    rain.Add({.Records = {test::THedRainRecord::Tip(8, 10, 2)}});
    rain.Write(Dir.Path().string(), "RAIN.HED");
    WriteDataset("DEPTH.ads", "10", false);
    WriteDataset("CLEAN.ads", "11", true);
    Dir.Write("sheet.aas", "not read for the list");
    Dir.Write("BROKEN.LOG", std::string(300, '\x07'));
  }

  void WriteDataset(const std::string& name, const char* site, bool filtered) {
    auto f = test::FlowFile(2, site);
    test::AddFlowSet(*f, 2, At(10, 0), Minutes(15), {100, 120, 140}, {});
    f->UpdateSummary();
    const std::string path = (Dir / name).string();
    if (filtered) {
      ASSERT_TRUE(SaveFilteredCopy(*f, TFilterParams{}, path));
    } else {
      ASSERT_TRUE(SaveAs(*f, path, false).Saved());
    }
    MessageBus().Deliver();
  }

  static int RowOf(const TOpenFileModel& m, const std::string& name) {
    for (int r = 1; r < m.FileGrid().RowCount(); ++r)
      if (m.FileGrid().Cell(0, r) == name) return r;
    return -1;
  }
};

TEST_F(OpenFileModelTest, EmptyDirectoryKeepsOneEmptyRowAndNoDetails) {
  TOpenFileModel m;
  m.SetDirectory(Dir.Path());
  EXPECT_EQ(m.FileGrid().RowCount(), 2);
  EXPECT_EQ(m.FileGrid().Row(1), std::vector<std::string>(5));
  EXPECT_EQ(m.SetGrid().Cell(0, 1), "?");
  EXPECT_FALSE(m.ViewEnabled());
  EXPECT_EQ(m.PickedPath(), "");
  m.ViewAsTable();
  m.ViewAsGraph();
  EXPECT_TRUE(Windows.Log.empty());
}

TEST_F(OpenFileModelTest, SelectingARowShowsTheFileDetailsAndSets) {
  MakeDirectory();
  TOpenFileModel m;
  m.SetDirectory(Dir.Path());
  struct Case {
    const char* Name;
    std::string Site, Logger, Mode, TripLevel;
    bool Filtered;
    int Sets;
  } cases[] = {
      {"VEL", "9", "ABC", "VelOnly", "0 mm", false, 1},
      {"RAIN", "42", "RGA", "Bucket tips", "0 mm", false, 1},
      {"DEPTH", "10", "LG1", "DpthOnly", "12 mm", false, 1},
      {"CLEAN", "11", "LG1", "DpthOnly", "12 mm", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    m.SelectRow(RowOf(m, c.Name));
    ASSERT_TRUE(m.ViewEnabled());
    EXPECT_EQ(m.SiteLabel, c.Site);
    EXPECT_EQ(m.LoggerLabel, c.Logger);
    EXPECT_EQ(m.ModeLabel, c.Mode);
    EXPECT_EQ(m.TripLevelLabel, c.TripLevel);
    EXPECT_EQ(m.FilteredMark, c.Filtered);
    EXPECT_EQ(m.SetGrid().RowCount(), 1 + c.Sets);
    EXPECT_EQ(m.SetGrid().Cell(0, 1), "1");
  }
  // The file list's own columns come from the first bytes.
  const int vel = RowOf(m, "VEL");
  EXPECT_EQ(m.FileGrid().Row(vel), (std::vector<std::string>{"VEL", ".hed", "9", "ABC", "V"}));
  EXPECT_EQ(RowOf(m, "sheet"), -1); // no data file

  // A file that cannot be read shows no details and no message.
  m.SelectRow(RowOf(m, "BROKEN"));
  EXPECT_FALSE(m.ViewEnabled());
  EXPECT_EQ(m.SiteLabel, "");
  EXPECT_EQ(m.SetGrid().Cell(0, 1), "?");
  EXPECT_TRUE(Env.Script.Log.empty());
}

TEST_F(OpenFileModelTest, SortingKeepsTheSelectedFile) {
  MakeDirectory();
  TOpenFileModel m;
  m.SetDirectory(Dir.Path());
  m.SelectRow(RowOf(m, "DEPTH"));
  for (int pass = 0; pass < 2; ++pass) {
    m.SortByColumn(2);
    std::vector<std::string> sites;
    for (int r = 1; r < m.FileGrid().RowCount(); ++r)
      sites.push_back(m.FileGrid().Cell(2, r));
    // Ascending text order: "10" before "9", "?" after the digits.
    EXPECT_EQ(sites, (std::vector<std::string>{"10", "11", "42", "9", "???"}));
    EXPECT_EQ(m.FileGrid().Cell(0, m.SelectedRow()), "DEPTH");
  }
}

TEST_F(OpenFileModelTest, ViewButtonsAndReleasingTheFileOpen) {
  MakeDirectory();
  TOpenFileModel m;
  m.SetDirectory(Dir.Path());
  m.SelectRow(RowOf(m, "DEPTH"));
  m.ViewAsTable();
  m.ViewAsGraph();
  m.Help();
  EXPECT_EQ(Windows.Log, (std::vector<std::string>{"table 10", "graph 10", "help 3300"}));

  // A window holding the file keeps it when the browser moves on.
  TReadingFileRef held = m.Handle();
  EXPECT_EQ(held->RefCount(), 2);
  m.SelectRow(RowOf(m, "VEL"));
  EXPECT_EQ(held->RefCount(), 1);
  EXPECT_EQ(held->SiteId, "10");
  m.Close();
  EXPECT_FALSE(m.ViewEnabled());
}

TEST_F(OpenFileModelTest, RescanKeepsTheSelectionAndSeesNewFiles) {
  MakeDirectory();
  TOpenFileModel m;
  m.SetDirectory(Dir.Path());
  m.SelectRow(RowOf(m, "RAIN"));
  TReadingFile* open = m.File();
  WriteDataset("NEW.ads", "77", false);
  m.HandleMessage(UM_DATAFILESCHANGED);
  EXPECT_GT(RowOf(m, "NEW"), 0);
  EXPECT_EQ(m.CurrentFile, "RAIN.hed");
  EXPECT_EQ(m.FileGrid().Cell(0, m.SelectedRow()), "RAIN");
  EXPECT_EQ(m.File(), open); // unchanged on disk: not read again

  // The selected file vanished: the first row is selected.
  std::filesystem::remove(Dir / "RAIN.HED");
  m.Rescan();
  EXPECT_EQ(m.SelectedRow(), 1);
  EXPECT_EQ(m.CurrentFile, m.FileGrid().Cell(0, 1) + m.FileGrid().Cell(1, 1));
}

TEST_F(OpenFileModelTest, TypeFilterListsOnlyItsKind) {
  MakeDirectory();
  TOpenFileModel m;
  m.SetDirectory(Dir.Path());
  EXPECT_EQ(m.FileGrid().RowCount(), 1 + 5); // the sheet is no recognised data file
  m.SetMask(1);                              // ".ads"
  EXPECT_EQ(m.FileGrid().RowCount(), 1 + 2);
  m.SetMask(2); // ".hed"
  EXPECT_EQ(m.FileGrid().RowCount(), 1 + 2);
  m.SetMask(99);
  EXPECT_EQ(m.MaskIndex(), 0);
}

TEST_F(OpenFileModelTest, SaveAsRescansAndCsvExportSaysSo) {
  MakeDirectory();
  TOpenFileModel m;
  m.SetDirectory(Dir.Path());
  m.SelectRow(RowOf(m, "VEL"));
  const std::string copy = (Dir / "VELCOPY.ads").string();
  Env.Script.Save(copy);
  m.HandleMessage(UM_SAVEAS);
  EXPECT_GT(RowOf(m, "VELCOPY"), 0);
  EXPECT_EQ(m.FileGrid().Cell(0, m.SelectedRow()), "VEL");

  // Saving again over the copy asks whether to append.
  Env.Script.Save(copy).Box(1); // Overwrite
  m.HandleMessage(UM_SAVEAS);
  EXPECT_EQ(Env.Script.Log.back(), "box Confirmation: Append new data or overwrite existing file?");

  Env.Script.Save((Dir / "VEL.csv").string()).Box(0);
  m.HandleMessage(UM_EXPORTCSV);
  EXPECT_EQ(Env.Script.Log.back(), "box Information: Saved successfully");
  EXPECT_TRUE(std::filesystem::exists(Dir / "VEL.csv"));

  // A CSV that cannot be written says so with its code.
  Env.Script.Save((Dir / "missing" / "VEL.csv").string()).Box(0);
  m.HandleMessage(UM_EXPORTCSV);
  EXPECT_EQ(Env.Script.Log.back(), "box Information: Error 3");

  // Cancelled dialogs do nothing.
  Env.Script.Save("", false).Save("", false);
  m.HandleMessage(UM_SAVEAS);
  m.HandleMessage(UM_EXPORTCSV);
  m.HandleMessage(UM_FILEFILTER);
  EXPECT_EQ(Windows.Log, (std::vector<std::string>{"filter 9"}));
  MessageBus().Deliver();
}

TEST_F(OpenFileModelTest, PickDialogShowsReadErrorsAndAnswersThePath) {
  MakeDirectory();
  // A header whose data file is missing.
  test::THedBuilder lost;
  test::TFlowSetSpec depths;
  depths.Mode = 2;
  depths.Depths = {1, 2};
  lost.Add(depths);
  lost.DataName = "GONE.DAT";
  lost.Write(Dir.Path().string(), "LOST.HED");
  std::filesystem::remove(Dir / "GONE.DAT");
  TOpenFileModel pick(true);
  pick.SetDirectory(Dir.Path());
  Env.Script.Box(0);
  pick.SelectRow(RowOf(pick, "LOST"));
  ASSERT_EQ(Env.Script.Log.size(), 1u);
  EXPECT_NE(Env.Script.Log[0].find("GONE.DAT"), std::string::npos) << Env.Script.Log[0];
  EXPECT_FALSE(pick.ViewEnabled());
  EXPECT_EQ(pick.PickedPath(), "");
  pick.SelectRow(RowOf(pick, "DEPTH"));
  EXPECT_EQ(pick.PickedPath(), (Dir / "DEPTH.ads").string());
  EXPECT_EQ(pick.LoggerLabel, "LG1");
}

TEST_F(OpenFileModelTest, LoadsReportProgressAndACancelledLoadShowsNothing) {
  MakeDirectory();
  for (const bool pick : {false, true}) {
    SCOPED_TRACE(pick ? "pick dialog" : "browser");
    TOpenFileModel m(pick);
    std::vector<TRecordingProgress*> made;
    bool cancel = false;
    m.LoadProgress = [&] {
      auto p = std::make_unique<TRecordingProgress>();
      p->EveryStep = true;
      p->CancelNow = cancel;
      made.push_back(p.get());
      return std::unique_ptr<TProgress>(std::move(p));
    };
    m.SetDirectory(Dir.Path());
    made.clear();
    m.SelectRow(RowOf(m, "DEPTH"));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(m.ViewEnabled());
    cancel = true;
    m.SelectRow(RowOf(m, "VEL"));
    // Stopped by the user: no file, no details, and no message box even in the pick dialog.
    EXPECT_FALSE(m.ViewEnabled());
    EXPECT_EQ(m.SiteLabel, "");
    EXPECT_EQ(m.SetGrid().Cell(0, 1), "?");
    EXPECT_TRUE(Env.Script.Log.empty());
    // Choosing the row again loads it when the user lets it.
    cancel = false;
    m.SelectRow(RowOf(m, "VEL"));
    EXPECT_EQ(m.SiteLabel, "9");
  }
}

} // namespace
} // namespace vorn
