// The status window's texts and progress through a send of three files and a receive.
#include <gtest/gtest.h>

#include "CommsTestUtil.h"
#include "core/comms/TransferStatus.h"

namespace vorn {
namespace {

TEST(TransferStatus, SendingABatchCountsFilesBytesAndRate) {
  test::UseEnglishTexts();
  TTransferStatus s;
  s.Begin(1000, {1000, 0, 3000});
  EXPECT_EQ(s.CountText(), "");
  EXPECT_EQ(s.BatchPercent(), 0);
  struct {
    const char* Name;
    std::int64_t Pos, Size, Now;
    std::string Bytes, Rate, Count;
    int File, Batch;
  } steps[] = {
      {"a", 0, 1000, 1000, "0 of 1000 bytes", "", "File 1 of 3", 0, 0},
      {"a", 500, 1000, 1400, "500 of 1000 bytes", "", "File 1 of 3", 50, 12},
      {"a", 1000, 1000, 2000, "1000 of 1000 bytes", "1000 bytes/s", "File 1 of 3", 100, 25},
      {"empty", 0, 0, 2000, "0 of 0 bytes", "1000 bytes/s", "File 2 of 3", 100, 25},
      {"c", 0, 3000, 2000, "0 of 3000 bytes", "1000 bytes/s", "File 3 of 3", 0, 25},
      {"c", 1500, 3000, 3000, "1500 of 3000 bytes", "1250 bytes/s", "File 3 of 3", 50, 62},
      {"c", 3000, 3000, 5000, "3000 of 3000 bytes", "1000 bytes/s", "File 3 of 3", 100, 100},
  };
  for (const auto& st : steps) {
    s.Progress(st.Name, st.Pos, st.Size, st.Now);
    const std::string at = std::string(st.Name) + " at " + std::to_string(st.Pos);
    EXPECT_EQ(s.FileName(), st.Name) << at;
    EXPECT_EQ(s.BytesText(), st.Bytes) << at;
    EXPECT_EQ(s.RateText(), st.Rate) << at;
    EXPECT_EQ(s.CountText(), st.Count) << at;
    EXPECT_EQ(s.FilePercent(), st.File) << at;
    EXPECT_EQ(s.BatchPercent(), st.Batch) << at;
  }
}

TEST(TransferStatus, ReceivingKnowsNoBatchAndResumedBytesAreNotRate) {
  test::UseEnglishTexts();
  TTransferStatus s;
  s.Begin(0);
  s.Progress("in.log", 4000, -1, 0); // resumed at 4000, size not announced
  s.Progress("in.log", 6000, -1, 1000);
  EXPECT_EQ(s.BytesText(), "6000 bytes");
  EXPECT_EQ(s.RateText(), "2000 bytes/s");
  EXPECT_EQ(s.CountText(), "File 1");
  EXPECT_EQ(s.FilePercent(), -1);
  EXPECT_EQ(s.BatchPercent(), -1);
  s.Progress("next.log", 0, 10, 2000);
  EXPECT_EQ(s.CountText(), "File 2");
  EXPECT_EQ(s.BytesMoved(), 2000);
}

} // namespace
} // namespace vorn
