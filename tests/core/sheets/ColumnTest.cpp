// TColumn: defaults, the column record, sequential reading, window values, corrections and
// texts.
#include <gtest/gtest.h>

#include <cmath>

#include "core/files/AdsTestSupport.h"
#include "core/files/Statistics.h"
#include "core/platform/LittleEndian.h"
#include "core/platform/Locale.h"
#include "core/sheets/Column.h"
#include "core/sheets/ColumnRecord.h"

namespace vorn {
namespace {

using test::AddFlowSet;
using test::At;
using test::Minutes;

// Each test gets its own Env, whose display units (Env.Units) the heading test changes and then
// reads labels back from.
class ColumnTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
};

TEST_F(ColumnTest, NewColumnHasItsDefaults) {
  // Column 3 has no owner and no source, so every value checked here is a starting default rather
  // than one read from a file.
  TColumn c(nullptr, ckEmpty, 3);
  EXPECT_EQ(c.ReadingKind, 6);
  EXPECT_EQ(c.Scaling, 1);
  EXPECT_EQ(c.DecimalPlaces, 2);
  EXPECT_EQ(c.ShowOnGraph, 2);
  EXPECT_EQ(c.GraphStyle, 3);
  EXPECT_EQ(c.Colour, NoColour);
  EXPECT_EQ(c.MinCache, -1);
  EXPECT_EQ(c.MaxCache, -1);
  EXPECT_EQ(c.AvgCache, -1);
  EXPECT_EQ(c.ReadingCountCache, -1);
  // Column number 3 gives 'C'. Columns 2 and 5 give 'B' and 'E' further down, so the letter counts
  // from 'A' at 1.
  EXPECT_EQ(c.Letter(), 'C');
  EXPECT_EQ(c.MinValue(), 0); // no source: 0, never an exception
  EXPECT_EQ(c.ReadingWindowValue(2, 1), MissingValue);
  double vol = 0;
  // t starts at 5 so the check below shows NextValue resets the time to 0 when it has no reading
  // to give.
  TDateTime t = 5;
  EXPECT_EQ(c.NextValue(vol, t), MissingValue);
  EXPECT_EQ(t, 0);
}

TEST_F(ColumnTest, EmptyRecordIs330Bytes) {
  // Even an empty column writes the full 330-byte record. Reading it into a ckReading column
  // consumes exactly those bytes and overwrites DataType with ckEmpty.
  TColumn c(nullptr, ckEmpty, 1);
  std::vector<std::uint8_t> bytes;
  c.WriteRecord(bytes);
  EXPECT_EQ(bytes.size(), 330u);
  TColumn back(nullptr, ckReading, 1);
  std::size_t cursor = 0;
  back.ReadRecord(bytes, cursor);
  EXPECT_EQ(cursor, 330u);
  EXPECT_EQ(back.DataType, ckEmpty);
}

TEST_F(ColumnTest, RecordRoundTripsEveryStoredField) {
  // These three columns exist only to be pointed at: the record keeps their column numbers (1, 2,
  // 4), which come back as the *SourceNumber fields, not as pointers.
  TColumn depth(nullptr, ckReading, 1), velocity(nullptr, ckReading, 2),
      rain(nullptr, ckReading, 4);
  TColumn c(nullptr, ckFlowRate, 3);
  // The heading holds a character beyond ASCII, so the text round trip must keep every byte of it.
  c.Heading = "Flow über [l/s]";
  c.ReadingKind = 2;
  c.Scaling = 1.25L;
  c.Offset = -0.3L;
  c.TimeOffset = -1.5;
  c.SourceFile = "/data/Site 1.ads";
  c.Channel.SetShape(csRectangular);
  c.Channel.SetFlowMethod(1);
  c.Channel.SetDims(1200, 900, 7);
  c.Formula = "A+B";
  c.DecimalPlaces = 4;
  c.Reserved2 = "r2";
  c.Reserved = "kept";
  c.ShowOnGraph = 1;
  c.GraphStyle = 0;
  c.Colour = 0x008000;
  c.UnitKind = ukFlow;
  c.DepthSource = &depth;
  c.VelocitySource = &velocity;
  c.RainSource = &rain;
  // One foreign byte comes first. WriteRecord must append after it and ReadRecord must start at
  // cursor 1, so neither may assume the record begins at offset 0.
  std::vector<std::uint8_t> bytes = {0xAA};
  c.WriteRecord(bytes);

  TColumn b(nullptr, ckEmpty, 3);
  std::size_t cursor = 1;
  b.ReadRecord(bytes, cursor);
  // The cursor ending at bytes.size() shows the reader takes exactly what the writer appended, no
  // more and no less.
  EXPECT_EQ(cursor, bytes.size());
  EXPECT_EQ(b.DataType, ckFlowRate);
  EXPECT_EQ(b.Heading, "Flow über [l/s]");
  EXPECT_EQ(b.ReadingKind, 2);
  // Scaling and Offset are compared exactly as long double, so no precision is lost through the
  // record.
  EXPECT_EQ(b.Scaling, 1.25L);
  EXPECT_EQ(b.Offset, -0.3L);
  EXPECT_EQ(b.TimeOffset, -1.5);
  EXPECT_EQ(b.SourceFile, "/data/Site 1.ads");
  EXPECT_EQ(b.Channel.Shape(), csRectangular);
  EXPECT_EQ(b.Channel.FlowMethod(), 1);
  EXPECT_EQ(b.Channel.Dims(), (std::array<std::uint16_t, 3>{1200, 900, 7}));
  EXPECT_EQ(b.Formula, "A+B");
  EXPECT_EQ(b.DecimalPlaces, 4);
  EXPECT_EQ(b.Reserved2, "r2");
  EXPECT_EQ(b.Reserved, "kept");
  EXPECT_EQ(b.ShowOnGraph, 1);
  EXPECT_EQ(b.GraphStyle, 0);
  EXPECT_EQ(b.Colour, 0x008000u);
  EXPECT_EQ(b.UnitKind, ukFlow);
  EXPECT_EQ(b.DepthSourceNumber, 1);
  EXPECT_EQ(b.VelocitySourceNumber, 2);
  EXPECT_EQ(b.RainSourceNumber, 4);
}

TEST_F(ColumnTest, ReadingRecomputesTheUnitKind) {
  struct Case {
    std::uint8_t dataType, readingKind;
    TUnitKind unit;
  };
  // Rain tips are a count and rain depths millimetres whatever the display length; rain
  // intensity is in mm/hr. A new column gets the same units (SheetTest).
  const Case cases[] = {
      {ckReading, 0, ukLength}, {ckReading, 1, ukVelocity},  {ckReading, 4, ukNone},
      {ckReading, 7, ukNone},   {ckReading, 8, ukNone},      {ckReading, 9, ukRainIntensity},
      {ckFlowRate, 2, ukFlow},  {ckFlowVolume, 3, ukVolume}, {ckFormula, 6, ukNone}};
  for (const Case& k : cases) {
    TColumn c(nullptr, k.dataType, 1);
    c.ReadingKind = k.readingKind;
    // UnitKind is set to 2 before writing. The read-back unit still matches the table for every
    // case, so it follows from DataType and ReadingKind, not from what was stored.
    c.UnitKind = 2;
    std::vector<std::uint8_t> bytes;
    c.WriteRecord(bytes);
    TColumn b(nullptr, ckEmpty, 1);
    std::size_t cursor = 0;
    b.ReadRecord(bytes, cursor);
    EXPECT_EQ(b.UnitKind, k.unit) << int(k.dataType) << "/" << int(k.readingKind);
  }
}

TEST_F(ColumnTest, LongTextsAreRefusedNeverCut) {
  TColumn c(nullptr, ckFormula, 5);
  // 256 characters is one over the 255 a stored text may hold.
  c.Formula = std::string(256, 'A');
  std::vector<std::uint8_t> bytes = {1, 2};
  try {
    c.WriteRecord(bytes);
    FAIL() << "written";
  } catch (const EColumnRecordError& e) {
    EXPECT_EQ(e.Key, "ASTR_ERR_WRITECOLSTR");
    EXPECT_EQ(std::string(e.what()), "Error writing a column to the file: Column E");
  }
  // The refused write leaves the buffer as it was, holding only its two leading bytes.
  EXPECT_EQ(bytes.size(), 2u); // nothing appended
  c.Formula = std::string(255, 'A');
  c.WriteRecord(bytes); // 255 bytes is the longest text
  TColumn b(nullptr, ckEmpty, 5);
  std::size_t cursor = 2;
  b.ReadRecord(bytes, cursor);
  EXPECT_EQ(b.Formula, c.Formula);

  // A stored length above 255 is a damaged record, not a longer text.
  TColumn e(nullptr, ckEmpty, 2);
  std::vector<std::uint8_t> record;
  e.WriteRecord(record);
  // Bytes 1 and 2 become 0x2C, 0x01, a little-endian length of 300 for the heading.
  record[1] = 0x2C; // heading length 300
  record[2] = 0x01;
  // 301 bytes are inserted after the length so the text is really there. The error can then only
  // come from the length being over 255, not from running short of bytes.
  record.insert(record.begin() + 5, 301, 'x');
  cursor = 0;
  try {
    b.ReadRecord(record, cursor);
    FAIL() << "read";
  } catch (const EColumnRecordError& err) {
    EXPECT_EQ(err.Key, "ASTR_ERR_READCOLSTR");
  }
}

TEST_F(ColumnTest, EveryCutRecordFailsCleanly) {
  TColumn c(nullptr, ckReading, 1);
  c.Heading = "Depth (mm)";
  c.SourceFile = "x.ads";
  std::vector<std::uint8_t> bytes;
  c.WriteRecord(bytes);
  // Each prefix from the empty one up to one byte short of the whole record must throw
  // EColumnRecordError, never return a partly read column.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    TColumn b(nullptr, ckEmpty, 1);
    std::size_t cursor = 0;
    EXPECT_THROW(b.ReadRecord(cut, cursor), EColumnRecordError) << n;
  }
}

