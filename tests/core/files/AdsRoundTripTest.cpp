// Every logger format saved as a dataset reads back with the same identification,
// channel, bucket size, times and readings, and with every set, empty ones included.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "core/files/AdsFile.h"
#include "core/files/Builders.h"
#include "core/files/Filer.h"
#include "core/measure/Channel.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

using namespace vorn::test;

// Mode 1 sets hold only velocities, mode 2 only depths and other modes both; all share site 314
// and trip level 40.
TFlowSetSpec Flow(std::uint8_t mode, std::uint8_t hour) {
  TFlowSetSpec s;
  s.Mode = mode;
  s.Hour = hour;
  s.Site = 314;
  s.TripLevel = 40;
  if (mode != 1) s.Depths = {12, 300, 4000, 129};
  if (mode != 2) s.Velocities = {5, 400, 0, 255};
  return s;
}

TLogRainSetSpec Rain(std::uint8_t hour) {
  TLogRainSetSpec r;
  r.Hour = hour;
  // Four tips; the last one comes after a day change.
  r.Tip(hour, 5).Tip(hour, 5).Tip(hour, 9).NextDay().Tip(1, 0);
  return r;
}

class AdsRoundTripTest : public ::testing::Test {
protected:
  TFilesEnvironment Env;
  TTempDir Dir;
};

TEST_F(AdsRoundTripTest, EveryLoggerFormatReadsBackTheSame) {
  std::vector<std::string> paths;
  {
    THedBuilder hed;
    hed.DataName = "FLOW.DAT";
    // A run that logged no whole reading (one stray byte) keeps its set number.
    TFlowSetSpec empty = Flow(2, 13);
    empty.RawData = TBytes{0x00};
    // Three sets with the empty one in the middle, so its place in the order is checked.
    hed.Add(Flow(3, 10)).Add(empty).Add(Flow(3, 16));
    paths.push_back(hed.Write(Dir.Path().string(), "FLOW.HED"));
    using R = THedRainRecord;
    THedRainBuilder hr;
    hr.Add(THedRainSetSpec{0, 8, 1, 5, {R::Tip(8, 1, 2), R::DayChange(2, 5), R::Tip(9, 0, 1)}});
    paths.push_back(hr.Write(Dir.Path().string(), "RAIN.HED"));
    TLogBuilder log;
    log.Add(Flow(2, 7)).Add(Flow(2, 9));
    WriteBytes((Dir / "FLOW.LOG").string(), log.Bytes());
    paths.push_back((Dir / "FLOW.LOG").string());
    TLogRainBuilder lr;
    lr.Add(Rain(8)).Add(Rain(20));
    WriteBytes((Dir / "RAIN.LOG").string(), lr.Bytes());
    paths.push_back((Dir / "RAIN.LOG").string());
    TFloBuilder flo;
    flo.Add(Flow(1, 6));
    WriteBytes((Dir / "FLOW.FLO").string(), flo.Bytes());
    paths.push_back((Dir / "FLOW.FLO").string());
    TFloRainBuilder fr;
    fr.Add(Rain(11));
    WriteBytes((Dir / "RAIN.FLO").string(), fr.Bytes());
    paths.push_back((Dir / "RAIN.FLO").string());
  }
  for (const auto& path : paths) {
    TReadingFileRef a = Filer().CreateReadingFile(path);
    ASSERT_TRUE(a) << path;
    ASSERT_GT(a->SetCount(), 0) << path;
    if (path.ends_with("FLOW.HED")) {
      ASSERT_EQ(a->SetCount(), 3);
      // The one-byte set is read as an empty set and keeps its place.
      ASSERT_EQ(a->SetAt(1)->Count(), 0);
    }
    // Only flow files get a channel; rain files keep their own.
    if (!a->IsRain()) {
      TChannel pipe(csCircular, 0);
      pipe.SetDims(450, 0, 0);
      a->SetChannel(pipe);
    }
    // One bucket size for every format, so each read-back can be checked against 0.5.
    a->BucketSize = 0.5L;
    const std::string ads = path + ".ads";
    // Each dataset is written next to its source with .ads added to the name.
    ASSERT_EQ(SaveAs(*a, ads, true).Status, TSaveStatus::Saved) << path;
    TReadingFileRef b = Filer().CreateReadingFile(ads);
    ASSERT_TRUE(b) << ads;
    EXPECT_EQ(b->IsRain(), a->IsRain()) << path;
    EXPECT_EQ(b->Mode, a->Mode) << path;
    EXPECT_EQ(b->SiteId, a->SiteId) << path;
    EXPECT_EQ(b->LoggerId, a->LoggerId) << path;
    EXPECT_EQ(b->Channel().Shape(), a->Channel().Shape()) << path;
    EXPECT_EQ(b->Channel().Dims(), a->Channel().Dims()) << path;
    EXPECT_EQ(b->BucketSize, 0.5L) << path;
    EXPECT_EQ(b->StartTime, a->StartTime) << path;
    EXPECT_EQ(b->EndTime, a->EndTime) << path;
    ASSERT_EQ(b->SetCount(), a->SetCount()) << path;
    for (int s = 0; s < a->SetCount(); ++s) {
      const TReadingSet& x = *a->SetAt(s);
      const TReadingSet& y = *b->SetAt(s);
      EXPECT_EQ(y.Count(), x.Count()) << path << " set " << s;
      EXPECT_EQ(y.StartTime, x.StartTime) << path;
      // An empty set ends where it starts once read back (an end before the start is not
      // kept).
      EXPECT_EQ(y.EndTime, x.Count() > 0 ? x.EndTime : x.StartTime) << path;
      EXPECT_EQ(y.Interval, x.Interval) << path;
      EXPECT_EQ(y.TripLevel, x.TripLevel) << path;
      EXPECT_EQ(y.Depths, x.Depths) << path;
      EXPECT_EQ(y.Velocities, x.Velocities) << path;
      ASSERT_EQ(y.TipRecords.size(), x.TipRecords.size()) << path;
      // Per reading, times and tip counts must match too.
      for (int i = 0; i < x.Count(); ++i) {
        EXPECT_EQ(y.Time(i), x.Time(i)) << path;
        EXPECT_EQ(y.Tips(i), x.Tips(i)) << path;
      }
    }
  }
}

} // namespace
} // namespace vorn
