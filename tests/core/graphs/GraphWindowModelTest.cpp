#include "core/graphs/GraphWindowModel.h"

#include <gtest/gtest.h>

#include "core/files/AdsTestSupport.h"
#include "core/files/FileWindow.h"
#include "core/files/RecordingWindows.h"
#include "core/graphs/FastGraph.h"
#include "core/measure/DatesLib.h"
#include "core/platform/MessageBus.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class GraphWindowModelTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  test::TRecordingWindows Windows;
  test::TFakeGraphWindow Window;
  test::TFakeTableWindow Table;
  TFastGraph Graph;
  void SetUp() override {
    Env.Units.SetAll(static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength)),
                     static_cast<std::uint8_t>(TUnits::IndexOfLabel("cm/s", ulsVelocity)), 0, 0, 0);
    Graph.Resize(800, 400);
  }
  void TearDown() override { MessageBus().Deliver(); }

  static TChannel Circle() {
    TChannel c;
    c.SetShape(csCircular);
    c.SetDims(600, 0, 0);
    return c;
  }
  // A day of 15-minute readings of the mode.
  static TReadingFileRef Day(int mode, bool channel = false) {
    if (mode == 4) {
      TReadingFileRef f = test::RainFileRef();
      test::AddRainSet(*f, {{At(10, 0), 2}, {At(10, 1), 1}, {At(14, 0), 3}});
      f->UpdateSummary();
      return f;
    }
    TReadingFileRef f = test::FlowFileRef(mode);
    std::vector<std::uint16_t> depths;
    std::vector<double> speeds;
    for (int i = 0; i < 96; ++i) {
      depths.push_back(static_cast<std::uint16_t>(200 + i));
      speeds.push_back(50 + i % 10);
    }
    auto& s =
        test::AddFlowSet(*f, mode, At(0, 0), Minutes(15), mode == 1 ? decltype(depths){} : depths,
                         mode == 2 ? decltype(speeds){} : speeds);
    s.PipeDiameter = 30;
    f->UpdateSummary();
    if (channel) f->SetChannel(Circle());
    if (mode == 7) f->ComputeFlows();
    return f;
  }
};

