#include "core/measure/SectionGeometry.h"

#include "core/measure/ChannelShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr double Pi = std::numbers::pi;

using test::Custom;
using test::Shape;

struct NamedChannel {
  const char* name;
  TChannel channel;
};

// One section of every shape, the custom ones with walls that are not symmetric, a width
// that narrows again above the middle and a ledge.
std::vector<NamedChannel> EveryShape() {
  return {
      {"rect", Shape(csRectangular, 1000, 500)},
      {"trap", Shape(csTrapezoidal, 1000, 400, 600)},
      {"trap top narrower", Shape(csTrapezoidal, 400, 1000, 600)},
      {"circ", Shape(csCircular, 300)},
      {"circ large", Shape(csCircular, 1200)},
      {"ushape", Shape(csUShaped, 300, 400)},
      {"egg1", Shape(csEgg1, 900)},
      {"egg2", Shape(csEgg2, 900)},
      {"custom asymmetric", Custom({{0, 100, 150}, {200, 300, 200}, {500, 300, 350}})},
      {"custom narrowing", Custom({{0, 150, 150}, {300, 400, 400}, {600, 100, 100}})},
  };
}

// The height of the section: the channel's MaxDepth, or for a custom section (whose file
// the test does not write) its last point.
int HeightOf(const TChannel& c) {
  return c.Shape() == csCustom ? c.GetPoint(c.PointCount() - 1).Depth : c.MaxDepth();
}

// The wetted areas follow the channel's own whole-millimetre areas at every millimetre.
// The egg sections differ by the channel's rounding of their joining heights to whole
// millimetres: less than a strip of one millimetre of the widest width. Custom sections
// agree at their points (between them the channel interpolates the area linearly).
TEST(SectionGeometryTest, AreasAgreeWithTheChannel) {
  for (const auto& [name, channel] : EveryShape()) {
    const TSectionGeometry g(channel);
    ASSERT_TRUE(g.IsDefined()) << name;
    const int height = HeightOf(channel);
    EXPECT_EQ(g.Height(), height) << name;
    double widest = 0;
    for (int d = 0; d <= height; ++d)
      widest = std::max(widest, g.TopWidth(d));
    const bool egg = channel.Shape() == csEgg1 || channel.Shape() == csEgg2;
    const double tolerance = egg ? widest : 1.0;
    std::vector<int> depths;
    if (channel.Shape() == csCustom) {
      for (int k = 0; k < channel.PointCount(); ++k)
        depths.push_back(channel.GetPoint(k).Depth);
      depths.push_back(height + 50);
    } else {
      for (int d = 0; d <= height + 50; ++d)
        depths.push_back(d);
    }
    for (const int d : depths)
      ASSERT_NEAR(g.Area(d), static_cast<double>(channel.ComputeSectionArea(d)), tolerance)
          << name << " at " << d;
  }
  // Half way up the first slice of a custom section: the trapezoid of widths 200 and 300.
  const TSectionGeometry custom(Custom({{0, 100, 100}, {200, 300, 300}}));
  EXPECT_NEAR(custom.Area(100), (200 + 400) / 2.0 * 100, 1e-9);
}

// The top width is the rate at which the channel's area grows with depth, measured over
// 4 mm on its whole-millimetre areas, away from the joins of the egg sections (which the
// channel rounds to whole millimetres); custom sections, whose channel areas grow linearly
// between points, by their own areas over 0.01 mm.
TEST(SectionGeometryTest, TopWidthIsTheGrowthOfTheArea) {
  for (const auto& [name, channel] : EveryShape()) {
    const TSectionGeometry g(channel);
    const int height = HeightOf(channel);
    std::vector<long> joins;
    if (channel.Shape() == csEgg1)
      joins = {std::lround(height / 15.0), std::lround(height * 2 / 3.0)};
    if (channel.Shape() == csEgg2)
      joins = {std::lround(height * 0.022998), std::lround(height * 2 / 3.0)};
    for (int d = 10; d + 10 <= height; d += 3) {
      if (std::any_of(joins.begin(), joins.end(), [&](long j) { return std::abs(d - j) <= 3; }))
        continue;
      const double growth = channel.Shape() == csCustom
                                ? (g.Area(d + 0.005) - g.Area(d - 0.005)) / 0.01
                                : static_cast<double>(channel.ComputeSectionArea(d + 2) -
                                                      channel.ComputeSectionArea(d - 2)) /
                                      4;
      ASSERT_NEAR(g.TopWidth(d), growth, 0.01 * g.TopWidth(d) + 1.0) << name << " at " << d;
    }
  }
}

