#include "core/files/HedFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/files/ReaderErrors.h"
#include "core/files/SetArrays.h"
#include "core/measure/InOutError.h"
#include "core/platform/Cp1252.h"
#include "core/platform/LittleEndian.h"
#include "core/platform/Paths.h"

namespace vorn {

namespace {} // namespace

std::string IdText(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t n) {
  std::string s;
  for (std::size_t i = at; i < at + n && i < bytes.size() && bytes[i] != 0; ++i)
    s += static_cast<char>(bytes[i]);
  return Cp1252ToUtf8(s);
}

double IntervalOfCode(std::uint8_t code) {
  if (code & 0x80) return EncodeTime(0, 0, code - 128);
  return EncodeTime(code / 60, code % 60, 0);
}

int YearOfByte(std::uint8_t year) { return year <= 90 ? 2000 + year : 1900 + year; }

std::vector<std::uint8_t> ReadReaderFile(const std::string& path) {
  if (!FileExists(path)) throw EFileNotExists("FL_FILENOTFOUND", path);
  auto bytes = ReadWholeFile(path);
  if (!bytes) throw EInOutError("File access denied", path, EInOutError::AccessDenied);
  return std::move(*bytes);
}

std::string HedDataPath(const std::string& headerPath, std::span<const std::uint8_t> header,
                        bool& found) {
  std::string name = IdText(header, 6, 10);
  // Names written on Windows: only the last component counts, so "..\x" stays here.
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::filesystem::path dir = std::filesystem::path(headerPath).parent_path();
  found = false;
  if (!name.empty() && name != "." && name != "..") {
    if (auto hit = FindInDirNoCase(dir.empty() ? "." : dir, name); hit && FileExists(*hit)) {
      found = true;
      return dir.empty() ? hit->filename().string() : (dir / hit->filename()).string();
    }
  }
  return (dir / name).string();
}

// ---- Flow sets.

void THedSet::ReadHeader(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) {
  if (cursor + 16 > limit) {
    cursor = limit;
    return;
  }
  const std::uint8_t* h = base + cursor;
  cursor += 16;
  StartTime = EncodeDateTime(YearOfByte(h[5]), h[4], h[3], h[2], h[1], h[0]);
  Interval = IntervalOfCode(h[6]);
  Mode = h[7];
  TripLevel = h[8];
  SiteNumber = std::to_string(GetLE16(h + 10));
  HeaderFlags = h[12];
}

void THedSet::ReadData(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) {
  const std::size_t r = cursor;
  // The block ends at the next pair of 0xFF bytes, searched from one byte after its start.
  std::size_t q = limit;
  for (std::size_t from = r + 1; from + 1 < limit;) {
    const void* hit = std::memchr(base + from, 0xFF, limit - 1 - from);
    if (!hit) break;
    const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - base);
    if (base[at + 1] == 0xFF) {
      q = at;
      break;
    }
    from = at + 1;
  }
  const std::size_t b = q > r ? q - r : 0;
  const std::uint8_t* p = base + r;
  switch (Mode) {
  case lmVelocityOnly: {
    FCount = static_cast<std::int32_t>(b / 2);
    AllocateReadings(Velocities, static_cast<std::size_t>(FCount));
    for (std::size_t i = 0; i < Velocities.size(); ++i)
      Velocities[i] = GetLE16(p + 2 * i);
    break;
  }
  case lmDepthOnly: {
    FCount = static_cast<std::int32_t>(b / 2);
    AllocateReadings(Depths, static_cast<std::size_t>(FCount));
    for (std::size_t i = 0; i < Depths.size(); ++i) {
      // Depth words above 8192 carry a flag bit; strip it.
      const std::uint16_t w = GetLE16(p + 2 * i);
      Depths[i] = w > 8192 ? static_cast<std::uint16_t>(w - 8192) : w;
    }
    break;
  }
  case lmDepthAndVelocity: {
    FCount = static_cast<std::int32_t>(b / 4);
    const auto n = static_cast<std::size_t>(FCount);
    AllocateReadings(Depths, n);
    AllocateReadings(Velocities, n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint16_t w = GetLE16(p + 4 * i);
      Depths[i] = w > 8192 ? static_cast<std::uint16_t>(w - 8192) : w;
      Velocities[i] = GetLE16(p + 4 * i + 2);
    }
    break;
  }
  default:
    FCount = 0;
    break;
  }
  EndTime = StartTime + (FCount - 1) * Interval;
  // In mode 3 a block that is not a whole number of groups stops short of the flag, so
  // that the caller's flag test fails.
  cursor = Mode == lmDepthAndVelocity ? r + 4 * static_cast<std::size_t>(FCount) : q;
}

// ---- Rain sets.

void THedSet_Rain::ReadHeader(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) {
  if (cursor + 8 > limit) {
    cursor = limit;
    return;
  }
  const std::uint8_t* h = base + cursor;
  cursor += 8;
  // Month numbers count from January 1984 = 1; 0 makes no month.
  const int m = h[3];
  const int year = m == 0 ? 1984 : 1984 + (m - 1) / 12;
  const int month = m == 0 ? 0 : (m - 1) % 12 + 1;
  StartTime = EncodeDateTime(year, month, h[2], h[1], h[0], 0);
  EndTime = StartTime;
  Mode = lmRainTips;
  TripLevel = 0;
  SiteNumber.clear();
  HeaderFlags = 0;
}

