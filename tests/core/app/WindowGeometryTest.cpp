// Remembered window placements and sizes: their texts, what reads as nothing, fitting a
// placement to a screen, and the settings section.
#include "core/app/WindowGeometry.h"

#include <gtest/gtest.h>

#include "core/app/SettingsFile.h"
#include "support/TempDir.h"

using namespace vorn;

TEST(WindowGeometry, Texts) {
  EXPECT_EQ(PlacementText({10, -20, 780, 435, true}), "10,-20,780,435,1");
  EXPECT_EQ(ParsePlacement("10,-20,780,435,1"), (TWindowPlacement{10, -20, 780, 435, true}));
  EXPECT_EQ(ParsePlacement(" 1, 2, 3, 4, 0 "), (TWindowPlacement{1, 2, 3, 4, false}));
  for (const char* bad : {"", "1,2,3,4", "1,2,3,4,0,9", "1,2,0,4,0", "1,2,3,-4,0", "a,2,3,4,0",
                          "1,2,3,4,2", "1,,3,4,0", "1.5,2,3,4,0", "99999999999,2,3,4,0"})
    EXPECT_FALSE(ParsePlacement(bad).has_value()) << bad;
  EXPECT_EQ(SizesText({50, 100, 0}), "50,100,0");
  EXPECT_EQ(ParseSizes("50,100,0"), (std::vector<int>{50, 100, 0}));
  for (const char* bad : {"", "50,-1", "50;100", "50,"})
    EXPECT_FALSE(ParseSizes(bad).has_value()) << bad;
}

TEST(WindowGeometry, FitsTheScreenItIsShownOn) {
  const TScreenArea screen{0, 0, 1024, 768};
  struct Case {
    const char* name;
    TWindowPlacement in, out;
  } cases[] = {
      {"inside stays", {10, 20, 780, 435}, {10, 20, 780, 435}},
      {"off the right moves left", {900, 20, 780, 435}, {244, 20, 780, 435}},
      {"above moves down", {10, -50, 780, 435}, {10, 0, 780, 435}},
      {"larger shrinks", {-100, -100, 2000, 1500}, {0, 0, 1024, 768}},
      {"from a second screen", {1500, 200, 600, 400}, {424, 200, 600, 400}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitPlacement(c.in, screen), c.out) << c.name;
  const TScreenArea right{1024, 0, 800, 600};
  EXPECT_EQ(FitPlacement({10, 10, 300, 200}, right), (TWindowPlacement{1024, 10, 300, 200}));
}

TEST(WindowGeometry, KeptInTheSettingsFile) {
  test::TTempDir dir;
  SettingsFile settings(dir / "Vorn.ini");
  EXPECT_FALSE(TWindowGeometry::Placement(settings, "frmViewData").has_value());
  TWindowGeometry::SetPlacement(settings, "frmViewData", {5, 6, 700, 400, false});
  TWindowGeometry::SetSizes(settings, "frmViewData.columns", {50, 100, 146});
  EXPECT_EQ(settings.GetText("Window geometry", "frmViewData", ""), "5,6,700,400,0");
  EXPECT_EQ(TWindowGeometry::Placement(settings, "FRMVIEWDATA"),
            (TWindowPlacement{5, 6, 700, 400, false}));
  EXPECT_EQ(TWindowGeometry::Sizes(settings, "frmViewData.columns"),
            (std::vector<int>{50, 100, 146}));
  settings.SetText("Window geometry", "frmMain", "garbage");
  EXPECT_FALSE(TWindowGeometry::Placement(settings, "frmMain").has_value());
}
