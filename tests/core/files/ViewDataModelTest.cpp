#include "core/files/ViewDataModel.h"

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "RecordingWindows.h"
#include "core/platform/MessageBus.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class ViewDataModelTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  void SetUp() override {
    Env.Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength));
  }
  test::TRecordingWindows Windows;
  test::TFakeTableWindow Table;
  test::TFakeGraphWindow Graph;
  test::TTempDir Dir;
  void TearDown() override { MessageBus().Deliver(); }
};

TEST_F(ViewDataModelTest, ControlsShownByMode) {
  struct Case {
    int Mode;
    bool Channel, IntervalCaption, Bucket;
  } cases[] = {
      {1, false, true, false}, {2, false, true, false},  {3, true, false, false},
      {4, false, false, true}, {5, false, false, false}, {6, false, true, false},
      {7, false, true, false},
  };
  for (const Case& c : cases) {
    TReadingFileRef f = c.Mode == 4 ? test::RainFileRef() : test::FlowFileRef(c.Mode);
    TViewDataModel m(f, Table);
    EXPECT_EQ(m.ShowsChannel(), c.Channel) << c.Mode;
    EXPECT_EQ(m.ShowsInterval(), !c.Channel) << c.Mode;
    EXPECT_EQ(m.ShowsIntervalCaption(), c.IntervalCaption) << c.Mode;
    EXPECT_EQ(m.ShowsBucketList(), c.Bucket) << c.Mode;
  }
}

TEST_F(ViewDataModelTest, HoldsTheFileAndShowsItsLabels) {
  TReadingFileRef f = test::FlowFileRef(2, "55");
  f->LoggerId = "";
  f->AltLoggerId = "ALT";
  test::AddFlowSet(*f, 2, At(10, 0), Minutes(15), {1, 2, 3}, {});
  test::AddFlowSet(*f, 2, At(12, 0), Minutes(5), {4, 5}, {});
  {
    TViewDataModel m(f, Table);
    EXPECT_EQ(f->RefCount(), 2);
    EXPECT_EQ(f->TableWindow(), &Table);
    m.Show();
    EXPECT_EQ(m.SiteLabel, "55");
    EXPECT_EQ(m.LoggerLabel, "ALT");
    EXPECT_EQ(m.ModeLabel, "DpthOnly");
    EXPECT_EQ(m.IntervalLabel, "15m 0s");
    EXPECT_EQ(m.SelectedRow, 0);
    EXPECT_EQ(m.SetGrid().RowCount(), 3);
    EXPECT_EQ(m.Readings().RowCount(), 5);

    m.SelectSet(2);
    EXPECT_EQ(m.CurrentSet, 1);
    EXPECT_EQ(m.SelectedRow, 3);
    EXPECT_EQ(m.IntervalLabel, "5m 0s");

    Env.Script.Box(0);
    m.SelectSet(0);
    EXPECT_EQ(Env.Script.Log.back(), "box Error: You must select a dataset first");
    EXPECT_EQ(m.CurrentSet, 1);

    m.ScrollToTime(At(0, 0));
    EXPECT_EQ(m.SelectedRow, 0);
    m.ScrollToTime(At(12, 3));
    EXPECT_EQ(m.SelectedRow, 4);
    m.ScrollToTime(At(23, 0)); // after every reading: the selection stays
    EXPECT_EQ(m.SelectedRow, 4);

    EXPECT_EQ(m.ReadingsText({0, 3, 2, 3}), "2/1\t05-Mar-24 12:00:00\t4");
    EXPECT_EQ(m.SetsText({0, 0, 1, 1}), "1\t05-Mar-24\r\n2\t05-Mar-24");
  }
  EXPECT_EQ(f->RefCount(), 1);
  EXPECT_EQ(f->TableWindow(), nullptr);
}

TEST_F(ViewDataModelTest, BucketSizeChoiceRefillsTheRainTable) {
  TReadingFileRef f = test::RainFileRef();
  test::AddRainSet(*f, {{At(10, 0), 2}, {At(10, 30), 1}});
  struct Case {
    long double Bucket;
    int Index;
  } shown[] = {{0.1L, 0}, {0.2L, 1}, {0.5L, 2}, {0.3L, 1}, {0, 1}};
  for (const Case& c : shown) {
    f->BucketSize = c.Bucket;
    TViewDataModel m(f, Table);
    m.Show();
    EXPECT_EQ(m.BucketIndex, c.Index) << static_cast<double>(c.Bucket);
  }
  TViewDataModel m(f, Table);
  EXPECT_DOUBLE_EQ(f->RainInterval, 1.0 / 24);
  m.Show();
  m.ChooseBucket(2);
  EXPECT_EQ(f->BucketSize, 0.5L);
  EXPECT_EQ(m.Readings().Cell(3, 0), "1.0"); // 2 tips of 0.5 mm
  EXPECT_EQ(m.Readings().Cell(4, 1), "1.5");
  EXPECT_TRUE(f->Modified);
  EXPECT_EQ(Graph.Rebuilds, 0); // no graph window open
  TFileWindowHold graph;
  graph.Take(f, Graph);
  m.ChooseBucket(1);
  EXPECT_EQ(Graph.Rebuilds, 1);
  graph.Drop();
  m.ChooseBucket(-1);
  EXPECT_EQ(f->BucketSize, 0);
  EXPECT_EQ(m.Readings().Cell(3, 0), "");
}

