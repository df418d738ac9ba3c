#include "core/files/FloFile.h"

#include <algorithm>

#include "core/files/HedFile.h"
#include "core/files/LogFile.h"
#include "core/files/ReaderErrors.h"
#include "core/platform/Cp1252.h"

namespace vorn {

std::array<std::string, 4> FloHeaderLines(std::span<const std::uint8_t> bytes) {
  std::array<std::string, 4> lines;
  // The text area is bytes 0 to 127 and ends at its first 0 byte.
  const std::size_t area = std::min<std::size_t>(bytes.size(), 128);
  std::size_t end = 0;
  while (end < area && bytes[end] != 0)
    ++end;
  std::size_t at = 0;
  for (auto& line : lines) {
    std::size_t cr = at;
    while (cr < end && bytes[cr] != 0x0D)
      ++cr;
    if (cr >= end) break;
    line = Cp1252ToUtf8(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(cr)));
    at = cr + 1;
  }
  return lines;
}

void TFloFile::LoadFromFile(const std::string& path, TProgress& progress) {
  const auto bytes = ReadReaderFile(path);
  Parse(bytes, path, progress);
}

void TFloFile::Parse(std::span<const std::uint8_t> bytes, const std::string& path,
                     TProgress& progress) {
  FileName = path;
  if (bytes.size() >= 130) FloLength = bytes[128] * 256 + bytes[129];
  LoggerId = IdText(bytes, 130, 3);
  if (bytes.size() < 134 || bytes[133] != 0xFF)
    throw EInvalidFileFormat("FL_INVALIDFILE", FileName, 133);
  HeaderLines = FloHeaderLines(bytes);
  // The logger area ends L bytes after offset 130, never beyond the file.
  const std::size_t end = std::min<std::size_t>(bytes.size(), 130u + FloLength);
  TProgressTicker ticker(progress, LoadingText(path), static_cast<std::int64_t>(end));
  ParseLogSets(*this, bytes, 133, end, false, &ticker);
  UpdateSummary();
  ticker.Finish();
}

void TFloFile_Rain::LoadFromFile(const std::string& path, TProgress& progress) {
  const auto bytes = ReadReaderFile(path);
  Parse(bytes, path, FileModDateTime(path), progress);
}

void TFloFile_Rain::Parse(std::span<const std::uint8_t> bytes, const std::string& path,
                          TDateTime modified, TProgress& progress) {
  FileName = path;
  if (bytes.size() >= 130) FloLength = bytes[128] * 256 + bytes[129];
  LoggerId = IdText(bytes, 130, 3);
  if (bytes.size() >= 135) SiteId = std::to_string(bytes[133] * 256 + bytes[134]);
  if (bytes.size() < 136 || bytes[135] != 0xFF)
    throw EInvalidFileFormat("FL_INVALIDFILE", FileName, 135);
  HeaderLines = FloHeaderLines(bytes);
  StartTime = modified;
  Mode = lmRainTips;
  TProgressTicker ticker(progress, LoadingText(path), static_cast<std::int64_t>(bytes.size()));
  ParseRainSets(*this, bytes, 135, &ticker);
  UpdateSummary();
  ticker.Finish();
}

} // namespace vorn
