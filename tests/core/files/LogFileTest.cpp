// LOG files: coded flow streams, short headers, rain sets and their years.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <random>

#include "Builders.h"
#include "core/files/LogFile.h"
#include "core/files/ReaderErrors.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

TFlowSetSpec Raw(std::uint8_t mode, TBytes stream) {
  TFlowSetSpec s;
  s.Mode = mode;
  s.RawData = std::move(stream);
  return s;
}

std::unique_ptr<TLogFile> ParseLog(const TLogBuilder& b) {
  auto f = std::make_unique<TLogFile>();
  f->Parse(b.Bytes(), "/d/X.LOG");
  return f;
}

std::vector<std::uint16_t> DepthsOf(const TReadingSet& s) {
  std::vector<std::uint16_t> v;
  for (int i = 0; i < s.Count(); ++i)
    v.push_back(s.Depth(i));
  return v;
}

std::vector<double> VelocitiesOf(const TReadingSet& s) {
  std::vector<double> v;
  for (int i = 0; i < s.Count(); ++i)
    v.push_back(s.Velocity(i));
  return v;
}

TEST(LogFlow, HighBytesAndValueBytes) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    TBytes stream;
    std::vector<std::uint16_t> depths;
    std::vector<double> velocities;
  };
  const Case cases[] = {
      {"mode 2 low bytes and bit 7", 2, {0x05, 0x81, 0x10, 0x7F}, {5, 144, 255}, {}},
      {"high byte 0xFD", 2, {0xFD, 0x00}, {7808}, {}},
      {"mode 1 velocities", 1, {0x85, 0x01, 0x80, 0x02}, {}, {641, 2}},
      {"mode 3 pairs", 3, {0x01, 0x02, 0x03, 0x04}, {1, 3}, {2, 4}},
      // A high byte before a velocity changes only the velocity channel.
      {"mode 3 channels keep their own upper part",
       3,
       {0x01, 0x83, 0x02, 0x03, 0x04},
       {1, 3},
       {2 + 384, 4 + 384}},
      // An odd value count: the last depth has no index of its own.
      {"mode 3 odd count", 3, {0x01, 0x02, 0x03}, {1}, {2}},
  };
  for (const auto& c : cases) {
    TLogBuilder b;
    b.Add(Raw(c.mode, c.stream));
    auto f = ParseLog(b);
    ASSERT_EQ(f->SetCount(), 1) << c.name;
    const TReadingSet& s = *f->SetAt(0);
    if (c.mode != 1) {
      EXPECT_EQ(DepthsOf(s), c.depths) << c.name;
    }
    if (c.mode != 2) {
      EXPECT_EQ(VelocitiesOf(s), c.velocities) << c.name;
    }
  }
}

TEST(LogFlow, BuilderRoundTripAndHeaders) {
  TLogBuilder b;
  TFlowSetSpec a;
  a.Mode = 3;
  a.TripLevel = 40;
  a.Site = 0x1234;
  a.Depths = {0, 127, 128, 8191, 300, 300};
  a.Velocities = {8191, 0, 4000, 1, 129, 7000};
  a.Second = 5;
  a.Minute = 6;
  a.Hour = 7;
  TFlowSetSpec s2; // short header: inherits mode 3, trip level and site
  s2.ShortHeader = true;
  s2.Mode = 3;
  s2.Depths = {10, 20};
  s2.Velocities = {30, 40};
  s2.Day = 16;
  s2.IntervalCode = 0x85;
  b.Add(a).Add(s2);
  const TBytes bytes = b.Bytes();
  TLogFile f;
  f.Parse(bytes, "/d/X.LOG");
  ASSERT_EQ(f.SetCount(), 2);
  EXPECT_EQ(f.LoggerId, "LGA");
  EXPECT_EQ(f.Mode, 3);
  EXPECT_EQ(f.SiteId, "4660");
  const TReadingSet& x = *f.SetAt(0);
  EXPECT_EQ(DepthsOf(x), a.Depths);
  EXPECT_EQ(VelocitiesOf(x), std::vector<double>(a.Velocities.begin(), a.Velocities.end()));
  EXPECT_EQ(x.TripLevel, 40);
  EXPECT_DOUBLE_EQ(x.StartTime, EncodeDateTime(2024, 3, 15, 7, 6, 5));
  EXPECT_DOUBLE_EQ(x.EndTime, x.StartTime + 5 * 15.0 / 1440);
  const TReadingSet& y = *f.SetAt(1);
  EXPECT_EQ(y.Mode, 3);
  EXPECT_EQ(y.TripLevel, 40);
  EXPECT_EQ(y.SiteNumber, "4660");
  EXPECT_EQ(DepthsOf(y), (std::vector<std::uint16_t>{10, 20}));
  EXPECT_NEAR(y.Interval, 5.0 / 86400, 1e-15);
  EXPECT_DOUBLE_EQ(y.StartTime, EncodeDateTime(2024, 3, 16, 10, 0, 0));
}