// The header's fields sit at fixed offsets that files already saved rely on.
TEST_F(ColumnTest, SheetHeaderKeepsItsLayout) {
  std::vector<std::uint8_t> bytes;
  // By the checks below, the layout is "AAS" at 0 to 2, AutoStart at 3, the start double at 4 to
  // 11, AutoEnd at 12, the end double at 13 to 20 and the interval double from 21. The header is
  // therefore at least 29 bytes.
  WriteSheetHeader({1, 45000.25, 0, 45001.5, 1.0 / 96}, bytes);
  ASSERT_EQ(bytes.size(), SheetHeaderSize);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "AAS");
  EXPECT_EQ(bytes[3], 1);
  EXPECT_EQ(GetLEDouble(bytes.data() + 4), 45000.25);
  EXPECT_EQ(bytes[12], 0);
  EXPECT_EQ(GetLEDouble(bytes.data() + 13), 45001.5);
  EXPECT_EQ(GetLEDouble(bytes.data() + 21), 1.0 / 96);

  const auto back = ReadSheetHeader(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->AutoStart, 1);
  EXPECT_EQ(back->TimebaseStart, 45000.25);
  EXPECT_EQ(back->AutoEnd, 0);
  EXPECT_EQ(back->TimebaseEnd, 45001.5);
  EXPECT_EQ(back->TimebaseInterval, 1.0 / 96);
  // One byte short, ReadSheetHeader returns an empty result rather than a partly filled header.
  bytes.pop_back();
  EXPECT_FALSE(ReadSheetHeader(bytes));
}

