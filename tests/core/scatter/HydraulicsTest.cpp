#include "core/scatter/Hydraulics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/app/StringTable.h"
#include "core/measure/Units.h"
#include "core/scatter/ScatterCurve.h"

namespace vorn {
namespace {

TChannel Circle(std::uint16_t diameter) {
  TChannel c(csCircular, 0);
  c.SetDim(0, diameter);
  return c;
}

TCurveSpec Manning(double n, double slope) {
  TCurveSpec c;
  c.Kind = TCurveKind::Manning;
  c.N = n;
  c.Slope = slope;
  return c;
}

TCurveSpec Colebrook(double ks, double slope, double nu = DefaultViscosity) {
  TCurveSpec c;
  c.Kind = TCurveKind::ColebrookWhite;
  c.Ks = ks;
  c.Slope = slope;
  c.Viscosity = nu;
  return c;
}

// Published figures of pipe tables, through the section's geometry.
TEST(HydraulicsTest, PublishedFullBoreFigures) {
  const TSectionGeometry d300(Circle(300));
  EXPECT_NEAR(FullBoreVelocity(Manning(0.013, 0.005), d300), 96.7, 0.05); // cm/s
  EXPECT_NEAR(FullBoreFlow(Manning(0.013, 0.005), d300), 68.4, 0.05);     // l/s
  EXPECT_NEAR(FullBoreVelocity(Colebrook(0.6, 1.0 / 250, 1.005e-6), TSectionGeometry(Circle(1200))),
              236, 0.5);
  const TSectionGeometry d900(Circle(900));
  EXPECT_NEAR(FullBoreVelocity(Colebrook(0.6, 1.0 / 150), d900), 255, 0.5);
  EXPECT_NEAR(FullBoreFlow(Colebrook(0.6, 1.0 / 150), d900), 1625, 2);
  // Running full and at the crown of the open section are the same state in a circle.
  EXPECT_NEAR(CurveVelocity(Manning(0.013, 0.005), d300, 300), 96.7, 0.05);
}

// Part-full Manning in a circle: the velocity peaks at d/D 0.813 at 1.140 times the full
// velocity, the flow at d/D 0.938 at 1.076 times the full flow.
TEST(HydraulicsTest, ManningPartFullMaxima) {
  const TSectionGeometry pipe(Circle(1000));
  const TCurveSpec m = Manning(0.013, 0.002);
  const double vFull = FullBoreVelocity(m, pipe), qFull = FullBoreFlow(m, pipe);
  double vMax = 0, qMax = 0, vAt = 0, qAt = 0;
  for (double d = 1; d < 1000; d += 0.5) {
    const double v = CurveVelocity(m, pipe, d);
    const double q = v * pipe.Wetted(d).Area * 1e-5;
    if (v > vMax) vMax = v, vAt = d;
    if (q > qMax) qMax = q, qAt = d;
  }
  EXPECT_NEAR(vAt / 1000, 0.813, 0.002);
  EXPECT_NEAR(vMax / vFull, 1.140, 0.001);
  EXPECT_NEAR(qAt / 1000, 0.938, 0.002);
  EXPECT_NEAR(qMax / qFull, 1.076, 0.001);
}

TEST(HydraulicsTest, CampsRoughnessAlongTheFill) {
  const struct {
    double fill, ratio;
  } cases[] = {{-1, 1},     {0, 1},      {0.015, 1.05}, {0.03, 1.1}, {0.1, 1.22}, {0.25, 1.28},
               {0.4, 1.26}, {0.5, 1.24}, {0.75, 1.12},  {1, 1},      {3, 1}};
  for (const auto& c : cases)
    EXPECT_NEAR(CampRoughnessRatio(c.fill), c.ratio, 1e-12) << c.fill;
  // With Camp's n a half-full pipe runs at 1/1.24 of its constant-n velocity.
  const TSectionGeometry pipe(Circle(600));
  TCurveSpec camp = Manning(0.013, 0.004);
  camp.Camp = true;
  EXPECT_NEAR(CurveVelocity(camp, pipe, 300) * 1.24,
              CurveVelocity(Manning(0.013, 0.004), pipe, 300), 1e-9);
  EXPECT_NEAR(FullBoreVelocity(camp, pipe), FullBoreVelocity(Manning(0.013, 0.004), pipe), 1e-12);
}

TEST(HydraulicsTest, FormulasOutsideTheirDomain) {
  EXPECT_EQ(ManningVelocity(0, 0.013, 0.01), 0);
  EXPECT_EQ(ManningVelocity(0.1, 0, 0.01), 0);
  EXPECT_EQ(ManningVelocity(0.1, 0.013, 0), 0);
  EXPECT_EQ(ColebrookWhiteVelocity(0.1, 0.0006, 0, DefaultViscosity), 0);
  EXPECT_EQ(ColebrookWhiteVelocity(-1, 0.0006, 0.01, DefaultViscosity), 0);
  EXPECT_EQ(FroudeVelocity(1, 0), 0);
  EXPECT_NEAR(FroudeVelocity(1, 0.1), std::sqrt(0.981), 1e-12);
}

TEST(HydraulicsTest, SlopeTexts) {
  const struct {
    const char* text;
    double slope; // 0: refused
  } cases[] = {
      {"0.005", 0.005}, {"0.5%", 0.005}, {" 0.5 % ", 0.005}, {"1:200", 0.005}, {"1/200", 0.005},
      {"2:100", 0.02},  {"", 0},         {"abc", 0},         {"0", 0},         {"-0.01", 0},
      {"1:0", 0},       {"1:", 0},       {"%", 0},           {"1:-5", 0},      {"inf", 0},
  };
  for (const auto& c : cases) {
    const auto s = ParseSlope(c.text);
    if (c.slope == 0) {
      EXPECT_FALSE(s) << c.text;
    } else {
      ASSERT_TRUE(s) << c.text;
      EXPECT_NEAR(*s, c.slope, 1e-15) << c.text;
    }
  }
  EXPECT_EQ(SlopeText(0.005), "1:200");
  EXPECT_EQ(SlopeText(1.0 / 150), "1:150");
  EXPECT_EQ(SlopeText(0.6), "0.6");
}

class CurveTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!StringTablesReady()) InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
  }
};

