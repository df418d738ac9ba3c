#include "core/files/LogFile.h"

#include <algorithm>
#include <bit>
#include <ctime>

#include "core/files/HedFile.h"
#include "core/files/ReaderErrors.h"
#include "core/files/SetArrays.h"
#include "core/platform/Memory.h"
#include "core/platform/Paths.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn {

TDateTime FileModDateTime(const std::string& path) {
  const auto secs = FileModTime(path);
  if (!secs) return 0;
  const std::time_t t = static_cast<std::time_t>(*secs);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  TDateTime result = 0;
  if (!TryEncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                         std::min(tm.tm_sec, 59), 0, result))
    return 0;
  return result;
}

// ---- Flow sets.

void TLogSet::ReadHeader(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) {
  const bool full = base[cursor] == 0xFF;
  const std::size_t size = full ? 13 : 8;
  if (cursor + size > limit) {
    cursor = limit;
    return;
  }
  const std::uint8_t* h = base + cursor;
  cursor += size;
  StartTime = EncodeDateTime(YearOfByte(h[1]), h[2], h[3], h[6], h[5], h[4]);
  Interval = IntervalOfCode(h[7]);
  if (full) {
    Mode = h[8];
    TripLevel = h[9];
    SiteNumber = std::to_string(h[11] * 256 + h[12]);
  }
}

void TLogSet::ReadData(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) {
  const std::size_t begin = cursor;
  // Counting pass: value bytes up to the byte that starts the next set.
  std::size_t stop = begin;
  std::size_t values = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: the sign bits give the high bytes, and a byte of 0xFE or
  // 0xFF (a set start) sends the rest to the byte-by-byte loop below.
  const __m128i setStart = _mm_set1_epi8(static_cast<char>(0xFE));
  while (limit - stop >= 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + stop));
    const __m128i starts = _mm_cmpeq_epi8(_mm_max_epu8(b, setStart), b);
    if (_mm_movemask_epi8(starts) != 0) break;
    values +=
        16 - static_cast<unsigned>(std::popcount(static_cast<unsigned>(_mm_movemask_epi8(b))));
    stop += 16;
  }
#endif
  while (stop < limit) {
    const std::uint8_t b = base[stop];
    if (b >= 0xFE) break;
    values += b < 0x80;
    ++stop;
  }
  FCount = static_cast<std::int32_t>(Mode == lmDepthAndVelocity ? values / 2 : values);
  EndTime = StartTime + (FCount - 1) * Interval;
  const auto n = static_cast<std::size_t>(FCount);
  switch (Mode) {
  case lmVelocityOnly:
    AllocateReadings(Velocities, n);
    break;
  case lmDepthOnly:
    AllocateReadings(Depths, n);
    break;
  case lmDepthAndVelocity:
    AllocateReadings(Depths, n);
    AllocateReadings(Velocities, n);
    break;
  default:
    throw EStreamError(Mode, Owner ? Owner->FileName : std::string(),
                       static_cast<std::int64_t>(begin));
  }
  // Decoding pass. A high byte h sets bit 7 (h mod 2) and bits 8 to 12 ((h div 2) mod 32)
  // of the following readings of the current channel; each channel keeps its own upper
  // part, 0 at the start of the set.
  auto upperOf = [](std::uint8_t b) {
    const unsigned h = b - 0x80u;
    return static_cast<std::uint16_t>(((h >> 1) & 31u) << 8 | (h & 1u) << 7);
  };
  std::size_t p = begin;
  if (Mode == lmDepthAndVelocity) {
    // Depth, velocity, depth, velocity...: a pair per index. A last depth without its
    // velocity has no index of its own and is dropped.
    std::uint16_t upperDepth = 0, upperVelocity = 0;
    std::uint16_t* depths = Depths.data();
    double* velocities = Velocities.data();
    for (std::size_t index = 0; index < n; ++index) {
      std::uint8_t b = base[p++];
      while (b >= 0x80) {
        upperDepth = upperOf(b);
        b = base[p++];
      }
      depths[index] = static_cast<std::uint16_t>(upperDepth + b);
      b = base[p++];
      while (b >= 0x80) {
        upperVelocity = upperOf(b);
        b = base[p++];
      }
      velocities[index] = upperVelocity + b;
    }
  } else {
    std::uint16_t upper = 0;
    for (std::size_t index = 0; index < n; ++index) {
      std::uint8_t b = base[p++];
      while (b >= 0x80) {
        upper = upperOf(b);
        b = base[p++];
      }
      const auto reading = static_cast<std::uint16_t>(upper + b);
      if (Mode == lmDepthOnly)
        Depths[index] = reading;
      else
        Velocities[index] = reading;
    }
  }
  cursor = stop;
}

// ---- Rain sets.

