#include "core/measure/Channel.h"

#include "core/app/StringTable.h"
#include "core/measure/ChannelShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr double Pi = std::numbers::pi;

using test::Custom;
using test::Shape;

std::int64_t NearInt(double x) { return static_cast<std::int64_t>(std::nearbyint(x)); }

// The worked examples and the limits of every shape: depth 0, mid depth, the full height
// and above it.
TEST(ChannelTest, WettedAreaOfEveryShape) {
  const TChannel sample = Custom({{0, 100, 100}, {200, 300, 300}, {500, 300, 300}});
  struct Case {
    const char* name;
    TChannel channel;
    std::int64_t depth;
    std::int64_t area;
  };
  const Case cases[] = {
      {"rect 0", Shape(csRectangular, 1000, 500), 0, 0},
      {"rect mid", Shape(csRectangular, 1000, 500), 250, 250000},
      {"rect full", Shape(csRectangular, 1000, 500), 500, 500000},
      {"rect above", Shape(csRectangular, 1000, 500), 800, 500000},
      {"trap 0", Shape(csTrapezoidal, 1000, 400, 600), 0, 0},
      {"trap mid", Shape(csTrapezoidal, 1000, 400, 600), 300, 300 * (400 + 150)},
      {"trap top narrower", Shape(csTrapezoidal, 400, 1000, 600), 300, 300 * (1000 + 150)},
      {"trap full", Shape(csTrapezoidal, 1000, 400, 600), 600, 600 * 700},
      {"trap above", Shape(csTrapezoidal, 1000, 400, 600), 9000, 600 * 700},
      {"trap no height", Shape(csTrapezoidal, 1000, 400, 0), 300, 0},
      {"circ 0", Shape(csCircular, 300), 0, 0},
      {"circ half", Shape(csCircular, 300), 150, NearInt(Pi * 150 * 150 / 2)},
      {"circ full", Shape(csCircular, 300), 300, NearInt(Pi * 150 * 150)},
      {"circ above", Shape(csCircular, 300), 1000, NearInt(Pi * 150 * 150)},
      {"ushape 0", Shape(csUShaped, 300, 400), 0, 0},
      {"ushape invert", Shape(csUShaped, 300, 400), 100, Shape(csCircular, 300).SectionArea(100)},
      {"ushape full", Shape(csUShaped, 300, 400), 400, NearInt(Pi * 150 * 150 / 2 + 300 * 250)},
      {"ushape above", Shape(csUShaped, 300, 400), 4000, NearInt(Pi * 150 * 150 / 2 + 300 * 250)},
      {"egg1 0", Shape(csEgg1, 300), 0, 0},
      {"egg1 invert only", Shape(csEgg1, 300), 10, Shape(csCircular, 100).SectionArea(10)},
      {"egg1 above", Shape(csEgg1, 300), 301, Shape(csEgg1, 300).ComputeSectionArea(300)},
      {"egg2 0", Shape(csEgg2, 300), 0, 0},
      {"egg2 invert only", Shape(csEgg2, 300), 6, Shape(csCircular, 50).SectionArea(6)},
      {"egg2 above", Shape(csEgg2, 300), 9999, Shape(csEgg2, 300).ComputeSectionArea(300)},
      {"custom 0", sample, 0, 0},
      {"custom inside first slice", sample, 100, 200 * 100 + 2 * (200 * 100 / 2)},
      {"custom at a point", sample, 200, 80000},
      {"custom inside last slice", sample, 350, 170000},
      {"custom full", sample, 500, 260000},
      {"custom above", sample, 600, 260000},
      {"custom without points", Custom({}), 100, 0},
      {"custom single point", Custom({{0, 50, 50}}), 100, 0},
      {"unknown", Shape(csUnknown, 300), 100, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.channel.SectionArea(c.depth), c.area) << c.name;
    EXPECT_EQ(c.channel.ComputeSectionArea(c.depth), c.area) << c.name;
  }
  TChannel eight = Shape(csCircular, 300);
  eight.SetShape(8);
  EXPECT_EQ(eight.SectionArea(150), 0);
  EXPECT_EQ(eight.FlowAt(150, 50), 0);
}

