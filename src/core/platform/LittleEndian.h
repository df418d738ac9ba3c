#pragma once
// Little-endian numbers of the binary files (logger files, datasets, sheet column
// records, section files, metafiles, pictures): read from bytes in memory and written to
// a byte vector or a buffer, lowest byte first. The readers and writers of those files
// all go through these.
#include <bit>
#include <cstdint>
#include <vector>

namespace vorn {

// The n-byte (1 to 8) number at p.
inline std::uint64_t GetLE(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i)
    v = (v << 8) | p[i];
  return v;
}
inline std::uint16_t GetLE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t GetLE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(GetLE(p, 4));
}
// An IEEE double of 8 bytes.
inline double GetLEDouble(const std::uint8_t* p) { return std::bit_cast<double>(GetLE(p, 8)); }

// The low n bytes (1 to 8) of v at p.
inline void StoreLE(std::uint8_t* p, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i)
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The low n bytes (1 to 8) of v appended to out.
inline void PutLE(std::vector<std::uint8_t>& out, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutLE16(std::vector<std::uint8_t>& out, std::uint16_t v) { PutLE(out, v, 2); }
inline void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t v) { PutLE(out, v, 4); }
inline void PutLEDouble(std::vector<std::uint8_t>& out, double v) {
  PutLE(out, std::bit_cast<std::uint64_t>(v), 8);
}

} // namespace vorn
