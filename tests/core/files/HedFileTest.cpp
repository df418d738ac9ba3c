// HED file pairs: flow and rain variants, built with the test builders.
#include <gtest/gtest.h>

#include "Builders.h"
#include "core/files/Filer.h"
#include "core/files/HedFile.h"
#include "core/files/ReaderErrors.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

TFlowSetSpec Flow(std::uint8_t mode, std::vector<std::uint16_t> depths,
                  std::vector<std::uint16_t> velocities = {}) {
  TFlowSetSpec s;
  s.Mode = mode;
  s.Depths = std::move(depths);
  s.Velocities = std::move(velocities);
  return s;
}

std::unique_ptr<THedFile> ParseHed(const THedBuilder& b) {
  auto f = std::make_unique<THedFile>();
  f->Parse(b.Header(), b.Data(), "/d/SITE.HED", "/d/DATA.DAT");
  return f;
}

TEST(HedFlow, DecodesHeaderAndReadingsOfEachMode) {
  THedBuilder b;
  TFlowSetSpec s1 = Flow(3, {100, 8193, 8192}, {50, 60, 70});
  s1.TripLevel = 12;
  s1.Site = 513;
  s1.HeaderFlags = 0x5A;
  s1.Second = 30;
  b.Add(s1).Add(Flow(2, {1, 8193})).Add(Flow(1, {}, {8193, 9000}));
  auto f = ParseHed(b);
  ASSERT_EQ(f->SetCount(), 3);
  EXPECT_EQ(f->LoggerId, "ABC");
  const TReadingSet& a = *f->SetAt(0);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(a.Mode, 3);
  EXPECT_EQ(a.TripLevel, 12);
  EXPECT_EQ(a.SiteNumber, "513");
  EXPECT_EQ(a.HeaderFlags, 0x5A);
  EXPECT_DOUBLE_EQ(a.StartTime, EncodeDateTime(2024, 3, 15, 10, 0, 30));
  EXPECT_DOUBLE_EQ(a.Interval, 15.0 / 1440);
  EXPECT_DOUBLE_EQ(a.EndTime, a.StartTime + 2 * a.Interval);
  // The flag bit of depth words: 8193 reads 1, 8192 stays 8192.
  EXPECT_EQ(a.Depth(0), 100);
  EXPECT_EQ(a.Depth(1), 1);
  EXPECT_EQ(a.Depth(2), 8192);
  EXPECT_EQ(a.Velocity(2), 70);
  EXPECT_EQ(f->SetAt(1)->Depth(1), 1);
  // Velocity words are taken as they are.
  EXPECT_EQ(f->SetAt(2)->Velocity(0), 8193);
  EXPECT_EQ(f->SetAt(2)->Velocity(1), 9000);
  EXPECT_EQ(f->SetAt(2)->Depth(0), MissingValue);
  EXPECT_EQ(f->Mode, 3);
  EXPECT_EQ(f->SiteId, "513");
  EXPECT_DOUBLE_EQ(f->StartTime, EncodeDateTime(2024, 3, 15, 10, 0, 0)); // the earliest set
}

TEST(HedFlow, IntervalCodesAndYearBytes) {
  struct Case {
    const char* name;
    std::uint8_t code;
    double interval;
  };
  const Case cases[] = {
      {"15 minutes", 15, 15.0 / 1440},        {"1h30", 90, 90.0 / 1440},
      {"5 seconds", 0x85, 5.0 / 86400},       {"127 minutes", 127, 127.0 / 1440},
      {"59 seconds", 128 + 59, 59.0 / 86400},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(IntervalOfCode(c.code), c.interval, 1e-12) << c.name;
  }
  EXPECT_THROW(IntervalOfCode(128 + 60), EConvertError);
  EXPECT_THROW(IntervalOfCode(188), EConvertError);
  struct Year {
    std::uint8_t b;
    int year;
  };
  for (const Year y :
       {Year{0, 2000}, Year{90, 2090}, Year{91, 1991}, Year{99, 1999}, Year{255, 2155}}) {
    THedBuilder b;
    TFlowSetSpec s = Flow(2, {5});
    s.YearByte = y.b;
    b.Add(s);
    auto f = ParseHed(b);
    int yy, mm, dd;
    DecodeDate(f->SetAt(0)->StartTime, yy, mm, dd);
    EXPECT_EQ(yy, y.year) << int(y.b);
  }
}