TEST(ChannelTest, FlowIsVelocityTimesArea) {
  const TChannel pipe = Shape(csCircular, 300);
  EXPECT_NEAR(static_cast<double>(pipe.FlowAt(150, 50)), 17.67, 0.005);
  EXPECT_DOUBLE_EQ(static_cast<double>(pipe.FlowAt(150, 50)),
                   static_cast<double>(pipe.SectionArea(150) * 0.000001L * 50 * 10));
  EXPECT_DOUBLE_EQ(static_cast<double>(pipe.AreaAt(150)), NearInt(Pi * 22500 / 2) * 1e-6);
  EXPECT_EQ(pipe.FlowAt(0, 50), 0);
  EXPECT_EQ(pipe.FlowAt(150, 0), 0);
  EXPECT_LT(pipe.FlowAt(150, -20), 0); // reverse flow keeps its sign
  EXPECT_EQ(TChannel().FlowAt(150, 50), 0);
  // Depths outside 0..65535 are limited, never wrapped.
  EXPECT_EQ(pipe.SectionArea(-5), 0);
  EXPECT_EQ(pipe.SectionArea(65536 + 150), pipe.SectionArea(300));
}

TEST(ChannelTest, Egg1FullAreaAndJoinAtTwoThirds) {
  const TChannel egg = Shape(csEgg1, 300);
  EXPECT_NEAR(egg.SectionArea(300) / (300.0 * 300.0), 0.5105, 0.0005);
  // A 1 mm strip at 2H/3 is at most the full width 2H/3 = 200 mm wide.
  EXPECT_LE(egg.SectionArea(200) - egg.SectionArea(199), 200 + 1);
  EXPECT_GT(egg.SectionArea(200), egg.SectionArea(199));
}

// Width of egg-form 2 at height y, from its parts: invert circle (radius H/12) below the
// meeting height 2H/87, side arcs (radius 8H/9, centres 5H/9 across at 2H/3), crown circle
// (radius H/3 at 2H/3).
double Egg2Width(double h, double y) {
  const double r = h / 12, big = 8 * h / 9, c = 5 * h / 9, top = h / 3;
  if (y < 2 * h / 87) return 2 * std::sqrt(std::max(0.0, r * r - (y - r) * (y - r)));
  if (y < 2 * h / 3) return 2 * (std::sqrt(big * big - (2 * h / 3 - y) * (2 * h / 3 - y)) - c);
  return 2 * std::sqrt(std::max(0.0, top * top - (y - 2 * h / 3) * (y - 2 * h / 3)));
}

TEST(ChannelTest, Egg2FullAreaMatchesIntegratedWidth) {
  for (int h : {100, 300, 1000, 4096, 65535}) {
    const int steps = 400000;
    double integral = 0;
    for (int i = 0; i < steps; ++i)
      integral += Egg2Width(h, (i + 0.5) * h / steps);
    integral *= static_cast<double>(h) / steps;
    const auto area =
        static_cast<double>(Shape(csEgg2, static_cast<std::uint16_t>(h)).SectionArea(h));
    EXPECT_NEAR(area / integral, 1.0, 0.005) << "H " << h;
  }
}