TEST_F(ColumnTest, TimeOffsetText) {
  struct Case {
    double offset;
    const char* text;
  };
  // TimeOffset is in days and the text is sign, days, "::", then hh:mm:ss. For example 1.5/24 days
  // is 1.5 hours, giving +00::01:30:00, and -2.25 is 2 days 6 hours with a minus. Days keep two
  // digits at least and grow to three for 123. The case of -(1 + 1/86400) shows a single second is
  // not lost.
  const Case cases[] = {{1.5 / 24, "+00::01:30:00"},
                        {-2.25, "-02::06:00:00"},
                        {12, "+12::00:00:00"},
                        {0, "+00::00:00:00"},
                        {-(1 + 1.0 / 86400), "-01::00:00:01"},
                        {123.5, "+123::12:00:00"}};
  TColumn c(nullptr, ckReading, 1);
  for (const Case& k : cases) {
    c.TimeOffset = k.offset;
    EXPECT_EQ(c.TimeOffsetText(), k.text) << k.offset;
  }
}

TEST_F(ColumnTest, GraphColoursAndNames) {
  TColumn c(nullptr, ckReading, 3);
  // For column 3, SetOnGraph(true) picks green, 0x008000, with colour index 3.
  c.SetOnGraph(true);
  EXPECT_EQ(c.Colour, 0x008000u);
  EXPECT_EQ(c.ColourName(), "Green");
  EXPECT_EQ(c.ColourIndex(), 3);
  EXPECT_EQ(c.ShowOnGraphText(), "Yes");
  c.SetColourByName("Purple");
  EXPECT_EQ(c.Colour, 0x800080u);
  // An unknown colour name gives NoColour and an empty name, and leaves no error.
  c.SetColourByName("Mauve");
  EXPECT_EQ(c.Colour, NoColour);
  EXPECT_EQ(c.ColourName(), "");
  c.SetShowOnGraphByName("No");
  EXPECT_EQ(c.ShowOnGraph, 0);
  // An unknown text sets ShowOnGraph to 2, the same value a new column starts with.
  c.SetShowOnGraphByName("Perhaps");
  EXPECT_EQ(c.ShowOnGraph, 2);
  // Taking the column off the graph keeps GraphStyle at 3 but drops the colour index to -1.
  c.SetOnGraph(false);
  EXPECT_EQ(c.GraphStyle, 3);
  EXPECT_EQ(c.ColourIndex(), -1);
}

