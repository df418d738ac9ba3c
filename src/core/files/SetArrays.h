#pragma once
// Raw access to the reading arrays of a set for the loops of statistics, exports and the
// dataset writer. An array counts as present only when it holds at least Count()
// elements, so that no loop up to Count() can read past its end.
#include <memory>
#include <vector>

#include "core/files/ReadingFile.h"
#include "core/files/ReadingSet.h"
#include "core/platform/Memory.h"

namespace vorn {

using TTipRecord = TipRecord;

namespace detail {
template <typename T> const T* Present(const std::vector<T>& v, std::int32_t count) {
  return !v.empty() && static_cast<std::int64_t>(v.size()) >= count ? v.data() : nullptr;
}
} // namespace detail

inline const std::uint16_t* DepthsOf(const TReadingSet& s) {
  return detail::Present(s.Depths, s.FCount);
}
inline const double* VelocitiesOf(const TReadingSet& s) {
  return detail::Present(s.Velocities, s.FCount);
}
inline const double* FlowsOf(const TReadingSet& s) { return detail::Present(s.Flows, s.FCount); }
inline const TTipRecord* TipRecordsOf(const TReadingSet& s) {
  return detail::Present(s.TipRecords, s.FCount);
}
inline const double* TimeStampsOf(const TReadingSet& s) {
  return detail::Present(s.TimeStamps, s.FCount);
}

// Makes v hold n zero readings for a reader to fill. The pages of a large array are
// mapped in one go first: a fresh array of a big file otherwise costs a page fault per
// 4 KB, as much time as the decoding itself.
template <typename T> void AllocateReadings(std::vector<T>& v, std::size_t n) {
  v.clear();
  v.reserve(n);
  PrefaultForWriting(v.data(), n * sizeof(T));
  v.resize(n);
}

inline void SetCountRaw(TReadingSet& s, std::int32_t n) { s.FCount = n; }
inline void SetDepthsArray(TReadingSet& s, std::vector<std::uint16_t> v) {
  s.Depths = std::move(v);
}
inline void SetVelocitiesArray(TReadingSet& s, std::vector<double> v) {
  s.Velocities = std::move(v);
}
inline void SetTipRecordsArray(TReadingSet& s, std::vector<TTipRecord> v) {
  s.TipRecords = std::move(v);
}
// Count elements; a rain set keeps three spare time stamps behind its last reading.
inline void SetTimeStampsArray(TReadingSet& s, std::vector<double> v) {
  v.resize(static_cast<std::size_t>(s.FCount) + (s.IsRain() ? 3 : 0), 0.0);
  s.TimeStamps = std::move(v);
}

// The readers fill the channel in place and run ComputeFlows once the sets are in.
inline TChannel& ChannelOf(TReadingFile& f) { return f.FChannel; }
inline const TChannel& ChannelOf(const TReadingFile& f) { return f.Channel(); }
inline bool IsRainFile(const TReadingFile& f) { return f.IsRain(); }
inline bool FileChannelDefined(const TReadingFile& f) { return f.Channel().IsDefined(); }

// The set class a dataset of the file's mode is read into.
inline std::unique_ptr<TReadingSet> NewSetFor(TReadingFile& f) {
  if (f.Mode == 4) return std::make_unique<TRainSet>(&f);
  return std::make_unique<TFlowSet>(&f);
}
inline void AddSet(TReadingFile& f, std::unique_ptr<TReadingSet> set) { f.AddSet(std::move(set)); }

} // namespace vorn
