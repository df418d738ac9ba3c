// The number field: which texts are numbers and how many decimals they have, how numbers
// are written, and what typing, SetValue and leaving the field do.
#include "core/app/NumberField.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/platform/Prompts.h"

using namespace vorn;

TEST(NumberText, ScanTable) {
  struct Case {
    const char* text;
    char sep;
    bool number;
    int decimals;
  } cases[] = {
      {"12.5", '.', true, 1},    {"12.50", '.', true, 2},  {"-3", '.', true, 0},
      {"  -3  ", '.', true, 0},  {"1,5", '.', false, 0},   {"1,5", ',', true, 1},
      {"1.5", ',', false, 0},    {".", '.', true, 1},      {"12.", '.', true, 1},
      {"", '.', true, 0},        {"-", '.', true, 0},      {"1e5", '.', true, 0},
      {"1E5", '.', true, 0},     {"1.5E3", '.', true, 3},  {"1E5E3", '.', false, 0},
      {"1e5E3", '.', false, 0},  {"1e5e3", '.', false, 0}, {"1.2.3", '.', false, 0},
      {"--3", '.', false, 0},    {"3-", '.', false, 0},    {"1 2", '.', false, 0},
      {"+3", '.', false, 0},     {"12a", '.', false, 0},   {"1e-5", '.', false, 0},
      {"007.250", '.', true, 3}, {"- 3", '.', false, 0},
  };
  for (const auto& c : cases) {
    const TNumberText r = ScanNumberText(c.text, c.sep);
    EXPECT_EQ(r.IsNumber, c.number) << '"' << c.text << "\" sep " << c.sep;
    if (c.number) {
      EXPECT_EQ(r.Decimals, c.decimals) << '"' << c.text << '"';
    }
  }
}

