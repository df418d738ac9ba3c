#include <gtest/gtest.h>

#include <thread>

#include "core/platform/Progress.h"

using namespace vorn;

TEST(Progress, TickerReportsInOrderAndReachesTheTotal) {
  TRecordingProgress rec;
  TProgressTicker t(rec, "Loading", 1000);
  for (int i = 1; i <= 1000; ++i) {
    t.Step(i);
    if (i == 500) // let one period pass so that a step in the middle reports
      std::this_thread::sleep_for(TProgressTicker::Period + std::chrono::milliseconds(5));
  }
  t.Finish();
  ASSERT_GE(rec.Calls.size(), 3u);
  EXPECT_EQ(rec.Calls.front().Text, "Loading");
  EXPECT_EQ(rec.Calls.front().Total, 1000);
  std::int64_t last = 0;
  for (std::size_t i = 1; i < rec.Calls.size(); ++i) {
    EXPECT_GE(rec.Calls[i].Done, last) << i;
    last = rec.Calls[i].Done;
  }
  EXPECT_EQ(last, 1000);
}

TEST(Progress, TickerThrowsOnceCancelled) {
  TRecordingProgress rec;
  rec.CancelAt = 10;
  TProgressTicker t(rec, "Export", 100);
  t.Step(20);
  EXPECT_THROW(t.Report(), ECancelled);

  TRecordingProgress already;
  already.CancelNow = true;
  EXPECT_THROW(TProgressTicker(already, "Scan", 0), ECancelled);
}

TEST(Progress, NoProgressNeverCancels) {
  TProgressTicker t(NoProgress(), "x", 5);
  t.Step(5);
  EXPECT_NO_THROW(t.Finish());
  EXPECT_FALSE(NoProgress().Cancelled());
}
