// The reading-set and reading-file model: accessors, rounding, reference counts, flows,
// the recogniser.
#include <gtest/gtest.h>

#include <cmath>

#include "Builders.h"
#include "core/app/Projects.h"
#include "core/files/Filer.h"
#include "core/files/HedFile.h"
#include "core/files/LogFile.h"
#include "core/files/ReaderErrors.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

// A flow set of mode 2 with three depths.
std::unique_ptr<TFlowSet> DepthSet(TReadingFile* owner) {
  auto s = std::make_unique<TFlowSet>(owner);
  s->Mode = 2;
  s->FCount = 3;
  s->Depths = {100, 200, 300};
  s->StartTime = EncodeDateTime(2024, 1, 1, 0, 0, 0);
  s->Interval = 1.0 / 24;
  s->EndTime = s->StartTime + 2 * s->Interval;
  return s;
}

TEST(ReadingSet, AccessorsPastTheEndAndOfAbsentArrays) {
  auto s = DepthSet(nullptr);
  EXPECT_EQ(s->Depth(2), 300);
  EXPECT_EQ(s->Depth(3), MissingValue);
  EXPECT_EQ(s->Depth(-1), MissingValue);
  EXPECT_EQ(s->Velocity(0), MissingValue); // absent array
  EXPECT_EQ(s->Flow(0), MissingValue);     // flows never computed
  EXPECT_EQ(s->Volume(1), MissingValue);
  s->SetDepth(3, 7);    // ignored
  s->SetVelocity(0, 5); // no array: ignored
  EXPECT_EQ(s->Velocity(0), MissingValue);
  EXPECT_DOUBLE_EQ(s->Time(1), s->StartTime + 1.0 / 24);
  EXPECT_EQ(s->Time(3), 0);
  EXPECT_EQ(s->Tips(0), 999);
  EXPECT_EQ(s->RainDepth(0), 999.999L);
  EXPECT_EQ(s->RainIntensity(1), 999.999L);
  EXPECT_EQ(s->TipRecordCount(), 0);
  // Spot readings take their times from the time stamps.
  s->Mode = 5;
  EXPECT_EQ(s->Time(0), 0);
  s->TimeStamps = {40000.5, 40001, 40002};
  EXPECT_EQ(s->Time(1), 40001);
}

TEST(RainSet, HourRoundingTimesTipsAndIntensity) {
  TRainFile file;
  auto r = std::make_unique<TRainSet>(&file);
  EXPECT_DOUBLE_EQ(r->Interval, 1.0 / 24);
  r->StartTime = EncodeDateTime(2024, 5, 1, 10, 20, 0);
  r->EndTime = EncodeDateTime(2024, 5, 1, 13, 5, 0);
  EXPECT_DOUBLE_EQ(r->Start(), EncodeDateTime(2024, 5, 1, 10, 0, 0));
  EXPECT_DOUBLE_EQ(r->End(), EncodeDateTime(2024, 5, 1, 14, 0, 0));
  // Exactly on the hour stays on that hour.
  r->StartTime = EncodeDateTime(2024, 5, 1, 10, 0, 0);
  EXPECT_DOUBLE_EQ(r->Start(), EncodeDateTime(2024, 5, 1, 10, 0, 0));
  const double t0 = EncodeDateTime(2024, 5, 1, 10, 20, 0);
  r->FCount = 3;
  r->TipRecords = {{t0, 2, 0}, {t0 + 30.0 / 1440, 3, 0}, {t0 + 30.0 / 1440, 1, 0}};
  r->TimeStamps = {t0, t0 + 30.0 / 1440, t0 + 30.0 / 1440, 0, 0, 0};
  EXPECT_EQ(r->Tips(1), 3);
  EXPECT_EQ(r->Tips(3), 0);
  EXPECT_NEAR(static_cast<double>(r->RainDepth(1)), 0.6, 1e-12);
  EXPECT_EQ(r->RainIntensity(0), 0);
  // 0.6 mm over 30 minutes is 1.2 mm/h.
  EXPECT_NEAR(static_cast<double>(r->RainIntensity(1)), 1.2, 1e-9);
  // Two records less than a second apart: 0.
  EXPECT_EQ(r->RainIntensity(2), 0);
  r->TimeStamps[0] = 60000; // past 50000 reads as 0
  EXPECT_EQ(r->Time(0), 0);
  EXPECT_EQ(r->TipRecordCount(), 3);
}

