#include "core/comms/Zmodem.h"

#include <algorithm>

#include "core/app/StringTable.h"

namespace vorn {

using namespace zm;

std::string ZmodemCodeText(int code) {
  std::string t = LanguageFileText("CO_ZMERR" + std::to_string(code));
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

} // namespace vorn
