// Column records of sheet files: the reader on any bytes, then a write of what it read,
// which must read back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/sheets/Column.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  TColumn c(nullptr, ckEmpty, 1);
  std::size_t cursor = 0;
  try {
    c.ReadRecord(std::span<const std::uint8_t>(data, size), cursor);
  } catch (const EColumnRecordError&) {
    return 0;
  }
  if (cursor > size) std::abort();
  (void)c.TimeOffsetText();
  (void)c.ScalingText();
  (void)c.OffsetText();
  (void)c.PrintDescription();
  (void)c.CsvDescription();
  std::vector<std::uint8_t> once;
  try {
    c.WriteRecord(once);
  } catch (const EColumnRecordError&) {
    return 0; // a text that grew past 255 bytes as UTF-8 may not go back
  }
  TColumn b(nullptr, ckEmpty, 1);
  std::size_t at = 0;
  b.ReadRecord(once, at);
  std::vector<std::uint8_t> twice;
  b.WriteRecord(twice);
  if (at != once.size() || twice != once) std::abort();
  return 0;
}