TEST(RainFile, RainIntervalRoundsStartAndEnd) {
  TRainFile f;
  auto& s = f.AddSet(std::make_unique<TRainSet>(&f));
  s.StartTime = EncodeDateTime(2024, 5, 1, 10, 20, 0);
  s.EndTime = EncodeDateTime(2024, 5, 1, 13, 5, 0);
  f.UpdateSummary();
  EXPECT_DOUBLE_EQ(f.Start(), EncodeDateTime(2024, 5, 1, 10, 0, 0));
  f.StartTime = s.StartTime;
  f.EndTime = s.EndTime;
  EXPECT_DOUBLE_EQ(f.Start(), s.StartTime); // RainInterval 0: unrounded
  EXPECT_DOUBLE_EQ(f.End(), s.EndTime);
  f.SetRainInterval(1.0);
  EXPECT_DOUBLE_EQ(s.Interval, 1.0);
  EXPECT_DOUBLE_EQ(f.Start(), EncodeDate(2024, 5, 1));
  EXPECT_DOUBLE_EQ(f.End(), EncodeDate(2024, 5, 2));
}

TEST(HourlyRate, WholeSeconds) {
  const double t = EncodeDateTime(2024, 1, 1, 0, 0, 0);
  EXPECT_NEAR(static_cast<double>(HourlyRate(1, t, t + 1.0 / 24)), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(HourlyRate(2, t, t + 1 + 1.0 / 24)), 2.0 * 3600 / 90000, 1e-12);
  // Milliseconds are dropped: 1.5 s counts as 1 s.
  EXPECT_NEAR(static_cast<double>(HourlyRate(1, t, t + 1.5 / 86400)), 3600, 1e-9);
  EXPECT_EQ(HourlyRate(1, t, t + 0.4 / 86400), 0);
  EXPECT_EQ(HourlyRate(1, t, t), 0);
}

TEST(ReadingFile, SummaryReleaseAndFlows) {
  TReadingFileRef first = MakeReadingFile<TLogFile>();
  TReadingFile* f = first.get();
  f->AddSet(DepthSet(f));
  auto& later = f->AddSet(DepthSet(f));
  later.StartTime += 1;
  later.EndTime += 1;
  later.SiteNumber = "9";
  f->SetAt(0)->SiteNumber = "12";
  f->UpdateSummary();
  EXPECT_EQ(f->Mode, 2);
  EXPECT_EQ(f->SiteId, "12");
  EXPECT_DOUBLE_EQ(f->StartTime, f->SetAt(0)->StartTime);
  EXPECT_DOUBLE_EQ(f->EndTime, later.EndTime);
  EXPECT_EQ(f->TotalReadings(), 6);
  EXPECT_EQ(f->SetAt(2), nullptr);

  // Mode 2 without a defined channel: no flows.
  f->ComputeFlows();
  EXPECT_EQ(f->SetAt(0)->Flow(0), MissingValue);
  // A rectangular channel 1000 mm wide: 100 mm deep at 0 cm/s.
  TChannel ch;
  ch.SetShape(csRectangular);
  ch.SetDims(1000, 2000, 0);
  f->SetChannel(ch);
  EXPECT_EQ(f->SetAt(0)->Flow(0), 0);
  // Volumes run on from set to set.
  EXPECT_EQ(f->SetAt(1)->Volume(2), 0);
  EXPECT_TRUE(f->Channel() == ch);

  TReadingFileRef second = first; // AddRef
  EXPECT_EQ(f->RefCount(), 2);
  EXPECT_FALSE(second.Release());
  EXPECT_FALSE(second);
  EXPECT_EQ(f->RefCount(), 1);
  EXPECT_EQ(f->SetCount(), 2);
  EXPECT_TRUE(first.Release());  // the file is gone
  EXPECT_FALSE(first.Release()); // an empty handle holds nothing
}

