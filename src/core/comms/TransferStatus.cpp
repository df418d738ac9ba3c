#include "core/comms/TransferStatus.h"

#include <algorithm>
#include <numeric>

#include "core/app/StringTable.h"
#include "core/platform/Format.h"

namespace vorn {

void TTransferStatus::Begin(std::int64_t nowMs, const std::vector<std::int64_t>& sizes) {
  *this = TTransferStatus();
  Sizes = sizes;
  Started = Now = nowMs;
}

void TTransferStatus::Progress(const std::string& name, std::int64_t pos, std::int64_t size,
                               std::int64_t nowMs) {
  Now = nowMs;
  if (FileIndex == 0 || name != Name) {
    if (FileIndex > 0) {
      // The file before is over: whatever it moved counts, its size fills the batch.
      DoneBefore += Pos - StartPos;
      BatchDone += std::max<std::int64_t>(Size, Pos);
    }
    ++FileIndex;
    Name = name;
    // A resumed file starts part-way: only what moves now counts for the rate.
    StartPos = pos;
  }
  Pos = pos;
  Size = size;
}

std::string TTransferStatus::BytesText() const {
  if (FileIndex == 0) return {};
  if (Size < 0) return Format(Text("UI_ST_BYTESONLY"), std::to_string(Pos));
  return Format(Text("UI_ST_BYTES"), std::to_string(Pos), std::to_string(Size));
}

std::string TTransferStatus::RateText() const {
  const std::int64_t ms = Now - Started;
  if (ms < 500) return {};
  return Format(Text("UI_ST_RATE"), std::to_string(BytesMoved() * 1000 / ms));
}

std::string TTransferStatus::CountText() const {
  if (FileIndex == 0) return {};
  if (Sizes.empty()) return Format(Text("UI_ST_FILENUMBER"), FileIndex);
  return Format(Text("UI_ST_FILECOUNT"), FileIndex, static_cast<int>(Sizes.size()));
}

int TTransferStatus::FilePercent() const {
  if (FileIndex == 0) return 0;
  if (Size < 0) return -1;
  if (Size == 0) return 100;
  return static_cast<int>(std::clamp<std::int64_t>(Pos * 100 / Size, 0, 100));
}

int TTransferStatus::BatchPercent() const {
  if (Sizes.empty()) return -1;
  const std::int64_t total = std::accumulate(Sizes.begin(), Sizes.end(), std::int64_t{0});
  const std::int64_t done = BatchDone + std::max<std::int64_t>(Pos, 0);
  if (total <= 0)
    return FileIndex >= static_cast<int>(Sizes.size()) && FilePercent() == 100 ? 100 : 0;
  return static_cast<int>(std::clamp<std::int64_t>(done * 100 / total, 0, 100));
}

} // namespace vorn
