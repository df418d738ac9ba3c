#include "core/measure/SectionGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vorn {
namespace {

constexpr double Pi = std::numbers::pi;

// The low 16 bits of a point field, as a signed number (as the area uses them).
double Low16(std::int32_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v)));
}

// A circle of radius r filled to height h above its lowest point: the segment's area, its
// arc and its chord.
void CircleSegment(double r, double h, double& area, double& arc, double& chord) {
  h = std::clamp(h, 0.0, 2 * r);
  if (r <= 0 || h <= 0) {
    area = arc = chord = 0;
    return;
  }
  const double theta = 2 * std::acos(std::clamp((r - h) / r, -1.0, 1.0));
  area = r * r / 2 * (theta - std::sin(theta));
  arc = r * theta;
  chord = 2 * std::sqrt(std::max(h * (2 * r - h), 0.0));
}

} // namespace

TSectionGeometry::TSectionGeometry(const TChannel& channel)
    : TSectionGeometry(channel, channel.SiltLevel()) {}

TSectionGeometry::TSectionGeometry(const TChannel& channel, double silt) {
  const auto dims = channel.Dims();
  const double d1 = dims[0], d2 = dims[1], d3 = dims[2];
  switch (channel.Shape()) {
  case csRectangular:
    if (d1 > 0 && d2 > 0) {
      Kind = TKind::Rect;
      A = d1;
      FHeight = d2;
    }
    break;
  case csTrapezoidal:
    // The section widens upward from the base whichever of the two widths is larger, as
    // its area does.
    if (d3 > 0 && (d1 > 0 || d2 > 0)) {
      Kind = TKind::Trap;
      A = d2;
      B = std::fabs(d1 - d2) / 2 / d3;
      FHeight = d3;
    }
    break;
  case csCircular:
    if (d1 > 0) {
      Kind = TKind::Circle;
      A = d1 / 2;
      FHeight = d1;
    }
    break;
  case csUShaped:
    if (d1 > 0 && d2 > 0) {
      Kind = TKind::UShape;
      A = d1 / 2;
      FHeight = d2;
    }
    break;
  case csEgg1:
  case csEgg2:
    if (d1 > 0) {
      const double h = d1;
      Kind = TKind::Egg;
      FHeight = h;
      CrownCentre = 2 * h / 3;
      CrownRadius = h / 3;
      if (channel.Shape() == csEgg1) {
        // Invert radius h/6, side arcs of radius h whose centres lie 2h/3 beyond the centre
        // line: they touch the invert at tan(alpha) = 0.75, at height h/15.
        InvertRadius = h / 6;
        SideRadius = h;
        SideOffset = 2 * h / 3;
        Alpha = std::atan(0.75);
      } else {
        // Invert radius h/12, side arcs of radius 8h/9 offset 5h/9: they touch the invert at
        // tan(alpha) = 21/20, at height 2h/87.
        InvertRadius = h / 12;
        SideRadius = 8 * h / 9;
        SideOffset = 5 * h / 9;
        Alpha = std::atan(21.0 / 20);
      }
      MeetHeight = CrownCentre - SideRadius * std::sin(Alpha);
      double area, arc, chord;
      CircleSegment(InvertRadius, MeetHeight, area, arc, chord);
      AtMeet = {area, arc, chord};
      AtCrownCentre = EggState(CrownCentre);
    }
    break;
  case csCustom: {
    const int n = channel.PointCount();
    for (int k = 0; k < n; ++k) {
      const auto p = channel.GetPoint(k);
      Points.push_back({Low16(p.Depth), Low16(p.Left), Low16(p.Right)});
    }
    if (n >= 2 && Points.back().Depth > Points.front().Depth) {
      Kind = TKind::Custom;
      FHeight = Points.back().Depth;
    }
    break;
  }
  default:
    break;
  }
  if (Kind == TKind::None) Points.clear();
  SetSilt(silt);
}

void TSectionGeometry::SetSilt(double silt) {
  FSilt = std::isfinite(silt) ? std::max(silt, 0.0) : 0.0;
  SiltState = StateAt(FSilt);
}

TSectionGeometry TSectionGeometry::WithSilt(double silt) const {
  TSectionGeometry g = *this;
  g.SetSilt(silt);
  return g;
}

TSectionGeometry::TState TSectionGeometry::EggState(double y) const {
  if (y <= MeetHeight) {
    double area, arc, chord;
    CircleSegment(InvertRadius, y, area, arc, chord);
    return {area, arc, chord};
  }
  if (y <= CrownCentre) {
    // Between the side arcs: at the angle beta below the horizontal (seen from the side
    // centres) the half width is R cos(beta) - c, at the height CrownCentre - R sin(beta).
    const double e = CrownCentre - y;
    const double beta = std::asin(std::clamp(e / SideRadius, -1.0, 1.0));
    const double r = SideRadius;
    const double strip = r * r * ((Alpha - beta) + (std::sin(2 * Alpha) - std::sin(2 * beta)) / 2) -
                         2 * SideOffset * (r * std::sin(Alpha) - e);
    return {AtMeet.Area + strip, AtMeet.Perimeter + 2 * r * (Alpha - beta),
            2 * (r * std::cos(beta) - SideOffset)};
  }
  // The crown circle's upper half, from its centre up to u above it.
  const double u = std::min(y - CrownCentre, CrownRadius);
  const double rc = CrownRadius;
  const double half = std::sqrt(std::max(rc * rc - u * u, 0.0));
  const double gamma = std::asin(std::clamp(u / rc, -1.0, 1.0));
  return {AtCrownCentre.Area + u * half + rc * rc * gamma, AtCrownCentre.Perimeter + 2 * rc * gamma,
          2 * half};
}