// The wetted perimeter is the floor and the length of both walls up to the water: the
// walls are measured as polylines of 0.05 mm steps through their distances from the
// centre line.
TEST(SectionGeometryTest, PerimeterIsTheLengthOfTheWalls) {
  for (const auto& [name, channel] : EveryShape()) {
    const TSectionGeometry g(channel);
    const double step = 0.05;
    double length = g.LeftWall(0) + g.RightWall(0); // the floor
    EXPECT_NEAR(g.Perimeter(0), length, 1e-9) << name;
    long k = 0;
    for (int d = 10; d <= HeightOf(channel); d += 10) {
      for (; (k + 1) * step <= d + 1e-9; ++k) {
        const double y = std::min(k * step, g.Height()), y1 = std::min((k + 1) * step, g.Height());
        length += std::hypot(step, g.LeftWall(y1) - g.LeftWall(y)) +
                  std::hypot(step, g.RightWall(y1) - g.RightWall(y));
      }
      ASSERT_NEAR(g.Perimeter(d), length, 0.002 * length + 0.5) << name << " at " << d;
    }
  }
}

TEST(SectionGeometryTest, ClosedFormsOfTheCircle) {
  const TSectionGeometry g(Shape(csCircular, 300));
  const TWetted half = g.Wetted(150);
  EXPECT_NEAR(half.Area, Pi * 300 * 300 / 8, 1e-9);
  EXPECT_NEAR(half.Perimeter, Pi * 300 / 2, 1e-9);
  EXPECT_NEAR(half.TopWidth, 300, 1e-9);
  EXPECT_NEAR(half.HydraulicRadius(), 75, 1e-9); // D/4
  // theta = 2 acos(1 - 2d/D): P = D theta / 2, T = D sin(theta / 2).
  const double theta = 2 * std::acos(1 - 2 * 60.0 / 300);
  EXPECT_NEAR(g.Perimeter(60), 300 * theta / 2, 1e-9);
  EXPECT_NEAR(g.TopWidth(60), 300 * std::sin(theta / 2), 1e-9);
  // Running full: the whole circumference, R = D/4 again, no free surface.
  const TWetted full = g.Full();
  EXPECT_NEAR(full.Perimeter, Pi * 300, 1e-9);
  EXPECT_NEAR(full.HydraulicRadius(), 75, 1e-9);
  EXPECT_EQ(full.TopWidth, 0);
  EXPECT_NEAR(g.Wetted(300).Perimeter, Pi * 300, 1e-9);
  EXPECT_EQ(g.Wetted(5000).Area, g.Wetted(300).Area); // above the crown: the crown
}

