#pragma once
// Channels for the geometry tests: a standard shape by its dimensions, a custom section by
// its points (without a section file).
#include <vector>

#include "core/measure/Channel.h"

namespace vorn::test {

inline TChannel Shape(std::uint8_t shape, std::uint16_t d1, std::uint16_t d2 = 0,
                      std::uint16_t d3 = 0) {
  TChannel c(shape, 0);
  c.SetDim(0, d1);
  c.SetDim(1, d2);
  c.SetDim(2, d3);
  return c;
}

inline TChannel Custom(const std::vector<TSectionPoint>& points) {
  TChannel c(csCustom, 0);
  for (std::size_t i = 0; i < points.size(); ++i)
    c.SetPoint(static_cast<int>(i), points[i]);
  c.SetPointCount(static_cast<int>(points.size()));
  return c;
}

} // namespace vorn::test