TEST_F(GraphWindowModelTest, ControlsShownByMode) {
  struct Case {
    const char* Name;
    int Mode;
    bool Channel;
    int Series;
    bool DepthCheck, VelocityCheck, FlowCheck, FlowEnabled, FlowChecked;
    bool DepthStats, VelocityStats, FlowStats, ChannelShown;
  } cases[] = {
      {"velocity only", 1, false, 1, false, true, false, true, false, true, true, false, false},
      {"depth only", 2, false, 1, true, false, false, true, false, true, true, false, false},
      {"depth and velocity", 3, false, 2, true, true, true, false, false, true, true, true, true},
      {"with a channel", 3, true, 3, true, true, true, true, true, true, true, true, true},
      {"rain", 4, false, 2, false, false, false, true, false, false, false, false, false},
      {"spot", 5, false, 1, false, true, false, true, false, false, true, false, false},
      {"velocity and flow", 7, false, 2, false, true, true, true, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto f = Day(c.Mode, c.Channel);
    TGraphWindowModel m(f, Graph, Window);
    m.Show();
    m.BuildAndShow();
    EXPECT_EQ(Graph.SeriesCount(), c.Series);
    EXPECT_EQ(m.DepthCheck.Shown, c.DepthCheck);
    EXPECT_EQ(m.VelocityCheck.Shown, c.VelocityCheck);
    EXPECT_EQ(m.FlowCheck.Shown, c.FlowCheck);
    EXPECT_EQ(m.FlowCheck.Enabled, c.FlowEnabled);
    EXPECT_EQ(m.FlowCheck.Checked, c.FlowChecked);
    EXPECT_EQ(m.DepthStatsShown, c.DepthStats);
    EXPECT_EQ(m.VelocityStatsShown, c.VelocityStats);
    EXPECT_EQ(m.FlowStatsShown, c.FlowStats);
    EXPECT_EQ(m.ChannelShown, c.ChannelShown);
    EXPECT_EQ(m.ChannelText.empty(), !c.Channel);
    EXPECT_EQ(m.FlowStats.empty(), c.Mode != 7 && !c.Channel);
  }
}

TEST_F(GraphWindowModelTest, HoldsTheFileAndShowsTheViewAndItsStatistics) {
  auto f = Day(2);
  {
    TGraphWindowModel m(f, Graph, Window);
    EXPECT_EQ(f->RefCount(), 2);
    EXPECT_EQ(f->GraphWindow(), &Window);
    EXPECT_EQ(m.StartField, DateTimeText(At(0, 0)));
    EXPECT_EQ(m.DepthStats, "");
    m.Show();
    m.BuildAndShow();
    EXPECT_EQ(m.StartField, "05-Mar-24 00:00:00");
    EXPECT_EQ(m.EndField, "05-Mar-24 23:45:00");
    EXPECT_EQ(m.SpanLabel, "23h 45m 0s");
    EXPECT_EQ(m.DepthStats.substr(0, 6), "200 ( ");
    EXPECT_EQ(m.DepthStats.substr(m.DepthStats.size() - 6), "295 mm");

    m.PanRight();
    EXPECT_EQ(m.StartField, "05-Mar-24 11:52:30");
    m.ZoomAll();
    m.ZoomOut();
    EXPECT_EQ(m.StartField, "04-Mar-24 18:03:45");
    m.ZoomPrevious();
    EXPECT_EQ(m.StartField, "05-Mar-24 00:00:00");
    m.PanUp();
    EXPECT_GT(Graph.Series(0)->YMin(Graph.CurrentLevel()), 0);
  }
  EXPECT_EQ(f->RefCount(), 1);
  EXPECT_EQ(f->GraphWindow(), nullptr);
}

TEST_F(GraphWindowModelTest, CheckBoxesHideTheirSeriesAndSurviveARebuild) {
  auto f = Day(3, true);
  TGraphWindowModel m(f, Graph, Window);
  m.Show();
  m.BuildAndShow();
  m.CheckVelocity(false);
  EXPECT_TRUE(Graph.Series(0)->Visible);
  EXPECT_FALSE(Graph.Series(1)->Visible);
  m.CheckFlow(false);
  EXPECT_FALSE(Graph.Series(2)->Visible);
  m.BuildSeries(); // the table window changed the data
  EXPECT_FALSE(Graph.Series(1)->Visible);
  EXPECT_FALSE(Graph.Series(2)->Visible);
  EXPECT_TRUE(Graph.Series(0)->Visible);

  auto v = Day(1);
  TGraphWindowModel one(v, Graph, Window);
  one.Show();
  one.BuildAndShow();
  one.CheckVelocity(false);
  EXPECT_FALSE(Graph.Series(0)->Visible);
}

TEST_F(GraphWindowModelTest, UnitsChangeRebuildsAndRelabels) {
  auto f = Day(2);
  TGraphWindowModel m(f, Graph, Window);
  m.Show();
  m.BuildAndShow();
  m.PanRight();
  const int level = Graph.CurrentLevel();
  Env.Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("m", ulsLength));
  m.HandleMessage(UM_UNITSCHANGED);
  EXPECT_EQ(Graph.CurrentLevel(), level);
  EXPECT_EQ(Graph.Series(0)->Name, "Depth (m)");
  EXPECT_NE(m.DepthStats.find(" m"), std::string::npos) << m.DepthStats;
  // The earlier views got the new ranges too.
  EXPECT_DOUBLE_EQ(Graph.Series(0)->YMax(0), Graph.Series(0)->YMax(level));
  EXPECT_DOUBLE_EQ(Graph.Series(0)->YMax(level), 2.0);
}

TEST_F(GraphWindowModelTest, ActivationRebuildsAfterAChannelChange) {
  auto f = Day(3);
  TGraphWindowModel m(f, Graph, Window);
  m.Show();
  m.BuildAndShow();
  EXPECT_EQ(Graph.SeriesCount(), 2);
  m.Activate();
  EXPECT_EQ(Graph.SeriesCount(), 2);
  f->SetChannel(Circle());
  m.Activate();
  EXPECT_EQ(Graph.SeriesCount(), 3);
  EXPECT_TRUE(m.FlowCheck.Enabled);
  EXPECT_TRUE(m.FlowCheck.Checked);
  EXPECT_EQ(m.ChannelText, f->Channel().Description());
  EXPECT_NE(m.FlowStats, "");
}