TEST(HedFlow, SetCountFollowsTheShorterOfHeaderAndData) {
  // A data file holding only its identification: no sets.
  THedBuilder b;
  b.Add(Flow(2, {1, 2}));
  auto f = std::make_unique<THedFile>();
  f->Parse(b.Header(), TBytes{'A', 'B', 'C', 0xFF}, "H", "D");
  EXPECT_EQ(f->SetCount(), 0);
  // More headers than blocks: the extra headers are ignored.
  THedBuilder two;
  two.Add(Flow(2, {1, 2})).Add(Flow(2, {3}));
  TBytes header = two.Header();
  THedBuilder one;
  one.Add(Flow(2, {1, 2}));
  f = std::make_unique<THedFile>();
  f->Parse(header, one.Data(), "H", "D");
  EXPECT_EQ(f->SetCount(), 1);
  // More blocks than headers: the extra blocks are ignored.
  f = std::make_unique<THedFile>();
  f->Parse(one.Header(), two.Data(), "H", "D");
  ASSERT_EQ(f->SetCount(), 1);
  EXPECT_EQ(f->SetAt(0)->Count(), 2);
  // A header cut inside a set header ends the sets.
  header.resize(header.size() - 1);
  f = std::make_unique<THedFile>();
  f->Parse(header, two.Data(), "H", "D");
  EXPECT_EQ(f->SetCount(), 1);
}

TEST(HedFlow, OtherModesHaveNoReadings) {
  for (std::uint8_t mode : {0, 4, 7, 200}) {
    THedBuilder b;
    TFlowSetSpec s = Flow(mode, {});
    s.RawData = TBytes{1, 2, 3, 4, 5};
    b.Add(s).Add(Flow(2, {9}));
    auto f = ParseHed(b);
    ASSERT_EQ(f->SetCount(), 2) << int(mode);
    const TReadingSet& a = *f->SetAt(0);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_TRUE(a.Depths.empty() && a.Velocities.empty());
    EXPECT_DOUBLE_EQ(a.EndTime, a.StartTime - a.Interval);
    EXPECT_EQ(f->SetAt(1)->Depth(0), 9);
  }
}

TEST(HedFlow, Errors) {
  struct Case {
    const char* name;
    TBytes header, data;
    const char* key;
    const char* path;
  };
  THedBuilder good;
  good.Add(Flow(3, {1, 2}, {3, 4})).Add(Flow(2, {5}));
  TBytes badMagic = good.Header();
  badMagic[5] = 0;
  TBytes otherId = good.Data();
  otherId[1] = 'X';
  TBytes noFlag = good.Data();
  noFlag[3] = 0;
  // A mode 3 block of 10 bytes: two readings, then the flag test fails.
  THedBuilder ten;
  TFlowSetSpec s = Flow(3, {});
  s.RawData = TBytes{1, 0, 2, 0, 3, 0, 4, 0, 5, 0};
  ten.Add(s).Add(Flow(2, {1}));
  // A flag pair cut by the end of the data counts as no flag.
  THedBuilder cut;
  TFlowSetSpec c = Flow(3, {});
  c.RawData = TBytes{1, 0, 2, 0, 0xFF};
  cut.Add(c);
  const Case cases[] = {
      {"header magic", badMagic, good.Data(), "FL_INVALIDFILE", "/d/SITE.HED"},
      {"short header", TBytes{'A', 'B'}, good.Data(), "FL_INVALIDFILE", "/d/SITE.HED"},
      {"data identification", good.Header(), otherId, "FL_INVALIDFILE", "/d/DATA.DAT"},
      {"data flag", good.Header(), noFlag, "FL_INVALIDFILE", "/d/DATA.DAT"},
      {"short data", good.Header(), TBytes{'A', 'B', 'C'}, "FL_INVALIDFILE", "/d/DATA.DAT"},
      {"mode 3 block of 10 bytes", ten.Header(), ten.Data(), "FL_MISSINGSTART", "/d/SITE.HED"},
      {"flag cut by the end", cut.Header(), cut.Data(), "FL_MISSINGSTART", "/d/SITE.HED"},
  };
  for (const auto& k : cases) {
    THedFile f;
    try {
      f.Parse(k.header, k.data, "/d/SITE.HED", "/d/DATA.DAT");
      ADD_FAILURE() << k.name << ": no exception";
    } catch (const EInvalidFileFormat& e) {
      EXPECT_EQ(e.Key, k.key) << k.name;
      EXPECT_EQ(e.Path, k.path) << k.name;
      EXPECT_EQ(std::string(e.what()), ReaderText(k.key) + " " + k.path) << k.name;
    }
  }
  EXPECT_EQ(ReaderText("FL_MISSINGSTART"), "Missing data start flag:");
  // An impossible date abandons the load with the conversion error.
  THedBuilder date;
  TFlowSetSpec d = Flow(2, {1});
  d.Month = 13;
  date.Add(d);
  THedFile f;
  EXPECT_THROW(f.Parse(date.Header(), date.Data(), "H", "D"), EConvertError);
}