TEST(SectionGeometryTest, FullSectionsCloseAtTheSoffit) {
  struct Case {
    const char* name;
    TChannel channel;
    double area, perimeter;
  };
  const Case cases[] = {
      {"rect", Shape(csRectangular, 1000, 500), 500000, 3000},
      {"ushape", Shape(csUShaped, 300, 400), Pi * 150 * 150 / 2 + 300 * 250,
       Pi * 150 + 2 * 250 + 300},
      {"egg1 is closed", Shape(csEgg1, 900), -1, -1},
  };
  for (const auto& c : cases) {
    const TSectionGeometry g(c.channel);
    const TWetted full = g.Full();
    if (c.area >= 0) {
      EXPECT_NEAR(full.Area, c.area, 1e-6) << c.name;
      EXPECT_NEAR(full.Perimeter, c.perimeter, 1e-6) << c.name;
    } else {
      // An egg comes to a point at its crown: running full adds no soffit.
      EXPECT_NEAR(full.Perimeter, g.Perimeter(900), 1e-6) << c.name;
      EXPECT_NEAR(g.TopWidth(900), 0, 1e-6) << c.name;
      EXPECT_NEAR(full.Area, 0.5105 * 900 * 900, 0.0005 * 900 * 900) << c.name;
    }
  }
}

// Silt of depth s: A(d) - A(s), P(d) - P(s) + T(s); nothing wet at or below it.
TEST(SectionGeometryTest, SiltRemovesTheBottomOfTheSection) {
  TChannel rect = Shape(csRectangular, 1000, 500);
  rect.SetSiltLevel(100);
  const TSectionGeometry g(rect);
  EXPECT_EQ(g.Silt(), 100);
  EXPECT_NEAR(g.Wetted(300).Area, 1000 * 200, 1e-9);
  EXPECT_NEAR(g.Wetted(300).Perimeter, 1000 + 2 * 200, 1e-9);

  const TChannel circle = Shape(csCircular, 600);
  const TSectionGeometry bare(circle);
  for (double s : {50.0, 300.0, 450.0}) {
    const TSectionGeometry silted(circle, s);
    for (double d : {s - 10, s, s + 0.5, s + 40, 599.0}) {
      const TWetted w = silted.Wetted(d);
      if (d <= s) {
        EXPECT_EQ(w.Area, 0) << s << " " << d;
        EXPECT_EQ(w.Perimeter, 0) << s << " " << d;
        EXPECT_EQ(w.HydraulicRadius(), 0) << s << " " << d;
        continue;
      }
      EXPECT_NEAR(w.Area, bare.Area(d) - bare.Area(s), 1e-6) << s << " " << d;
      EXPECT_NEAR(w.Perimeter, bare.Perimeter(d) - bare.Perimeter(s) + bare.TopWidth(s), 1e-6)
          << s << " " << d;
      EXPECT_NEAR(w.TopWidth, bare.TopWidth(d), 1e-9) << s << " " << d;
    }
  }
  // Silt up to the crown or above leaves no section; negative silt counts as none.
  EXPECT_EQ(TSectionGeometry(circle, 600).Full().Area, 0);
  EXPECT_EQ(TSectionGeometry(circle, 700).Wetted(650).Area, 0);
  EXPECT_EQ(TSectionGeometry(circle, -20).Silt(), 0);
  EXPECT_NEAR(bare.WithSilt(300).Full().Area, Pi * 300 * 300 / 2, 1e-6);
}

TEST(SectionGeometryTest, SectionsThatAreNotDefined) {
  const NamedChannel cases[] = {
      {"unknown", Shape(csUnknown, 300)},
      {"circle of 0", Shape(csCircular, 0)},
      {"rect without height", Shape(csRectangular, 1000, 0)},
      {"trap without height", Shape(csTrapezoidal, 1000, 400, 0)},
      {"custom without points", Custom({})},
      {"custom of one point", Custom({{0, 100, 100}})},
      {"custom falling", Custom({{300, 100, 100}, {0, 100, 100}})},
  };
  for (const auto& [name, channel] : cases) {
    const TSectionGeometry g(channel);
    EXPECT_FALSE(g.IsDefined()) << name;
    EXPECT_EQ(g.Height(), 0) << name;
    EXPECT_EQ(g.Wetted(100).Area, 0) << name;
    EXPECT_EQ(g.Full().Perimeter, 0) << name;
  }
}

} // namespace
} // namespace vorn
