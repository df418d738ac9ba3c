#pragma once
// The analysis dataset (.ads): saving any reading file as a dataset, appending later data
// to one, writing a filtered copy, and reading a dataset back into a reading file.
//
// Every save builds the whole new file in memory and hands it to the crash-safe writer:
// the bytes go to a temporary file beside the target, which replaces the target only
// when it is complete, so a failed save leaves the old file exactly as it was.
#include <cstdint>
#include <string>

#include "core/files/AdsFileStream.h"
#include "core/measure/DateTime.h"
#include "core/platform/Progress.h"

namespace vorn {

class TReadingFile;
class TReadingSet;

// What a save did.
enum class TSaveResult { Saved, Cancelled, Failed };

// The "after" value of SaveToStream that writes every reading.
constexpr TDateTime WriteAllReadings = -99999;

// The parameters of a filtered copy as the file filter takes them: limits as typed (empty
// means no limit), in the display units chosen by the four indexes (into the unit tables
// of TUnits); tips limits in millimetres of rain; start and stop date-times (0: no limit).
struct TFilterParams {
  std::string DepthMin, DepthMax, VelocityMin, VelocityMax, FlowMin, FlowMax, TipsMin, TipsMax;
  int LengthUnit = 0, VelocityUnit = 0, FlowVolumeUnit = 0, FlowTimeUnit = 0;
  TDateTime Start = 0, Stop = 0;
};

// The limits of a filtered copy converted to base units (mm, cm/s, whole tips).
struct TFilterLimits {
  long double DepthMin = -1, DepthMax = 0, VelocityMin = -1, VelocityMax = 0, FlowMin = -1,
              FlowMax = 0;
  std::int64_t TipsMin = -1, TipsMax = 0;
  TDateTime Start = 0, Stop = 0;
};
// Converts the typed limits (units switched to the filter's choices for the conversion).
// A bucket size of 0 leaves the tip limits open.
TFilterLimits PrepareFilterLimits(const TFilterParams& params, long double bucketSize);

// ---- Set blocks.
// Writes one set block of the readings after `after` (rain sets: not earlier than it), or
// of every reading for WriteAllReadings. Returns the number of readings written (0: no
// block). The set is not changed. Raises EAdsStream when the block cannot be written.
int SaveToStream(const TReadingSet& set, TAdsFileStream& stream, TDateTime after);
// Writes one set block through the filter: readings from Start to Stop, values clamped
// to the limits. Returns the number of readings written.
int SaveFilteredToStream(const TReadingSet& set, TAdsFileStream& stream,
                         const TFilterLimits& limits);
// Reads one set block after its 512 record, up to and including its 767 record. Raises
// EAdsStream when the block is damaged or cut short (the caller drops the set). Count is
// at most the element count of every data array read.
void ReadFromStream(TReadingSet& set, TAdsFileStream& stream);

// ---- Files.
// Writes the file to its FileName. Only names with the extension ".ads" (any case) are
// written; others give Cancelled and nothing is shown. An existing dataset prompts
// "Append new data or overwrite existing file?" (Append only when allowAppend). Failures
// show the "FL_STREAMPROBLEM" text and leave the target as it was; a refused append shows
// "This data cannot be appended to this file". Clears Modified; after a save or a failed
// save every window is told that data files changed.
TSaveResult Save(TReadingFile& file, bool allowAppend);
// Saves to path; FileName becomes path only when the save succeeded.
TSaveResult SaveAs(TReadingFile& file, const std::string& path, bool allowAppend);
// Writes a filtered copy to newName (never appending); the file's FileName is kept.
// True only when the copy was written.
bool SaveFilteredCopy(TReadingFile& file, const TFilterParams& params, const std::string& newName);

// Reads a dataset into the file (which should be empty): FileName, header fields, sets;
// then the summary and the flows. Raises EFileNotExists when path does not exist. A
// damaged file shows the "FL_READSTREAMPROBLEM" text and keeps the sets read before the
// damage.
void ReadAds(TReadingFile& file, const std::string& path, TProgress& progress = NoProgress());
// The same from bytes in memory (fuzzing, tests); FileName becomes path.
void ReadAdsBytes(TReadingFile& file, std::vector<std::uint8_t> bytes, const std::string& path,
                  TProgress& progress = NoProgress());

// The bytes Save would write for the file (no append, no questions); false with the
// "FL_STREAMPROBLEM" text shown when a header or set cannot be encoded.
bool BuildAdsBytes(const TReadingFile& file, const std::string& path,
                   std::vector<std::uint8_t>& bytes);

} // namespace vorn