TEST(HedFlow, LoadsThePairFromDisk) {
  TTempDir dir;
  THedBuilder b;
  b.DataName = "Site.Dat";
  b.Add(Flow(2, {7, 8}));
  b.Write(dir.Path().string(), "Site.Hed");
  // The stored name is matched without regard to case in the header's directory.
  std::filesystem::rename(dir / "Site.Dat", dir / "SITE.DAT");
  const std::string path = (dir / "Site.Hed").string();
  EXPECT_EQ(Filer().FileKind(path), fkHedFlow);
  TReadingFileRef f = Filer().CreateReadingFile(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->FileName, path); // the real case is kept
  EXPECT_EQ(f->SetAt(0)->Depth(1), 8);

  // A stored name with a directory part keeps to the header's directory.
  THedBuilder up;
  up.DataName = "..\\X.DAT";
  up.Add(Flow(2, {1}));
  WriteBytes((dir / "UP.HED").string(), up.Header());
  WriteBytes((dir.Path().parent_path() / "X.DAT").string(), up.Data());
  THedFile g;
  try {
    g.LoadFromFile((dir / "UP.HED").string());
    ADD_FAILURE() << "no exception";
  } catch (const EMissingDataFile& e) {
    EXPECT_EQ(e.Path, (dir / "X.DAT").string());
    EXPECT_EQ(std::string(e.what()), "Data file missing: " + (dir / "X.DAT").string());
  }
  std::filesystem::remove(dir.Path().parent_path() / "X.DAT");
  THedFile h;
  EXPECT_THROW(h.LoadFromFile((dir / "NONE.HED").string()), EFileNotExists);
}

// ---- Rain.

std::unique_ptr<THedFile_Rain> ParseRain(const THedRainBuilder& b) {
  auto f = std::make_unique<THedFile_Rain>();
  f->Parse(b.Header(), b.Data(), "/d/RAIN.HED", "/d/RAIN.DAT");
  return f;
}

using R = THedRainRecord;