// Long streams are counted sixteen bytes at a time: a set of every length from 0 to 40
// pairs puts the next set's start at each place in a block, and the last set runs to the
// end of the file.
TEST(LogFlow, SetsOfEveryLengthRoundTrip) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> reading(0, 8191);
  std::vector<TFlowSetSpec> specs;
  TLogBuilder b;
  for (int length = 0; length <= 40; ++length) {
    TFlowSetSpec s;
    s.Mode = 3;
    s.ShortHeader = length > 0;
    for (int i = 0; i < length; ++i) {
      s.Depths.push_back(static_cast<std::uint16_t>(reading(random)));
      s.Velocities.push_back(static_cast<std::uint16_t>(i % 3 ? 5 : reading(random)));
    }
    b.Add(s);
    specs.push_back(std::move(s));
  }
  auto f = ParseLog(b);
  // A set without readings is read as a set of none.
  ASSERT_EQ(f->SetCount(), static_cast<int>(specs.size()));
  for (std::size_t k = 0; k < specs.size(); ++k) {
    const TReadingSet& s = *f->SetAt(static_cast<int>(k));
    EXPECT_EQ(DepthsOf(s), specs[k].Depths) << "set " << k;
    EXPECT_EQ(VelocitiesOf(s),
              std::vector<double>(specs[k].Velocities.begin(), specs[k].Velocities.end()))
        << "set " << k;
  }
}

TEST(LogFlow, Errors) {
  TLogFile f;
  try {
    f.Parse(TBytes{0, 0, 'A', 'B', 'C', 0xFE}, "/d/X.LOG");
    ADD_FAILURE();
  } catch (const EInvalidFileFormat& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid file format: /d/X.LOG");
  }
  TLogFile g;
  EXPECT_THROW(g.Parse(TBytes{0, 0, 'A'}, "/d/X.LOG"), EInvalidFileFormat);
  for (std::uint8_t mode : {0, 4, 5, 7}) {
    TLogBuilder b;
    b.Add(Raw(mode, {1, 2}));
    TLogFile h;
    try {
      h.Parse(b.Bytes(), "/d/X.LOG");
      ADD_FAILURE() << int(mode);
    } catch (const EStreamError& e) {
      EXPECT_EQ(std::string(e.what()), "Stream error at: LM:" + std::to_string(mode));
    }
  }
  struct Bad {
    const char* name;
    TFlowSetSpec set;
  };
  TFlowSetSpec month0 = Raw(2, {1}), second60 = Raw(2, {1}), interval = Raw(2, {1});
  month0.Month = 0;
  second60.Second = 60;
  interval.IntervalCode = 188;
  for (const auto& c :
       {Bad{"month 0", month0}, Bad{"second 60", second60}, Bad{"interval 188", interval}}) {
    TLogBuilder b;
    b.Add(c.set);
    TLogFile h;
    EXPECT_THROW(h.Parse(b.Bytes(), "/d/X.LOG"), EConvertError) << c.name;
  }
}

TEST(LogFlow, HeaderCutByTheEndEndsTheSets) {
  TLogBuilder b;
  b.Add(Raw(2, {1, 2}));
  TBytes bytes = b.Bytes();
  bytes.insert(bytes.end(), {0xFF, 24, 3, 15}); // a header of 4 bytes
  TLogFile f;
  f.Parse(bytes, "X");
  EXPECT_EQ(f.SetCount(), 1);
}

// ---- Rain.

