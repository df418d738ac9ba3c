#pragma once
// Reading files: one logger recording in memory, an ordered list of reading sets plus the
// logger and site identification, the channel the readings were taken in and the summary
// start and end times. Reading files are shared by reference count: the caller of
// TFiler::CreateReadingFile holds the first reference, every further holder calls AddRef
// and, when it lets go, Release.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/files/ReadingSet.h"
#include "core/measure/Channel.h"
#include "core/measure/DateTime.h"

namespace vorn {

class TextGrid;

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
  std::vector<std::unique_ptr<TReadingSet>> Sets;
  TDateTime StartTime = 0, EndTime = 0;
  std::uint8_t Mode = 0;
  std::uint8_t LoggerKind = 0;
  std::string SourceName;
  std::string SiteId;
  std::string AltLoggerId;
  std::int32_t RefCount = 1;
  double RainInterval = 0;
  std::uint8_t Modified = 0;
  std::string Note;
  long double Scale1 = 1, Scale2 = 1, Offset1 = 0, Offset2 = 0;
  float HeaderReal = 0;
  double ExtraValue1 = 0, ExtraValue2 = 0;
  TChannel Channel;
  long double BucketSize = 0.2L; // mm of rain per tip
  long double RunningRain = 0;
  std::int32_t FloLength = 0; // FLO logger-area length
  std::string LoggerId;
  std::array<std::string, 4> HeaderLines; // FLO text lines, UTF-8
  void* GraphWindow = nullptr;            // not owned
  void* TableWindow = nullptr;            // not owned

  // Sum of Count() over all sets.
  virtual std::int64_t TotalReadings() const;
  virtual TDateTime Start() const { return StartTime; }
  virtual TDateTime End() const { return EndTime; }
  // The set at index i; null when i is out of range.
  virtual TReadingSet* SetAt(std::int64_t i) const;
  virtual std::int32_t SetCount() const { return static_cast<std::int32_t>(Sets.size()); }
  // LoggerId and SiteId not empty, Mode not 0 and HeaderReal above 0.
  virtual bool IsIdentified() const;
  // Copies channel into Channel; when it is defined, runs ComputeFlows.
  virtual void SetChannel(const TChannel& channel);
  virtual void SetRainInterval(double value) { RainInterval = value; }
  // Reads path into this file. Raises EFileNotExists, EInvalidFileFormat,
  // EMissingDataFile, EStreamError, EConvertError (impossible dates) or EInOutError; after
  // an exception the file must be discarded.
  virtual void LoadFromFile(const std::string& path) = 0;
  virtual bool IsRain() const { return false; }

  // Adds a holder.
  void AddRef() { ++RefCount; }
  // Drops a holder. When the count reaches 0 the file is destroyed (it must have been
  // made with new, as CreateReadingFile does) and the result is true: the caller must not
  // use it again. Otherwise false.
  bool Release();

  // After the sets are built: Mode and SiteId from the first set when still unset,
  // StartTime/EndTime the least Start() and greatest End() of the sets.
  void UpdateSummary();
  // Flows and cumulative volumes of every set, volume running on from set to set; only
  // when Mode is 7 or the channel is defined.
  void ComputeFlows();
  // The file name alone when the file lies in the working directory, else the full path.
  std::string DisplayName() const;

  // Sets made for this file by the format readers.
  template <class T> T& AddSet(std::unique_ptr<T> set) {
    T& ref = *set;
    Sets.push_back(std::move(set));
    return ref;
  }
};

// Flow files (.ads flow datasets and the flow logger formats).
class TFlowFile : public TReadingFile {
public:
  // Stores path; an ".ads" path is read by the dataset reader (SetAdsReader); any other
  // extension clears FileName and reads nothing.
  void LoadFromFile(const std::string& path) override;
};

// Rain files: Start()/End() rounded outward to RainInterval when it is not 0.
class TRainFile : public TReadingFile {
public:
  TDateTime Start() const override;
  TDateTime End() const override;
  // Stores RainInterval and gives every set the same Interval.
  void SetRainInterval(double value) override;
  void LoadFromFile(const std::string& path) override;
  bool IsRain() const override { return true; }
};

// The reader of .ads datasets used by TFlowFile and TRainFile::LoadFromFile; installed by
// the dataset code. Without one, an .ads load reads nothing.
using TAdsReader = std::function<void(TReadingFile& file, const std::string& path)>;
void SetAdsReader(TAdsReader reader);

// Holds one reference to a reading file and releases it when dropped.
class TReadingFileRef {
public:
  TReadingFileRef() = default;
  // Adopts a reference the caller already holds (the count is not raised).
  explicit TReadingFileRef(TReadingFile* adopt) : P(adopt) {}
  TReadingFileRef(const TReadingFileRef& o) : P(o.P) {
    if (P) P->AddRef();
  }
  TReadingFileRef(TReadingFileRef&& o) noexcept : P(o.P) { o.P = nullptr; }
  TReadingFileRef& operator=(TReadingFileRef o) noexcept {
    std::swap(P, o.P);
    return *this;
  }
  ~TReadingFileRef() {
    if (P) P->Release();
  }
  TReadingFile* get() const { return P; }
  TReadingFile* operator->() const { return P; }
  TReadingFile& operator*() const { return *P; }
  explicit operator bool() const { return P != nullptr; }
  // Gives up the reference without releasing it.
  TReadingFile* Detach() {
    auto* p = P;
    P = nullptr;
    return p;
  }

private:
  TReadingFile* P = nullptr;
};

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
