#pragma once
// The sending side of a ZMODEM session: offers each file NextFile() names, streams it
// (with read-ahead, resuming where the receiver asks) and ends the batch.
#include <cstdint>
#include <vector>

#include "core/comms/Zmodem.h"

namespace vorn {

class TZmodemSender : public TZmodemSession {
public:
  using TZmodemSession::TZmodemSession;
  ~TZmodemSender() override;
  void Start(std::int64_t nowMs) override;

protected:
  void OnHeader(const zm::THeader& h, zm::TCrcKind crc) override;
  void OnSubpacket(const std::uint8_t*, std::size_t, std::uint8_t) override {}
  void OnFrameError(TError) override { ++ErrorTotal; }
  void OnTimeout() override;
  void Fill() override;
  void Cleanup() override;

private:
  enum class TState {
    WaitRinit,
    WaitSinitAck,
    WaitFileResponse,
    Streaming,
    WaitAck,
    WaitEof,
    WaitFin,
    Over
  };
  void NextFile();
  void SendFileHeader();
  void SendSinit();
  void StartData(std::int64_t pos);
  void CloseFile();
  bool Retry();
  TState St = TState::WaitRinit;
  int Fd = -1;
  std::int64_t Size = 0, Pos = 0, LastAck = 0, LastRpos = -1;
  std::int64_t FileHeaderSentAt = 0;
  std::int64_t Mtime = 0;
  unsigned Mode = 0644;
  std::uint32_t RxBufLen = 0;
  std::size_t Block = 1024;
  int GoodBlocks = 0;
  std::vector<std::uint8_t> Buf;
  std::vector<std::uint8_t> Ahead; // read-ahead of the file
  std::int64_t AheadPos = 0;
  std::size_t AheadLen = 0;
};

} // namespace vorn
