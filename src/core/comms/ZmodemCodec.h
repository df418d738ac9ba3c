#pragma once
// The ZMODEM wire format: frame types, header flags, the encoder of hex and binary
// headers and of data subpackets (with ZDLE escaping), and an incremental decoder that
// turns a byte stream from the line into headers, subpackets and errors.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::zm {

// Characters.
constexpr std::uint8_t ZPAD = '*', ZDLE = 0x18, ZDLEE = ZDLE ^ 0x40, ZBIN = 'A', ZHEX = 'B',
                       ZBIN32 = 'C', XON = 0x11, XOFF = 0x13, CAN = 0x18, BS = 0x08;
// Subpacket ends.
constexpr std::uint8_t ZCRCE = 'h', ZCRCG = 'i', ZCRCQ = 'j', ZCRCW = 'k', ZRUB0 = 'l', ZRUB1 = 'm';
// Frame types.
enum TFrameType : std::uint8_t {
  ZRQINIT = 0,
  ZRINIT = 1,
  ZSINIT = 2,
  ZACK = 3,
  ZFILE = 4,
  ZSKIP = 5,
  ZNAK = 6,
  ZABORT = 7,
  ZFIN = 8,
  ZRPOS = 9,
  ZDATA = 10,
  ZEOF = 11,
  ZFERR = 12,
  ZCRC = 13,
  ZCHALLENGE = 14,
  ZCOMPL = 15,
  ZCAN = 16,
  ZFREECNT = 17,
  ZCOMMAND = 18,
  ZSTDERR = 19
};
// Header byte positions: positions are little-endian in bytes 0..3; flags ZF0 is byte 3.
constexpr int ZP0 = 0, ZP1 = 1, ZP2 = 2, ZP3 = 3, ZF0 = 3, ZF1 = 2, ZF2 = 1, ZF3 = 0;
// ZRINIT ZF0 capabilities.
constexpr std::uint8_t CANFDX = 0x01, CANOVIO = 0x02, CANBRK = 0x04, CANFC32 = 0x20, ESCCTL = 0x40,
                       ESC8 = 0x80;
// ZSINIT ZF0 flags.
constexpr std::uint8_t TESCCTL = 0x40, TESC8 = 0x80;
// ZFILE ZF0 conversion options.
constexpr std::uint8_t ZCBIN = 1, ZCNL = 2, ZCRESUM = 3;

// Data bytes in one subpacket of the classic protocol, and the largest subpacket this
// decoder takes (the 8 KiB extension some senders use). Anything longer is an error.
constexpr std::size_t MaxClassicSubpacket = 1024;
constexpr std::size_t MaxSubpacket = 8192;

struct THeader {
  std::uint8_t Type = 0;
  std::uint8_t Bytes[4] = {0, 0, 0, 0};
  std::int64_t Position() const {
    return static_cast<std::int64_t>(Bytes[0]) | (static_cast<std::int64_t>(Bytes[1]) << 8) |
           (static_cast<std::int64_t>(Bytes[2]) << 16) |
           (static_cast<std::int64_t>(Bytes[3]) << 24);
  }
  static THeader At(std::uint8_t type, std::int64_t pos) {
    THeader h;
    h.Type = type;
    for (int i = 0; i < 4; ++i)
      h.Bytes[i] = static_cast<std::uint8_t>(pos >> (8 * i));
    return h;
  }
  static THeader Flags(std::uint8_t type, std::uint8_t f0, std::uint8_t f1 = 0, std::uint8_t f2 = 0,
                       std::uint8_t f3 = 0) {
    THeader h;
    h.Type = type;
    h.Bytes[ZF0] = f0;
    h.Bytes[ZF1] = f1;
    h.Bytes[ZF2] = f2;
    h.Bytes[ZF3] = f3;
    return h;
  }
};

enum class TCrcKind { Crc16, Crc32 };

// Appends encoded frames to an output buffer. Escapes ZDLE, DLE, XON and XOFF (with or
// without the high bit), CR after "@", and every control character when EscapeAll is set.
class TEncoder {
public:
  void SetEscapeAll(bool on);
  bool EscapeAll() const { return EscAll; }
  // Hex header: "**", ZDLE, "B", hex digits, CR, LF|0x80, then XON except after ZACK/ZFIN.
  void HexHeader(std::vector<std::uint8_t>& out, const THeader& h);
  // Binary header with the given block check.
  void BinHeader(std::vector<std::uint8_t>& out, const THeader& h, TCrcKind crc);
  // A data subpacket ended by end (ZCRCE/G/Q/W); XON follows ZCRCW.
  void Subpacket(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t n,
                 std::uint8_t end, TCrcKind crc);

private:
  void Put(std::vector<std::uint8_t>& out, std::uint8_t c);
  void BuildTable();
  bool EscAll = false;
  bool TableReady = false;
  std::uint8_t Table[256] = {}; // 0 plain, 1 always escape, 2 escape after '@'
  std::uint8_t Last = 0;
};

// What the decoder found; the receiver of these calls decides what to do next.
class TDecoderSink {
public:
  virtual ~TDecoderSink() = default;
  virtual void OnHeader(const THeader& h, TCrcKind crc) = 0;
  // A subpacket whose block check was good.
  virtual void OnSubpacket(const std::uint8_t* data, std::size_t n, std::uint8_t end) = 0;
  enum class TError { HeaderCrc, DataCrc, TooLong, BadEscape };
  virtual void OnFrameError(TError e) = 0;
  // Five CAN characters in a row: the other side aborted.
  virtual void OnCancel() = 0;
};

class TDecoder {
public:
  explicit TDecoder(std::size_t maxSubpacket = MaxSubpacket) : MaxData(maxSubpacket) {}
  void Feed(const std::uint8_t* p, std::size_t n, TDecoderSink& sink);
  // Drop any partial frame and hunt for the next header.
  void Hunt();
  // Subpackets follow the header just decoded (ZFILE, ZSINIT, ZDATA, ZCOMMAND do).
  bool InData() const {
    return St == TState::Data || St == TState::DataEsc || St == TState::DataCrc;
  }
  // Bytes thrown away while hunting for headers (line noise, banners).
  std::uint64_t Garbage = 0;

private:
  enum class TState { Hunt, Pad, PadDle, BinHdr, HexHdr, Data, DataEsc, DataCrc };
  void StartData();
  bool TakeEscaped(std::uint8_t c, std::uint8_t& out, TDecoderSink& sink, bool& cancelled);
  TState St = TState::Hunt;
  std::size_t MaxData;
  int CanRun = 0;
  // header
  TCrcKind HdrCrc = TCrcKind::Crc16;
  std::uint8_t Hdr[9] = {};
  int HdrLen = 0, HdrNeed = 0;
  bool HdrEsc = false;
  char Hex[14] = {};
  int HexLen = 0;
  int TailLeft = 0;
  // data
  TCrcKind DataCrcKind = TCrcKind::Crc16;
  std::vector<std::uint8_t> Data; // MaxData bytes; DataLen of them in use
  std::size_t DataLen = 0;
  std::uint8_t End = 0;
  std::uint8_t CrcBytes[4] = {};
  int CrcLen = 0, CrcNeed = 0;
  bool CrcEsc = false;
};

} // namespace vorn::zm
