#include "core/comms/ZmodemReceiver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace vorn {

using namespace zm;

namespace {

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
  if (AskForDataAgain()) SetTimer(Settings.TimeoutMs);
}

// One more error in a row: too many end the transfer, else the sender is asked to go on
// from the last good position. False when the transfer has ended.
bool TZmodemReceiver::AskForDataAgain() {
  if (++ErrorRun > Settings.MaxErrors) {
    Fail(zcTooManyErrors, FileName);
    return false;
  }
  Dec.Hunt();
  SendHex(THeader::At(ZRPOS, Pos));
  St = TState::WaitData;
  return true;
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
    if (!AskForDataAgain()) return;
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