// Both egg sections grow monotonically from 0 without jumps: no step from one millimetre
// to the next is wider than a strip of the full width 2H/3, plus a sixth of it where the
// rounded switch depth 2H/3 lies up to half a millimetre from the true join, plus
// rounding.
TEST(ChannelTest, EggSectionsAreContinuousAndMonotonic) {
  std::string fault;
  for (std::uint8_t shape : {csEgg1, csEgg2}) {
    for (int h = 1; h <= 4096 && fault.empty(); ++h) {
      const TChannel egg = Shape(shape, static_cast<std::uint16_t>(h));
      const double maxStep = 7.0 / 6 * (2.0 * h / 3) + 3;
      const auto where = [&](int d) {
        return "shape " + std::to_string(shape) + " H " + std::to_string(h) + " depth " +
               std::to_string(d);
      };
      std::int64_t previous = egg.SectionArea(0);
      if (previous != 0) fault = "not 0 at " + where(0);
      for (int d = 1; d <= h && fault.empty(); ++d) {
        const std::int64_t area = egg.SectionArea(d);
        if (area < previous)
          fault = "falls at " + where(d);
        else if (area - previous > maxStep)
          fault = "jumps at " + where(d);
        previous = area;
      }
    }
  }
  EXPECT_EQ(fault, "");
}

// Dimensions up to 65535 need 64-bit areas.
TEST(ChannelTest, LargeSectionsDoNotOverflow) {
  EXPECT_EQ(Shape(csRectangular, 65535, 65535).SectionArea(65535), 65535LL * 65535);
  EXPECT_EQ(Shape(csTrapezoidal, 0, 65535, 65535).SectionArea(65535),
            6442254338LL); // 65535 * 98302.5, half to even
  EXPECT_EQ(Shape(csCircular, 65535).SectionArea(65535), NearInt(Pi * 65535.0 * 65535 / 4));
  EXPECT_NEAR(Shape(csEgg1, 65535).SectionArea(65535) / (65535.0 * 65535), 0.5105, 0.0005);
  const TChannel wide = Custom({{0, 32767, 32767}, {32767, 32767, 32767}});
  EXPECT_EQ(wide.SectionArea(32767), 65534LL * 32767);
}

TEST(ChannelTest, CustomSectionNeverGoesNegativeOrPastItsPoints) {
  // First point above the invert: nothing is wet below it.
  const TChannel raised = Custom({{100, 50, 50}, {300, 150, 150}});
  EXPECT_EQ(raised.SectionArea(0), 0);
  EXPECT_EQ(raised.SectionArea(50), 0);
  EXPECT_EQ(raised.SectionArea(200), 100 * 100 + 2 * NearInt(100 * 100 * 0.5));
  // Points past PointCount take no part, even at the last point.
  TChannel c = Custom({{0, 100, 100}, {100, 100, 100}});
  c.SetPoint(2, {200, 30000, 30000});
  EXPECT_EQ(c.SectionArea(100), 20000);
  EXPECT_EQ(c.SectionArea(150), 20000);
  // A full set of 256 points reads no 257th.
  std::vector<TSectionPoint> many;
  for (int i = 0; i < MaxSectionPoints; ++i)
    many.push_back({i * 10, 10, 10});
  const TChannel full = Custom(many);
  EXPECT_EQ(full.SectionArea(2550), 2550 * 20);
  EXPECT_EQ(full.SectionArea(30000), 2550 * 20);
}

TEST(ChannelTest, AreaTableEqualsTheFormulasAndFollowsChanges) {
  std::vector<TChannel> channels = {Shape(csRectangular, 65535, 65535),
                                    Shape(csTrapezoidal, 777, 65000, 12345),
                                    Shape(csCircular, 65535),
                                    Shape(csUShaped, 60001, 65535),
                                    Shape(csEgg1, 65535),
                                    Shape(csEgg2, 65535),
                                    Shape(csEgg2, 1),
                                    Custom({{0, 5, 7}, {40000, 9, 9}}),
                                    Custom({{0, 100, 100}, {200, 300, 300}, {500, 300, 300}})};
  for (std::size_t i = 0; i < channels.size(); ++i)
    for (std::int64_t d = 0; d <= 65536; ++d)
      ASSERT_EQ(channels[i].SectionArea(d), channels[i].ComputeSectionArea(d))
          << "channel " << i << " depth " << d;

  TChannel c = Shape(csCircular, 300);
  const TChannel copy = c;
  EXPECT_EQ(c.SectionArea(300), copy.SectionArea(300));
  c.SetDim(0, 600);
  EXPECT_EQ(c.SectionArea(600), NearInt(Pi * 300 * 300));
  EXPECT_EQ(copy.SectionArea(600), NearInt(Pi * 150 * 150)); // the copy kept its table
  c.SetShape(csRectangular);
  c.SetDim(1, 100);
  EXPECT_EQ(c.SectionArea(50), 600 * 50);
  c.SetDims(10, 20, 0);
  EXPECT_EQ(c.SectionArea(50), 200);
  TChannel p = Custom({{0, 10, 10}, {10, 10, 10}});
  EXPECT_EQ(p.SectionArea(10), 200);
  p.SetPoint(1, {10, 20, 20});
  EXPECT_EQ(p.SectionArea(10), 300);
  p.Clear();
  EXPECT_EQ(p.SectionArea(10), 0);
}

