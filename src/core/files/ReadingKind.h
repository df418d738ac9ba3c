#pragma once
// The kinds of reading a file's sets yield: what the statistics compute, what an analysis
// column draws and stores (one byte in its record), and the index of the reading-kind
// names. Fields that carry a kind hold the byte as read; values outside the list take no
// part anywhere.
#include <cstdint>

namespace vorn {

enum TReadingKind : std::uint8_t {
  rkDepth = 0,        // mm
  rkVelocity = 1,     // cm/s
  rkFlowRate = 2,     // l/s
  rkFlowVolume = 3,   // litres
  rkRainTips = 4,     // bucket tips
  rkAcidity = 5,      // named only: no file holds it
  rkNone = 6,         // a column that draws on no reading
  rkRainDepth = 7,    // mm
  rkRainTotal = 8,    // cumulative rain, mm
  rkRainIntensity = 9 // mm/hr
};

// Rain kinds are read from the tip records of a rain file.
constexpr bool IsRainKind(int kind) {
  return kind == rkRainTips || kind == rkRainDepth || kind == rkRainTotal ||
         kind == rkRainIntensity;
}

} // namespace vorn
