#pragma once
// The receiving side of a ZMODEM session: accepts offered files under safe names and
// writes them into a destination directory, each under a temporary name until it arrived
// whole.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/comms/Zmodem.h"

namespace vorn {

class TZmodemReceiver : public TZmodemSession {
public:
  // Files are written into destDir (which must exist).
  TZmodemReceiver(TZmodemSettings settings, TZmodemEvents events, std::filesystem::path destDir);
  ~TZmodemReceiver() override;
  void Start(std::int64_t nowMs) override;
  // The temporary name a file travels under in the destination directory.
  static std::string TempNameFor(const std::string& name);

protected:
  void OnHeader(const zm::THeader& h, zm::TCrcKind crc) override;
  void OnSubpacket(const std::uint8_t* data, std::size_t n, std::uint8_t end) override;
  void OnFrameError(TError e) override;
  void OnTimeout() override;
  void OnRaw(const std::uint8_t* data, std::size_t n) override;
  void Cleanup() override;

private:
  enum class TState {
    WaitInit,
    WaitSinitData,
    WaitFileInfo,
    WaitData,
    InData,
    WaitCommandData,
    WaitOO
  };
  void SendRinit();
  void Offer(const std::uint8_t* data, std::size_t n);
  void CompleteFile();
  void DiscardFile(bool keepForResume);
  void SkipFile(int code, const std::string& detail);
  bool FlushWrites();
  static constexpr std::size_t WriteBufLimit = 64 * 1024;
  std::vector<std::uint8_t> WriteBuf;
  void DataError(int code);
  bool AskForDataAgain();
  std::filesystem::path Dir;
  int DirFd = -1;
  TState St = TState::WaitInit;
  zm::THeader FileHeader;
  int Fd = -1;
  std::string RawName, TempName;
  std::int64_t Size = -1, Pos = 0, Mtime = 0;
  int OSeen = 0;
};

} // namespace vorn
