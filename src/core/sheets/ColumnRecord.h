#pragma once
// The bytes of a .aas sheet file: a 29-byte header ("AAS", then the timebase: its
// automatic-start flag, start, automatic-end flag, end and interval, the times as
// little-endian doubles) followed by one record per column, A to L (TColumn::WriteRecord
// and TColumn::ReadRecord). Every encoding of the file is here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vorn {

constexpr std::size_t SheetHeaderSize = 29;

struct TSheetHeader {
  std::uint8_t AutoStart = 0;
  double TimebaseStart = 0;
  std::uint8_t AutoEnd = 0;
  double TimebaseEnd = 0;
  double TimebaseInterval = 0;
};

// Appends the header's SheetHeaderSize bytes.
void WriteSheetHeader(const TSheetHeader& header, std::vector<std::uint8_t>& out);
// The header at the start of bytes; nullopt when there are fewer than SheetHeaderSize
// bytes. The three leading bytes name the format; they are not checked.
std::optional<TSheetHeader> ReadSheetHeader(std::span<const std::uint8_t> bytes);

} // namespace vorn
