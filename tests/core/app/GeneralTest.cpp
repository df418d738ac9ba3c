#include "core/app/General.h"

#include <gtest/gtest.h>

using vorn::TGeneral;

TEST(General, TextFunctions) {
  EXPECT_EQ(TGeneral::PadText("7", '0', 4, false), "0007");
  EXPECT_EQ(TGeneral::PadText("12345", '0', 4, false), "1234");
  EXPECT_EQ(TGeneral::PadText("ab", '.', 4, true), "ab..");
  EXPECT_EQ(TGeneral::TrimTrailingBlanks(" "), " ");
  EXPECT_EQ(TGeneral::TrimTrailingBlanks("ab  "), "ab");
  EXPECT_EQ(TGeneral::FileTitle("/data/site1.v2.hed"), "site1");
  EXPECT_EQ(TGeneral::FileTitle("C:\\DATA\\SITE.ADS"), "SITE");
  EXPECT_EQ(TGeneral::StripExtension("/a.b/site.hed"), "/a.b/site");
  EXPECT_EQ(TGeneral::StripExtension("/a.b/site"), "/a.b/site");
  EXPECT_EQ(TGeneral::IndexOfText("x", {"x", "y", "x"}), 2);
  EXPECT_EQ(TGeneral::IndexOfText("X", {"x"}), -1);
}

TEST(General, NumberAndIntegerTexts) {
  struct Case {
    const char* text;
    bool number, integer;
    int value;
  } cases[] = {
      {"12.5", true, false, -1}, {" -3", true, true, -1},     {".", true, false, -1},
      {"1e3", false, false, -1}, {"1.2.3", false, false, -1}, {"", false, false, -1},
      {"42 ", true, true, 42},   {"  42", true, true, 42},    {"4 2", false, false, -1},
      {"-", true, true, -1},     {"abc", false, false, -1},   {" ", true, true, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TGeneral::IsNumberText(c.text), c.number) << '"' << c.text << '"';
    EXPECT_EQ(TGeneral::IsIntegerText(c.text), c.integer) << '"' << c.text << '"';
    EXPECT_EQ(TGeneral::IntOrDefault(c.text, -1), c.value) << '"' << c.text << '"';
  }
}