// Every point of an iso-Q line carries the same flow, every point of an iso-Froude line the
// same Froude number; the Froude line stops below the crown, where the surface closes.
TEST_F(CurveTest, GuideLinesKeepTheirQuantity) {
  TChannel egg(csEgg1, 100); // silt 100 mm
  egg.SetDim(0, 900);
  const TSectionGeometry section(egg);
  TCurveSpec q;
  q.Kind = TCurveKind::IsoQ;
  q.Flow = 150;
  const auto qs = SampleCurve(q, section);
  ASSERT_GT(qs.size(), 200u);
  for (const auto& p : qs)
    EXPECT_NEAR(p.Flow, 150, 1e-9) << p.Depth;
  EXPECT_GT(qs.front().Depth, 100);

  TCurveSpec fr;
  fr.Kind = TCurveKind::IsoFroude;
  fr.Froude = 1.5;
  const auto fs = SampleCurve(fr, section, 100);
  ASSERT_EQ(fs.size(), 99u); // from above the silt, one step short of the crown
  for (const auto& p : fs) {
    const TWetted w = section.Wetted(p.Depth);
    EXPECT_NEAR(p.Velocity / 100 / std::sqrt(Gravity * w.HydraulicDepth() / 1000), 1.5, 1e-9);
  }
  EXPECT_LT(fs.back().Depth, 900);
  EXPECT_TRUE(std::isnan(CurveVelocity(fr, section, 900)));
  EXPECT_TRUE(std::isnan(CurveVelocity(q, section, 100))); // at the silt nothing is wet
  EXPECT_EQ(CurveLabel(fr), "Froude 1.5");
}

// Stevens-Schutzbach's offset is silt above the silt: its curve is Lanfear-Coll's in the
// section silted up to silt + offset.
TEST_F(CurveTest, OffsetDepthActsAsSilt) {
  TChannel pipe = Circle(600);
  pipe.SetSiltLevel(30);
  const TSectionGeometry section(pipe);
  TCurveSpec ss;
  ss.Kind = TCurveKind::StevensSchutzbach;
  ss.C = 40;
  ss.Offset = 20;
  TCurveSpec lc;
  lc.Kind = TCurveKind::LanfearColl;
  lc.C = 40;
  const TSectionGeometry deeper(pipe, 50);
  for (double d : {60.0, 200.0, 450.0})
    EXPECT_NEAR(CurveVelocity(ss, section, d), CurveVelocity(lc, deeper, d), 1e-9) << d;
  EXPECT_TRUE(std::isnan(CurveVelocity(ss, section, 45)));
  EXPECT_FALSE(std::isnan(CurveVelocity(lc, section, 45)));
  EXPECT_NEAR(SampleCurve(ss, section).front().Depth, 50 + 550.0 / 240, 1e-9);
  TUnits millimetres;
  millimetres.Length = 2; // mm
  const TUnitsGuard units(millimetres);
  EXPECT_EQ(CurveLabel(ss), "Stevens-Schutzbach C 40, offset 20 mm");
}

} // namespace
} // namespace vorn
