#pragma once
// The record stream of analysis datasets (.ads). A record is a tag (unsigned 16-bit), a
// length (signed 32-bit, the data bytes that follow) and the data; all numbers are
// little-endian. The stream works on bytes in memory: a save builds the whole file in
// memory and hands it to the crash-safe writer, a read takes the whole file at once, so
// a failed save never leaves half a file behind.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Record tags of the dataset.
namespace ads {
constexpr std::uint16_t HeaderStart = 256, Filtered = 257, SourceName = 272, SiteId = 288,
                        Note = 290, LoggerKind = 304, LoggerId = 306, AltLoggerId = 307,
                        HeaderReal = 308, Mode = 310, ExtraValue1 = 312, Scale1 = 320,
                        Offset1 = 322, Scale2 = 324, Offset2 = 326, ExtraValue2 = 336,
                        ChannelShape = 352, ChannelDims = 354, SectionFile = 358, StartTime = 368,
                        EndTime = 370, SetCount = 372, TotalReadings = 374, PipeDiameter = 376,
                        BucketSize = 384, HeaderEnd = 511;
constexpr std::uint16_t SetStart = 512, SetStartTime = 528, SetEndTime = 530, SetInterval = 532,
                        TripLevel = 534, SetMode = 544, SetCount546 = 546, BlockKind = 548,
                        BlockData = 550, SetEnd = 767;
// Kinds of data blocks (tag 548).
constexpr std::int32_t KindDepths = 0, KindVelocities = 1, KindTipRecords = 4, KindTimeStamps = 5;
} // namespace ads

// A record that cannot be read or written: the data ends inside it, its length is
// negative or larger than what remains, or a text has no Windows-1252 form.
class EAdsStream : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TAdsFileStream {
public:
  // An empty stream for writing.
  TAdsFileStream() = default;
  // A stream over the bytes of a file, for reading (position 0).
  explicit TAdsFileStream(std::vector<std::uint8_t> bytes) : Data(std::move(bytes)) {}

  const std::vector<std::uint8_t>& Bytes() const { return Data; }
  std::vector<std::uint8_t> TakeBytes() {
    Pos = 0;
    return std::move(Data);
  }
  std::int64_t Position() const { return Pos; }
  std::int64_t Size() const { return static_cast<std::int64_t>(Data.size()); }
  std::int64_t Remaining() const { return Size() - Pos; }
  bool AtEnd() const { return Pos >= Size(); }
  // Moves to an absolute position within 0..Size(); raises EAdsStream otherwise.
  void Seek(std::int64_t position);

  // ---- Writing: at the position, overwriting what is there and growing at the end.
  void WriteTag(std::uint16_t tag) { WriteValue(tag, 2); }
  void WriteLength(std::int32_t length) { WriteValue(static_cast<std::uint32_t>(length), 4); }
  void WriteBytes(const void* bytes, std::size_t count);
  // The low width bytes of value, least significant first.
  void WriteValue(std::uint64_t value, int width);
  void WriteInteger(std::uint16_t tag, std::int32_t value);
  void WriteDouble(std::uint16_t tag, double value);
  void WriteExtended(std::uint16_t tag, long double value);
  void WriteSingle(std::uint16_t tag, float value);
  // The text in Windows-1252 and a 0 byte (an empty text is the 0 byte alone). Raises
  // EAdsStream for a character that Windows-1252 cannot hold.
  void WriteText(std::uint16_t tag, std::string_view utf8);
  void WriteBlock(std::uint16_t tag, const void* bytes, std::size_t count);

  // ---- Reading. Every read raises EAdsStream when the data ends before it is complete.
  std::uint8_t ReadByte();
  std::uint16_t ReadTag();
  // A record length: raises EAdsStream when it is negative or more than what remains.
  std::int32_t ReadLength();
  std::int32_t ReadInteger();
  double ReadDouble();
  long double ReadSingle();
  long double ReadExtended();
  // length bytes of Windows-1252 text, cut at the first 0 byte, as UTF-8.
  std::string ReadText(std::int32_t length);
  void ReadBlock(void* into, std::int64_t length);
  // Forward by count bytes (nothing for 0 or less); raises EAdsStream past the end.
  void Skip(std::int64_t count);
  // Reads a record length and skips its data.
  void SkipRecord();
  // The data of a record whose length was just read, as one value of the given form:
  // raises EAdsStream when the record is shorter than the value; longer data is skipped.
  std::int32_t IntegerData(std::int32_t length);
  double DoubleData(std::int32_t length);
  long double SingleData(std::int32_t length);
  long double ExtendedData(std::int32_t length);

private:
  void Need(std::int64_t count) const;
  std::vector<std::uint8_t> Data;
  std::int64_t Pos = 0;
};

} // namespace vorn
