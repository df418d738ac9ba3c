#pragma once
// Every DUV export of the tests is read back by the format's own header lines (the test
// reader of support/DuvReader.h) and each record's value and time compared with the
// source file: a flow record holds the reading at its time, or the missing value 22659
// where no reading is; a rain record the intensity in mm/hr of the tips in its two
// minutes, or the missing value where no set logged; every reading of the range is in
// exactly one record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/ReadingFile.h"
#include "core/files/ReadingSet.h"
#include "core/measure/DateTime.h"
#include "core/sheets/WRC.h"
#include "support/DuvReader.h"

namespace vorn::test {

// Scale and offset of a field's reading kind in the export's units (mm, m/s, l/s,
// mm/hr): the first type record of that kind, else 1 and 0.
inline std::pair<long double, long double>
DuvFieldCorrection(const std::vector<TWRCTypeRec>* records, int kind) {
  if (records)
    for (const TWRCTypeRec& r : *records)
      if (r.ReadingKind == kind) return {r.Scale, kind == 1 ? r.Offset / 100 : r.Offset};
  return {1, 0};
}

// An integer field of five characters holds -9999 to 99999.
inline double DuvInt5(long double v) {
  const long double t = std::trunc(v);
  return static_cast<double>(t > 99999 ? 99999 : t < -9999 ? -9999 : t);
}

inline void ExpectDuvReadsBack(const std::string& text, const TReadingFile& file,
                               const std::vector<TWRCTypeRec>* records, TDateTime start,
                               TDateTime end, const std::string& what = "") {
  SCOPED_TRACE("DUV read back: " + what);
  const TDuvRead read = ReadDuv(text);
  for (const std::string& e : read.Errors)
    ADD_FAILURE() << e;
  if (!read.Errors.empty()) return;
  const std::size_t n = read.Records.size();
  if (n > 0) {
    EXPECT_NEAR(read.End, read.Start + static_cast<double>(n - 1) * read.Interval / 1440.0, 1e-6)
        << "END is not the time of the last record";
  }
  constexpr double Missing = 22659;

  if (file.Mode == 4) {
    ASSERT_EQ(read.Fields, std::vector<std::string>{"INTENSITY"});
    ASSERT_EQ(read.Interval, 2);
    const auto [scale, offset] = DuvFieldCorrection(records, 4);
    long double inRange = 0, inRecords = 0;
    for (int s = 0; s < file.SetCount(); ++s)
      for (int i = 0; i < file.SetAt(s)->Count(); ++i) {
        const double t = file.SetAt(s)->Time(i);
        if (TimeMs(t) >= TimeMs(start) && TimeMs(t) <= TimeMs(end) && t < 50000)
          inRange += file.SetAt(s)->RainDepth(i);
      }
    for (std::size_t k = 0; k < n; ++k) {
      const std::int64_t from = TimeMs(read.Records[k].Time), to = from + 120000;
      long double depth = 0;
      bool logged = false;
      for (int s = 0; s < file.SetCount(); ++s) {
        const TReadingSet& set = *file.SetAt(s);
        if (set.Count() > 0 && TimeMs(set.StartTime) < to && TimeMs(set.EndTime) >= from)
          logged = true;
        for (int i = 0; i < set.Count(); ++i) {
          const std::int64_t t = TimeMs(set.Time(i));
          if (t >= from && t < to && t >= TimeMs(start) && t <= TimeMs(end))
            depth += set.RainDepth(i);
        }
      }
      inRecords += depth;
      const double want = logged ? static_cast<double>(scale * depth * 30 + offset) : Missing;
      EXPECT_NEAR(read.Records[k].Values[0], want, 0.051) << "record " << k;
    }
    EXPECT_NEAR(static_cast<double>(inRecords), static_cast<double>(inRange), 1e-9)
        << "rain of the range outside every record";
    return;
  }

  // Flow: the readings of the range, each to be found in one record.
  struct TReading {
    const TReadingSet* Set;
    int Index;
    std::int64_t Ms;
    bool Used = false;
  };
  std::vector<TReading> readings;
  for (int s = 0; s < file.SetCount(); ++s)
    for (int i = 0; i < file.SetAt(s)->Count(); ++i) {
      const double t = file.SetAt(s)->Time(i);
      if (std::isfinite(t) && TimeMs(t) >= TimeMs(start) && TimeMs(t) <= TimeMs(end))
        readings.push_back({file.SetAt(s), i, TimeMs(t)});
    }
  const std::int64_t halfStep = static_cast<std::int64_t>(read.Interval) * 30000;
  std::size_t sequential = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const TDuvRecord& rec = read.Records[k];
    TReading* r = nullptr;
    if (read.Interval <= 0) {
      r = sequential < readings.size() ? &readings[sequential++] : nullptr;
    } else {
      const std::int64_t at = TimeMs(rec.Time);
      for (TReading& x : readings)
        if (!x.Used && std::llabs(x.Ms - at) < halfStep) {
          r = &x;
          break;
        }
    }
    for (std::size_t f = 0; f < read.Fields.size(); ++f) {
      const std::string& field = read.Fields[f];
      const double got = rec.Values[f];
      if (!r) {
        EXPECT_EQ(got, Missing) << "record " << k << " " << field << " has no reading";
        continue;
      }
      const TReadingSet& set = *r->Set;
      if (field == "FLOW") {
        const auto [scale, offset] = DuvFieldCorrection(records, 2);
        EXPECT_EQ(got, DuvInt5(scale * set.Flow(r->Index) + offset)) << "record " << k;
      } else if (field == "DEPTH") {
        const auto [scale, offset] = DuvFieldCorrection(records, 0);
        EXPECT_EQ(got, DuvInt5(scale * set.Depth(r->Index) + offset)) << "record " << k;
      } else if (field == "VELOCITY") {
        const auto [scale, offset] = DuvFieldCorrection(records, 1);
        double want = static_cast<double>(scale * set.Velocity(r->Index) / 100 + offset);
        if (want >= 99999.5) want = 99999; // what a field of five characters holds
        if (want <= -9999.5) want = -9999;
        EXPECT_NEAR(got, want, std::fabs(want) >= 99.995 ? 0.5 : 0.0051) << "record " << k;
      }
    }
    if (r) r->Used = true;
  }
  for (const TReading& x : readings)
    EXPECT_TRUE(x.Used) << "reading " << x.Index << " of a set is in no record";
}

} // namespace vorn::test
