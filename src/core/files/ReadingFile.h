#pragma once
// Reading files: one logger recording in memory, an ordered list of reading sets plus the
// logger and site identification, the channel the readings were taken in and the summary
// start and end times. Reading files are shared by reference count through
// TReadingFileRef handles: the handle that MakeReadingFile or TFiler::CreateReadingFile
// returns is the first holder, each copy of it a further one (AddRef), and dropping a
// handle gives its hold back (Release); the last holder to let go destroys the file. A file
// made on the stack or in a unique_ptr has one owner and no handles.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/files/ReadingSet.h"
#include "core/measure/Channel.h"
#include "core/measure/DateTime.h"
#include "core/platform/Progress.h"

namespace vorn {

class TextGrid;
class TFileTableWindow;
class TFileGraphWindow;
class TReadingFileRef;
class TFileWindowHold;

class TReadingFile {
public:
  TReadingFile();
  virtual ~TReadingFile();
  TReadingFile(const TReadingFile&) = delete;
  TReadingFile& operator=(const TReadingFile&) = delete;

  // (The filtered save keeps its own parameters; see AdsFile.h.)
  std::uint8_t Filtered = 0;
  std::int32_t FilterSaving = 0;
  // The path of the file last loaded or saved, as it was given (never case-changed).
  std::string FileName;
  TDateTime StartTime = 0, EndTime = 0;
  std::uint8_t Mode = 0;
  std::uint8_t LoggerKind = 0;
  std::string SourceName;
  std::string SiteId;
  std::string AltLoggerId;
  double RainInterval = 0;
  std::uint8_t Modified = 0;
  std::string Note;
  long double Scale1 = 1, Scale2 = 1, Offset1 = 0, Offset2 = 0;
  float HeaderReal = 0;
  double ExtraValue1 = 0, ExtraValue2 = 0;
  long double BucketSize = 0.2L; // mm of rain per tip
  long double RunningRain = 0;
  std::int32_t FloLength = 0; // FLO logger-area length
  std::string LoggerId;
  std::array<std::string, 4> HeaderLines; // FLO text lines, UTF-8

  // Sum of Count() over all sets.
  virtual std::int64_t TotalReadings() const;
  virtual TDateTime Start() const { return StartTime; }
  virtual TDateTime End() const { return EndTime; }
  // The set at index i; null when i is out of range.
  virtual TReadingSet* SetAt(std::int64_t i) const;
  virtual std::int32_t SetCount() const { return static_cast<std::int32_t>(FSets.size()); }
  // LoggerId and SiteId not empty, Mode not 0 and HeaderReal above 0.
  virtual bool IsIdentified() const;
  // The channel the readings were taken in. Flows and volumes of the sets follow it: it
  // changes only through SetChannel (and the readers), never behind the flows' back.
  const TChannel& Channel() const { return FChannel; }
  // Copies channel into the file's channel; when it is defined, runs ComputeFlows.
  virtual void SetChannel(const TChannel& channel);
  virtual void SetRainInterval(double value) { RainInterval = value; }
  // Reads path into this file, reporting the bytes read to progress. Raises
  // EFileNotExists, EInvalidFileFormat, EMissingDataFile, EStreamError, EConvertError
  // (impossible dates), EInOutError, or ECancelled when progress was cancelled; after an
  // exception the file must be discarded.
  virtual void LoadFromFile(const std::string& path, TProgress& progress = NoProgress()) = 0;
  virtual bool IsRain() const { return false; }

  // Number of holders: 1 for a new file, one more for every further TReadingFileRef.
  std::int32_t RefCount() const { return FRefCount; }
  // The data table window and the graph window that show this file, or null. Not owned:
  // each window records itself through its TFileWindowHold and is forgotten when it
  // closes.
  TFileTableWindow* TableWindow() const { return FTableWindow; }
  TFileGraphWindow* GraphWindow() const { return FGraphWindow; }

  // After the sets are built: Mode and SiteId from the first set when still unset,
  // StartTime/EndTime the least Start() and greatest End() of the sets.
  void UpdateSummary();
  // Flows and cumulative volumes of every set, volume running on from set to set; only
  // when Mode is 7 or the channel is defined.
  void ComputeFlows();
  // The file name alone when the file lies in the working directory, else the full path.
  std::string DisplayName() const;

