#include "core/files/ReadingFile.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/files/AdsFile.h"
#include "core/files/ReaderErrors.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"

namespace vorn {

namespace {

// Reads an .ads path with the dataset reader; other extensions clear FileName and read
// nothing. A missing file raises EFileNotExists; any other problem shows its message box
// and keeps what was read (TFiler::OpenReadingFile gives the result instead).
void LoadDataset(TReadingFile& file, const std::string& path, TProgress& progress) {
  file.FileName = path;
  if (!EqualsNoCase(std::filesystem::path(path).extension().string(), ".ads")) {
    file.FileName.clear();
    return;
  }
  const TReadResult read = ReadAds(file, path, progress);
  if (read.Status == TReadStatus::NotFound) throw EFileNotExists("FL_FILENOTFOUND", path);
  ShowReadProblem(read);
}

} // namespace

TReadingFile::TReadingFile() = default;
TReadingFile::~TReadingFile() = default;

std::int64_t TReadingFile::TotalReadings() const {
  std::int64_t total = 0;
  for (const auto& s : FSets)
    total += s->Count();
  return total;
}

TReadingSet* TReadingFile::SetAt(std::int64_t i) const {
  if (i < 0 || i >= static_cast<std::int64_t>(FSets.size())) return nullptr;
  return FSets[static_cast<std::size_t>(i)].get();
}

bool TReadingFile::IsIdentified() const {
  return !LoggerId.empty() && !SiteId.empty() && Mode != 0 && HeaderReal > 0;
}

void TReadingFile::SetChannel(const TChannel& channel) {
  FChannel = channel;
  if (FChannel.IsDefined()) ComputeFlows();
}

bool TReadingFile::Release() {
  if (FRefCount > 0) --FRefCount;
  if (FRefCount != 0) return false;
  // Destroying sets and the channel cannot raise (destructors are noexcept).
  delete this;
  return true;
}

void TReadingFile::UpdateSummary() {
  if (FSets.empty()) return;
  const TReadingSet& first = *FSets.front();
  if (Mode == 0) Mode = first.Mode;
  if (SiteId.empty()) SiteId = first.SiteNumber;
  StartTime = first.Start();
  EndTime = first.End();
  for (std::size_t i = 1; i < FSets.size(); ++i) {
    const TDateTime s = FSets[i]->Start();
    const TDateTime e = FSets[i]->End();
    if (s < StartTime) StartTime = s;
    if (e > EndTime) EndTime = e;
  }
}

void TReadingFile::ComputeFlows() {
  if (!(Mode == lmVelocityAndFlow || FChannel.IsDefined())) return;
  double running = 0;
  for (auto& s : FSets)
    running = s->ComputeFlows(FChannel, running);
}

std::string TReadingFile::DisplayName() const {
  const std::filesystem::path p(FileName);
  std::string dir = p.parent_path().string();
  std::string work = WorkingDirectory().string();
  while (dir.size() > 1 && dir.back() == '/')
    dir.pop_back();
  while (work.size() > 1 && work.back() == '/')
    work.pop_back();
  if (!dir.empty() && EqualsNoCase(dir, work)) return p.filename().string();
  return FileName;
}

void TFlowFile::LoadFromFile(const std::string& path, TProgress& progress) {
  LoadDataset(*this, path, progress);
}

void TRainFile::LoadFromFile(const std::string& path, TProgress& progress) {
  LoadDataset(*this, path, progress);
}

std::string LoadingText(const std::string& path) {
  return Format(Text("UI_PROGRESS_LOAD"), std::filesystem::path(path).filename().string());
}

TDateTime TRainFile::Start() const {
  if (RainInterval != 0) return StepsIn(StartTime, RainInterval) * RainInterval;
  return StartTime;
}

TDateTime TRainFile::End() const {
  if (RainInterval != 0) return (StepsIn(EndTime, RainInterval) + 1) * RainInterval;
  return EndTime;
}

void TRainFile::SetRainInterval(double value) {
  RainInterval = value;
  for (std::int32_t i = 0; i < SetCount(); ++i)
    SetAt(i)->Interval = value;
}

long double FlowOf(const TChannel& channel, int mode, long double diameter, long double velocity,
                   long double depth) {
  if (mode == lmVelocityAndFlow)
    return velocity * (diameter * diameter * 0.25L * std::numbers::pi_v<long double>)*0.001L;
  if (depth != 0) return channel.FlowAt(static_cast<std::int64_t>(depth), velocity);
  return 0;
}

long double HourlyRate(long double amount, TDateTime earlier, TDateTime later) {
  const double diff = later - earlier;
  if (!std::isfinite(diff)) return 0;
  const double mag = std::fabs(diff);
  const double days = std::trunc(mag);
  // The fraction read as a time of day to the millisecond, the milliseconds then dropped.
  const double ms = std::nearbyint((mag - days) * MSecsPerDay);
  const double seconds = days * SecsPerDay + std::floor(ms / 1000.0);
  if (seconds == 0) return 0;
  return amount * 3600.0L / static_cast<long double>(diff < 0 ? -seconds : seconds);
}

void MergeTipRecords(TReadingSet& into, TReadingSet& from) {
  const auto intoCount = static_cast<std::size_t>(std::max(into.FCount, 0));
  const auto fromCount = static_cast<std::size_t>(std::max(from.FCount, 0));
  into.TipRecords.resize(std::min(into.TipRecords.size(), intoCount));
  into.TipRecords.insert(into.TipRecords.end(), from.TipRecords.begin(),
                         from.TipRecords.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                       from.TipRecords.size(), fromCount)));
  // Time stamps are kept with three spare places after the last record.
  into.TimeStamps.resize(std::min(into.TimeStamps.size(), intoCount));
  into.TimeStamps.insert(into.TimeStamps.end(), from.TimeStamps.begin(),
                         from.TimeStamps.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                       from.TimeStamps.size(), fromCount)));
  into.FCount = static_cast<std::int32_t>(intoCount + fromCount);
  into.TimeStamps.resize(static_cast<std::size_t>(into.FCount) + 3, 0.0);
  if (from.EndTime > into.EndTime) into.EndTime = from.EndTime;
}

} // namespace vorn
