#pragma once
// The 10-byte little-endian extended real of files written on x86 (64-bit significand
// with an explicit integer bit, 15-bit exponent biased by 16383, sign). A portable codec:
// never a memcpy of long double. Zero, denormals, infinities and NaN round-trip.
#include <cstdint>
#include <span>

namespace vorn {

void EncodeExtended(long double value, std::span<std::uint8_t, 10> out);
long double DecodeExtended(std::span<const std::uint8_t, 10> in);

} // namespace vorn
