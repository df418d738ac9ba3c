#include "core/comms/Zmodem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "core/app/StringTable.h"
#include "core/comms/Crc.h"

namespace vorn {

using namespace zm;

namespace {

constexpr std::size_t HighWater = 32 * 1024; // queued output before Fill() pauses

std::string Printable(std::string_view s) {
  std::string r;
  for (unsigned char c : s.substr(0, 80)) {
    if (c < 0x20 || c == 0x7F)
      r += '?';
    else
      r += static_cast<char>(c);
  }
  if (s.size() > 80) r += "...";
  return r;
}

// Parses the next number of the file information ("size mtime mode ..."), in base 10 or 8.
bool NextNumber(std::string_view& s, int base, std::int64_t& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ')
    ++i;
  s.remove_prefix(i);
  if (s.empty()) return false;
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || ptr == s.data()) return false;
  s.remove_prefix(static_cast<std::size_t>(ptr - s.data()));
  value = v;
  return true;
}

} // namespace

std::string ZmodemCodeText(int code) {
  std::string t = SheetText("CO_ZMERR" + std::to_string(code));
  if (!t.empty()) return t;
  switch (code) {
  case zcOk:
    return "success";
  case zcTimeout:
    return "no answer from the other side";
  case zcRemoteCancel:
    return "cancelled by the other side";
  case zcLocalAbort:
    return "cancelled";
  case zcTooManyErrors:
    return "too many errors on the line";
  case zcFileOpen:
    return "cannot open or create the file";
  case zcFileWrite:
    return "cannot write the file";
  case zcBadName:
    return "file name refused";
  case zcTooLarge:
    return "more data than the announced size";
  case zcSubpacketTooLong:
    return "data block too long";
  case zcProtocol:
    return "protocol error";
  case zcSkipped:
    return "file skipped by the receiver";
  case zcFileRead:
    return "cannot read the file";
  case zcLineLost:
    return "the line was lost";
  }
  return "error " + std::to_string(code);
}

std::optional<std::string> SafeReceivedName(std::string_view offered) {
  const std::size_t cut = offered.find_last_of("/\\");
  std::string_view name = cut == std::string_view::npos ? offered : offered.substr(cut + 1);
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.remove_prefix(2);
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return std::nullopt;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return std::nullopt;
  return std::string(name);
}

std::string SentName(std::string_view path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (name.size() > 255) {
    std::size_t cut = 255;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
      --cut; // not inside a character
    name.resize(cut);
  }
  return name;
}

// ================================================================ session

TZmodemSession::TZmodemSession(TZmodemSettings settings, TZmodemEvents events)
    : Settings(settings), Events(std::move(events)), Dec(settings.MaxSubpacket) {
  Enc.SetEscapeAll(Settings.EscapeAllControls);
  Crc = Settings.Crc32 ? TCrcKind::Crc32 : TCrcKind::Crc16;
}

TZmodemSession::~TZmodemSession() = default;

void TZmodemSession::Receive(const std::uint8_t* data, std::size_t n, std::int64_t nowMs) {
  Now = nowMs;
  if (IsDone) return;
  OnRaw(data, n);
  if (IsDone) return;
  Dec.Feed(data, n, *this);
}

void TZmodemSession::Poll(std::int64_t nowMs) {
  Now = nowMs;
  if (IsDone) return;
  if (Deadline > 0 && Now >= Deadline) {
    Deadline = 0;
    OnTimeout();
  }
  if (!IsDone) Fill();
}

std::int64_t TZmodemSession::NextDeadline() const { return IsDone ? 0 : Deadline; }

void TZmodemSession::ConsumeOutput(std::size_t n) {
  if (n > 0) LastDrained = Now;
  OutPos += n;
  if (OutPos >= Out.size()) {
    Out.clear();
    OutPos = 0;
  } else if (OutPos > 64 * 1024) {
    Out.erase(Out.begin(), Out.begin() + static_cast<std::ptrdiff_t>(OutPos));
    OutPos = 0;
  }
}

void TZmodemSession::DropPendingOutput() {
  Out.clear();
  OutPos = 0;
}

void TZmodemSession::Abort() {
  if (IsDone) return;
  DropPendingOutput();
  Out.insert(Out.end(), 8, CAN);
  Out.insert(Out.end(), 10, BS);
  Finish(zcLocalAbort);
}

void TZmodemSession::LineLost() {
  if (IsDone) return;
  ErrorEvent(zcLineLost, FileName);
  DropPendingOutput();
  Finish(zcLineLost);
}

