#pragma once
// Block checks of the ZMODEM protocol: the 16-bit CRC (polynomial 0x1021, initial value 0,
// sent most significant byte first) and the 32-bit CRC (reflected 0xEDB88320, initial
// value all ones, the complement sent least significant byte first).
#include <cstddef>
#include <cstdint>

namespace vorn {

std::uint16_t Crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t n);
inline std::uint16_t Crc16Update(std::uint16_t crc, std::uint8_t byte) {
  return Crc16Update(crc, &byte, 1);
}
// Update on the running (not yet complemented) value; start with 0xFFFFFFFF.
std::uint32_t Crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t n);
inline std::uint32_t Crc32Update(std::uint32_t crc, std::uint8_t byte) {
  return Crc32Update(crc, &byte, 1);
}

} // namespace vorn
