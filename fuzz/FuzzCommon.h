#pragma once
// Shared checks of the reader fuzz targets: the errors a reader may raise on bad input are
// caught; anything else, and a file whose sets break the array invariants, is a finding.
#include <cstdlib>

#include "core/files/ReaderErrors.h"
#include "core/files/ReadingFile.h"
#include "core/measure/DateTime.h"

namespace vorn::fuzz {

inline void CheckFile(const TReadingFile& f) {
  for (int i = 0; i < f.SetCount(); ++i) {
    const TReadingSet& s = *f.SetAt(i);
    const auto n = static_cast<std::size_t>(s.Count());
    if (s.Count() < 0) std::abort();
    if (!s.Depths.empty() && s.Depths.size() != n) std::abort();
    if (!s.Velocities.empty() && s.Velocities.size() != n) std::abort();
    if (!s.TipRecords.empty() && s.TipRecords.size() != n) std::abort();
    if (!s.TimeStamps.empty() && s.TimeStamps.size() != n + (s.IsRain() ? 3 : 0)) std::abort();
    // Every accessor answers for every index and one past the end.
    for (std::int64_t k = 0; k <= static_cast<std::int64_t>(n); ++k) {
      (void)s.Depth(k);
      (void)s.Velocity(k);
      (void)s.Time(k);
      (void)s.Tips(k);
      (void)s.RainIntensity(k);
    }
    (void)s.Start();
    (void)s.End();
  }
  (void)f.Start();
  (void)f.End();
}

// Runs load on a new file of type T; expected errors are swallowed.
template <class T, class Load> void Run(Load load) {
  T file;
  try {
    load(file);
    CheckFile(file);
  } catch (const EReaderError&) {
  } catch (const EConvertError&) {
  }
}

} // namespace vorn::fuzz