TEST_F(ColumnTest, ScalingAndOffsetTexts) {
  TColumn c(nullptr, ckReading, 1);
  c.Scaling = 1.23456L;
  c.Offset = -0.0001L;
  // Three decimals, rounded: 1.23456 gives 1.235.
  EXPECT_EQ(c.ScalingText(), "1.235");
  // -0.0001 rounds to 0.000 with no minus sign.
  EXPECT_EQ(c.OffsetText(), "0.000");
  TLocale comma;
  comma.DecimalSeparator = ',';
  // While guard lives the decimal separator is a comma, and ScalingText follows it.
  TLocaleGuard guard(comma);
  EXPECT_EQ(c.ScalingText(), "1,235");
}

// A file of two sets of three depth readings, 10:00 and 12:00, every 5 minutes.
std::unique_ptr<TFlowFile> TwoSets() {
  auto f = test::FlowFile(3);
  // The arguments are mode, start time, interval, depths and velocities: 10, 20, 30 at 10:00,
  // 10:05, 10:10, then 40, 50, 60 from 12:00.
  AddFlowSet(*f, 3, At(10, 0), Minutes(5), {10, 20, 30}, {1, 2, 3});
  AddFlowSet(*f, 3, At(12, 0), Minutes(5), {40, 50, 60}, {4, 5, 6});
  // UpdateSummary runs once both sets are in, before any column reads the file.
  f->UpdateSummary();
  return f;
}

