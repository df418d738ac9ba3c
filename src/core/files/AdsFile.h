#pragma once
// The analysis dataset (.ads): saving any reading file as a dataset, appending later data
// to one, writing a filtered copy, and reading a dataset back into a reading file.
//
// Every save builds the whole new file in memory and hands it to the crash-safe writer:
// the bytes go to a temporary file beside the target, which replaces the target only
// when it is complete, so a failed save leaves the old file exactly as it was.
#include <cstdint>
#include <optional>
#include <string>

#include "core/files/AdsFileStream.h"
#include "core/files/ReadResult.h"
#include "core/measure/DateTime.h"
#include "core/platform/Progress.h"

namespace vorn {

class TReadingFile;
class TReadingSet;

// How a save treats an existing dataset of the same name (a name that does not exist yet
// is always written anew).
enum class TAdsSaveMode {
  Overwrite, // replace it
  Append,    // add the readings newer than its end; another site or mode is refused
};

enum class TSaveStatus {
  Failed,    // nothing was written; the old file is left as it was (the default)
  Saved,     // written whole
  Partial,   // written, but sets that could not be encoded were left out (SetsLeftOut)
  Cancelled, // the user cancelled, or the name is not a dataset's: nothing was written
  Refused,   // an append to a dataset of another site or logging mode: nothing was written
};

// What a save did: status, the message key and text the program shows for it, the path,
// the system's reason of a failed write and the sets written. The default counts as
// failed.
struct TSaveResult {
  TSaveStatus Status = TSaveStatus::Failed;
  std::string Key;    // "FL_STREAMPROBLEM", "FL_WRITEERROR"; empty when saved or cancelled
  std::string Path;   // the file written (or not)
  std::string Reason; // the system's text of a failed write
  std::string Text;   // the message shown ("This data cannot be appended to this file")
  std::int32_t SetsWritten = 0, ReadingsWritten = 0, SetsLeftOut = 0;

  bool Saved() const { return Status == TSaveStatus::Saved; }
  explicit operator bool() const { return Saved(); }
  // The message as the program shows it; empty when saved or cancelled.
  std::string Message() const { return Text; }
  // Message() with the path and the system's reason, on one line.
  std::string Description() const;
};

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
// Writes the file as a dataset at path, replacing or appending to an existing dataset as
// mode says; asks nothing and shows nothing: the result says what happened. Only names
// with the extension ".ads" (any case) are written; others give Cancelled. A failure
// leaves the target as it was. Sets that cannot be encoded are left out (Partial). An
// append to a dataset of another site or logging mode, or to a file that is no dataset,
// is Refused. Clears Modified; every window is told that data files changed, except after
// a refused append. FileName becomes path only when something was written.
TSaveResult SaveAds(TReadingFile& file, const std::string& path, TAdsSaveMode mode);
// Writes a filtered copy to newName, replacing any file there; the file's FileName is
// kept. Results as SaveAds.
TSaveResult SaveFilteredAds(TReadingFile& file, const TFilterParams& params,
                            const std::string& newName);

// The question a window asks before saving over an existing dataset at path: "Append new
// data or overwrite existing file?" with "Append" (only when allowAppend), "Overwrite"
// and "Cancel". Overwrite without asking when nothing exists at path; nullopt for Cancel.
std::optional<TAdsSaveMode> AskAdsSaveMode(const std::string& path, bool allowAppend);
// Shows the message box of a save that went wrong ("FL_STREAMPROBLEM" in a box, "This
// data cannot be appended to this file" as a plain message); nothing for Saved and
// Cancelled.
void ShowSaveProblem(const TSaveResult& result);

// The save commands of the windows: ask (AskAdsSaveMode), save (SaveAds), show the
// problem (ShowSaveProblem). Save writes to FileName; a name that is not a dataset's is
// left alone with nothing shown (Cancelled).
TSaveResult Save(TReadingFile& file, bool allowAppend);
TSaveResult SaveAs(TReadingFile& file, const std::string& path, bool allowAppend);
// The file filter's save: an existing file is replaced after the question (without
// "Append"), then SaveFilteredAds, the problem shown.
TSaveResult SaveFilteredCopy(TReadingFile& file, const TFilterParams& params,
                             const std::string& newName);

// Reads a dataset into the file (which should be empty): FileName, header fields, sets;
// then the summary and the flows, reporting the bytes read to progress (ECancelled when
// it was cancelled). Shows nothing. A file that does not exist or cannot be read gives its
// failure and reads nothing. A damaged file gives Damaged with the key
// "FL_READSTREAMPROBLEM", the byte offset where reading stopped and the sets kept: the
// header fields read before the damage and the sets read whole stay in the file.
TReadResult ReadAds(TReadingFile& file, const std::string& path,
                    TProgress& progress = NoProgress());
// The same from bytes in memory (fuzzing, tests); FileName becomes path.
TReadResult ReadAdsBytes(TReadingFile& file, std::vector<std::uint8_t> bytes,
                         const std::string& path, TProgress& progress = NoProgress());
// Shows the message box of a read that went wrong: for a damaged dataset the
// "FL_READSTREAMPROBLEM" text, for others the result's message. Nothing for Read.
void ShowReadProblem(const TReadResult& result);

// The bytes SaveAds would write for the file (no append); false when the header cannot be
// encoded (a set that cannot be is left out).
bool BuildAdsBytes(const TReadingFile& file, const std::string& path,
                   std::vector<std::uint8_t>& bytes);

} // namespace vorn