TEST_F(GraphWindowModelTest, CommandsReachTheirWindowsAndDialogs) {
  auto f = Day(2);
  f->FileName = "/surveys/north.hed";
  TGraphWindowModel m(f, Graph, Window);
  m.Show();
  m.BuildAndShow();
  m.PanRight();
  m.ViewTable();
  EXPECT_EQ(Windows.Time, Graph.CurrentXMin());
  m.PrintGraph();
  m.Help();
  m.HandleMessage(UM_FILEFILTER);
  Env.Script.Save("", false).Save("/tmp/out.duv");
  m.HandleMessage(UM_EXPORTDUV);
  m.HandleMessage(UM_EXPORTDUV);
  EXPECT_EQ(Windows.Log, (std::vector<std::string>{"table at 101", "print 101", "help 3310",
                                                   "filter 101", "duv 101 /tmp/out.duv"}));
  EXPECT_EQ(Windows.DuvStart, Graph.CurrentXMin());
  EXPECT_EQ(Windows.DuvEnd, Graph.CurrentXMax());

  // The picture name starts at the file's name with ".wmf".
  Env.Script.Save("/tmp/graph.png");
  EXPECT_EQ(m.ChooseGraphPicture(), "/tmp/graph.png");
  Env.Script.Save("", false);
  EXPECT_EQ(m.ChooseGraphPicture(), "");
  EXPECT_EQ(Env.Script.Log.back(), "save 13");
}

TEST_F(GraphWindowModelTest, ReadoutAndClickFollowTheCursor) {
  auto f = Day(2);
  TGraphWindowModel m(f, Graph, Window);
  m.Show();
  m.BuildAndShow();
  const TRect p = Graph.Plot();
  const auto start = m.ReadoutAt(p.Left, p.Top + 5);
  EXPECT_EQ(start.Time, "05-Mar-24 00:00:00");
  EXPECT_EQ(start.Values, (std::vector<std::string>{"Depth 200 mm"}));
  const auto end = m.ReadoutAt(p.Right, p.Bottom - 1);
  EXPECT_EQ(end.Values, (std::vector<std::string>{"Depth 295 mm"}));
  EXPECT_TRUE(m.ReadoutAt(p.Left - 5, p.Top + 5).Time.empty());

  m.ClickAt(p.Left + p.Width() / 2, p.Top + 10); // no table window: nothing
  TFileWindowHold table;
  table.Take(f, Table);
  m.ClickAt(p.Left + p.Width() / 2, p.Top + 10);
  ASSERT_EQ(Table.Scrolled.size(), 1u);
  EXPECT_NEAR(Table.Scrolled[0], At(0, 0) + Minutes(15 * 95) / 2, Minutes(5));
  m.ClickAt(p.Left - 1, p.Top + 10);
  EXPECT_EQ(Table.Scrolled.size(), 1u);
  EXPECT_TRUE(Windows.Log.empty());
}

TEST_F(GraphWindowModelTest, ScattergraphAndCentringOnAPickedReading) {
  auto depthOnly = Day(2);
  TGraphWindowModel d(depthOnly, Graph, Window);
  EXPECT_FALSE(d.ScatterEnabled());
  d.ShowScatter();
  EXPECT_TRUE(Windows.Log.empty());

  auto f = Day(3);
  TGraphWindowModel m(f, Graph, Window);
  EXPECT_TRUE(m.ScatterEnabled());
  m.ShowScatter();
  EXPECT_EQ(Windows.Log, std::vector<std::string>{"scatter 101"});

  m.Show();
  m.BuildAndShow();
  m.ZoomOut(); // a view wider than the file
  const double lo = Graph.CurrentXMin(), hi = Graph.CurrentXMax();
  const int level = Graph.CurrentLevel();
  const std::string start = m.StartField;
  m.CentreOn((lo + hi) / 2); // centred already: the view stays
  EXPECT_EQ(Graph.CurrentLevel(), level);

  const TDateTime t = At(3, 0);
  m.CentreOn(t);
  EXPECT_NEAR((Graph.CurrentXMin() + Graph.CurrentXMax()) / 2, t, 1e-9);
  EXPECT_NEAR(Graph.CurrentXMax() - Graph.CurrentXMin(), hi - lo, 1e-9);
  EXPECT_NE(m.StartField, start);
  m.ZoomPrevious();
  EXPECT_EQ(Graph.CurrentXMin(), lo);
  EXPECT_EQ(Graph.CurrentXMax(), hi);
}

TEST_F(GraphWindowModelTest, ClosingAModifiedFileAsksSaveDiscardCancel) {
  auto f = Day(2);
  TGraphWindowModel m(f, Graph, Window);
  EXPECT_TRUE(m.CloseQuery());
  f->Modified = 1;
  Env.Script.Box(2);
  EXPECT_FALSE(m.CloseQuery()); // Cancel keeps the window open
  Env.Script.Box(0).Save("", false);
  EXPECT_FALSE(m.CloseQuery()); // the save dialog cancelled: still open, still modified
  EXPECT_TRUE(f->Modified);
  Env.Script.Box(1);
  EXPECT_TRUE(m.CloseQuery()); // Discard
}

} // namespace
} // namespace vorn