  // Sets made for this file by the format readers; the file becomes the set's Owner.
  template <class T> T& AddSet(std::unique_ptr<T> set) {
    T& ref = *set;
    ref.Owner = this;
    FSets.push_back(std::move(set));
    return ref;
  }

private:
  friend class TReadingFileRef;
  friend class TFileWindowHold;
  friend TChannel& ChannelOf(TReadingFile& f);

  std::vector<std::unique_ptr<TReadingSet>> FSets;
  TChannel FChannel;
  std::int32_t FRefCount = 1;
  TFileTableWindow* FTableWindow = nullptr;
  TFileGraphWindow* FGraphWindow = nullptr;

  // Adds a holder.
  void AddRef() { ++FRefCount; }
  // Drops a holder. When the count reaches 0 the file is destroyed and the result is true.
  // Only handles call it: the file was made by MakeReadingFile, with new.
  bool Release();
};

// Flow files (.ads flow datasets and the flow logger formats).
class TFlowFile : public TReadingFile {
public:
  // Stores path; an ".ads" path is read by the dataset reader (ReadAds); any other
  // extension clears FileName and reads nothing.
  void LoadFromFile(const std::string& path, TProgress& progress = NoProgress()) override;
};

// Rain files: Start()/End() rounded outward to RainInterval when it is not 0.
class TRainFile : public TReadingFile {
public:
  TDateTime Start() const override;
  TDateTime End() const override;
  // Stores RainInterval and gives every set the same Interval.
  void SetRainInterval(double value) override;
  void LoadFromFile(const std::string& path, TProgress& progress = NoProgress()) override;
  bool IsRain() const override { return true; }
};

// One holder of a reading file. Copying a handle adds a holder (AddRef); destroying,
// reassigning or Release of a handle gives the hold back (Release), and the last holder to
// let go destroys the file. A handle is empty or names a live file: it cannot dangle.
class TReadingFileRef {
public:
  TReadingFileRef() = default;
  TReadingFileRef(const TReadingFileRef& o) : P(o.P) {
    if (P) P->AddRef();
  }
  TReadingFileRef(TReadingFileRef&& o) noexcept : P(o.P) { o.P = nullptr; }
  TReadingFileRef& operator=(TReadingFileRef o) noexcept {
    std::swap(P, o.P);
    return *this;
  }
  ~TReadingFileRef() { Release(); }
  TReadingFile* get() const { return P; }
  TReadingFile* operator->() const { return P; }
  TReadingFile& operator*() const { return *P; }
  explicit operator bool() const { return P != nullptr; }
  friend bool operator==(const TReadingFileRef& a, const TReadingFileRef& b) { return a.P == b.P; }
  // Gives this handle's hold back and empties it. True when it was the last holder and the
  // file is destroyed; false when others still hold it or the handle was empty.
  bool Release() {
    TReadingFile* p = P;
    P = nullptr;
    return p ? p->Release() : false;
  }

private:
  template <class T> friend TReadingFileRef MakeReadingFile();
  // Takes over the first hold of a file just made with new.
  explicit TReadingFileRef(TReadingFile* adopt) : P(adopt) {}
  TReadingFile* P = nullptr;
};

// A new, empty reading file of class T, held by the returned handle (the first holder).
template <class T> TReadingFileRef MakeReadingFile() { return TReadingFileRef(new T); }

// The stage text of loading path: "Loading" and the file name.
std::string LoadingText(const std::string& path);

// Flow in l/s: mode 7 from the pipe diameter (mm) and velocity (cm/s); otherwise the
// channel's flow at a whole-millimetre depth, 0 at depth 0.
long double FlowOf(const TChannel& channel, int mode, long double diameter, long double velocity,
                   long double depth);
// amount x 3600 / S with S the whole seconds from earlier to later (milliseconds dropped);
// 0 when S is 0 (the two times less than one second apart).
long double HourlyRate(long double amount, TDateTime earlier, TDateTime later);
// Appends the tip records and time stamps of from to into, adds the counts and keeps the
// later end time. from is left for the caller to destroy.
void MergeTipRecords(TReadingSet& into, TReadingSet& from);

} // namespace vorn