void TZmodemSession::ErrorEvent(int code, const std::string& detail) {
  ++ErrorTotal;
  if (Events.Error) Events.Error(code, detail);
}

void TZmodemSession::Fail(int code, const std::string& detail) {
  if (IsDone) return;
  ErrorEvent(code, detail);
  DropPendingOutput();
  Out.insert(Out.end(), 8, CAN);
  Out.insert(Out.end(), 10, BS);
  Finish(code);
}

void TZmodemSession::Finish(int code) {
  if (IsDone) return;
  IsDone = true;
  ResultCode = code;
  Deadline = 0;
  Cleanup();
  if (Events.Finish) Events.Finish(code);
}

void TZmodemSession::OnCancel() {
  if (IsDone) return;
  ErrorEvent(zcRemoteCancel, FileName);
  Finish(zcRemoteCancel);
}

// ================================================================ sender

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

// ================================================================ receiver

TZmodemReceiver::TZmodemReceiver(TZmodemSettings settings, TZmodemEvents events,
                                 std::filesystem::path destDir)
    : TZmodemSession(settings, std::move(events)), Dir(std::move(destDir)) {}

TZmodemReceiver::~TZmodemReceiver() {
  DiscardFile(Settings.Resume);
  if (DirFd >= 0) ::close(DirFd);
}

std::string TZmodemReceiver::TempNameFor(const std::string& name) {
  // FNV-1a: a fixed-length name that cannot collide with the user's own file names.
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name)
    h = (h ^ c) * 1099511628211ull;
  static const char digits[] = "0123456789abcdef";
  std::string r = ".vorn-";
  for (int i = 15; i >= 0; --i)
    r += digits[(h >> (4 * i)) & 15];
  return r + ".part";
}

void TZmodemReceiver::Start(std::int64_t nowMs) {
  Now = nowMs;
  LastHeard = Now;
  DirFd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFd < 0) {
    ErrorEvent(zcFileOpen, Dir.string());
    Finish(zcFileOpen);
    return;
  }
  SendRinit();
}

void TZmodemReceiver::SendRinit() {
  std::uint8_t flags = CANFDX | CANOVIO;
  if (Settings.Crc32) flags |= CANFC32;
  if (Settings.EscapeAllControls) flags |= ESCCTL;
  SendHex(THeader::Flags(ZRINIT, flags, 0, static_cast<std::uint8_t>(Settings.ReceiveBuffer >> 8),
                         static_cast<std::uint8_t>(Settings.ReceiveBuffer & 0xFF)));
  St = TState::WaitInit;
  SetTimer(std::min(Settings.TimeoutMs, Settings.HandshakeWaitMs));
}

void TZmodemReceiver::Cleanup() { DiscardFile(Settings.Resume); }

