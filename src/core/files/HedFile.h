#pragma once
// HED file pairs: a header file (".hed") naming a data file in the same directory. The
// flow variant (THedFile, THedSet) holds depth and velocity words; the rain variant
// (THedFile_Rain, THedSet_Rain) tip records with day changes. Numbers are little-endian.
#include <cstdint>
#include <span>
#include <string>

#include "core/files/ReadingFile.h"
#include "core/files/ReadingSet.h"

namespace vorn {

// The interval of an interval code: bit 7 clear, minutes (code div 60 hours, code mod 60
// minutes); bit 7 set, code - 128 seconds. Raises EConvertError for 60 seconds or more.
double IntervalOfCode(std::uint8_t code);
// Up to n bytes from at, ended early by a 0 byte or the end: the Windows-1252 text of a
// logger identification or file name, held as UTF-8.
std::string IdText(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t n);
// 0..90 are 2000..2090, 91..255 are 1991..2155.
int YearOfByte(std::uint8_t year);

class THedSet : public TFlowSet {
public:
  using TFlowSet::TFlowSet;
  // The 16-byte set header; cursor + 16.
  void ReadHeader(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) override;
  // One data block: up to the next pair of 0xFF bytes (searched from one byte after the
  // block's first byte) or limit. The cursor stops on that pair (mode 3: after the last
  // whole group of four bytes).
  void ReadData(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) override;
};

class THedSet_Rain : public TRainSet {
public:
  using TRainSet::TRainSet;
  // The 8-byte rain set header; cursor + 8.
  void ReadHeader(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) override;
  // One rain block (start byte, two unused bytes, 3-byte records); the cursor stops on the
  // 0xFF of the next block or at limit. A record cut by limit is dropped.
  void ReadData(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) override;
};

class THedFile : public TFlowFile {
public:
  // Reads the pair of the header file path. Raises EFileNotExists (header missing),
  // EInvalidFileFormat ("FL_INVALIDFILE" for a bad header or data identification,
  // "FL_MISSINGSTART" for a block that does not end on a flag), EMissingDataFile, and
  // EConvertError for impossible dates.
  void LoadFromFile(const std::string& path, TProgress& progress = NoProgress()) override;
  // The same over bytes in memory; headerPath and dataPath are used in messages only.
  void Parse(std::span<const std::uint8_t> header, std::span<const std::uint8_t> data,
             const std::string& headerPath, const std::string& dataPath,
             TProgress& progress = NoProgress());
};

class THedFile_Rain : public TRainFile {
public:
  void LoadFromFile(const std::string& path, TProgress& progress = NoProgress()) override;
  void Parse(std::span<const std::uint8_t> header, std::span<const std::uint8_t> data,
             const std::string& headerPath, const std::string& dataPath,
             TProgress& progress = NoProgress());
};

// The data file named in bytes 6 to 15 of a HED header (up to a 0 byte), found beside the
// header: its last path component only, the exact name first, then without regard to
// case. found tells whether it exists; the result is the path to use or show.
std::string HedDataPath(const std::string& headerPath, std::span<const std::uint8_t> header,
                        bool& found);

// Whole-file read of a reader; raises EFileNotExists when path is no file and EInOutError
// when it cannot be read.
std::vector<std::uint8_t> ReadReaderFile(const std::string& path);

} // namespace vorn
