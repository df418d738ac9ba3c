#pragma once
// FLO files: the sets of a LOG file behind a 130-byte head of up to four text lines and
// the length of the logger area. TFloFile reads the flow variant, TFloFile_Rain the rain
// variant.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/files/ReadingFile.h"

namespace vorn {

class TFloFile : public TFlowFile {
public:
  // Raises EFileNotExists, EInvalidFileFormat ("FL_INVALIDFILE" when byte 133 is not
  // 0xFF), EStreamError and EConvertError.
  void LoadFromFile(const std::string& path, TProgress& progress = NoProgress()) override;
  void Parse(std::span<const std::uint8_t> bytes, const std::string& path,
             TProgress& progress = NoProgress());
};

class TFloFile_Rain : public TRainFile {
public:
  void LoadFromFile(const std::string& path, TProgress& progress = NoProgress()) override;
  void Parse(std::span<const std::uint8_t> bytes, const std::string& path, TDateTime modified,
             TProgress& progress = NoProgress());
};

// Up to four lines ended by a carriage return in bytes 0 to 127, before the first 0 byte;
// Windows-1252 held as UTF-8. Unused lines are empty.
std::array<std::string, 4> FloHeaderLines(std::span<const std::uint8_t> bytes);

} // namespace vorn