TEST_F(ColumnTest, NextValueWalksEverySetThenStops) {
  auto f = TwoSets();
  TColumn c(nullptr, ckReading, 1);
  c.Source = f.get();
  c.ReadingKind = 0;
  // One hour, in days: each reported time is the reading's own time plus an hour, so 10:00 reads
  // as 11:00.
  c.TimeOffset = 1.0 / 24;
  double vol = 0;
  const int expected[] = {10, 20, 30, 40, 50, 60};
  const TDateTime times[] = {At(11, 0), At(11, 5), At(11, 10), At(13, 0), At(13, 5), At(13, 10)};
  // The walk passes from the first set straight into the second. The gap of 10:10 to 12:00 adds no
  // missing value between them.
  for (int i = 0; i < 6; ++i) {
    TDateTime t = 0;
    EXPECT_EQ(c.NextValue(vol, t), expected[i]);
    EXPECT_NEAR(t, times[i], 1e-9) << i;
  }
  // t is set to 1 so the reset to 0 on the seventh call is visible. That call gives MissingValue
  // and leaves AtEnd true.
  TDateTime t = 1;
  EXPECT_EQ(c.NextValue(vol, t), MissingValue);
  EXPECT_EQ(t, 0);
  EXPECT_TRUE(c.AtEnd());
}

TEST_F(ColumnTest, StepBackReturnsTheSameReadingAgain) {
  auto f = TwoSets();
  TColumn c(nullptr, ckReading, 1);
  c.Source = f.get();
  c.ReadingKind = 0;
  double vol = 0;
  TDateTime t;
  // Three calls leave the position just after the reading 30.
  for (int i = 0; i < 3; ++i)
    c.NextValue(vol, t); // the last reading of the first set
  // StepBack moves back one reading, so 30 comes again, and the walk then carries on into the
  // second set with 40.
  c.StepBack();
  EXPECT_EQ(c.NextValue(vol, t), 30);
  EXPECT_EQ(c.NextValue(vol, t), 40);
  c.Rewind();
  // After Rewind, StepBack cannot go before the first reading, so 10 is still next.
  c.StepBack(); // at the start: stays at the start
  EXPECT_EQ(c.NextValue(vol, t), 10);
}

TEST_F(ColumnTest, CumulativeRainKeepsARunningSum) {
  auto f = test::RainFile();
  test::AddRainSet(*f, {{At(10, 0), 1}, {At(10, 1), 2}, {At(10, 5), 1}});
  test::AddRainSet(*f, {{At(12, 0), 3}});
  f->UpdateSummary();
  TColumn c(nullptr, ckReading, 1);
  c.Source = f.get();
  // Kind 8 is the running rain sum. Each value is the total depth of the tips before that reading,
  // so the first is 0.
  c.ReadingKind = 8;
  double vol = 0;
  TDateTime t;
  std::vector<long double> sums;
  long double running = 0;
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < f->SetAt(s)->Count(); ++i) {
      // The sum is stored before the reading's own depth is added, giving the expected prefix
      // sums.
      sums.push_back(running);
      running += f->SetAt(s)->RainDepth(i);
    }
  for (std::size_t i = 0; i < sums.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(c.NextValue(vol, t)), static_cast<double>(sums[i]), 1e-9) << i;
    if (i == 1) { // stepping back restores the sum before that reading
      // One step back must restore the sum as it stood before reading 1, not keep the depth of
      // reading 1 added.
      c.StepBack();
      EXPECT_NEAR(static_cast<double>(c.NextValue(vol, t)), static_cast<double>(sums[i]), 1e-9);
    }
  }
  EXPECT_EQ(sums[0], 0);
  // Two steps back recompute the sum.
  c.Rewind();
  c.NextValue(vol, t);
  c.NextValue(vol, t);
  c.NextValue(vol, t);
  c.StepBack();
  c.StepBack();
  EXPECT_NEAR(static_cast<double>(c.NextValue(vol, t)), static_cast<double>(sums[1]), 1e-9);
}

