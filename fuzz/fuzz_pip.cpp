// Section files (.pip): the reader, then the area of every depth of the section read, and
// a write of it that must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/measure/Channel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  TChannel c(csCustom, 0);
  if (!c.ReadSectionBytes(std::span<const std::uint8_t>(data, size))) return 0;
  if (c.PointCount() > MaxSectionPoints) std::abort();
  for (std::int64_t d = 0; d <= c.MaxDepth() + 1 && d <= 70000; d += 1 + d / 64)
    if (c.SectionArea(d) != c.ComputeSectionArea(d)) std::abort();
  (void)c.FlowAt(c.MaxDepth(), 1);
  TChannel back(csCustom, 0);
  const auto bytes = c.SectionBytes();
  if (!back.ReadSectionBytes(bytes) || !(back == c)) std::abort();
  return 0;
}