TEST(ReadingFile, FlowOfAndVolumes) {
  TChannel ch;
  ch.SetShape(csRectangular);
  ch.SetDims(1000, 2000, 0);
  // 1000 mm x 100 mm = 0.1 m2 at 10 cm/s: 10 l/s.
  EXPECT_NEAR(static_cast<double>(FlowOf(ch, 3, 0, 10, 100)), 10, 1e-9);
  EXPECT_EQ(FlowOf(ch, 3, 0, 10, 0), 0);
  // Mode 7: velocity x pipe area x 0.001.
  EXPECT_NEAR(static_cast<double>(FlowOf(ch, 7, 100, 2, 0)),
              2 * (100.0 * 100 * 0.25 * M_PI) * 0.001, 1e-9);
  TLogFile f;
  auto& s = f.AddSet(DepthSet(&f));
  s.Mode = 3;
  s.Velocities = {10, 10, 10};
  f.SetChannel(ch);
  // 100 mm: 10 l/s; 200 mm: 20 l/s; 300 mm: 30 l/s, each over one hour.
  EXPECT_NEAR(s.Volume(0), 36000, 1e-6);
  EXPECT_NEAR(s.Volume(2), 36000 * 6, 1e-6);
}

TEST(ReadingFile, MergeTipRecordsAppends) {
  TRainFile f;
  TRainSet a(&f), b(&f);
  a.FCount = 1;
  a.TipRecords = {{100, 1, 0}};
  a.TimeStamps = {100, 0, 0, 0};
  a.EndTime = 100;
  b.FCount = 2;
  b.TipRecords = {{101, 2, 0}, {102, 3, 0}};
  b.TimeStamps = {101, 102, 0, 0, 0};
  b.EndTime = 102;
  MergeTipRecords(a, b);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(a.Tips(2), 3);
  EXPECT_EQ(a.Time(1), 101);
  EXPECT_EQ(a.TimeStamps.size(), 6u);
  EXPECT_EQ(a.EndTime, 102);
}

class FilerTest : public ::testing::Test {
protected:
  TTempDir Dir;
  std::string Put(const std::string& name, const TBytes& bytes) {
    WriteBytes((Dir / name).string(), bytes);
    return (Dir / name).string();
  }
};

