// FLO files: text lines, the logger-area length and the rain variant.
#include <gtest/gtest.h>

#include "Builders.h"
#include "core/files/FloFile.h"
#include "core/files/ReaderErrors.h"

namespace vorn::test {
namespace {

TFlowSetSpec DepthSet(std::vector<std::uint16_t> depths) {
  TFlowSetSpec s;
  s.Mode = 2;
  s.Depths = std::move(depths);
  return s;
}

TEST(FloFlow, LinesLengthAndSets) {
  TFloBuilder b;
  b.Lines = {"Site \xE9t\xE9", "Survey 2"};
  b.Add(DepthSet({1, 2, 3})).Add(DepthSet({4}));
  TFloFile f;
  f.Parse(b.Bytes(), "/d/A.FLO");
  EXPECT_EQ(f.LoggerId, "FLA");
  EXPECT_EQ(f.HeaderLines[0], "Site \xC3\xA9t\xC3\xA9"); // Windows-1252 read as UTF-8
  EXPECT_EQ(f.HeaderLines[1], "Survey 2");
  EXPECT_EQ(f.HeaderLines[2], "");
  ASSERT_EQ(f.SetCount(), 2);
  EXPECT_EQ(f.Mode, 2); // from the first set, by the summary
  EXPECT_EQ(f.SetAt(1)->Depth(0), 4);
  EXPECT_EQ(f.FloLength, static_cast<std::int32_t>(b.Bytes().size() - 130));
}

TEST(FloFlow, LengthLimitsTheSetArea) {
  TFloBuilder b;
  b.Add(DepthSet({1, 2}));
  b.Length = 3; // the set area ends where it starts
  TFloFile f;
  f.Parse(b.Bytes(), "X");
  EXPECT_EQ(f.SetCount(), 0);
  b.Length = 60000; // past the end of the file: sets to the end
  TFloFile g;
  g.Parse(b.Bytes(), "X");
  ASSERT_EQ(g.SetCount(), 1);
  EXPECT_EQ(g.SetAt(0)->Count(), 2);
  b.Length = 3 + 13 + 1; // the stream cut after one value byte
  TFloFile h;
  h.Parse(b.Bytes(), "X");
  EXPECT_EQ(h.SetAt(0)->Count(), 1);
}

TEST(FloFlow, HeaderLines) {
  struct Case {
    const char* name;
    TBytes area;
    std::array<std::string, 4> lines;
  };
  auto area = [](std::string text) { return TBytes(text.begin(), text.end()); };
  const Case cases[] = {
      {"two lines", area("one\rtwo\r"), {"one", "two", "", ""}},
      {"0 byte before the first CR", area(std::string("ab\0c\r", 5)), {"", "", "", ""}},
      {"five lines keep four", area("1\r2\r3\r4\r5\r"), {"1", "2", "3", "4"}},
      {"text after the last CR", area("a\rb"), {"a", "", "", ""}},
  };
  for (const auto& c : cases) {
    TBytes bytes = c.area;
    EXPECT_EQ(FloHeaderLines(bytes), c.lines) << c.name;
  }
  // Only bytes 0 to 127 are text: a CR at 128 ends no line.
  TBytes long_(129, 'x');
  long_[128] = 0x0D;
  EXPECT_EQ(FloHeaderLines(long_)[0], "");
}

TEST(FloFlow, InvalidWithoutTheFlowFlag) {
  // Byte 133 not 0xFF, even when the rain layout would fit.
  TFloRainBuilder r;
  r.Site = 0x0100;
  r.Add(TLogRainSetSpec{}.Tip(8, 0));
  TFloFile f;
  try {
    f.Parse(r.Bytes(), "/d/R.FLO");
    ADD_FAILURE();
  } catch (const EInvalidFileFormat& e) {
    EXPECT_EQ(e.Key, "FL_INVALIDFILE");
    EXPECT_EQ(e.Offset, 133);
  }
  TFloFile g;
  EXPECT_THROW(g.Parse(TBytes(100, 0), "X"), EInvalidFileFormat);
}

TEST(FloRain, SetsAndYearsFromTheModificationDate) {
  TFloRainBuilder b;
  TLogRainSetSpec s;
  s.Month = 12;
  s.Day = 31;
  s.Tip(23, 59).NextDay().Tip(0, 1);
  b.Add(s);
  TFloFile_Rain f;
  f.Parse(b.Bytes(), "/d/R.FLO", EncodeDateTime(2001, 1, 3, 0, 0, 0));
  EXPECT_EQ(f.SiteId, "9");
  EXPECT_EQ(f.LoggerId, "FLR");
  EXPECT_EQ(f.HeaderLines[0], "Rain gauge");
  ASSERT_EQ(f.SetCount(), 1);
  EXPECT_DOUBLE_EQ(f.SetAt(0)->Time(0), EncodeDateTime(2001, 12, 31, 23, 59, 0));
  // The day after 31 December is 1 January of the next year: days are counted on.
  EXPECT_DOUBLE_EQ(f.SetAt(0)->Time(1), EncodeDateTime(2002, 1, 1, 0, 1, 0));
  TBytes bad = b.Bytes();
  bad[135] = 0;
  TFloFile_Rain g;
  EXPECT_THROW(g.Parse(bad, "R", 40000), EInvalidFileFormat);
}

} // namespace
} // namespace vorn::test