TEST(HedRain, TipRecordsDayChangesAndMonthNumbers) {
  THedRainBuilder b;
  THedRainSetSpec s;
  s.Day = 31;
  s.MonthNumber = 12 * 15 + 12; // December 1999
  s.Hour = 23;
  s.Minute = 10;
  s.Records = {R::Tip(23, 59, 2), R::DayChange(1, 1), R::Tip(0, 5, 1), R::Tip(0, 6, 250)};
  b.Add(s);
  auto f = ParseRain(b);
  ASSERT_EQ(f->SetCount(), 1);
  const TReadingSet& a = *f->SetAt(0);
  EXPECT_EQ(f->SiteId, "42");
  EXPECT_EQ(f->LoggerId, "RGA");
  EXPECT_EQ(a.LoggerId, "RGA");
  EXPECT_EQ(a.Mode, 4);
  ASSERT_EQ(a.Count(), 3);
  EXPECT_EQ(a.TimeStamps.size(), 6u);
  EXPECT_DOUBLE_EQ(a.StartTime, EncodeDateTime(1999, 12, 31, 23, 10, 0));
  EXPECT_DOUBLE_EQ(a.Time(0), EncodeDateTime(1999, 12, 31, 23, 59, 0));
  // The new year's day falls in the start's year, not the next.
  EXPECT_DOUBLE_EQ(a.Time(1), EncodeDateTime(1999, 1, 1, 0, 5, 0));
  EXPECT_EQ(a.Tips(0), 2);
  EXPECT_EQ(a.Tips(2), 250);
  EXPECT_DOUBLE_EQ(a.EndTime, EncodeDateTime(1999, 12, 31, 23, 59, 0));

  struct M {
    std::uint8_t m;
    int year, month;
  };
  for (const M m : {M{1, 1984, 1}, M{12, 1984, 12}, M{13, 1985, 1}, M{255, 2005, 3}}) {
    THedRainBuilder c;
    THedRainSetSpec t;
    t.MonthNumber = m.m;
    t.Records = {R::Tip(9, 0, 1)};
    c.Add(t);
    auto g = ParseRain(c);
    int y, mo, d;
    DecodeDate(g->SetAt(0)->StartTime, y, mo, d);
    EXPECT_EQ(y, m.year) << int(m.m);
    EXPECT_EQ(mo, m.month) << int(m.m);
  }
  THedRainBuilder zero;
  THedRainSetSpec z;
  z.MonthNumber = 0;
  zero.Add(z);
  EXPECT_THROW(ParseRain(zero), EConvertError);
}

TEST(HedRain, EmptySetsAreDroppedAndOverlappingSetsMerged) {
  THedRainBuilder b;
  THedRainSetSpec a, onlyDays, c, d;
  a.Hour = 8;
  a.Records = {R::Tip(8, 10, 1), R::Tip(9, 20, 1)};
  onlyDays.Records = {R::DayChange(2, 1)};
  c.Hour = 10; // starts 10:00, not after a's rounded end (10:00): merged
  c.Records = {R::Tip(10, 30, 3)};
  d.Hour = 12; // after 11:00: a set of its own
  d.Records = {R::Tip(12, 0, 1)};
  b.Add(a).Add(onlyDays).Add(c).Add(d);
  auto f = ParseRain(b);
  ASSERT_EQ(f->SetCount(), 2);
  const TReadingSet& m = *f->SetAt(0);
  ASSERT_EQ(m.Count(), 3);
  EXPECT_DOUBLE_EQ(m.Time(2), EncodeDateTime(1984, 1, 1, 10, 30, 0));
  EXPECT_EQ(m.Tips(2), 3);
  EXPECT_DOUBLE_EQ(m.EndTime, EncodeDateTime(1984, 1, 1, 10, 30, 0));
  EXPECT_EQ(m.TimeStamps.size(), 6u);
  EXPECT_DOUBLE_EQ(f->Start(), EncodeDateTime(1984, 1, 1, 8, 0, 0));
  EXPECT_DOUBLE_EQ(f->SetAt(1)->End(), EncodeDateTime(1984, 1, 1, 13, 0, 0));
  EXPECT_DOUBLE_EQ(f->EndTime, EncodeDateTime(1984, 1, 1, 13, 0, 0));
}

TEST(HedRain, Errors) {
  THedRainBuilder b;
  b.Add(THedRainSetSpec{0, 8, 1, 1, {R::Tip(8, 0, 1)}});
  TBytes header = b.Header();
  header[3] = 0;
  THedFile_Rain f;
  try {
    f.Parse(header, b.Data(), "/d/RAIN.HED", "/d/RAIN.DAT");
    ADD_FAILURE();
  } catch (const EInvalidFileFormat& e) {
    EXPECT_EQ(e.Key, "FL_INVALIDFILE");
  }
  // A record cut by the end of the data is dropped.
  TBytes data = b.Data();
  data.push_back(9);
  data.push_back(9);
  THedFile_Rain g;
  g.Parse(b.Header(), data, "H", "D");
  EXPECT_EQ(g.SetAt(0)->Count(), 1);
  // An impossible day change.
  THedRainBuilder bad;
  bad.Add(THedRainSetSpec{0, 8, 1, 1, {R::DayChange(30, 2), R::Tip(8, 0, 1)}});
  EXPECT_THROW(ParseRain(bad), EConvertError);
}

} // namespace
} // namespace vorn::test
