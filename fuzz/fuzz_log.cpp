// LOG files: the flow and the rain reader over the same bytes (rain years from a fixed
// modification date).
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCommon.h"
#include "core/files/LogFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  const std::span<const std::uint8_t> bytes(data, size);
  fuzz::Run<TLogFile>([&](TLogFile& f) { f.Parse(bytes, "X.LOG"); });
  fuzz::Run<TLogFile_Rain>(
      [&](TLogFile_Rain& f) { f.Parse(bytes, "X.LOG", EncodeDateTime(2020, 2, 29, 12, 0, 0)); });
  return 0;
}