TEST_F(ColumnTest, VolumesAccumulateAndCorrectionsApply) {
  auto f = TwoSets();
  TChannel ch;
  ch.SetShape(csRectangular);
  ch.SetDims(1000, 2000, 0);
  f->SetChannel(ch);
  TColumn depth(nullptr, ckReading, 1), velocity(nullptr, ckReading, 2);
  TColumn c(nullptr, ckFlowVolume, 3);
  c.Source = f.get();
  // Kind 3 accumulates volume on a ckFlowVolume column that uses the file's channel.
  c.ReadingKind = 3;
  c.Channel = ch;
  double vol = 0;
  TDateTime t;
  long double expected = 0;
  for (int i = 0; i < 3; ++i) {
    const auto& s = *f->SetAt(0);
    // Each reading adds its flow times 300 seconds, the 5-minute interval, so the value returned
    // is the running volume so far.
    expected += FlowOf(ch, 3, 0, s.Velocity(i), s.Depth(i)) * 300;
    EXPECT_NEAR(static_cast<double>(c.NextValue(vol, t)), static_cast<double>(expected), 1e-6);
  }
  // The vol argument ends holding the same total as the last value returned.
  EXPECT_NEAR(vol, static_cast<double>(expected), 1e-6);

  // A depth offset of -0.1 m makes a 10 mm depth 0, not a wrapped 65 m.
  depth.Offset = -0.1L;
  c.DepthSource = &depth;
  // -0.1 m is -100 mm, so 10 mm would be -90. It is held at 0 rather than wrapped into a large
  // unsigned depth.
  EXPECT_EQ(c.CorrectedDepth(10), 0);
  depth.Offset = 0;
  depth.Scaling = 1000;
  // 100 x 1000 = 100000 is held at the largest 16-bit depth, 65535.
  EXPECT_EQ(c.CorrectedDepth(100), 65535);
  depth.Scaling = 1.5;
  EXPECT_EQ(c.CorrectedDepth(5), 8); // 7.5 to the even neighbour
  depth.Scaling = 0.5;
  EXPECT_EQ(c.CorrectedDepth(5), 2); // 2.5 likewise
  velocity.Scaling = 2;
  velocity.Offset = 0.01L; // m/s: 1 cm/s
  c.VelocitySource = &velocity;
  // 10 x 2 = 20 cm/s, plus the 0.01 m/s offset taken as 1 cm/s, gives 21.
  EXPECT_EQ(c.CorrectedVelocity(10), 21);
  velocity.Scaling = 0.5;
  velocity.Offset = 0;
  // -2.5 rounds to -2, and below -3.5 rounds to -4 and 1.5 to 2, each to the even neighbour.
  EXPECT_EQ(c.CorrectedVelocity(-5), -2);
  EXPECT_EQ(c.CorrectedVelocity(-7), -4);
  EXPECT_EQ(c.CorrectedVelocity(3), 2);
}

// Makes c a flow-volume column of f, whose channel becomes a 1000 x 2000 mm rectangle.
void MakeVolumeColumn(TColumn& c, TFlowFile& f) {
  // The file and the column get the same 1000 x 2000 mm rectangular channel, so their flows agree.
  TChannel ch;
  ch.SetShape(csRectangular);
  ch.SetDims(1000, 2000, 0);
  f.SetChannel(ch);
  c.Source = &f;
  c.ReadingKind = 3;
  c.Channel = ch;
}

