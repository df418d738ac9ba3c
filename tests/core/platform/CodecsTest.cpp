#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "core/platform/Cp1252.h"
#include "core/platform/Extended.h"
#include "core/platform/Format.h"

using namespace vorn;

TEST(Extended, KnownEncodings) {
  struct Case {
    long double value;
    std::uint8_t bytes[10];
  } cases[] = {
      {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
      {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {0.5L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}},
      {INFINITY, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    std::uint8_t out[10];
    EncodeExtended(c.value, out);
    EXPECT_EQ(std::memcmp(out, c.bytes, 10), 0) << static_cast<double>(c.value);
    EXPECT_EQ(DecodeExtended(c.bytes), c.value);
    EXPECT_EQ(std::signbit(DecodeExtended(c.bytes)), std::signbit(c.value));
  }
}

TEST(Extended, RoundTripsEveryClassOfValue) {
  const long double values[] = {3.14159265358979323846L,
                                -1e-300L,
                                1e4000L,
                                22659.0L,
                                1.0L / 3.0L,
                                std::numeric_limits<long double>::denorm_min(),
                                std::numeric_limits<long double>::min() / 8,
                                std::numeric_limits<long double>::max(),
                                -INFINITY};
  for (long double v : values) {
    std::uint8_t b[10];
    EncodeExtended(v, b);
    EXPECT_EQ(DecodeExtended(b), v) << static_cast<double>(v);
  }
  std::uint8_t b[10];
  EncodeExtended(NAN, b);
  EXPECT_TRUE(std::isnan(DecodeExtended(b)));
}

TEST(Cp1252, RoundTripAndRefusal) {
  std::string all;
  for (int i = 1; i < 256; ++i)
    all += static_cast<char>(i);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9"); // euro sign, e acute
  EXPECT_FALSE(Utf8ToCp1252("\xE2\x98\x83"));                  // snowman: no code
  EXPECT_FALSE(Utf8ToCp1252("\xC3"));                          // cut sequence
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));                       // overlong
}

TEST(Format, PlaceholdersAreSafe) {
  EXPECT_EQ(Format("Save changes to %s ?", "a.aas"), "Save changes to a.aas ?");
  EXPECT_EQ(Format("%d of %d", 3, 10), "3 of 10");
  EXPECT_EQ(Format("%s and %s", "one"), "one and ");    // missing argument: empty
  EXPECT_EQ(Format("100%% %x %", 5), "100% %x %");      // unknown and lone percent kept
  EXPECT_EQ(Format("%s", std::string("%s%d")), "%s%d"); // arguments are not formats
}
