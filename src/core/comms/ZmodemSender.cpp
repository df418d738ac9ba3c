#include "core/comms/ZmodemSender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "core/comms/Crc.h"

namespace vorn {

using namespace zm;

namespace {

constexpr std::size_t HighWater = 32 * 1024; // queued output before Fill() pauses

} // namespace

TZmodemSender::~TZmodemSender() { CloseFile(); }

void TZmodemSender::Cleanup() { CloseFile(); }

void TZmodemSender::CloseFile() {
  if (Fd >= 0) ::close(Fd);
  Fd = -1;
}

void TZmodemSender::Start(std::int64_t nowMs) {
  Now = nowMs;
  LastHeard = LastDrained = Now;
  Block = std::clamp<std::size_t>(Settings.BlockSize, 32, MaxClassicSubpacket);
  Buf.resize(MaxClassicSubpacket);
  Ahead.resize(64 * 1024);
  static const char wake[] = "rz\r";
  Out.insert(Out.end(), wake, wake + 3);
  SendHex(THeader::At(ZRQINIT, 0));
  St = TState::WaitRinit;
  SetTimer(std::min(Settings.TimeoutMs, Settings.HandshakeWaitMs));
}

bool TZmodemSender::Retry() {
  if (Now - LastHeard >= Settings.HandshakeWaitMs || ++ErrorRun > Settings.MaxErrors) {
    Fail(Now - LastHeard >= Settings.HandshakeWaitMs ? zcTimeout : zcTooManyErrors, FileName);
    return false;
  }
  return true;
}

void TZmodemSender::SendSinit() {
  SendBin(THeader::Flags(ZSINIT, TESCCTL));
  const std::uint8_t attn = 0;
  Enc.Subpacket(Out, &attn, 1, ZCRCW, Crc);
  St = TState::WaitSinitAck;
  SetTimer(Settings.TimeoutMs);
}

void TZmodemSender::NextFile() {
  CloseFile();
  for (;;) {
    const std::string path = Events.NextFile ? Events.NextFile() : std::string();
    if (path.empty()) {
      SendHex(THeader::At(ZFIN, 0));
      St = TState::WaitFin;
      ErrorRun = 0;
      SetTimer(Settings.TimeoutMs);
      return;
    }
    FileName = SentName(path);
    Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (Fd < 0 || ::fstat(Fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      CloseFile();
      ErrorEvent(zcFileOpen, path);
      continue;
    }
    Size = st.st_size;
    if (Size > 0xFFFFFFFFll) { // positions travel in 32 bits
      CloseFile();
      ErrorEvent(zcTooLarge, path);
      continue;
    }
    Mtime = st.st_mtime;
    AheadPos = 0;
    AheadLen = 0;
    Mode = static_cast<unsigned>(st.st_mode & 07777) | 0100000u;
    ++Files;
    ErrorRun = 0;
    LastRpos = -1;
    SendFileHeader();
    return;
  }
}

void TZmodemSender::SendFileHeader() {
  SendBin(THeader::Flags(ZFILE, Settings.Resume ? ZCRESUM : ZCBIN));
  std::string info = FileName;
  info.push_back('\0');
  char num[64];
  auto put = [&](std::int64_t v, int base) {
    auto [p, ec] = std::to_chars(num, num + sizeof num, v, base);
    (void)ec;
    info.append(num, p);
  };
  put(Size, 10);
  info += ' ';
  put(Mtime, 8);
  info += ' ';
  put(Mode, 8);
  info += " 0";
  info.push_back('\0');
  Enc.Subpacket(Out, reinterpret_cast<const std::uint8_t*>(info.data()), info.size(), ZCRCW, Crc);
  St = TState::WaitFileResponse;
  FileHeaderSentAt = Now;
  SetTimer(Settings.TimeoutMs);
}

void TZmodemSender::StartData(std::int64_t pos) {
  if (pos < 0 || pos > Size) pos = Size; // a resume past the end: nothing left to send
  Pos = pos;
  LastAck = pos;
  SendBin(THeader::At(ZDATA, Pos));
  St = TState::Streaming;
  Deadline = 0;
  if (Events.Progress) Events.Progress(FileName, Pos, Size);
}

void TZmodemSender::Fill() {
  if (Out.size() == OutPos) LastDrained = Now;
  // A line that takes nothing for the whole handshake wait is dead (flow control held
  // off for good, or nobody reading at the other end).
  if (St == TState::Streaming && Now - LastDrained >= Settings.HandshakeWaitMs) {
    Fail(zcTimeout, FileName);
    return;
  }
  while (St == TState::Streaming && Out.size() - OutPos < HighWater) {
    std::size_t want = Block;
    if (Pos + static_cast<std::int64_t>(want) > Size) want = static_cast<std::size_t>(Size - Pos);
    ssize_t got = 0;
    if (want > 0) {
      if (Pos < AheadPos ||
          Pos + static_cast<std::int64_t>(want) > AheadPos + static_cast<std::int64_t>(AheadLen)) {
        ssize_t r;
        do
          r = ::pread(Fd, Ahead.data(), Ahead.size(), Pos);
        while (r < 0 && errno == EINTR);
        if (r < 0) {
          Fail(zcFileRead, FileName);
          return;
        }
        AheadPos = Pos;
        AheadLen = static_cast<std::size_t>(r);
      }
      const std::size_t off = static_cast<std::size_t>(Pos - AheadPos);
      got = static_cast<ssize_t>(std::min(want, AheadLen - off));
      std::memcpy(Buf.data(), Ahead.data() + off, static_cast<std::size_t>(got));
    }
    const std::int64_t next = Pos + got;
    const bool last = next >= Size || got == 0;
    std::uint8_t end = ZCRCG;
    if (last)
      end = ZCRCE;
    else if (RxBufLen > 0 && next - LastAck >= static_cast<std::int64_t>(RxBufLen))
      end = ZCRCW;
    Enc.Subpacket(Out, Buf.data(), static_cast<std::size_t>(got), end, Crc);
    Pos = next;
    if (++GoodBlocks >= 32 &&
        Block < std::min<std::size_t>(Settings.BlockSize, MaxClassicSubpacket)) {
      Block *= 2;
      GoodBlocks = 0;
    }
    if (Events.Progress) Events.Progress(FileName, Pos, Size);
    if (last) {
      SendBin(THeader::At(ZEOF, Pos));
      St = TState::WaitEof;
      SetTimer(Settings.TimeoutMs);
    } else if (end == ZCRCW) {
      St = TState::WaitAck;
      SetTimer(Settings.TimeoutMs);
    }
  }
}

void TZmodemSender::OnHeader(const THeader& h, TCrcKind) {
  if (IsDone) return;
  Heard();
  switch (h.Type) {
  case ZRINIT:
    if (St == TState::WaitRinit) {
      const std::uint8_t flags = h.Bytes[ZF0];
      Crc = (Settings.Crc32 && (flags & CANFC32)) ? TCrcKind::Crc32 : TCrcKind::Crc16;
      Enc.SetEscapeAll(Settings.EscapeAllControls || (flags & ESCCTL));
      RxBufLen = static_cast<std::uint32_t>(h.Bytes[ZP0]) |
                 (static_cast<std::uint32_t>(h.Bytes[ZP1]) << 8);
      ErrorRun = 0;
      if (Settings.EscapeAllControls)
        SendSinit();
      else
        NextFile();
    } else if (St == TState::WaitFileResponse) {
      // The receiver did not get the offer; a burst of answers to our first requests
      // is not a reason to offer again at once.
      if (Now - FileHeaderSentAt >= 1000 && Retry()) SendFileHeader();
    } else if (St == TState::WaitEof) {
      if (Events.FileDone) Events.FileDone(FileName);
      ErrorRun = 0;
      NextFile();
    }
    break;
  case ZACK:
    if (St == TState::WaitSinitAck) {
      ErrorRun = 0;
      NextFile();
    } else if (St == TState::WaitAck || St == TState::Streaming) {
      LastAck = std::max(LastAck, h.Position());
      if (St == TState::WaitAck && LastAck >= Pos) {
        St = TState::Streaming;
        Deadline = 0;
      }
    }
    break;
  case ZRPOS: {
    const std::int64_t p = h.Position();
    if (St == TState::WaitFileResponse) {
      ErrorRun = 0;
      StartData(p);
    } else if (St == TState::Streaming || St == TState::WaitAck || St == TState::WaitEof) {
      DropPendingOutput();
      if (p > LastRpos) ErrorRun = 0;
      LastRpos = p;
      ++ErrorTotal;
      if (!Retry()) return;
      Block = std::max<std::size_t>(Block / 2, 64);
      GoodBlocks = 0;
      StartData(p);
    }
    break;
  }
  case ZSKIP:
    if (St == TState::WaitFileResponse || St == TState::Streaming || St == TState::WaitAck ||
        St == TState::WaitEof) {
      DropPendingOutput();
      ErrorEvent(zcSkipped, FileName);
      NextFile();
    }
    break;
  case ZNAK:
    if (St == TState::WaitFileResponse) {
      if (Retry()) SendFileHeader();
    } else if (St == TState::WaitSinitAck) {
      if (Retry()) SendSinit();
    } else if (St == TState::WaitEof) {
      if (Retry()) {
        SendBin(THeader::At(ZEOF, Pos));
        SetTimer(Settings.TimeoutMs);
      }
    } else if (St == TState::WaitFin) {
      if (Retry()) {
        SendHex(THeader::At(ZFIN, 0));
        SetTimer(Settings.TimeoutMs);
      }
    }
    break;
  case ZCRC:
    if (St == TState::WaitFileResponse) {
      std::uint32_t crc = 0xFFFFFFFFu;
      std::int64_t at = 0;
      for (;;) {
        const ssize_t got = ::pread(Fd, Buf.data(), Buf.size(), at);
        if (got <= 0) break;
        crc = Crc32Update(crc, Buf.data(), static_cast<std::size_t>(got));
        at += got;
      }
      SendHex(THeader::At(ZCRC, static_cast<std::int64_t>(~crc)));
      SetTimer(Settings.TimeoutMs);
    }
    break;
  case ZFIN:
    if (St == TState::WaitFin) {
      Out.push_back('O');
      Out.push_back('O');
      St = TState::Over;
      Finish(zcOk);
    }
    break;
  case ZABORT:
  case ZFERR:
  case ZCAN:
    Fail(zcProtocol, FileName);
    break;
  default:
    break;
  }
}

void TZmodemSender::OnTimeout() {
  if (!Retry()) return;
  switch (St) {
  case TState::WaitRinit:
    SendHex(THeader::At(ZRQINIT, 0));
    break;
  case TState::WaitSinitAck:
    SendSinit();
    return;
  case TState::WaitFileResponse:
    SendFileHeader();
    return;
  case TState::WaitAck:
    DropPendingOutput();
    StartData(LastAck);
    return;
  case TState::WaitEof:
    SendBin(THeader::At(ZEOF, Pos));
    break;
  case TState::WaitFin:
    // Every file was acknowledged; only the closing handshake is missing.
    if (ErrorRun > 2) {
      Out.push_back('O');
      Out.push_back('O');
      St = TState::Over;
      Finish(zcOk);
      return;
    }
    SendHex(THeader::At(ZFIN, 0));
    break;
  default:
    return;
  }
  SetTimer(Settings.TimeoutMs);
}

} // namespace vorn
