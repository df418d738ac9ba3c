// HED pairs: the input is split into a header and a data file (the first two bytes give
// the header's length); both the flow and the rain reader read the pair.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCommon.h"
#include "core/files/HedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  if (size < 2) return 0;
  const std::size_t rest = size - 2;
  const std::size_t split = rest == 0 ? 0 : (data[0] | data[1] << 8) % (rest + 1);
  const std::span<const std::uint8_t> header(data + 2, split);
  const std::span<const std::uint8_t> bytes(data + 2 + split, rest - split);
  fuzz::Run<THedFile>([&](THedFile& f) { f.Parse(header, bytes, "H", "D"); });
  fuzz::Run<THedFile_Rain>([&](THedFile_Rain& f) { f.Parse(header, bytes, "H", "D"); });
  return 0;
}
