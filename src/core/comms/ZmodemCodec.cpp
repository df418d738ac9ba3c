#include "core/comms/ZmodemCodec.h"

#include "core/comms/Crc.h"

#include <array>
#include <cstring>

namespace vorn::zm {
namespace {

bool IsFlowControl(std::uint8_t c) {
  return c == XON || c == XOFF || c == (XON | 0x80) || c == (XOFF | 0x80);
}

int HexValue(std::uint8_t c) {
  c &= 0x7F;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char HexDigits[] = "0123456789abcdef";

void PutHex(std::vector<std::uint8_t>& out, std::uint8_t b) {
  out.push_back(static_cast<std::uint8_t>(HexDigits[b >> 4]));
  out.push_back(static_cast<std::uint8_t>(HexDigits[b & 15]));
}

bool IsDataHeader(std::uint8_t type) {
  return type == ZFILE || type == ZSINIT || type == ZDATA || type == ZCOMMAND;
}

} // namespace

// ---------------------------------------------------------------- encoder

void TEncoder::SetEscapeAll(bool on) {
  if (on != EscAll || !TableReady) {
    EscAll = on;
    BuildTable();
  }
}

void TEncoder::BuildTable() {
  for (int i = 0; i < 256; ++i) {
    std::uint8_t v = 0;
    switch (i) {
    case ZDLE:
    case 0x10:
    case 0x90:
    case XON:
    case XON | 0x80:
    case XOFF:
    case XOFF | 0x80:
      v = 1;
      break;
    case 0x0D:
    case 0x8D:
      v = EscAll ? 1 : 2; // CR after "@" would wake a packet-switch network's prompt
      break;
    default:
      v = (EscAll && (i & 0x60) == 0) ? 1 : 0;
    }
    Table[i] = v;
  }
  TableReady = true;
}

inline void TEncoder::Put(std::vector<std::uint8_t>& out, std::uint8_t c) {
  const std::uint8_t t = Table[c];
  if (t == 0 || (t == 2 && (Last & 0x7F) != '@')) {
    out.push_back(c);
  } else {
    out.push_back(ZDLE);
    out.push_back(static_cast<std::uint8_t>(c ^ 0x40));
  }
  Last = c;
}

void TEncoder::HexHeader(std::vector<std::uint8_t>& out, const THeader& h) {
  if (!TableReady) BuildTable();
  out.push_back(ZPAD);
  out.push_back(ZPAD);
  out.push_back(ZDLE);
  out.push_back(ZHEX);
  std::uint8_t raw[5] = {h.Type, h.Bytes[0], h.Bytes[1], h.Bytes[2], h.Bytes[3]};
  const std::uint16_t crc = Crc16Update(0, raw, 5);
  for (std::uint8_t b : raw)
    PutHex(out, b);
  PutHex(out, static_cast<std::uint8_t>(crc >> 8));
  PutHex(out, static_cast<std::uint8_t>(crc));
  out.push_back(0x0D);
  out.push_back(0x8A);
  if (h.Type != ZFIN && h.Type != ZACK) out.push_back(XON);
  Last = 0;
}

void TEncoder::BinHeader(std::vector<std::uint8_t>& out, const THeader& h, TCrcKind crc) {
  if (!TableReady) BuildTable();
  out.push_back(ZPAD);
  out.push_back(ZDLE);
  out.push_back(crc == TCrcKind::Crc32 ? ZBIN32 : ZBIN);
  std::uint8_t raw[5] = {h.Type, h.Bytes[0], h.Bytes[1], h.Bytes[2], h.Bytes[3]};
  Last = 0;
  for (std::uint8_t b : raw)
    Put(out, b);
  if (crc == TCrcKind::Crc32) {
    const std::uint32_t c = ~Crc32Update(0xFFFFFFFFu, raw, 5);
    for (int i = 0; i < 4; ++i)
      Put(out, static_cast<std::uint8_t>(c >> (8 * i)));
  } else {
    const std::uint16_t c = Crc16Update(0, raw, 5);
    Put(out, static_cast<std::uint8_t>(c >> 8));
    Put(out, static_cast<std::uint8_t>(c));
  }
}

void TEncoder::Subpacket(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t n,
                         std::uint8_t end, TCrcKind crc) {
  if (!TableReady) BuildTable();
  // Worst case every byte doubles; write through a pointer and trim afterwards.
  const std::size_t start = out.size();
  out.resize(start + 2 * n + 16);
  std::uint8_t* w = out.data() + start;
  std::uint8_t last = Last;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t c = data[i];
    const std::uint8_t t = Table[c];
    if (t == 0 || (t == 2 && (last & 0x7F) != '@')) {
      *w++ = c;
    } else {
      *w++ = ZDLE;
      *w++ = static_cast<std::uint8_t>(c ^ 0x40);
    }
    last = c;
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
  out.push_back(ZDLE);
  out.push_back(end);
  Last = end;
  if (crc == TCrcKind::Crc32) {
    std::uint32_t c = Crc32Update(0xFFFFFFFFu, data, n);
    c = ~Crc32Update(c, end);
    for (int i = 0; i < 4; ++i)
      Put(out, static_cast<std::uint8_t>(c >> (8 * i)));
  } else {
    std::uint16_t c = Crc16Update(0, data, n);
    c = Crc16Update(c, end);
    Put(out, static_cast<std::uint8_t>(c >> 8));
    Put(out, static_cast<std::uint8_t>(c));
  }
  if (end == ZCRCW) out.push_back(XON);
}

// ---------------------------------------------------------------- decoder

void TDecoder::Hunt() {
  St = TState::Hunt;
  DataLen = 0;
}

void TDecoder::StartData() {
  St = TState::Data;
  DataLen = 0;
  if (Data.size() < MaxData) Data.resize(MaxData);
}

namespace {
// Bytes that end a plain run inside a subpacket: ZDLE and the flow-control characters.
constexpr std::array<bool, 256> MakeStops() {
  std::array<bool, 256> t{};
  t[ZDLE] = t[XON] = t[XOFF] = t[XON | 0x80] = t[XOFF | 0x80] = true;
  return t;
}
constexpr auto Stops = MakeStops();
} // namespace

void TDecoder::Feed(const std::uint8_t* p, std::size_t n, TDecoderSink& sink) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t c = p[i];
    if (c == CAN) {
      if (++CanRun >= 5) {
        CanRun = 0;
        Hunt();
        sink.OnCancel();
        continue;
      }
    } else {
      CanRun = 0;
    }