std::unique_ptr<TLogFile_Rain> ParseRain(const TLogRainBuilder& b, TDateTime modified) {
  auto f = std::make_unique<TLogFile_Rain>();
  f->Parse(b.Bytes(), "/d/R.LOG", modified);
  return f;
}

TEST(LogRain, RepeatedMinutesAndDayChanges) {
  TLogRainBuilder b;
  TLogRainSetSpec s;
  s.Month = 6;
  s.Day = 1;
  s.Tip(8, 15).Tip(8, 15).Tip(8, 15).NextDay().Tip(8, 15).Tip(0, 0);
  b.Add(s);
  auto f = ParseRain(b, EncodeDateTime(2010, 7, 1, 12, 0, 0));
  ASSERT_EQ(f->SetCount(), 1);
  const TReadingSet& r = *f->SetAt(0);
  EXPECT_EQ(f->SiteId, "77");
  EXPECT_EQ(f->Mode, 4);
  ASSERT_EQ(r.Count(), 3);
  EXPECT_DOUBLE_EQ(r.Time(0), EncodeDateTime(2010, 6, 1, 8, 15, 0));
  EXPECT_EQ(r.Tips(0), 3);
  EXPECT_DOUBLE_EQ(r.Time(1), EncodeDateTime(2010, 6, 2, 8, 15, 0));
  EXPECT_EQ(r.Tips(1), 1);
  EXPECT_DOUBLE_EQ(r.Time(2), EncodeDateTime(2010, 6, 2, 0, 0, 0));
  EXPECT_DOUBLE_EQ(r.EndTime, EncodeDateTime(2010, 6, 2, 8, 15, 0));

  // A first record at 00:00 is midnight of the start day.
  TLogRainBuilder m;
  TLogRainSetSpec t;
  t.Tip(0, 0);
  m.Add(t);
  auto g = ParseRain(m, EncodeDateTime(2010, 7, 1, 12, 0, 0));
  EXPECT_DOUBLE_EQ(g->SetAt(0)->Time(0), EncodeDateTime(2010, 6, 1, 0, 0, 0));
}

TEST(LogRain, YearComesFromTheModificationTime) {
  TTempDir dir;
  TLogRainBuilder b;
  TLogRainSetSpec s;
  s.Month = 12;
  s.Day = 20;
  s.Tip(9, 30);
  b.Add(s);
  const std::string path = (dir / "R.LOG").string();
  WriteBytes(path, b.Bytes());
  // Last modified on 3 January 2001 (local time): the December sets fall in 2001.
  std::tm tm{};
  tm.tm_year = 101;
  tm.tm_mon = 0;
  tm.tm_mday = 3;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  const timeval times[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
  TLogFile_Rain f;
  f.LoadFromFile(path);
  ASSERT_EQ(f.SetCount(), 1);
  EXPECT_DOUBLE_EQ(f.SetAt(0)->Time(0), EncodeDateTime(2001, 12, 20, 9, 30, 0));
}

TEST(LogRain, EmptySetsDroppedOverlapsMergedErrors) {
  TLogRainBuilder b;
  TLogRainSetSpec a, empty, c;
  a.Hour = 8;
  a.Tip(8, 5);
  empty.Hour = 8;
  c.Hour = 9; // 09:00 is not after a's rounded end (09:00)
  c.Tip(9, 10).Tip(9, 10);
  b.Add(a).Add(empty).Add(c);
  auto f = ParseRain(b, EncodeDateTime(2020, 1, 1, 0, 0, 0));
  ASSERT_EQ(f->SetCount(), 1);
  EXPECT_EQ(f->SetAt(0)->Count(), 2);
  EXPECT_EQ(f->SetAt(0)->Tips(1), 2);

  TBytes bad = b.Bytes();
  bad[7] = 0;
  TLogFile_Rain g;
  EXPECT_THROW(g.Parse(bad, "R", 40000), EInvalidFileFormat);
  TLogRainBuilder feb;
  TLogRainSetSpec d;
  d.Month = 2;
  d.Day = 30;
  feb.Add(d);
  EXPECT_THROW(ParseRain(feb, EncodeDateTime(2020, 1, 1, 0, 0, 0)), EConvertError);
}

} // namespace
} // namespace vorn::test