TEST(NumberText, Values) {
  struct Case {
    const char* text;
    long double value;
    bool ok;
  } cases[] = {
      {"12.5", 12.5L, true}, {" -3 ", -3, true},     {".", 0, true},       {"-", 0, true},
      {"2e", 2, true},       {"1e3", 1000, true},    {"-.5", -0.5L, true}, {"9e99999", 0, false},
      {"abc", 0, false},     {"1E0005", 1e5L, true},
  };
  for (const auto& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(NumberTextValue(c.text, '.', &ok), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  EXPECT_EQ(NumberTextValue("-0", '.'), 0);
  EXPECT_FALSE(std::signbit(NumberTextValue("-0", '.')));
  EXPECT_EQ(NumberTextValue("2,25", ','), 2.25L);
}

TEST(NumberText, FixedTexts) {
  struct Case {
    long double x;
    int decimals;
    const char* text;
  } cases[] = {
      {7.6L, 0, "8"},
      {7.5L, 0, "8"},
      {-7.5L, 0, "-8"},
      {0.125L, 2, "0.13"},
      {12.5L, 2, "12.50"},
      {-0.001L, 2, "0.00"},
      {-0.0L, 1, "0.0"},
      {0, 3, "0.000"},
      {1234.5678L, 1, "1234.6"},
      {99.96L, 1, "100.0"},
      {0.1234567890123456L, 15, "0.123456789012000"},
      {123456789012.345L, 2, "123456789012.00"},
      {999999999999.6L, 0, "1.00000000000E+12"},
      {1.5e15L, 2, "1.50000000000E+15"},
      {1e-7L, 3, "0.000"},
      {2.5e-7L, 7, "0.0000003"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FixedNumberText(c.x, c.decimals, '.'), c.text)
        << static_cast<double>(c.x) << " / " << c.decimals;
  EXPECT_EQ(FixedNumberText(3.25L, 2, ','), "3,25");
}

TEST(NumberField, TypingKeepsOnlyNumbersWithTheirDecimals) {
  // Each step: the text after a keystroke and its caret, then what the field shows.
  struct Step {
    const char* typed;
    int caret;
    const char* shown;
    int caretAfter;
    long double value;
  };
  struct Case {
    const char* name;
    int places;
    std::vector<Step> steps;
  } cases[] = {
      {"two decimals refuse a third",
       2,
       {{"1", 1, "1", 1, 1},
        {"1.", 2, "1.", 2, 1},
        {"1.2", 3, "1.2", 3, 1.2L},
        {"1.25", 4, "1.25", 4, 1.25L},
        {"1.257", 5, "1.25", 4, 1.25L}}},
      {"a letter other than E has no effect",
       0,
       {{"4", 1, "4", 1, 4}, {"4x", 2, "4", 1, 4}, {"x4", 1, "4", 0, 4}}},
      {"E and e once",
       0,
       {{"2", 1, "2", 1, 2},
        {"2e", 2, "2e", 2, 2},
        {"2e3", 3, "2e3", 3, 2000},
        {"2e3E", 4, "2e3", 3, 2000}}},
      {"one separator; none with 0 decimals", 0, {{"5", 1, "5", 1, 5}, {"5.", 2, "5", 1, 5}}},
      {"minus in front only",
       1,
       {{"-", 1, "-", 1, 0}, {"-7", 2, "-7", 2, -7}, {"-7-", 3, "-7", 2, -7}}},
      {"emptied reads ValueOnEmpty", 0, {{"3", 1, "3", 1, 3}, {"", 0, "", 0, 5}}},
  };
  for (const auto& c : cases) {
    TNumberField f('.');
    f.ValueOnEmpty = 5;
    f.SetDecimalPlaces(c.places);
    for (const auto& s : c.steps) {
      f.TextEdited(s.typed, s.caret);
      EXPECT_EQ(f.Shown(), s.shown) << c.name << ": typed " << s.typed;
      EXPECT_EQ(f.Caret(), s.caretAfter) << c.name << ": typed " << s.typed;
      EXPECT_EQ(f.AsFloat(), s.value) << c.name << ": typed " << s.typed;
    }
  }
}

TEST(NumberField, LeavingRewritesOrRaisesExitEmpty) {
  TNumberField f('.');
  int exits = 0;
  f.OnExitEmpty = [&] { ++exits; };
  f.SetDecimalPlaces(2);
  f.TextEdited("3.5", 3);
  f.Exit();
  EXPECT_EQ(f.Shown(), "3.50");
  EXPECT_EQ(f.Value(), "3.50");
  EXPECT_EQ(exits, 0);

  // ValueOnEmpty while empty, 0 once left.
  f.ValueOnEmpty = 5;
  f.TextEdited("", 0);
  EXPECT_EQ(f.AsFloat(), 5);
  f.Exit();
  EXPECT_EQ(f.AsFloat(), 0);
  EXPECT_EQ(f.Shown(), "");
  EXPECT_EQ(exits, 1);
}

TEST(NumberField, SetValueAsFloatAndDecimalPlaces) {
  TScriptedPrompts script;
  TPromptsGuard guard(script);
  TNumberField f('.');
  f.SetAsFloat(7.6L);
  EXPECT_EQ(f.Shown(), "8");
  EXPECT_EQ(f.AsInteger(), 8);
  f.SetDecimalPlaces(2); // a shown value takes the new decimals
  EXPECT_EQ(f.Shown(), "7.60");
  EXPECT_TRUE(f.SetValue(" 12.345 "));
  EXPECT_EQ(f.Shown(), "12.35");
  EXPECT_EQ(f.AsFloat(), 12.345L);

  script.Plain();
  EXPECT_FALSE(f.SetValue("12a"));
  EXPECT_EQ(script.Log.back(), "plain 12a is an invalid (non-numeric) value");
  EXPECT_EQ(f.Shown(), "12a"); // the field keeps the rejected text
  EXPECT_EQ(f.Value(), "12.35");
  EXPECT_EQ(f.AsFloat(), 12.345L);

  EXPECT_TRUE(f.SetValue(""));
  EXPECT_EQ(f.AsFloat(), 0);
  EXPECT_EQ(f.Value(), "0");

  TNumberField half('.');
  half.SetAsFloat(2.5L);
  EXPECT_EQ(half.AsInteger(), 2); // halves to the even neighbour
  half.SetAsFloat(-3.5L);
  EXPECT_EQ(half.AsInteger(), -4);
}