void THedSet_Rain::ReadData(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) {
  const std::size_t p = std::min(cursor + 3, limit);
  // Counting pass: 3-byte records up to the next 0xFF; day changes (0xFE) not counted.
  std::size_t q = p;
  std::size_t count = 0;
  while (q < limit && base[q] != 0xFF) {
    if (limit - q < 3) {
      q = limit;
      break;
    }
    if (base[q] != 0xFE) ++count;
    q += 3;
  }
  if (count == 0) {
    cursor = q;
    return;
  }
  FCount = static_cast<std::int32_t>(count);
  TipRecords.resize(count);
  TimeStamps.assign(count + 3, 0.0);
  int year = 0, month = 0, day = 0;
  DecodeDate(StartTime, year, month, day);
  TDateTime currentDay = EncodeDate(year, month, day);
  std::size_t i = 0;
  for (std::size_t at = p; at + 3 <= q; at += 3) {
    const std::uint8_t* rec = base + at;
    if (rec[0] == 0xFE) {
      currentDay = EncodeDate(year, rec[2], rec[1]);
      continue;
    }
    const TDateTime t = currentDay + EncodeTime(rec[1], rec[0], 0);
    TimeStamps[i] = t;
    TipRecords[i].Time = t;
    TipRecords[i].Tips = rec[2];
    if (t > EndTime) EndTime = t;
    ++i;
  }
  cursor = q;
}

// ---- Files.

void THedFile::LoadFromFile(const std::string& path, TProgress& progress) {
  const auto header = ReadReaderFile(path);
  FileName = path;
  if (header.size() < 6 || header[3] != 0xFF || header[4] != 0xFF || header[5] != 0xFF)
    throw EInvalidFileFormat("FL_INVALIDFILE", FileName, 3);
  bool found = false;
  const std::string dataPath = HedDataPath(path, header, found);
  if (!found) throw EMissingDataFile("FL_NODATAFILE", dataPath);
  const auto data = ReadReaderFile(dataPath);
  Parse(header, data, path, dataPath, progress);
}

void THedFile::Parse(std::span<const std::uint8_t> header, std::span<const std::uint8_t> data,
                     const std::string& headerPath, const std::string& dataPath,
                     TProgress& progress) {
  FileName = headerPath;
  LoggerId = IdText(header, 0, 3);
  if (header.size() < 6 || header[3] != 0xFF || header[4] != 0xFF || header[5] != 0xFF)
    throw EInvalidFileFormat("FL_INVALIDFILE", FileName, 3);
  if (data.size() < 4 || IdText(data, 0, 3) != LoggerId || data[3] != 0xFF)
    throw EInvalidFileFormat("FL_INVALIDFILE", dataPath, 0);
  std::size_t hc = 16, dc = 4;
  const std::size_t hEnd = header.size(), dEnd = data.size();
  TProgressTicker ticker(progress, LoadingText(headerPath), static_cast<std::int64_t>(dEnd));
  // A set header that does not fit ends the sets, as extra headers are ignored.
  while (hc + 16 <= hEnd && dc < dEnd) {
    auto set = std::make_unique<THedSet>(this);
    set->ReadHeader(header.data(), hc, hEnd);
    set->ReadData(data.data(), dc, dEnd);
    // A pair of bytes cut by the end of the data is no flag.
    if (dc < dEnd && !(dc + 1 < dEnd && data[dc] == 0xFF && data[dc + 1] == 0xFF))
      throw EInvalidFileFormat("FL_MISSINGSTART", FileName, static_cast<std::int64_t>(dc));
    dc += 2;
    AddSet(std::move(set));
    ticker.Step(static_cast<std::int64_t>(dc));
  }
  UpdateSummary();
  ticker.Finish();
}

void THedFile_Rain::LoadFromFile(const std::string& path, TProgress& progress) {
  const auto header = ReadReaderFile(path);
  FileName = path;
  if (header.size() < 4 || header[3] != 0xFF)
    throw EInvalidFileFormat("FL_INVALIDFILE", FileName, 3);
  bool found = false;
  const std::string dataPath = HedDataPath(path, header, found);
  if (!found) throw EMissingDataFile("FL_NODATAFILE", dataPath);
  const auto data = ReadReaderFile(dataPath);
  Parse(header, data, path, dataPath, progress);
}

void THedFile_Rain::Parse(std::span<const std::uint8_t> header, std::span<const std::uint8_t> data,
                          const std::string& headerPath, const std::string&, TProgress& progress) {
  FileName = headerPath;
  LoggerId = IdText(header, 0, 3);
  if (header.size() < 4 || header[3] != 0xFF)
    throw EInvalidFileFormat("FL_INVALIDFILE", FileName, 3);
  if (header.size() >= 6) SiteId = std::to_string(GetLE16(header.data() + 4));
  const std::string setLogger = IdText(data, 0, 3);
  std::size_t hc = 16, dc = 3;
  const std::size_t hEnd = header.size(), dEnd = data.size();
  TProgressTicker ticker(progress, LoadingText(headerPath), static_cast<std::int64_t>(dEnd));
  TReadingSet* last = nullptr;
  while (hc + 8 <= hEnd && dc < dEnd) {
    ticker.Step(static_cast<std::int64_t>(dc));
    auto set = std::make_unique<THedSet_Rain>(this);
    set->LoggerId = setLogger;
    set->ReadHeader(header.data(), hc, hEnd);
    set->ReadData(data.data(), dc, dEnd);
    if (dc < dEnd && data[dc] != 0xFF)
      throw EInvalidFileFormat("FL_MISSINGSTART", FileName, static_cast<std::int64_t>(dc));
    if (set->Count() == 0) continue;
    if (last && last->End() >= set->Start()) {
      MergeTipRecords(*last, *set);
      continue;
    }
    last = &AddSet(std::move(set));
  }
  UpdateSummary();
  ticker.Finish();
}

} // namespace vorn
