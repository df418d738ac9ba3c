#pragma once
// LOG files: a logger identification followed by every logging run, each a set header and
// a stream of compactly coded readings. Flow loggers (TLogFile, TLogSet) store depth and
// velocity readings of 13 bits as value bytes and high bytes; rain loggers (TLogFile_Rain,
// TLogSet_Rain) the minutes in which the bucket tipped. The FLO format carries the same
// sets behind a longer file header (FloFile.h).
#include <cstdint>
#include <span>
#include <string>

#include "core/files/ReadingFile.h"
#include "core/files/ReadingSet.h"

namespace vorn {

class TLogSet : public TFlowSet {
public:
  using TFlowSet::TFlowSet;
  // The set header: 13 bytes when it starts with 0xFF, else the 8-byte short form (mode,
  // trip level and site then come from the set before). The caller checks that it fits.
  void ReadHeader(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) override;
  // One reading stream, up to the next 0xFF or 0xFE byte or limit, where the cursor stops.
  // Raises EStreamError for a mode other than 1, 2 and 3.
  void ReadData(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) override;
};

class TLogSet_Rain : public TRainSet {
public:
  using TRainSet::TRainSet;
  // One whole rain set, its 5-byte head included; the year is that of the owning file's
  // Start() (the file's modification date). Nothing is read unless the cursor is on 0xFF;
  // a head cut by limit ends there. The cursor stops on the next 0xFF or at limit.
  void ReadData(const std::uint8_t* base, std::size_t& cursor, std::size_t limit) override;
};

class TLogFile : public TFlowFile {
public:
  // Raises EFileNotExists, EInvalidFileFormat ("FL_INVALIDFILE" when byte 5 is not 0xFF),
  // EStreamError, EConvertError for impossible dates.
  void LoadFromFile(const std::string& path, TProgress& progress = NoProgress()) override;
  void Parse(std::span<const std::uint8_t> bytes, const std::string& path,
             TProgress& progress = NoProgress());
  // The flow sets of bytes [begin, end). setFileMode: the file's Mode becomes the first
  // set's mode as the sets are read (LOG; FLO leaves it to UpdateSummary).
  void ParseBuffer(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end,
                   bool setFileMode = true);
};

class TLogFile_Rain : public TRainFile {
public:
  // The year of every set comes from the file's modification date (local time).
  void LoadFromFile(const std::string& path, TProgress& progress = NoProgress()) override;
  // modified: the file's modification date-time.
  void Parse(std::span<const std::uint8_t> bytes, const std::string& path, TDateTime modified,
             TProgress& progress = NoProgress());
};

// The flow sets of bytes [begin, end) (end cut to the buffer) appended to file; the loop
// of LOG and FLO files. A set header cut by end ends the sets. ticker (when given) is
// stepped by the byte position after each set.
void ParseLogSets(TReadingFile& file, std::span<const std::uint8_t> bytes, std::size_t begin,
                  std::size_t end, bool setFileMode, TProgressTicker* ticker = nullptr);
// The rain sets from begin while each starts with 0xFF: sets without tips dropped, a set
// whose hour-rounded start is not after the last added set's hour-rounded end merged into
// it. The years come from file.Start().
void ParseRainSets(TReadingFile& file, std::span<const std::uint8_t> bytes, std::size_t begin,
                   TProgressTicker* ticker = nullptr);

// The modification time of path as a local date-time (0 when it cannot be read).
TDateTime FileModDateTime(const std::string& path);

} // namespace vorn