// The walk of TChannel's custom area: slices between successive points while the depth
// lies above the next point, then the part of the slice the water reaches. The floor at
// the first point counts in the perimeter. Unlike the channel's whole-millimetre area,
// which grows linearly between two points, the area here is that of the polygon.
TSectionGeometry::TState TSectionGeometry::CustomState(double y) const {
  const std::size_t n = Points.size();
  const double d = std::min(y, Points[n - 1].Depth);
  TState s;
  std::size_t j = 0;
  const auto width = [&](std::size_t k) { return Points[k].Left + Points[k].Right; };
  const auto wallLengths = [&](std::size_t k) {
    const double rise = Points[k + 1].Depth - Points[k].Depth;
    return std::hypot(Points[k + 1].Left - Points[k].Left, rise) +
           std::hypot(Points[k + 1].Right - Points[k].Right, rise);
  };
  s.Perimeter = std::max(width(0), 0.0);
  while (j + 1 < n && d > Points[j + 1].Depth) {
    s.Area += (width(j) + width(j + 1)) * (Points[j + 1].Depth - Points[j].Depth) / 2;
    s.Perimeter += wallLengths(j);
    ++j;
  }
  const double delta = std::max(d - Points[j].Depth, 0.0);
  if (j + 1 < n) {
    const double rise = Points[j + 1].Depth - Points[j].Depth;
    const double f = rise > 0 ? std::min(delta / rise, 1.0) : 0.0;
    const double w = width(j) + f * (width(j + 1) - width(j));
    s.Area += (width(j) + w) * delta / 2;
    s.Perimeter += f * wallLengths(j);
    s.TopWidth = w;
  } else {
    s.Area += width(j) * delta;
    s.TopWidth = width(j);
  }
  return s;
}

TSectionGeometry::TState TSectionGeometry::StateAt(double depth) const {
  if (Kind == TKind::None || !(depth > 0)) {
    // Nothing is wet. The perimeter and top width are the floor's width: their limits as
    // the water rises from the invert, so that silt at the invert removes nothing.
    TState s;
    if (Kind != TKind::None) s.TopWidth = s.Perimeter = TopWidth(0);
    return s;
  }
  const double d = std::min(depth, FHeight);
  switch (Kind) {
  case TKind::Rect:
    return {A * d, A + 2 * d, A};
  case TKind::Trap:
    return {d * (A + B * d), A + 2 * d * std::sqrt(1 + B * B), A + 2 * B * d};
  case TKind::Circle: {
    double area, arc, chord;
    CircleSegment(A, d, area, arc, chord);
    return {area, arc, chord};
  }
  case TKind::UShape: {
    double area, arc, chord;
    CircleSegment(A, std::min(d, A), area, arc, chord);
    if (d <= A) return {area, arc, chord};
    return {area + 2 * A * (d - A), arc + 2 * (d - A), 2 * A};
  }
  case TKind::Egg:
    return EggState(d);
  case TKind::Custom:
    return CustomState(d);
  case TKind::None:
    break;
  }
  return {};
}

double TSectionGeometry::Area(double depth) const { return StateAt(depth).Area; }
double TSectionGeometry::Perimeter(double depth) const { return StateAt(depth).Perimeter; }

double TSectionGeometry::TopWidth(double depth) const {
  if (Kind == TKind::None) return 0;
  const double d = std::clamp(std::isfinite(depth) ? depth : 0.0, 0.0, FHeight);
  switch (Kind) {
  case TKind::Rect:
    return A;
  case TKind::Trap:
    return A + 2 * B * d;
  case TKind::Custom: {
    if (d <= Points.front().Depth) return Points.front().Left + Points.front().Right;
    return CustomState(d).TopWidth;
  }
  default:
    return d > 0 ? StateAt(d).TopWidth : 0;
  }
}

double TSectionGeometry::Wall(double height, double TWallPoint::*side) const {
  if (Kind == TKind::None || !(height >= 0) || height > FHeight) return 0;
  if (Kind != TKind::Custom) return TopWidth(height) / 2;
  const std::size_t n = Points.size();
  if (height <= Points[0].Depth) return Points[0].*side;
  for (std::size_t j = 0; j + 1 < n; ++j) {
    const double lo = Points[j].Depth, hi = Points[j + 1].Depth;
    if (height <= hi && hi > lo)
      return Points[j].*side + (height - lo) / (hi - lo) * (Points[j + 1].*side - Points[j].*side);
  }
  return Points[n - 1].*side;
}

double TSectionGeometry::LeftWall(double height) const { return Wall(height, &TWallPoint::Left); }
double TSectionGeometry::RightWall(double height) const { return Wall(height, &TWallPoint::Right); }

TWetted TSectionGeometry::Wetted(double depth) const {
  if (Kind == TKind::None || !(depth > FSilt) || FSilt >= FHeight) return {};
  const TState s = StateAt(depth);
  return {s.Area - SiltState.Area, s.Perimeter - SiltState.Perimeter + SiltState.TopWidth,
          s.TopWidth};
}

TWetted TSectionGeometry::Full() const {
  if (Kind == TKind::None || FSilt >= FHeight) return {};
  const TState s = StateAt(FHeight);
  return {s.Area - SiltState.Area,
          s.Perimeter - SiltState.Perimeter + SiltState.TopWidth + s.TopWidth, 0};
}

} // namespace vorn