TEST_F(ColumnTest, VolumeWindowCountsReadingsInsideTheWindow) {
  auto f = TwoSets();
  TColumn c(nullptr, ckFlowVolume, 1);
  MakeVolumeColumn(c, *f);
  const TChannel& ch = c.Channel;
  struct Case {
    TDateTime start, end;
  };
  // The windows are, in turn: two readings with both ends included; a span across the gap between
  // sets; a span before any data, giving 0; a single instant at one reading; and the whole day.
  const Case cases[] = {{At(10, 0), At(10, 5)},
                        {At(10, 1), At(12, 0)},
                        {At(9, 0), At(9, 59)},
                        {At(10, 10), At(10, 10)},
                        {At(0, 0), At(23, 0)}};
  for (const Case& k : cases) {
    long double brute = 0;
    for (int s = 0; s < 2; ++s) {
      const auto& set = *f->SetAt(s);
      // The scan multiplies each reading's flow by the set interval in seconds (days times 86400),
      // for every reading inside the window.
      for (int i = 0; i < set.Count(); ++i)
        if (set.Time(i) >= k.start && set.Time(i) <= k.end)
          brute += FlowOf(ch, 3, 0, set.Velocity(i), set.Depth(i)) * set.Interval * 86400;
    }
    // VolumeWindowValue takes the end of the window first, then the start.
    EXPECT_NEAR(static_cast<double>(c.VolumeWindowValue(k.end, k.start)),
                static_cast<double>(brute), 1e-6);
  }
  // Both ends are included, so 10:00 to 10:05 holds two readings and must not be empty.
  EXPECT_GT(c.VolumeWindowValue(At(10, 5), At(10, 0)), 0);
}

// Windows swept across a long regular set and a spot set whose readings come at uneven
// times (where the interval says nothing of where a reading lies) hold the readings a
// scan of every reading finds, both ends included to the millisecond.
TEST_F(ColumnTest, VolumeWindowsSweptOverRegularAndUnevenSetsMatchAScan) {
  // Mode 3 is a regular set and mode 5 a spot set, whose own TimeStamps give the reading times.
  for (const int mode : {3, 5}) {
    auto f = test::FlowFile(mode);
    std::vector<std::uint16_t> depths;
    std::vector<double> velocities;
    for (int i = 0; i < 400; ++i) {
      // Depths cycle through 100 to 136 mm and velocities through 20 to 30.
      depths.push_back(static_cast<std::uint16_t>(100 + i % 37));
      velocities.push_back(20 + i % 11);
    }
    TFlowSet& set = AddFlowSet(*f, mode, At(6, 0), Minutes(2), depths, velocities);
    if (mode == 5) {
      // Bunched then sparse: 20 readings a minute apart, then 40 minutes apart.
      TDateTime t = At(6, 0);
      for (int i = 0; i < 400; ++i) {
        set.TimeStamps.push_back(t);
        t += Minutes(i % 40 < 20 ? 1 : 40);
      }
      // EndTime becomes the last stamp so the set's end follows the uneven times, not the 2-minute
      // interval.
      set.EndTime = set.TimeStamps.back();
    }
    f->UpdateSummary();
    TColumn c(nullptr, ckFlowVolume, 1);
    MakeVolumeColumn(c, *f);
    const TChannel& ch = c.Channel;
    // With a 3-minute offset, a window [from, to] in sheet time holds the readings at [from - 3
    // min, to - 3 min] in file time, compared in whole milliseconds.
    c.TimeOffset = Minutes(3);
    int windowsWithReadings = 0;
    // 15-minute windows are swept from 05:00 to an hour after the set ends, so some windows lie
    // before and after the data.
    for (double from = At(5, 0); from < set.End() + 1.0 / 24; from += Minutes(15)) {
      const double to = from + Minutes(15);
      const std::int64_t lo = TimeMs(from - c.TimeOffset), hi = TimeMs(to - c.TimeOffset);
      long double scan = 0;
      bool any = false;
      for (int i = 0; i < set.Count(); ++i)
        if (TimeMs(set.Time(i)) >= lo && TimeMs(set.Time(i)) <= hi) {
          scan += FlowOf(ch, mode, 0, set.Velocity(i), set.Depth(i)) * set.Interval * 86400;
          any = true;
        }
      windowsWithReadings += any;
      ASSERT_NEAR(static_cast<double>(c.VolumeWindowValue(to, from)), static_cast<double>(scan),
                  1e-6)
          << "mode " << mode << " window at " << from;
    }
    // More than 20 windows held readings, so the sweep checked real sums and not only zeros.
    EXPECT_GT(windowsWithReadings, 20);
  }
}

