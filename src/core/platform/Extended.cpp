#include "core/platform/Extended.h"

#include <cmath>

namespace vorn {

void EncodeExtended(long double value, std::span<std::uint8_t, 10> out) {
  std::uint64_t significand = 0;
  int exponent = 0;
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    significand = 0xC000000000000000ULL;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    significand = 0x8000000000000000ULL;
  } else if (value != 0) {
    int e = 0;
    const long double m = std::frexp(std::fabs(value), &e); // |value| = m * 2^e, m in [0.5, 1)
    exponent = e - 1 + 16383;
    significand = static_cast<std::uint64_t>(std::ldexp(m, 64));
    if (exponent >= 0x7FFF) {
      exponent = 0x7FFF;
      significand = 0x8000000000000000ULL;
    } else if (exponent <= 0) {
      // Denormal: the integer bit goes and the significand shifts right.
      const int shift = 1 - exponent;
      significand = shift >= 64 ? 0 : significand >> shift;
      exponent = 0;
    }
  }
  for (int i = 0; i < 8; ++i)
    out[i] = static_cast<std::uint8_t>(significand >> (8 * i));
  const unsigned top = static_cast<unsigned>(exponent) | (negative ? 0x8000u : 0u);
  out[8] = static_cast<std::uint8_t>(top & 0xFF);
  out[9] = static_cast<std::uint8_t>(top >> 8);
}

long double DecodeExtended(std::span<const std::uint8_t, 10> in) {
  std::uint64_t significand = 0;
  for (int i = 0; i < 8; ++i)
    significand |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  const unsigned top = in[8] | (static_cast<unsigned>(in[9]) << 8);
  const bool negative = (top & 0x8000u) != 0;
  const int exponent = static_cast<int>(top & 0x7FFFu);
  long double v;
  if (exponent == 0x7FFF) {
    v = (significand << 1) == 0 ? INFINITY : NAN;
  } else if (exponent == 0) {
    v = std::ldexp(static_cast<long double>(significand), -16382 - 63);
  } else {
    v = std::ldexp(static_cast<long double>(significand), exponent - 16383 - 63);
  }
  return negative ? -v : v;
}

} // namespace vorn
