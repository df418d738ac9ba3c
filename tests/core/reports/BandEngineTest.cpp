// The banded engine on its own: repeating and suppressed bands, children, page breaks,
// growing bands, orientation changes, furniture and the abort.
#include <gtest/gtest.h>

#include "core/reports/BandEngine.h"

namespace vorn::test {
namespace {

// A band printing its name and a counter as text, h pixels high.
TBand TextBand(const std::string& name, int h, int* counter = nullptr) {
  TBand b;
  b.Name = name;
  b.Height = [h](TCanvas&, int) { return h; };
  b.Print = [name, counter](TCanvas& c, const TRect& r) {
    c.TextOut(r.Left, r.Top, counter ? name + std::to_string(*counter) : name);
  };
  return b;
}

std::vector<std::string> AllTexts(const TBandEngine& e) {
  std::vector<std::string> out;
  for (std::size_t p = 0; p < e.Pages.size(); ++p)
    for (const auto& t : e.Pages[p].Texts())
      out.push_back(std::to_string(p + 1) + ":" + t);
  return out;
}

TEST(BandEngineTest, RepeatsChildrenSuppressionAndPageBreaks) {
  int rows = 0;
  TBand master = TextBand("M", 100);
  TBand row = TextBand("R", 300, &rows);
  row.Repeat = true;
  row.NeedData = [&] { return rows < 4; };
  row.AfterPrint = [&] { ++rows; };
  TBand never = TextBand("N", 10);
  never.NeedData = [] { return false; };
  master.Children = {&row, &never};
  TBandEngine e;
  e.Master = {&master};
  e.Run();
  // 1123 - 2 * 38 = 1047 usable: M + R0..R2 = 1000 fit, R3 goes to page 2.
  EXPECT_EQ(AllTexts(e), (std::vector<std::string>{"1:M", "1:R0", "1:R1", "1:R2", "2:R3"}));
}

TEST(BandEngineTest, GrowNewPageLandscapeAndFurniture) {
  TBand a = TextBand("A", 50);
  TBand grow = TextBand("G", 0);
  grow.GrowToPageEnd = [] { return true; };
  int bottom = 0;
  grow.Print = [&](TCanvas&, const TRect& r) { bottom = r.Bottom; };
  TBand wide = TextBand("W", 50);
  wide.Landscape = [] { return true; };
  TBand fresh = TextBand("F", 50);
  fresh.NewPage = [] { return true; };
  fresh.Landscape = [] { return true; };
  TBandEngine e;
  e.Master = {&a, &grow, &wide, &fresh};
  e.PageFooter = TextBand("footer", 20);
  e.Furniture = [](int page) { return page != 1; };
  std::vector<int> done;
  e.OnPageDone = [&](int p) { done.push_back(p); };
  e.Run();
  ASSERT_EQ(e.PageCount(), 3);
  EXPECT_EQ(bottom, A4LongSide - PageMargin); // page 1 has no footer
  EXPECT_FALSE(e.Pages[0].Landscape);
  EXPECT_TRUE(e.Pages[1].Landscape);
  EXPECT_TRUE(e.Pages[2].Landscape);
  EXPECT_EQ(AllTexts(e), (std::vector<std::string>{"1:A", "2:W", "2:footer", "3:F", "3:footer"}));
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
}

TEST(BandEngineTest, AbortStopsAfterTheCurrentBand) {
  int rows = 0;
  bool abort = false;
  TBand row = TextBand("R", 10, &rows);
  row.Repeat = true;
  row.AfterPrint = [&] {
    if (++rows == 3) abort = true;
  };
  TBand after = TextBand("after", 10);
  TBandEngine e;
  e.Master = {&row, &after};
  e.Aborted = [&] { return abort; };
  e.Run();
  EXPECT_EQ(AllTexts(e), (std::vector<std::string>{"1:R0", "1:R1", "1:R2"}));
}

} // namespace
} // namespace vorn::test
