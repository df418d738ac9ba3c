#include "core/graphs/FastSeries.h"

#include <algorithm>

namespace vorn {

TFastSeries::TFastSeries(std::int32_t capacity, std::uint8_t kind, TColor colour, std::string name)
    : Kind(kind), Capacity(std::max<std::int32_t>(capacity, 0)), Colour(colour),
      Name(std::move(name)) {
  if (Capacity > 0) {
    ValueArray = std::make_unique<double[]>(static_cast<std::size_t>(Capacity));
    BreakArray = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(Capacity));
  }
}

TFastSeries::~TFastSeries() = default;

double TFastSeries::GetY(std::int32_t index) const {
  return index >= 0 && index < Count() ? ValueArray[index] : 0.0;
}

bool TFastSeries::GetBreak(std::int32_t index) const {
  return index >= 0 && index < Count() && BreakArray[index] != 0;
}

// The value range of level 0 follows the data: the high bound grows with every value;
// the low bound is 0 for a non-negative series and otherwise min(0, smallest value).
void TFastSeries::NoteValue(std::int32_t count, double value, bool firstPoint) {
  if (count == 0)
    YMaxs[0] = firstPoint ? 1.2 * value : value;
  else if (value > YMaxs[0])
    YMaxs[0] = value;
  if (Kind == skNonNegative)
    YMins[0] = 0;
  else if (value < YMins[0])
    YMins[0] = value;
}

void TFastSeries::NoteTime(std::int32_t count, double time, double previousTime) {
  if (count == 0) {
    XLow = XHigh = time;
    return;
  }
  XLow = std::min(XLow, time);
  XHigh = std::max(XHigh, time);
  if (!(time >= previousTime)) Ascending = false;
}

TIrregularSeries::TIrregularSeries(std::int32_t capacity, std::uint8_t kind, TColor colour,
                                   std::string name)
    : TFastSeries(capacity, kind, colour, std::move(name)) {
  if (Capacity > 0) TimeArray = std::make_unique<double[]>(static_cast<std::size_t>(Capacity));
}

double TIrregularSeries::GetX(std::int32_t index) const {
  if (index < 0 || index >= PointCount) return 0.0;
  const double t = TimeArray[index];
  return t > 1e-10 ? t : 0.0;
}

void TIrregularSeries::Store(std::uint8_t breakFlag, double time, double value, bool firstPoint) {
  if (PointCount >= Capacity) return; // beyond the arrays: ignored
  NoteTime(PointCount, time, PointCount > 0 ? TimeArray[PointCount - 1] : time);
  NoteValue(PointCount, value, firstPoint);
  TimeArray[PointCount] = time;
  ValueArray[PointCount] = value;
  BreakArray[PointCount] = breakFlag;
  ++PointCount;
}

void TIrregularSeries::AddFirstPoint(double time, double value) { Store(1, time, value, true); }

void TIrregularSeries::AddPoint(std::uint8_t breakFlag, double time, double value) {
  Store(breakFlag, time, value, false);
}

} // namespace vorn
