// The Windows metafile writer and player: a graph recorded as a metafile and played back
// draws the same lines, boxes and texts as drawn directly; the header is a valid
// placeable header; cut and damaged files never crash the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "core/graphs/FastGraph.h"
#include "core/graphs/Metafile.h"

namespace vorn {
namespace {

// Reduces canvas calls to what appears on the picture: segments (with the pen position
// followed through moves), rectangles, fills and texts.
std::multiset<std::string> Marks(const std::vector<std::string>& calls) {
  std::multiset<std::string> marks;
  std::string at;
  for (const auto& c : calls) {
    if (c.rfind("MoveTo ", 0) == 0)
      at = c.substr(7);
    else if (c.rfind("LineTo ", 0) == 0) {
      marks.insert(at + "-" + c.substr(7));
      at = c.substr(7);
    } else if (c.rfind("Rectangle", 0) == 0 || c.rfind("FillRect", 0) == 0 ||
               c.rfind("TextOut", 0) == 0) {
      marks.insert(c);
    }
  }
  return marks;
}

std::uint16_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct TMetafileFixture : ::testing::Test {
  TFastGraph Graph;
  void SetUp() override {
    Graph.Resize(800, 400);
    auto& a = Graph.AddSeries(100, skTime, clBlue, "Depth (mm)");
    auto& b = Graph.AddSeries(100, skNonNegative, clRed, "Velocity (m/s)");
    for (int k = 0; k < 100; ++k) {
      a.AddPoint(k % 40 == 0, 45000 + k / 24.0, 100 + (k * 37 % 50));
      b.AddPoint(k == 0, 45000 + k / 24.0, (k * 13 % 7) / 10.0);
    }
    a.SetYMax(0, 200);
    b.SetYMax(0, 1);
    Graph.SetXRange(45000, 45000 + 99 / 24.0);
  }
};

TEST_F(TMetafileFixture, PlayedBackGraphDrawsWhatTheGraphDrew) {
  TRecordingCanvas direct;
  Graph.RenderStacked(direct, 1024);
  TMetafileCanvas wmf(1024, 700);
  wmf.Measure = [](const TFont& f, std::string_view t) { // as the recording canvas measures
    TRecordingCanvas r;
    r.Font = f;
    return r.TextExtent(t);
  };
  Graph.RenderStacked(wmf, 1024);
  const auto bytes = wmf.Bytes();
  TRecordingCanvas played;
  const TPlayResult r = PlayMetafile(bytes, played, {0, 0, 1024, 700});
  ASSERT_TRUE(r.Ok) << r.Error;
  const auto a = Marks(played.Calls), b = Marks(direct.Calls);
  std::vector<std::string> onlyPlayed, onlyDirect;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyPlayed));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyDirect));
  EXPECT_EQ(onlyPlayed, std::vector<std::string>{});
  EXPECT_EQ(onlyDirect, std::vector<std::string>{});
  EXPECT_GT(Marks(direct.Calls).size(), 200u);
  // Clipping reaches the player: the series bands are clipped to their plot rectangles.
  EXPECT_FALSE(played.CallsStartingWith("Clip 100,30,1004,235").empty());
  EXPECT_FALSE(played.CallsStartingWith("Clip 100,317,1004,522").empty());
  // Colours and fonts come back.
  EXPECT_FALSE(played.CallsStartingWith("Pen " + std::to_string(clRed)).empty());
  EXPECT_FALSE(played.CallsStartingWith("Font Arial,-11,").empty());
}

TEST_F(TMetafileFixture, HeadersAreValid) {
  TMetafileCanvas wmf(1024, 700);
  Graph.RenderStacked(wmf, 1024);
  const auto b = wmf.Bytes();
  ASSERT_GT(b.size(), 40u);
  EXPECT_EQ(Word(b, 0), 0xCDD7);
  EXPECT_EQ(Word(b, 2), 0x9AC6);
  EXPECT_EQ(Word(b, 10), 1024); // bounding box right
  EXPECT_EQ(Word(b, 12), 700);  // bottom
  EXPECT_EQ(Word(b, 14), 96);   // units per inch
  std::uint16_t sum = 0;
  for (int k = 0; k < 10; ++k)
    sum ^= Word(b, 2 * k);
  EXPECT_EQ(Word(b, 20), sum);
  // Metafile header: memory type, 9 words, version 3, size in words = whole file.
  EXPECT_EQ(Word(b, 22), 1);
  EXPECT_EQ(Word(b, 24), 9);
  EXPECT_EQ(Word(b, 26), 0x0300);
  const std::uint32_t words = Word(b, 28) | (static_cast<std::uint32_t>(Word(b, 30)) << 16);
  EXPECT_EQ(words * 2 + 22, b.size());
  // The last record is the end record.
  EXPECT_EQ(Word(b, b.size() - 6), 3);
  EXPECT_EQ(Word(b, b.size() - 2), 0);
  // Walking the records by their sizes lands exactly on the end; every record is within
  // the maximum the header gives, and the object table is small (objects are deleted).
  const std::uint32_t maxRecord = Word(b, 34) | (static_cast<std::uint32_t>(Word(b, 36)) << 16);
  EXPECT_LE(Word(b, 32), 4);
  std::size_t pos = 40;
  while (pos < b.size()) {
    const std::uint32_t size = Word(b, pos) | (static_cast<std::uint32_t>(Word(b, pos + 2)) << 16);
    ASSERT_GE(size, 3u);
    ASSERT_LE(size, maxRecord);
    pos += size * 2;
  }
  EXPECT_EQ(pos, b.size());
}

