#include "core/files/AdsFileStream.h"

#include <bit>
#include <cstring>

#include "core/platform/Cp1252.h"
#include "core/platform/Extended.h"
#include "core/platform/LittleEndian.h"

namespace vorn {

void TAdsFileStream::Seek(std::int64_t position) {
  if (position < 0 || position > Size()) throw EAdsStream("position outside the data");
  Pos = position;
}

void TAdsFileStream::WriteBytes(const void* bytes, std::size_t count) {
  if (count == 0) return;
  const auto end = static_cast<std::size_t>(Pos) + count;
  if (end > Data.size()) Data.resize(end);
  std::memcpy(Data.data() + Pos, bytes, count);
  Pos = static_cast<std::int64_t>(end);
}

void TAdsFileStream::WriteValue(std::uint64_t value, int width) {
  std::uint8_t b[8];
  const int n = width < 8 ? width : 8;
  StoreLE(b, value, n);
  WriteBytes(b, static_cast<std::size_t>(n));
}

void TAdsFileStream::WriteInteger(std::uint16_t tag, std::int32_t value) {
  WriteTag(tag);
  WriteLength(4);
  WriteValue(static_cast<std::uint32_t>(value), 4);
}

void TAdsFileStream::WriteDouble(std::uint16_t tag, double value) {
  WriteTag(tag);
  WriteLength(8);
  WriteValue(std::bit_cast<std::uint64_t>(value), 8);
}

void TAdsFileStream::WriteExtended(std::uint16_t tag, long double value) {
  std::uint8_t b[10];
  EncodeExtended(value, std::span<std::uint8_t, 10>(b));
  WriteTag(tag);
  WriteLength(10);
  WriteBytes(b, 10);
}

void TAdsFileStream::WriteSingle(std::uint16_t tag, float value) {
  WriteTag(tag);
  WriteLength(4);
  WriteValue(std::bit_cast<std::uint32_t>(value), 4);
}

void TAdsFileStream::WriteText(std::uint16_t tag, std::string_view utf8) {
  auto bytes = Utf8ToCp1252(utf8);
  if (!bytes) throw EAdsStream("a text holds a character that the file cannot store");
  // A text ends at its first 0 byte when read back; keep it from hiding what follows.
  if (auto z = bytes->find('\0'); z != std::string::npos) bytes->resize(z);
  WriteTag(tag);
  WriteLength(static_cast<std::int32_t>(bytes->size() + 1));
  WriteBytes(bytes->data(), bytes->size());
  WriteValue(0, 1);
}

void TAdsFileStream::WriteBlock(std::uint16_t tag, const void* bytes, std::size_t count) {
  if (count > 0x7FFFFFFF) throw EAdsStream("a data block is too large");
  WriteTag(tag);
  WriteLength(static_cast<std::int32_t>(count));
  WriteBytes(bytes, count);
}

void TAdsFileStream::Need(std::int64_t count) const {
  if (count < 0 || count > Remaining()) throw EAdsStream("the data ends inside a record");
}

std::uint8_t TAdsFileStream::ReadByte() {
  Need(1);
  return Data[static_cast<std::size_t>(Pos++)];
}

std::uint16_t TAdsFileStream::ReadTag() {
  Need(2);
  const auto* p = Data.data() + Pos;
  Pos += 2;
  return GetLE16(p);
}

std::int32_t TAdsFileStream::ReadInteger() {
  Need(4);
  const auto* p = Data.data() + Pos;
  Pos += 4;
  return static_cast<std::int32_t>(GetLE32(p));
}

std::int32_t TAdsFileStream::ReadLength() {
  const std::int32_t length = ReadInteger();
  if (length < 0 || length > Remaining()) throw EAdsStream("a record length exceeds the data");
  return length;
}

double TAdsFileStream::ReadDouble() {
  Need(8);
  const double v = GetLEDouble(Data.data() + Pos);
  Pos += 8;
  return v;
}

long double TAdsFileStream::ReadSingle() {
  return std::bit_cast<float>(static_cast<std::uint32_t>(ReadInteger()));
}

long double TAdsFileStream::ReadExtended() {
  Need(10);
  std::uint8_t b[10];
  std::memcpy(b, Data.data() + Pos, 10);
  Pos += 10;
  return DecodeExtended(std::span<const std::uint8_t, 10>(b));
}

std::string TAdsFileStream::ReadText(std::int32_t length) {
  Need(length);
  const char* p = reinterpret_cast<const char*>(Data.data() + Pos);
  Pos += length;
  std::string_view raw(p, static_cast<std::size_t>(length));
  if (auto z = raw.find('\0'); z != std::string_view::npos) raw = raw.substr(0, z);
  return Cp1252ToUtf8(raw);
}

void TAdsFileStream::ReadBlock(void* into, std::int64_t length) {
  if (length <= 0) return;
  Need(length);
  std::memcpy(into, Data.data() + Pos, static_cast<std::size_t>(length));
  Pos += length;
}

void TAdsFileStream::Skip(std::int64_t count) {
  if (count <= 0) return;
  Need(count);
  Pos += count;
}

void TAdsFileStream::SkipRecord() { Skip(ReadLength()); }

std::int32_t TAdsFileStream::IntegerData(std::int32_t length) {
  if (length < 4) throw EAdsStream("an integer record is too short");
  const auto v = ReadInteger();
  Skip(length - 4);
  return v;
}

double TAdsFileStream::DoubleData(std::int32_t length) {
  if (length < 8) throw EAdsStream("a real record is too short");
  const auto v = ReadDouble();
  Skip(length - 8);
  return v;
}

long double TAdsFileStream::SingleData(std::int32_t length) {
  if (length < 4) throw EAdsStream("a real record is too short");
  const auto v = ReadSingle();
  Skip(length - 4);
  return v;
}

long double TAdsFileStream::ExtendedData(std::int32_t length) {
  if (length < 10) throw EAdsStream("a real record is too short");
  const auto v = ReadExtended();
  Skip(length - 10);
  return v;
}

} // namespace vorn