TEST(ChannelTest, DimensionsOnlyForStandardShapes) {
  TChannel c;
  c.SetDim(0, 300);
  EXPECT_EQ(c.GetDim(0), 0);
  EXPECT_EQ(c.Dims()[0], 0);
  c.SetShape(csCircular);
  c.SetDim(0, 300);
  c.SetDim(3, 5);
  c.SetDim(-1, 5);
  EXPECT_EQ(c.GetDim(0), 300);
  EXPECT_EQ(c.GetDim(3), 0);
  c.SetShape(csCustom);
  EXPECT_EQ(c.GetDim(0), 0);
  EXPECT_EQ(c.Dims()[0], 300); // kept for the files that store it
}

TEST(ChannelTest, IsDefinedAndMaxDepth) {
  struct Case {
    const char* name;
    TChannel channel;
    bool defined;
    int maxDepth;
  };
  const Case cases[] = {
      {"unknown", TChannel(), false, 0},
      {"rect", Shape(csRectangular, 1200, 900), true, 900},
      {"rect without width", Shape(csRectangular, 0, 900), false, 0},
      {"trap", Shape(csTrapezoidal, 1000, 400, 600), true, 600},
      {"circ", Shape(csCircular, 65535), true, 65535},
      {"ushape", Shape(csUShaped, 300, 400), true, 400},
      {"egg1", Shape(csEgg1, 1500), true, 1500},
      {"egg2", Shape(csEgg2, 1500), true, 1500},
      {"custom without file", Custom({{0, 1, 1}, {300, 1, 1}}), false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.channel.IsDefined(), c.defined) << c.name;
    EXPECT_EQ(c.channel.MaxDepth(), c.maxDepth) << c.name;
  }
}

TEST(ChannelTest, PointsFromRowsStopsAtTheFirstBadRow) {
  TChannel c(csCustom, 0);
  const std::vector<TSectionInputRow> rows = {{"0", "100", "100"},
                                              {" 200", "300", "300 "},
                                              {"500", "300", "300"},
                                              {"600", "", "300"},
                                              {"700", "1", "1"}};
  c.PointsFromRows("A title that is longer than thirty-two characters", -7, rows);
  EXPECT_EQ(c.PointCount(), 3);
  EXPECT_EQ(c.GetPoint(1), (TSectionPoint{200, 300, 300}));
  EXPECT_EQ(c.GetTitle(), "A title that is longer than thir");
  EXPECT_EQ(c.SiltLevel(), -7);
  EXPECT_EQ(c.SectionArea(200), 80000);

  const std::vector<TSectionInputRow> bad = {{"0", "1", "1"}, {"-5", "1", "1"}, {"9", "1", "1"}};
  c.PointsFromRows("", 0, bad);
  EXPECT_EQ(c.PointCount(), 1);
  const std::vector<TSectionInputRow> text = {{"0", "1x", "1"}};
  c.PointsFromRows("", 0, text);
  EXPECT_EQ(c.PointCount(), 0);

  std::vector<TSectionInputRow> tooMany;
  for (int i = 0; i < 300; ++i)
    tooMany.push_back({std::to_string(i), "1", "1"});
  c.PointsFromRows("", 0, tooMany);
  EXPECT_EQ(c.PointCount(), 256);
  EXPECT_EQ(c.GetPoint(255).Depth, 255);

  const auto out = Custom({{0, 100, 100}, {200, 300, 250}}).PointsToRows();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], (TSectionOutputRow{"1", "200", "300", "250"}));
}