TEST_F(ViewDataModelTest, ChannelButtonAddsTheFlowColumn) {
  TReadingFileRef f = test::FlowFileRef(3);
  test::AddFlowSet(*f, 3, At(10, 0), Minutes(15), {300, 300}, {100, 50});
  TViewDataModel m(f, Table);
  m.Show();
  EXPECT_EQ(m.Readings().ColCount(), 4);

  EXPECT_FALSE(m.EditChannel()); // cancelled
  EXPECT_FALSE(f->Modified);

  TChannel circle;
  circle.SetShape(csCircular);
  circle.SetDims(600, 0, 0);
  Windows.ChannelAnswer = circle;
  EXPECT_TRUE(m.EditChannel());
  EXPECT_TRUE(f->Channel().IsDefined());
  EXPECT_EQ(m.ChannelLabel, f->Channel().Description());
  EXPECT_EQ(m.Readings().ColCount(), 5);
  EXPECT_EQ(m.Readings().Title(4, 0), "Flow rate");
  EXPECT_NE(m.Readings().Cell(4, 0), "");
  EXPECT_GT(f->SetAt(0)->Flow(0), 0);
  EXPECT_TRUE(f->Modified);
  EXPECT_EQ(Windows.Log, (std::vector<std::string>{"channel", "channel"}));
}

TEST_F(ViewDataModelTest, ActivationNoticesAChannelChangedElsewhere) {
  TReadingFileRef f = test::FlowFileRef(3);
  test::AddFlowSet(*f, 3, At(10, 0), Minutes(15), {300}, {100});
  TViewDataModel m(f, Table);
  m.Show();
  TChannel rect;
  rect.SetShape(csRectangular);
  rect.SetDims(500, 500, 0);
  f->SetChannel(rect);
  EXPECT_EQ(m.Readings().ColCount(), 4);
  m.Activate();
  EXPECT_EQ(m.Readings().ColCount(), 5);
  EXPECT_EQ(m.ChannelLabel, rect.Description());
}

TEST_F(ViewDataModelTest, CommandsAndButtons) {
  TReadingFileRef f = test::FlowFileRef(2);
  test::AddFlowSet(*f, 2, At(10, 0), Minutes(15), {1, 2}, {});
  f->UpdateSummary();
  TViewDataModel m(f, Table);
  m.Show();
  m.Print();
  m.ShowGraph();
  m.Help();
  m.HandleMessage(UM_FILEFILTER);
  EXPECT_EQ(Windows.Log,
            (std::vector<std::string>{"print 101", "graph 101", "help 3320", "filter 101"}));

  // A file never saved: Save asks for a name.
  const std::string path = (Dir / "SAVED.ads").string();
  Env.Script.Save(path);
  m.SaveButton();
  EXPECT_EQ(f->FileName, path);
  EXPECT_TRUE(std::filesystem::exists(path));
  // Then it saves under its name, asking whether to append.
  Env.Script.Box(1);
  m.HandleMessage(UM_SAVE);
  EXPECT_EQ(Env.Script.Log.back(), "box Confirmation: Append new data or overwrite existing file?");

  // The CSV export starts at the file's name with ".csv" and shows nothing afterwards.
  Env.Script.Save((Dir / "SAVED.csv").string());
  m.HandleMessage(UM_EXPORTCSV);
  EXPECT_TRUE(std::filesystem::exists(Dir / "SAVED.csv"));
  EXPECT_EQ(Env.Script.Log.back(), "save 2");
}

TEST_F(ViewDataModelTest, ScattergraphOnlyForDepthAndVelocity) {
  for (const int mode : {2, 3}) {
    TReadingFileRef f = test::FlowFileRef(mode);
    test::AddFlowSet(*f, mode, At(10, 0), Minutes(15), {100, 120}, {0.4, 0.5});
    f->UpdateSummary();
    TViewDataModel m(f, Table);
    EXPECT_EQ(m.ScatterEnabled(), mode == 3) << mode;
    m.ShowScatter();
  }
  EXPECT_EQ(Windows.Log, std::vector<std::string>{"scatter 101"});
}

TEST_F(ViewDataModelTest, ClosingAModifiedFileAsks) {
  TReadingFileRef f = test::FlowFileRef(2);
  test::AddFlowSet(*f, 2, At(10, 0), Minutes(15), {1, 2}, {});
  TViewDataModel m(f, Table);
  EXPECT_TRUE(m.CloseQuery());
  f->Modified = 1;
  Env.Script.Box(2); // Cancel
  EXPECT_FALSE(m.CloseQuery());
  EXPECT_EQ(Env.Script.Log.back(), "box Confirmation: Save changes to  ?");
  Env.Script.Box(0).Save("", false); // Yes, then the save dialog cancelled
  EXPECT_FALSE(m.CloseQuery());
  Env.Script.Box(1); // No
  EXPECT_TRUE(m.CloseQuery());
  // With a graph window open the graph window asks instead.
  TFileWindowHold graph;
  graph.Take(f, Graph);
  EXPECT_TRUE(m.CloseQuery());
}

} // namespace
} // namespace vorn