void TLogSet_Rain::ReadData(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) {
  Mode = lmRainTips;
  TripLevel = 0;
  HeaderFlags = 0;
  FCount = 0;
  if (cursor >= limit || base[cursor] != 0xFF) return;
  if (limit - cursor < 5) {
    cursor = limit;
    return;
  }
  const std::uint8_t* h = base + cursor;
  int year = 0, month = 0, day = 0;
  DecodeDate(Owner ? Owner->Start() : 0, year, month, day);
  StartTime = EncodeDateTime(year, h[1], h[2], h[3], h[4], 0);
  EndTime = StartTime;
  cursor += 5;

  // Counting pass: 0xFE is a day change (1 byte); any other byte starts a 2-byte record
  // (hour, minute). A record repeating the one just before adds a tip to it.
  const std::size_t begin = cursor;
  std::size_t q = begin;
  std::size_t count = 0;
  int prev = -1;
  while (q < limit && base[q] != 0xFF) {
    if (base[q] == 0xFE) {
      prev = -1;
      ++q;
      continue;
    }
    if (limit - q < 2) {
      q = limit; // a record cut short is dropped
      break;
    }
    const int key = base[q] << 8 | base[q + 1];
    if (key != prev) ++count;
    prev = key;
    q += 2;
  }
  if (count == 0) {
    cursor = q;
    return;
  }
  TipRecords.resize(count);
  TimeStamps.assign(count + 3, 0.0);
  FCount = static_cast<std::int32_t>(count);
  TDateTime currentDay = EncodeDate(year, h[1], h[2]);
  std::size_t i = 0;
  prev = -1;
  for (std::size_t p = begin; p < q;) {
    if (base[p] == 0xFE) {
      currentDay += 1;
      prev = -1;
      ++p;
      continue;
    }
    if (q - p < 2) break;
    const int key = base[p] << 8 | base[p + 1];
    if (key == prev) {
      // Tips is 16-bit; a longer run saturates rather than wrapping to 0.
      if (TipRecords[i - 1].Tips < 0xFFFF) ++TipRecords[i - 1].Tips;
    } else {
      const TDateTime t = currentDay + EncodeTime(base[p], base[p + 1], 0);
      TimeStamps[i] = t;
      TipRecords[i].Time = t;
      TipRecords[i].Tips = 1;
      if (t > EndTime) EndTime = t;
      ++i;
    }
    prev = key;
    p += 2;
  }
  cursor = q;
}

// ---- Files.

void TLogFile::LoadFromFile(const std::string& path, TProgress& progress) {
  const auto bytes = ReadReaderFile(path);
  Parse(bytes, path, progress);
}

void TLogFile::Parse(std::span<const std::uint8_t> bytes, const std::string& path,
                     TProgress& progress) {
  FileName = path;
  LoggerId = IdText(bytes, 2, 3);
  if (bytes.size() < 6 || bytes[5] != 0xFF) throw EInvalidFileFormat("FL_INVALIDFILE", FileName, 5);
  TProgressTicker ticker(progress, LoadingText(path), static_cast<std::int64_t>(bytes.size()));
  ParseLogSets(*this, bytes, 5, bytes.size(), true, &ticker);
  UpdateSummary();
  ticker.Finish();
}

void TLogFile::ParseBuffer(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end,
                           bool setFileMode) {
  ParseLogSets(*this, bytes, begin, end, setFileMode);
}

void ParseLogSets(TReadingFile& file, std::span<const std::uint8_t> bytes, std::size_t begin,
                  std::size_t end, bool setFileMode, TProgressTicker* ticker) {
  end = std::min(end, bytes.size());
  const std::uint8_t* base = bytes.data();
  std::uint8_t mode = 0;
  std::uint16_t trip = 0;
  std::string site;
  std::size_t cursor = begin;
  while (cursor < end) {
    const bool shortForm = base[cursor] == 0xFE;
    // A set header cut by the end ends the sets.
    if (end - cursor < (base[cursor] == 0xFF ? 13u : 8u)) break;
    auto set = std::make_unique<TLogSet>(&file);
    if (shortForm) {
      set->Mode = mode;
      set->TripLevel = trip;
      set->SiteNumber = site;
    }
    set->ReadHeader(base, cursor, end);
    if (setFileMode && file.Mode == 0 && set->Mode != 0) file.Mode = set->Mode;
    mode = set->Mode;
    trip = set->TripLevel;
    site = set->SiteNumber;
    set->ReadData(base, cursor, end);
    file.AddSet(std::move(set));
    if (ticker) ticker->Step(static_cast<std::int64_t>(cursor));
  }
}

void TLogFile_Rain::LoadFromFile(const std::string& path, TProgress& progress) {
  const auto bytes = ReadReaderFile(path);
  Parse(bytes, path, FileModDateTime(path), progress);
}

void TLogFile_Rain::Parse(std::span<const std::uint8_t> bytes, const std::string& path,
                          TDateTime modified, TProgress& progress) {
  FileName = path;
  LoggerId = IdText(bytes, 2, 3);
  if (bytes.size() >= 7) SiteId = std::to_string(bytes[5] * 256 + bytes[6]);
  if (bytes.size() < 8 || bytes[7] != 0xFF) throw EInvalidFileFormat("FL_INVALIDFILE", FileName, 7);
  StartTime = modified;
  Mode = lmRainTips;
  TProgressTicker ticker(progress, LoadingText(path), static_cast<std::int64_t>(bytes.size()));
  ParseRainSets(*this, bytes, 7, &ticker);
  UpdateSummary();
  ticker.Finish();
}

void ParseRainSets(TReadingFile& file, std::span<const std::uint8_t> bytes, std::size_t begin,
                   TProgressTicker* ticker) {
  const std::uint8_t* base = bytes.data();
  const std::size_t end = bytes.size();
  std::size_t cursor = begin;
  TReadingSet* last = nullptr;
  while (cursor < end && base[cursor] == 0xFF) {
    if (ticker) ticker->Step(static_cast<std::int64_t>(cursor));
    auto set = std::make_unique<TLogSet_Rain>(&file);
    set->ReadData(base, cursor, end);
    if (set->Count() == 0) continue;
    if (last && last->End() >= set->Start()) {
      MergeTipRecords(*last, *set);
      continue;
    }
    last = &file.AddSet(std::move(set));
  }
}

} // namespace vorn