TEST_F(ColumnTest, WindowAveragesComeFromTheStatistics) {
  auto f = TwoSets();
  TColumn c(nullptr, ckReading, 1);
  c.Source = f.get();
  c.ReadingKind = 0;
  // 10:00 to 10:10, depths 10, 20, 30 on straight lines: average 20.
  EXPECT_NEAR(static_cast<double>(c.ReadingWindowValue(At(10, 10), At(10, 0))), 20, 1e-6);
  EXPECT_EQ(c.ReadingWindowValue(At(20, 10), At(20, 0)), 0); // no data: 0, not missing
  // Kind 5 gives MissingValue for a reading window even where kind 0 had data.
  c.ReadingKind = 5;
  EXPECT_EQ(c.ReadingWindowValue(At(10, 10), At(10, 0)), MissingValue);
  c.ReadingKind = 0;
  EXPECT_EQ(c.FlowWindowValue(At(10, 10), At(10, 0)), MissingValue); // no channel
  EXPECT_LE(c.MinValue(), c.MaxValue());
  // The minimum, maximum and count run over both sets: 10, 60 and 6 readings.
  EXPECT_EQ(c.MinValue(), 10);
  EXPECT_EQ(c.MaxValue(), 60);
  EXPECT_EQ(c.ReadingCount(), 6);
}

TEST_F(ColumnTest, DescriptionsNameTheDevice) {
  auto f = TwoSets();
  f->FileName = "/d/site.ads";
  TColumn c(nullptr, ckReading, 2);
  c.Source = f.get();
  c.ReadingKind = 0;
  c.Scaling = 2;
  // The CSV quotes the labels but not the values, and adds the units, m for a length at Env's
  // units. Scaling appears because it is 2.
  EXPECT_EQ(c.PrintDescription(),
            "Column :B, Filename :/d/site.ads, Site ID :101, Device ID :LG1, Scaling :2");
  EXPECT_EQ(c.CsvDescription(), "\"Column B\",\"Filename\",/d/site.ads,\"Site no\",101,"
                                "\"Device ID\",LG1,\"Scaling\",2,\"Units\",m");
  // With the logger ID and set 0's site number empty, Device ID drops out. Site ID 101 stays, so
  // it does not come from that SiteNumber. At scaling 1 the Scaling part is left out too.
  f->SetAt(0)->LoggerId = "";
  f->SetAt(0)->SiteNumber = "";
  c.Scaling = 1;
  EXPECT_EQ(c.PrintDescription(), "Column :B, Filename :/d/site.ads, Site ID :101");
  c.DataType = ckFormula;
  c.Formula = "A*2";
  // A formula column describes only its letter and formula, with no file.
  EXPECT_EQ(c.PrintDescription(), "Column :B, Formula :A*2");
  // After Clear, the column writes no CSV description at all.
  c.Clear();
  std::string csv;
  c.WriteCsvDescription(csv);
  EXPECT_EQ(csv, "");
}

TEST_F(ColumnTest, HeadingUnitsFollowTheDisplayUnits) {
  TColumn c(nullptr, ckReading, 1);
  c.ReadingKind = 0;
  c.UnitKind = ukLength;
  c.Heading = "Depth (mm) site";
  // Length setting 1 is centimetres, as the label check below confirms.
  Env.Units.Length = 1;
  // Only the unit in brackets changes: "Depth (mm) site" becomes "Depth (cm) site".
  c.RefreshUnitsInHeading();
  EXPECT_EQ(c.Heading, "Depth (" + Env.Units.UnitLabel(ukLength) + ") site");
  EXPECT_EQ(Env.Units.UnitLabel(ukLength), "cm");
}

} // namespace
} // namespace vorn