    switch (St) {
    case TState::Hunt:
      if (c == ZPAD)
        St = TState::Pad;
      else
        ++Garbage;
      break;

    case TState::Pad:
      if (c == ZDLE)
        St = TState::PadDle;
      else if (c != ZPAD) {
        St = TState::Hunt;
        ++Garbage;
      }
      break;

    case TState::PadDle:
      if (c == ZBIN || c == ZBIN32) {
        St = TState::BinHdr;
        HdrCrc = c == ZBIN32 ? TCrcKind::Crc32 : TCrcKind::Crc16;
        HdrNeed = c == ZBIN32 ? 9 : 7;
        HdrLen = 0;
        HdrEsc = false;
      } else if (c == ZHEX) {
        St = TState::HexHdr;
        HexLen = 0;
      } else if (c != ZDLE) {
        St = TState::Hunt;
        ++Garbage;
      }
      break;

    case TState::BinHdr: {
      std::uint8_t v = c;
      if (HdrEsc) {
        HdrEsc = false;
        if (c == ZDLE) {
          HdrEsc = true;
          break;
        }
        if (IsFlowControl(c)) {
          HdrEsc = true;
          break;
        }
        if (c == ZRUB0)
          v = 0x7F;
        else if (c == ZRUB1)
          v = 0xFF;
        else if ((c & 0x60) == 0x40)
          v = c ^ 0x40;
        else {
          Hunt();
          sink.OnFrameError(TDecoderSink::TError::HeaderCrc);
          break;
        }
      } else if (c == ZDLE) {
        HdrEsc = true;
        break;
      } else if (IsFlowControl(c)) {
        break;
      }
      Hdr[HdrLen++] = v;
      if (HdrLen < HdrNeed) break;
      bool ok;
      if (HdrCrc == TCrcKind::Crc32) {
        const std::uint32_t crc = ~Crc32Update(0xFFFFFFFFu, Hdr, 5);
        const std::uint32_t got =
            static_cast<std::uint32_t>(Hdr[5]) | (static_cast<std::uint32_t>(Hdr[6]) << 8) |
            (static_cast<std::uint32_t>(Hdr[7]) << 16) | (static_cast<std::uint32_t>(Hdr[8]) << 24);
        ok = crc == got;
      } else {
        ok = Crc16Update(0, Hdr, 7) == 0;
      }
      if (!ok) {
        Hunt();
        sink.OnFrameError(TDecoderSink::TError::HeaderCrc);
        break;
      }
      THeader h;
      h.Type = Hdr[0];
      for (int k = 0; k < 4; ++k)
        h.Bytes[k] = Hdr[1 + k];
      if (IsDataHeader(h.Type)) {
        StartData();
        DataCrcKind = HdrCrc;
        TailLeft = 0;
      } else
        St = TState::Hunt;
      sink.OnHeader(h, HdrCrc);
      break;
    }

    case TState::HexHdr: {
      const int v = HexValue(c);
      if (v < 0) {
        Hunt();
        sink.OnFrameError(TDecoderSink::TError::HeaderCrc);
        break;
      }
      Hex[HexLen++] = static_cast<char>(v);
      if (HexLen < 14) break;
      std::uint8_t raw[7];
      for (int k = 0; k < 7; ++k)
        raw[k] = static_cast<std::uint8_t>((Hex[2 * k] << 4) | Hex[2 * k + 1]);
      if (Crc16Update(0, raw, 7) != 0) {
        Hunt();
        sink.OnFrameError(TDecoderSink::TError::HeaderCrc);
        break;
      }
      THeader h;
      h.Type = raw[0];
      for (int k = 0; k < 4; ++k)
        h.Bytes[k] = raw[1 + k];
      if (IsDataHeader(h.Type)) {
        StartData();
        DataCrcKind = TCrcKind::Crc16;
        TailLeft = 2;
      } else
        St = TState::Hunt;
      sink.OnHeader(h, TCrcKind::Crc16);
      break;
    }

    case TState::Data: {
      if (TailLeft > 0) {
        --TailLeft;
        if ((c & 0x7F) == 0x0D || (c & 0x7F) == 0x0A) break;
        TailLeft = 0;
      }
      if (c == ZDLE) {
        St = TState::DataEsc;
        break;
      }
      if (IsFlowControl(c)) break;
      // The common case: a run of plain bytes, copied at once.
      std::size_t j = i + 1;
      while (j < n && !Stops[p[j]])
        ++j;
      const std::size_t run = j - i;
      if (DataLen + run > MaxData) {
        Hunt();
        sink.OnFrameError(TDecoderSink::TError::TooLong);
        break;
      }
      std::memcpy(Data.data() + DataLen, p + i, run);
      DataLen += run;
      i = j - 1;
      break;
    }

    case TState::DataEsc:
      if (c == ZDLE || IsFlowControl(c)) break;
      if (c >= ZCRCE && c <= ZCRCW) {
        End = c;
        St = TState::DataCrc;
        CrcNeed = DataCrcKind == TCrcKind::Crc32 ? 4 : 2;
        CrcLen = 0;
        CrcEsc = false;
        break;
      }
      {
        std::uint8_t v;
        if (c == ZRUB0)
          v = 0x7F;
        else if (c == ZRUB1)
          v = 0xFF;
        else if ((c & 0x60) == 0x40)
          v = c ^ 0x40;
        else {
          Hunt();
          sink.OnFrameError(TDecoderSink::TError::BadEscape);
          break;
        }
        St = TState::Data;
        if (DataLen >= MaxData) {
          Hunt();
          sink.OnFrameError(TDecoderSink::TError::TooLong);
          break;
        }
        Data[DataLen++] = v;
      }
      break;

    case TState::DataCrc: {
      std::uint8_t v = c;
      if (CrcEsc) {
        CrcEsc = false;
        if (c == ZDLE || IsFlowControl(c)) {
          CrcEsc = true;
          break;
        }
        if (c == ZRUB0)
          v = 0x7F;
        else if (c == ZRUB1)
          v = 0xFF;
        else if ((c & 0x60) == 0x40)
          v = c ^ 0x40;
        else {
          Hunt();
          sink.OnFrameError(TDecoderSink::TError::BadEscape);
          break;
        }
      } else if (c == ZDLE) {
        CrcEsc = true;
        break;
      } else if (IsFlowControl(c)) {
        break;
      }
      CrcBytes[CrcLen++] = v;
      if (CrcLen < CrcNeed) break;
      bool ok;
      if (DataCrcKind == TCrcKind::Crc32) {
        std::uint32_t crc = Crc32Update(0xFFFFFFFFu, Data.data(), DataLen);
        crc = ~Crc32Update(crc, End);
        const std::uint32_t got = static_cast<std::uint32_t>(CrcBytes[0]) |
                                  (static_cast<std::uint32_t>(CrcBytes[1]) << 8) |
                                  (static_cast<std::uint32_t>(CrcBytes[2]) << 16) |
                                  (static_cast<std::uint32_t>(CrcBytes[3]) << 24);
        ok = crc == got;
      } else {
        std::uint16_t crc = Crc16Update(0, Data.data(), DataLen);
        crc = Crc16Update(crc, End);
        ok = crc == ((CrcBytes[0] << 8) | CrcBytes[1]);
      }
      if (!ok) {
        Hunt();
        sink.OnFrameError(TDecoderSink::TError::DataCrc);
        break;
      }
      const std::uint8_t end = End;
      if (end == ZCRCG || end == ZCRCQ)
        St = TState::Data;
      else
        St = TState::Hunt;
      const std::size_t len = DataLen;
      DataLen = 0;
      // The sink may call Hunt() but never feeds the decoder again from inside.
      sink.OnSubpacket(Data.data(), len, end);
      break;
    }
    }
  }
}

} // namespace vorn::zm