TEST_F(FilerTest, FileKinds) {
  THedBuilder hed;
  hed.DataName = "F.DAT";
  TFlowSetSpec fs;
  fs.Mode = 2;
  fs.Depths = {1};
  hed.Add(fs);
  THedRainBuilder rain;
  rain.Add(THedRainSetSpec{10, 8, 1, 1, {THedRainRecord::Tip(8, 10, 1)}});
  TLogBuilder log;
  log.Add(fs);
  TLogRainBuilder logRain;
  logRain.Add(TLogRainSetSpec{}.Tip(8, 0));
  TFloBuilder flo;
  flo.Add(fs);
  TFloRainBuilder floRain;
  floRain.Add(TLogRainSetSpec{}.Tip(8, 0));
  // .ads: magic, one record (tag 288, length 2), then the mode record (310).
  TBytes ads{'A', 'D', 'S', 32, 1, 2, 0, 0, 0, 'x', 'y', 54, 1, 4, 0, 0, 0, 4, 0, 0, 0};
  TBytes adsNoMode{'A', 'D', 'S', 32, 1, 0, 0, 0, 0};
  TBytes adsBadMagic = ads;
  adsBadMagic[0] = 'X';
  Put("F.DAT", hed.Data());
  struct Case {
    const char* name;
    std::string file;
    TBytes bytes;
    int kind;
  };
  const Case cases[] = {
      {"hed flow", "F.HED", hed.Header(), fkHedFlow},
      // Without its .dat companion the flow header reads as rain (bytes 16 and 17 fit).
      {"hed flow without companion", "G.HED", hed.Header(), fkHedRain},
      {"hed rain", "R.hed", rain.Header(), fkHedRain},
      {"log flow", "A.LOG", log.Bytes(), fkLogFlow},
      {"log rain", "B.log", logRain.Bytes(), fkLogRain},
      {"flo flow", "A.FLO", flo.Bytes(), fkFloFlow},
      {"flo rain", "B.FLO", floRain.Bytes(), fkFloRain},
      {"ads rain", "A.ADS", ads, fkAdsRain},
      {"ads without mode", "B.ads", adsNoMode, fkNone},
      {"ads without magic", "C.ads", adsBadMagic, fkNone},
      {"csv", "A.csv", log.Bytes(), fkNone},
      {"dat", "A.dat", log.Bytes(), fkNone},
      {"log without magic", "C.LOG", TBytes(20, 0), fkNone},
      {"empty flo", "E.FLO", TBytes{}, fkNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Filer().FileKind(Put(c.file, c.bytes)), c.kind) << c.name;
  }
  EXPECT_EQ(Filer().FileKind((Dir / "MISSING.LOG").string()), fkNone);
  for (int m : {5, 7, 1}) {
    TBytes a = ads;
    a[17] = static_cast<std::uint8_t>(m);
    EXPECT_EQ(TFiler::AdsKindOfBytes(a).Kind, m == 5   ? fkAdsSpot
                                              : m == 7 ? fkAdsVelocityAndFlow
                                                       : fkAdsFlow);
  }
  // A channel-shape record naming a shape says so, and a file without one says not,
  // whatever the file before it said.
  TBytes ch{'A', 'D', 'S', 0x60, 1, 4, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(TFiler::AdsKindOfBytes(ch).Kind, fkNone);
  EXPECT_TRUE(TFiler::AdsKindOfBytes(ch).HasChannel);
  EXPECT_FALSE(TFiler::AdsKindOfBytes(ads).HasChannel);
  // A record length past the end stops the walk.
  TBytes cut{'A', 'D', 'S', 32, 1, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(TFiler::AdsKindOfBytes(cut).Kind, fkNone);
}

TEST_F(FilerTest, CreateReadingFileFindsBareNamesAndDropsFailedLoads) {
  TProjectList list(Dir / "Vorn.prj", Dir / "Vorn.ini");
  list.AddProject("Here", Dir.Path().string());
  SetProjectList(&list);
  TLogBuilder log;
  TFlowSetSpec fs;
  fs.Mode = 2;
  fs.Depths = {4, 5};
  log.Add(fs);
  Put("Site1.LOG", log.Bytes());
  {
    TReadingFileRef f = Filer().CreateReadingFile("Site1.LOG");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FileName, (Dir / "Site1.LOG").string());
    EXPECT_EQ(f->DisplayName(), "Site1.LOG");
    EXPECT_EQ(f->SetAt(0)->Depth(1), 5);
    f->FileName = "/elsewhere/Site1.LOG";
    EXPECT_EQ(f->DisplayName(), "/elsewhere/Site1.LOG");
  }
  EXPECT_FALSE(Filer().CreateReadingFile("nothing.txt"));
  TLogBuilder bad;
  TFlowSetSpec b5;
  b5.Mode = 5;
  b5.RawData = TBytes{1};
  bad.Add(b5);
  Put("Bad.LOG", bad.Bytes());
  EXPECT_THROW(Filer().CreateReadingFile("Bad.LOG"), EStreamError);
  SetProjectList(nullptr);
}

} // namespace
} // namespace vorn::test
