#include "core/files/Filer.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "core/app/Projects.h"
#include "core/files/AdsFile.h"
#include "core/files/FileBrowser.h"
#include "core/files/FloFile.h"
#include "core/files/HedFile.h"
#include "core/files/LogFile.h"
#include "core/platform/Paths.h"

namespace vorn {

namespace {

std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

} // namespace

namespace {
constinit TProgramWide<TFiler> FilerSlot;
} // namespace

TFiler& Filer() { return FilerSlot.Get(); }

TFiler* SetFiler(TFiler* object) { return FilerSlot.Install(object); }

TReadingFileRef TFiler::NewReadingFile(int kind) {
  switch (kind) {
  case fkHedFlow:
    return MakeReadingFile<THedFile>();
  case fkHedRain:
    return MakeReadingFile<THedFile_Rain>();
  case fkFloFlow:
    return MakeReadingFile<TFloFile>();
  case fkLogFlow:
    return MakeReadingFile<TLogFile>();
  case fkFloRain:
    return MakeReadingFile<TFloFile_Rain>();
  case fkLogRain:
    return MakeReadingFile<TLogFile_Rain>();
  case fkAdsRain:
    return MakeReadingFile<TRainFile>();
  case fkAdsFlow:
  case fkAdsVelocityAndFlow:
  case fkAdsSpot:
    return MakeReadingFile<TFlowFile>();
  default:
    return {};
  }
}

namespace {

// A bare file name is looked for in the working directory.
std::string InWorkingDirectory(const std::string& path) {
  if (!path.empty() && std::filesystem::path(path).parent_path().empty())
    return (WorkingDirectory() / path).string();
  return path;
}

} // namespace

TReadingFileRef TFiler::OpenReadingFile(const std::string& path, TReadResult& result,
                                        TProgress& progress) {
  const std::string full = InWorkingDirectory(path);
  result = CheckReadable(full);
  if (!result.Ok()) return {};
  const int kind = FileKind(full);
  TReadingFileRef file = NewReadingFile(kind);
  if (!file) {
    result = TReadResult::Failure(TReadStatus::UnknownKind, "FL_INVALIDFILE", full);
    return {};
  }
  if (kind >= fkAdsFlow) {
    result = ReadAds(*file, full, progress);
    if (result.Ok() || result.Status == TReadStatus::Damaged) return file;
    return {};
  }
  try {
    file->LoadFromFile(full, progress);
  } catch (const ECancelled&) {
    throw;
  } catch (const std::exception& e) {
    result = TReadResult::FromException(e, full);
    return {};
  }
  result = TReadResult::Success(full);
  return file;
}

TReadingFileRef TFiler::CreateReadingFile(const std::string& path, TProgress& progress) {
  const std::string full = InWorkingDirectory(path);
  TReadingFileRef file = NewReadingFile(FileKind(full));
  if (!file) return file;
  // On an exception the reference is dropped and the half-built file destroyed.
  file->LoadFromFile(full, progress);
  return file;
}

int TFiler::FileKind(const std::string& path) {
  if (!FileExists(path)) return fkNone;
  std::array<std::uint8_t, 144> head{};
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fkNone;
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  }
  const std::string ext = LowerAscii(std::filesystem::path(path).extension().string());
  if (ext == ".ads") {
    if (head[0] == 'A' && head[1] == 'D' && head[2] == 'S') return AdsKind(path).Kind;
    return fkNone;
  }
  // The logger formats: rules on the first bytes (and the .dat companion of a HED pair).
  return FileKindOfHead(path, head);
}

TAdsKind TFiler::AdsKind(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return {};
  return AdsKindOfBytes(*bytes);
}

TAdsKind TFiler::AdsKindOfBytes(std::span<const std::uint8_t> b) {
  // Records: tag (16-bit), length (32-bit), data; little-endian. Every read is checked
  // against the end, a record cut short ends the walk.
  TAdsKind result;
  std::size_t pos = 3;
  auto readTag = [&](std::uint16_t& tag) {
    if (pos + 2 > b.size()) return false;
    tag = static_cast<std::uint16_t>(b[pos] | b[pos + 1] << 8);
    pos += 2;
    return true;
  };
  std::uint16_t tag = 0;
  if (!readTag(tag)) return result;
  int counter = 0;
  while (pos < b.size() && counter <= 10) {
    if (pos + 4 > b.size()) break;
    const auto length = static_cast<std::int32_t>(ReadU32(b, pos));
    pos += 4;
    if (tag == 310 || tag == 352) {
      if (pos + 4 > b.size()) break;
      const std::uint32_t value = ReadU32(b, pos);
      if (tag == 310) {
        const auto low = value & 0xFF;
        result.Kind = low == 4   ? fkAdsRain
                      : low == 5 ? fkAdsSpot
                      : low == 7 ? fkAdsVelocityAndFlow
                                 : fkAdsFlow;
        counter += 1;
      } else {
        if (value <= 7) result.HasChannel = (value & 0xFF) != 0;
        counter += 10;
      }
      // The value is read as a 32-bit number whatever the length says.
      pos += 4;
    } else {
      if (length < 0 || static_cast<std::uint64_t>(length) > b.size() - pos) break;
      pos += static_cast<std::size_t>(length);
    }
    if (!readTag(tag)) break;
  }
  return result;
}

} // namespace vorn
