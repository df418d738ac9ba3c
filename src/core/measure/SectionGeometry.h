#pragma once
// The cross-section of a channel as continuous functions of depth, for hydraulics: wetted
// area, wetted perimeter, top width and hydraulic radius at any real depth, with the
// silted part of the section removed. Everything is in millimetres (areas in mm²).
//
// The shapes are those of TChannel: closed forms for the rectangle, trapezoid, circle and
// U-shape; the egg sections from their invert, side and crown arcs; a custom section from
// the polylines of its left and right walls. The areas agree with TChannel's whole-
// millimetre areas up to that class's rounding; for a custom section they agree at its
// points, and between two points the area here is the polygon's while the channel's grows
// linearly from one point's area to the next.
//
// Silt of depth s fills the bottom of the section with a level bed: the water above it
// has the area A(d) - A(s) and touches the walls above s and the bed, whose width is the
// top width at s: P(d) - P(s) + T(s).
#include <vector>

#include "core/measure/Channel.h"

namespace vorn {

// The wetted part of a section at one depth.
struct TWetted {
  double Area = 0;      // mm²
  double Perimeter = 0; // mm: the walls, floor and bed in contact with the water
  double TopWidth = 0;  // mm: the width of the water surface (0 when running full)

  // A / P in mm; 0 when nothing is wet.
  double HydraulicRadius() const { return Perimeter > 0 ? Area / Perimeter : 0; }
  // A / T in mm, the depth of the Froude number; 0 when the surface has no width.
  double HydraulicDepth() const { return TopWidth > 0 ? Area / TopWidth : 0; }
};

class TSectionGeometry {
public:
  // An empty section (IsDefined false).
  TSectionGeometry() = default;
  // The section of channel with the channel's SiltLevel as its silt depth.
  explicit TSectionGeometry(const TChannel& channel);
  // The section of channel with a silt depth in mm (negative counts as 0; above the crown
  // leaves nothing wet).
  TSectionGeometry(const TChannel& channel, double silt);

  // True for shapes 1 to 6 whose dimensions make a section of some height and width, and
  // for a custom section of at least two points rising from its first point.
  bool IsDefined() const { return Kind != TKind::None; }
  // The height of the crown above the invert, mm (0 when not defined).
  double Height() const { return FHeight; }
  double Silt() const { return FSilt; }
  // The same section with another silt depth.
  TSectionGeometry WithSilt(double silt) const;

  // The bare section (no silt), the depth limited to 0 .. Height. The perimeter is that
  // of the open section: the floor and walls below the water surface (at depth 0 the
  // floor's width, its limit as the water rises).
  double Area(double depth) const;
  double Perimeter(double depth) const;
  double TopWidth(double depth) const;
  // Distances from the centre line to the left and right walls at a height (mm; 0 outside
  // the section), for drawing the section.
  double LeftWall(double height) const;
  double RightWall(double height) const;

  // The water above the silt at depth: A(d) - A(s), P(d) - P(s) + T(s), T(d); all zero at
  // or below the silt. A depth above the crown counts as the crown, the open section just
  // below it.
  TWetted Wetted(double depth) const;
  // The section running full: the area above the silt and the closed perimeter, the
  // soffit (the top width at the crown) joining the walls; top width 0.
  TWetted Full() const;

private:
  enum class TKind { None, Rect, Trap, Circle, UShape, Egg, Custom };
  struct TState {
    double Area = 0, Perimeter = 0, TopWidth = 0;
  };
  TState StateAt(double depth) const;
  TState EggState(double y) const;
  TState CustomState(double y) const;
  struct TWallPoint;
  double Wall(double height, double TWallPoint::*side) const;
  void SetSilt(double silt);

  TKind Kind = TKind::None;
  double FHeight = 0;
  double FSilt = 0;
  TState SiltState;
  // Rect: A width. Trap: A base width, B horizontal run of each side per unit of height.
  // Circle: A radius. UShape: A radius. Egg: see EggState.
  double A = 0, B = 0;
  // Egg sections: invert radius, meeting height of sides and invert, side radius, side
  // centre offset, meeting angle, crown centre height, crown radius; and the state at the
  // meeting height and at the crown centre.
  double InvertRadius = 0, MeetHeight = 0, SideRadius = 0, SideOffset = 0, Alpha = 0,
         CrownCentre = 0, CrownRadius = 0;
  TState AtMeet, AtCrownCentre;
  // Custom sections: heights and wall distances of the points (low 16 bits, as the area).
  struct TWallPoint {
    double Depth = 0, Left = 0, Right = 0;
  };
  std::vector<TWallPoint> Points;
};

} // namespace vorn