TEST(ChannelTest, PointsOutsideTheArrayAreIgnored) {
  TChannel c(csCustom, 0);
  c.SetPoint(256, {1, 2, 3});
  c.SetPoint(-1, {1, 2, 3});
  EXPECT_EQ(c.GetPoint(256), TSectionPoint{});
  c.SetPoint(255, {1, 2, 3});
  EXPECT_EQ(c.GetPoint(255), (TSectionPoint{1, 2, 3}));
  c.SetPointCount(1000);
  EXPECT_EQ(c.PointCount(), 256);
}

class ChannelTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    Previous = SetStringTables(&Tables);
    SetLanguage("English");
    InitStringTables(std::filesystem::path(VORN_SOURCE_DATA_DIR) / "vorn.lan");
  }
  void TearDown() override { SetStringTables(Previous); }
  TStringTables Tables;
  TStringTables* Previous = nullptr;
};

TEST_F(ChannelTextTest, NamesLabelsAndDescriptions) {
  const std::string dia = Text("ASTR_DIAMETER_SHORT");
  ASSERT_FALSE(dia.empty());
  struct Case {
    TChannel channel;
    const char* name;
    const char* dims;
    std::string label;
  };
  const Case cases[] = {
      {TChannel(), "Unknown", "", ""},
      {Shape(csRectangular, 1200, 900), "Rectangular", "1200x900mm", "WxH"},
      {Shape(csTrapezoidal, 1000, 400, 600), "Trapezoidal", "1000x400x600mm", "TopxBasexHt"},
      {Shape(csCircular, 600), "Circular", "600mm", dia},
      {Shape(csUShaped, 300, 400), "U-Shaped", "300x400mm", dia + "xH"},
      {Shape(csEgg1, 900), "Egg-form 1", "900mm", "H"},
      {Shape(csEgg2, 900), "Egg-form 2", "900mm", "H"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.channel.ShapeName(), c.name);
    EXPECT_EQ(c.channel.DimensionsText(), c.dims) << c.name;
    EXPECT_EQ(c.channel.DimensionsLabel(), c.label) << c.name;
  }
  EXPECT_EQ(Shape(csRectangular, 1200, 900).Description(), "Rectangular, 1200x900mm WxH");
  EXPECT_EQ(Shape(csCircular, 600).Description(), "Circular, 600mm " + dia);
  EXPECT_EQ(TChannel().Description(), "Unknown");
  TChannel odd;
  odd.SetShape(9);
  EXPECT_EQ(odd.ShapeName(), "");
  EXPECT_EQ(odd.Description(), "");
}

TEST_F(ChannelTextTest, ShapeByName) {
  TChannel c;
  EXPECT_EQ(ShapeNames().size(), 8u);
  c.SetShapeByName("Circular");
  EXPECT_EQ(c.Shape(), csCircular);
  c.SetShapeByName("Egg-form 2");
  EXPECT_EQ(c.Shape(), csEgg2);
  c.SetShapeByName("circular");
  EXPECT_EQ(c.Shape(), csUnknown);
  // The list follows the language when a channel is made.
  SetLanguage("French");
  TChannel french;
  EXPECT_EQ(ShapeNames()[csCircular], Text("ML_CIRC"));
  SetLanguage("English");
  TChannel english;
  EXPECT_EQ(ShapeNames()[csCircular], "Circular");
}

} // namespace
} // namespace vorn
