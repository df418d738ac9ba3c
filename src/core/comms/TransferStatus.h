#pragma once
// What the transfer status window shows, from the protocol's progress: the file's name,
// its bytes and the rate, "File 2 of 3", and the progress of the file and of the whole
// batch. The window (TfrmTransferStatus) only shows these texts and numbers.
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TTransferStatus {
public:
  // A new transfer at nowMs (a steady clock). Sending: the sizes of the files to send,
  // in order, for the batch progress (a file that cannot be read counts 0). Receiving:
  // none, and the batch progress is unknown (the files arrive one by one).
  void Begin(std::int64_t nowMs, const std::vector<std::int64_t>& sizes = {});
  // The protocol's progress: pos bytes of the named file of size bytes (-1 unknown). A
  // new name starts the next file.
  void Progress(const std::string& name, std::int64_t pos, std::int64_t size, std::int64_t nowMs);

  const std::string& FileName() const { return Name; }
  // "1024 of 65536 bytes", or "1024 bytes" when the size is unknown.
  std::string BytesText() const;
  // "12345 bytes/s" averaged over the transfer so far; empty in its first half second.
  std::string RateText() const;
  // "File 2 of 3" while sending, "File 2" while receiving; empty before the first file.
  std::string CountText() const;
  // 0 to 100, or -1 when unknown.
  int FilePercent() const;
  int BatchPercent() const;
  std::int64_t BytesMoved() const { return DoneBefore + Pos - StartPos; }

private:
  std::vector<std::int64_t> Sizes;
  std::string Name;
  std::int64_t Pos = 0, Size = -1, StartPos = 0;
  std::int64_t DoneBefore = 0; // bytes of the files finished before this one
  std::int64_t BatchDone = 0;  // sizes of those files (the batch progress)
  int FileIndex = 0;           // 1 for the first file; 0 before it
  std::int64_t Started = 0, Now = 0;
};

} // namespace vorn