TEST(Metafile, PlaysScaledIntoTheDestination) {
  TMetafileCanvas wmf(200, 100);
  wmf.MoveTo(10, 10);
  wmf.LineTo(190, 90);
  wmf.Brush.Color = clRed;
  wmf.FillRect({0, 0, 100, 50});
  TRecordingCanvas c;
  ASSERT_TRUE(PlayMetafile(wmf.Bytes(), c, {1000, 2000, 1400, 2200}).Ok);
  EXPECT_EQ(c.CallsStartingWith("LineTo"), std::vector<std::string>{"LineTo 1380,2180"});
  EXPECT_EQ(c.CallsStartingWith("FillRect"),
            std::vector<std::string>{"FillRect 1000,2000,1200,2100"});
}

TEST(Metafile, TextIsWrittenInWindows1252) {
  TMetafileCanvas wmf(200, 100);
  wmf.TextOut(5, 6, "m³/s é");
  TRecordingCanvas c;
  ASSERT_TRUE(PlayMetafile(wmf.Bytes(), c, {0, 0, 200, 100}).Ok);
  EXPECT_EQ(c.Texts(), std::vector<std::string>{"m³/s é"});
}

// A picture's pens, brushes and fonts stay inside it: the canvas draws on afterwards
// with what it had, whether the file played whole or was cut short.
TEST(Metafile, PlayingKeepsTheCanvasPenBrushAndFont) {
  TMetafileCanvas wmf(200, 100);
  wmf.Pen = TPen{clGreen, 3, TPenStyle::Dash};
  wmf.MoveTo(0, 0);
  wmf.LineTo(100, 100);
  wmf.Brush = TBrush{clYellow, TBrushStyle::Solid};
  wmf.Rectangle({10, 10, 50, 50});
  wmf.Font.Name = "Courier New";
  wmf.Font.Height = -6;
  wmf.Font.Color = clBlue;
  wmf.Font.Italic = true;
  wmf.TextOut(5, 5, "small and blue");
  const auto bytes = wmf.Bytes();
  for (const std::size_t n : {bytes.size(), bytes.size() - 10}) {
    TRecordingCanvas c;
    c.Pen = TPen{clBlack, 1, TPenStyle::Solid};
    c.Brush = TBrush{clWhite, TBrushStyle::Clear};
    c.Font.Height = -14;
    c.Font.Bold = true;
    const TPen pen = c.Pen;
    const TBrush brush = c.Brush;
    const TFont font = c.Font;
    const auto played = PlayMetafile(std::span(bytes.data(), n), c, {0, 0, 200, 100});
    EXPECT_EQ(played.Ok, n == bytes.size());
    EXPECT_FALSE(c.CallsStartingWith("Pen " + std::to_string(clGreen)).empty()) << n;
    EXPECT_EQ(c.Pen, pen) << n;
    EXPECT_EQ(c.Brush, brush) << n;
    EXPECT_EQ(c.Font, font) << n;
  }
}

TEST_F(TMetafileFixture, CutAndDamagedFilesFailCleanly) {
  TMetafileCanvas wmf(1024, 700);
  Graph.RenderStacked(wmf, 1024);
  auto bytes = wmf.Bytes();
  for (std::size_t n = 0; n < bytes.size(); n += n < 120 ? 1 : 997) {
    TRecordingCanvas c;
    const auto r = PlayMetafile(std::span(bytes.data(), n), c, {0, 0, 100, 100});
    EXPECT_FALSE(r.Ok) << n;
    EXPECT_FALSE(r.Error.empty()) << n;
  }
  // A record claiming to be huge, and one claiming fewer than 3 words.
  for (std::uint8_t v : {0xFF, 0x01}) {
    auto damaged = bytes;
    damaged[40] = v;
    damaged[41] = v == 0xFF ? 0xFF : 0;
    TRecordingCanvas c;
    EXPECT_FALSE(PlayMetafile(damaged, c, {0, 0, 100, 100}).Ok);
  }
  // Not a metafile at all.
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  TRecordingCanvas c;
  EXPECT_FALSE(PlayMetafile(text, c, {0, 0, 10, 10}).Ok);
}

} // namespace
} // namespace vorn
