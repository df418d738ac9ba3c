#pragma once
// The printable graph of graph bands: a title, a time axis with the fast graph's tick
// rules, a value axis, the units text, line segments or bars, and scatter crosses.
#include <string>
#include <vector>

#include "core/platform/Canvas.h"

namespace vorn {

struct TGraphPoint {
  double X = 0; // date-time (days) or scatter x
  double Y = 0;
};

class TPrintGraph {
public:
  std::string Title;
  std::string Units;
  TColor Colour = clBlue;
  bool Bars = false;         // reading kinds 4 and 9
  bool Scatter = false;      // crosses at each point, numeric x axis
  double XMin = 0, XMax = 1; // days for time graphs
  double YMin = 0, YMax = 1;
  // Added to the values of the axis labels (scatter points are given less their minimum).
  double XLabelOffset = 0, YLabelOffset = 0;
  // Scatter axes in decimal logarithms: ticks every XStep and YStep from the axis start,
  // labelled with the flows and depths themselves (10 to the power of the value), as the
  // sheet's scatter graph labels them.
  bool LogAxes = false;
  double XStep = 0, YStep = 0;
  // Line segments; a new segment starts at each change of set identity or rain gap.
  std::vector<std::vector<TGraphPoint>> Segments;

  void StartSegment() { Segments.emplace_back(); }
  void AddPoint(double x, double y) {
    if (Segments.empty()) StartSegment();
    Segments.back().push_back({x, y});
  }
  int PointCount() const;

  // Draws into r.
  void Draw(TCanvas& canvas, const TRect& r) const;
};

} // namespace vorn
