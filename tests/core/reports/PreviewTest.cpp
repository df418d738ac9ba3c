// The preview: the layout a page at a time, paging, zoom by clicks, Stop, and the print
// job keeping what its command rows read.
#include <gtest/gtest.h>

#include "ReportsFixture.h"
#include "core/measure/DateTime.h"
#include "core/measure/DatesLib.h"
#include "core/platform/MessageBus.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/PageSetup.h"
#include "core/reports/Preview.h"

namespace vorn::test {
namespace {

const double T0 = EncodeDateTime(2024, 3, 1, 10, 0, 0);

TextGrid LongGrid(int rows) {
  TextGrid g(4, 2 + rows);
  g.FixedRows = 2;
  g.SetCell(0, 0, "No.");
  g.SetCell(1, 0, "Date/time");
  g.SetCell(2, 0, "Depth");
  g.SetCell(3, 0, "Velocity");
  for (int r = 0; r < rows; ++r) {
    g.SetCell(0, 2 + r, "1/" + std::to_string(r + 1));
    g.SetCell(1, 2 + r, DateTimeText(T0 + r / 96.0));
    g.SetCell(2, 2 + r, std::to_string(100 + r));
    g.SetCell(3, 2 + r, std::to_string(r % 50) + ".5");
  }
  return g;
}

// A job printing a table of rows readings (about 60 a page) after a cover sheet.
std::unique_ptr<TPrintJob> TableJob(int rows) {
  auto job = std::make_unique<TPrintJob>();
  TextGrid commands = NewCommandGrid();
  commands.SetRowCount(3);
  commands.SetCell(ccBand, 1, "BAND_HEADER");
  commands.SetCell(ccBand, 2, "BAND_TABLE");
  commands.SetCell(ccGridRef, 2, job->AddGrid(LongGrid(rows)));
  commands.SetCell(ccCaption, 2, "Readings");
  job->Renderer().SetCommandGrid(commands);
  job->Renderer().Today = EncodeDate(2024, 5, 6);
  return job;
}

struct PreviewTest : TReportsFixture {
  TMessageBus Bus;
  TMessageBusGuard BusGuard{Bus};
  TPageSetup Setup;
  TPageSetupGuard SetupGuard{Setup};
};

TEST_F(PreviewTest, PagesArriveOneAStepAndMatchTheWholeLayout) {
  auto whole = TableJob(500);
  const std::vector<TPage> expected = whole->Renderer().Render();
  ASSERT_GE(expected.size(), 5u);

  TPreviewModel preview(TableJob(500));
  EXPECT_EQ(preview.PageShown(), 0);
  EXPECT_EQ(preview.Zoom(), 50);
  std::vector<int> counts;
  std::vector<std::string> progress;
  while (preview.Step()) {
    counts.push_back(preview.PageCount());
    progress.push_back(preview.ProgressText());
    EXPECT_FALSE(preview.PrintEnabled());
    EXPECT_TRUE(preview.StopEnabled());
    EXPECT_EQ(preview.PageShown(), 1);
  }
  // Each step finished exactly one more page; the last step finished the last one.
  for (std::size_t i = 0; i < counts.size(); ++i)
    EXPECT_EQ(counts[i], static_cast<int>(i) + 1);
  EXPECT_EQ(progress.front(), "Preparing page 1");
  EXPECT_EQ(progress.back(), "Preparing page " + std::to_string(counts.size()));
  ASSERT_EQ(preview.PageCount(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(preview.Pages()[i].Texts(), expected[i].Texts()) << "page " << i + 1;
  EXPECT_TRUE(preview.Finished());
  EXPECT_TRUE(preview.PrintEnabled());
  EXPECT_TRUE(preview.SaveEnabled());
  EXPECT_FALSE(preview.StopEnabled());
  EXPECT_EQ(preview.ProgressText(), "");
  EXPECT_FALSE(preview.Step());
}

TEST_F(PreviewTest, BackAndNextStepWithinThePagesLaidOut) {
  TPreviewModel preview(TableJob(200));
  preview.Step();
  preview.Step();
  ASSERT_EQ(preview.PageCount(), 2);
  EXPECT_FALSE(preview.BackEnabled());
  EXPECT_TRUE(preview.NextEnabled());
  preview.Next();
  EXPECT_EQ(preview.PageShown(), 2);
  EXPECT_FALSE(preview.NextEnabled()); // page 3 is not finished yet
  preview.Next();
  EXPECT_EQ(preview.PageShown(), 2);
  EXPECT_TRUE(preview.BackEnabled());
  preview.Back();
  preview.Back();
  EXPECT_EQ(preview.PageShown(), 1);
  while (preview.Step()) {
  }
  preview.ShowPage(1000);
  EXPECT_EQ(preview.PageShown(), preview.PageCount());
  EXPECT_EQ(preview.ShownPage(), &preview.Pages().back());
}

TEST_F(PreviewTest, ClicksZoomBySquareRootsOfTwo) {
  struct Case {
    const char* Clicks; // L zooms in, R out
    int Zoom;
  } cases[] = {
      {"", 50},   {"L", 71},   {"LL", 100},       {"LLL", 141},       {"R", 35},        {"RR", 25},
      {"LR", 50}, {"LLR", 71}, {"LLLLLLLL", 793}, {"LLLLLLLLL", 800}, {"RRRRRRRR", 10},
  };
  for (const Case& c : cases) {
    TPreviewModel preview(TableJob(1));
    for (const char* p = c.Clicks; *p; ++p)
      preview.Click(*p == 'L');
    EXPECT_EQ(preview.Zoom(), c.Zoom) << c.Clicks;
  }
}

TEST_F(PreviewTest, StopEndsTheLayoutAfterTheCurrentBand) {
  TPreviewModel preview(TableJob(5000));
  preview.Step();
  preview.Step();
  preview.Stop();
  EXPECT_EQ(preview.ProgressText(), "");
  EXPECT_TRUE(Bus.HasPending()); // the abort message is posted to the renderer
  int steps = 0;
  while (preview.Step())
    ++steps;
  EXPECT_LE(steps, 1);
  EXPECT_LE(preview.PageCount(), 4);
  EXPECT_TRUE(preview.PrintEnabled());
  EXPECT_FALSE(preview.StopEnabled());
  Bus.Deliver(); // arrives after the end and changes nothing
  EXPECT_FALSE(preview.Step());
}

TEST_F(PreviewTest, TheAbortMessageAloneStopsARendering) {
  auto job = TableJob(5000);
  TReportRenderer& r = job->Renderer();
  r.BeginLayout();
  r.LayoutPage();
  Bus.PostToAll(UM_ABORTRENDER);
  Bus.Deliver();
  int more = 0;
  while (r.LayoutPage())
    ++more;
  EXPECT_LE(more, 1);
  EXPECT_LE(r.PageCount(), 3);
}

TEST_F(PreviewTest, ProgressCancelEndsTheLayout) {
  auto job = TableJob(5000);
  TRecordingProgress progress;
  progress.CancelAt = 2;
  job->Renderer().BeginLayout(progress);
  while (job->Renderer().LayoutPage()) {
  }
  EXPECT_LE(job->Renderer().PageCount(), 4);
  ASSERT_GE(progress.Calls.size(), 3u);
  EXPECT_EQ(progress.Calls[1].Done, 1);
  EXPECT_EQ(progress.Calls[2].Done, 2);
}

TEST_F(PreviewTest, AbandonKeepsThePagesFinished) {
  TPreviewModel preview(TableJob(5000));
  preview.Step();
  preview.Step();
  preview.Abandon();
  EXPECT_TRUE(preview.Finished());
  EXPECT_EQ(preview.PageCount(), 2);
  EXPECT_FALSE(preview.Step());
}

TEST_F(PreviewTest, TheJobKeepsItsGrids) {
  auto job = std::make_unique<TPrintJob>();
  const std::string ref = job->AddGrid(LongGrid(3));
  EXPECT_EQ(job->Grid(ref).Cell(2, 2), "100");
  EXPECT_THROW(job->Grid("$00001234"), std::invalid_argument);
}

} // namespace
} // namespace vorn::test