bool TZmodemReceiver::FlushWrites() {
  std::size_t done = 0;
  while (done < WriteBuf.size()) {
    const ssize_t w = ::write(Fd, WriteBuf.data() + done, WriteBuf.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      WriteBuf.clear();
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  WriteBuf.clear();
  return true;
}

void TZmodemReceiver::DiscardFile(bool keepForResume) {
  if (Fd < 0) return;
  // What arrived whole is kept for a resume; otherwise the buffer is simply dropped.
  if (keepForResume && !FlushWrites()) keepForResume = false;
  WriteBuf.clear();
  ::close(Fd);
  Fd = -1;
  if (!(keepForResume && Pos > 0) && DirFd >= 0) ::unlinkat(DirFd, TempName.c_str(), 0);
}

void TZmodemReceiver::SkipFile(int code, const std::string& detail) {
  DiscardFile(false);
  ErrorEvent(code, detail);
  Dec.Hunt();
  SendHex(THeader::At(ZSKIP, 0));
  St = TState::WaitInit;
  SetTimer(Settings.TimeoutMs);
}

void TZmodemReceiver::DataError(int code) {
  ++ErrorTotal;
  if (code != 0 && Events.Error) Events.Error(code, FileName);
  if (++ErrorRun > Settings.MaxErrors) {
    Fail(zcTooManyErrors, FileName);
    return;
  }
  Dec.Hunt();
  SendHex(THeader::At(ZRPOS, Pos));
  St = TState::WaitData;
  SetTimer(Settings.TimeoutMs);
}

void TZmodemReceiver::OnRaw(const std::uint8_t* data, std::size_t n) {
  if (St != TState::WaitOO) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (data[i] == 'O') {
      if (++OSeen >= 2) {
        Finish(zcOk);
        return;
      }
    } else {
      OSeen = 0;
    }
  }
}

void TZmodemReceiver::OnHeader(const THeader& h, TCrcKind) {
  if (IsDone) return;
  Heard();
  switch (h.Type) {
  case ZRQINIT:
    if (St == TState::WaitInit) SendRinit();
    break;
  case ZSINIT:
    St = TState::WaitSinitData;
    if (h.Bytes[ZF0] & TESCCTL) Enc.SetEscapeAll(true);
    break;
  case ZFILE:
    FileHeader = h;
    St = TState::WaitFileInfo;
    SetTimer(Settings.TimeoutMs);
    break;
  case ZDATA:
    if (Fd < 0) {
      Dec.Hunt();
      break;
    }
    if (h.Position() != Pos) {
      DataError(0);
      break;
    }
    St = TState::InData;
    SetTimer(Settings.TimeoutMs);
    break;
  case ZEOF:
    if (Fd < 0) {
      if (St == TState::WaitInit) SendRinit(); // our answer to the last ZEOF was lost
      break;
    }
    if (h.Position() != Pos) {
      DataError(0);
      break;
    }
    CompleteFile();
    break;
  case ZFIN:
    if (Fd >= 0) {
      ErrorEvent(zcProtocol, FileName);
      DiscardFile(Settings.Resume);
    }
    SendHex(THeader::At(ZFIN, 0));
    St = TState::WaitOO;
    OSeen = 0;
    SetTimer(2000);
    break;
  case ZCOMMAND:
    St = TState::WaitCommandData; // commands are never run; refused after the data
    break;
  case ZFREECNT:
    SendHex(THeader::At(ZACK, 0));
    break;
  case ZNAK:
    if (St == TState::WaitInit) SendRinit();
    break;
  default:
    break;
  }
}

void TZmodemReceiver::OnSubpacket(const std::uint8_t* data, std::size_t n, std::uint8_t end) {
  if (IsDone) return;
  Heard();
  switch (St) {
  case TState::WaitSinitData:
    SendHex(THeader::At(ZACK, 1));
    St = TState::WaitInit;
    SetTimer(Settings.TimeoutMs);
    break;
  case TState::WaitCommandData:
    SendHex(THeader::At(ZCOMPL, 1));
    St = TState::WaitInit;
    SetTimer(Settings.TimeoutMs);
    break;
  case TState::WaitFileInfo:
    Offer(data, n);
    break;
  case TState::InData: {
    if (Size >= 0 && Pos + static_cast<std::int64_t>(n) > Size) {
      SkipFile(zcTooLarge, FileName);
      break;
    }
    if (WriteBuf.size() + n > WriteBufLimit && !FlushWrites()) {
      SkipFile(zcFileWrite, FileName);
      return;
    }
    WriteBuf.insert(WriteBuf.end(), data, data + n);
    Pos += static_cast<std::int64_t>(n);
    ErrorRun = 0;
    if (Events.Progress) Events.Progress(FileName, Pos, Size);
    if (end == ZCRCW || end == ZCRCQ) SendHex(THeader::At(ZACK, Pos));
    SetTimer(Settings.TimeoutMs);
    break;
  }
  default:
    break;
  }
}

void TZmodemReceiver::Offer(const std::uint8_t* data, std::size_t n) {
  const std::string_view all(reinterpret_cast<const char*>(data), n);
  const std::size_t nul = all.find('\0');
  const std::string_view raw = all.substr(0, nul);
  std::string_view info = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);

  // The same offer again: our answer was lost.
  if (Fd >= 0 && St == TState::WaitFileInfo && raw == RawName) {
    SendHex(THeader::At(ZRPOS, Pos));
    St = TState::WaitData;
    SetTimer(Settings.TimeoutMs);
    return;
  }
  if (Fd >= 0) {
    ErrorEvent(zcProtocol, FileName);
    DiscardFile(Settings.Resume);
  }

  const auto name = SafeReceivedName(raw);
  if (!name) {
    FileName = Printable(raw);
    SkipFile(zcBadName, FileName);
    return;
  }
  FileName = *name;
  RawName = std::string(raw);
  std::int64_t size = -1, mtime = 0, mode = 0;
  if (NextNumber(info, 10, size)) {
    if (size < 0) size = -1;
    if (NextNumber(info, 8, mtime)) NextNumber(info, 8, mode);
  }
  Size = size;
  Mtime = mtime;

  if (Events.Accept && !Events.Accept(FileName)) {
    SkipFile(zcSkipped, FileName);
    return;
  }
  struct stat st {};
  bool exists = ::fstatat(DirFd, FileName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISREG(st.st_mode) && !Settings.Overwrite && Events.Existing) {
    const std::string chosen = Events.Existing(FileName);
    if (chosen.empty()) {
      SkipFile(zcSkipped, FileName);
      return;
    }
    if (chosen == FileName) {
      exists = false; // replacing was chosen
    } else {
      // Another name: a plain name of this directory, and free as well (never replace a
      // file nobody was asked about).
      const auto safe = SafeReceivedName(chosen);
      if (!safe || *safe != chosen) {
        SkipFile(zcBadName, Printable(chosen));
        return;
      }
      FileName = *safe;
      exists = ::fstatat(DirFd, FileName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
  }
  if (exists && (S_ISDIR(st.st_mode) || !Settings.Overwrite)) {
    SkipFile(zcFileOpen, FileName);
    return;
  }

  TempName = TempNameFor(FileName);
  Pos = 0;
  Fd = -1;
  if (Settings.Resume) {
    const int fd = ::openat(DirFd, TempName.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat ts {};
    if (fd >= 0 && ::fstat(fd, &ts) == 0 && S_ISREG(ts.st_mode) &&
        (Size < 0 || ts.st_size <= Size) && ::lseek(fd, 0, SEEK_END) == ts.st_size) {
      Fd = fd;
      Pos = ts.st_size;
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  if (Fd < 0) {
    ::unlinkat(DirFd, TempName.c_str(), 0);
    Fd = ::openat(DirFd, TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0644);
  }
  if (Fd < 0) {
    SkipFile(zcFileOpen, FileName);
    return;
  }
  ++Files;
  ErrorRun = 0;
  SendHex(THeader::At(ZRPOS, Pos));
  St = TState::WaitData;
  SetTimer(Settings.TimeoutMs);
  if (Events.Progress) Events.Progress(FileName, Pos, Size);
}

void TZmodemReceiver::CompleteFile() {
  if (!FlushWrites()) {
    SkipFile(zcFileWrite, FileName);
    return;
  }
  bool ok = ::fsync(Fd) == 0 || errno == EINVAL || errno == EROFS;
  if (Mtime > 0) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_NOW;
    times[1].tv_sec = static_cast<time_t>(Mtime);
    times[1].tv_nsec = 0;
    ::futimens(Fd, times);
  }
  ok = (::close(Fd) == 0) && ok;
  Fd = -1;
  if (ok) ok = ::renameat(DirFd, TempName.c_str(), DirFd, FileName.c_str()) == 0;
  if (!ok) {
    ::unlinkat(DirFd, TempName.c_str(), 0);
    ErrorEvent(zcFileWrite, FileName);
  } else if (Events.FileDone) {
    Events.FileDone(FileName);
  }
  ErrorRun = 0;
  SendRinit();
}

void TZmodemReceiver::OnFrameError(TError e) {
  if (IsDone) return;
  switch (St) {
  case TState::InData:
  case TState::WaitData:
    DataError(e == TError::TooLong ? zcSubpacketTooLong : 0);
    break;
  case TState::WaitFileInfo:
    if (e == TError::TooLong) {
      SkipFile(zcSubpacketTooLong, std::string());
    } else {
      ++ErrorTotal;
      SendHex(THeader::At(ZNAK, 0));
      St = TState::WaitInit;
      SetTimer(Settings.TimeoutMs);
    }
    break;
  case TState::WaitSinitData:
  case TState::WaitCommandData:
    ++ErrorTotal;
    SendHex(THeader::At(ZNAK, 0));
    St = TState::WaitInit;
    break;
  default:
    ++ErrorTotal;
    break;
  }
}

void TZmodemReceiver::OnTimeout() {
  if (St == TState::WaitOO) {
    Finish(zcOk);
    return;
  }
  if (Now - LastHeard >= Settings.HandshakeWaitMs) {
    Fail(zcTimeout, FileName);
    return;
  }
  switch (St) {
  case TState::InData:
  case TState::WaitData:
    if (++ErrorRun > Settings.MaxErrors) {
      Fail(zcTooManyErrors, FileName);
      return;
    }
    Dec.Hunt();
    SendHex(THeader::At(ZRPOS, Pos));
    St = TState::WaitData;
    break;
  case TState::WaitFileInfo:
  case TState::WaitSinitData:
  case TState::WaitCommandData:
    SendHex(THeader::At(ZNAK, 0));
    St = TState::WaitInit;
    break;
  default:
    if (Fd < 0) {
      SendRinit();
      return;
    }
    break;
  }
  SetTimer(Settings.TimeoutMs);
}

} // namespace vorn
