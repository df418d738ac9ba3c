// FLO files: the flow and the rain reader over the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCommon.h"
#include "core/files/FloFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  const std::span<const std::uint8_t> bytes(data, size);
  fuzz::Run<TFloFile>([&](TFloFile& f) { f.Parse(bytes, "X.FLO"); });
  fuzz::Run<TFloFile_Rain>(
      [&](TFloFile_Rain& f) { f.Parse(bytes, "X.FLO", EncodeDateTime(2020, 2, 29, 12, 0, 0)); });
  return 0;
}
