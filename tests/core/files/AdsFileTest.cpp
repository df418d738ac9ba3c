/*
 * Checks that ADS dataset files survive saving and reading: round trips of flow and rain data, the
 * append, overwrite and cancel choices, refused appends, filtered copies, failed writes that must
 * leave the old file intact, and damaged or older files read back. The fixture registers a counter
 * on the message bus so each test can count data-files-changed notifications, and its teardown
 * clears any write-failure limit a test set. SetBlocks and HeaderInt walk the written bytes record
 * by record (the 3-byte magic, then tag, length and data) to check header integers and the chain
 * of set blocks. Each set's start record holds the offset of the next set. FileWithSets builds
 * files by hand, back-patching that pointer, so the reader can be fed damaged or unusual layouts.
 */
#include "core/files/AdsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

#include "AdsTestSupport.h"
#include "core/files/AdsFileStream.h"
#include "core/files/ReaderErrors.h"
#include "core/measure/Channel.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Paths.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

// Reads a written file back as bytes, for comparisons and record walks.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& p) { return *ReadWholeFile(p); }

// Counts data-files-changed messages; adding the comparison adds 1 for that message and 0 for any
// other.
struct TCounter : TMessageTarget {
  int Changed = 0;
  void HandleMessage(int m) override { Changed += m == UM_DATAFILESCHANGED; }
};

// Offsets of the 512 records after the header, with the value each holds.
std::vector<std::pair<std::int64_t, std::int32_t>> SetBlocks(const std::vector<std::uint8_t>& b) {
  TAdsFileStream s(b);
  std::vector<std::pair<std::int64_t, std::int32_t>> out;
  // Skips the 3-byte magic before the first record.
  s.Skip(3);
  while (!s.AtEnd()) {
    const std::int64_t at = s.Position();
    const auto tag = s.ReadTag();
    const auto len = s.ReadLength();
    if (tag == ads::SetStart) {
      // The first value is where the set's start record begins; the second is the integer it
      // holds.
      out.emplace_back(at, s.IntegerData(len));
      s.Seek(out.back().second); // the block's own pointer leads to the next one
    } else {
      // Any other record is stepped over by its length.
      s.Skip(len);
    }
  }
  return out;
}

// The integer of a header tag.
std::int32_t HeaderInt(const std::vector<std::uint8_t>& b, std::uint16_t want) {
  TAdsFileStream s(b);
  s.Skip(3);
  while (!s.AtEnd()) {
    const auto tag = s.ReadTag();
    const auto len = s.ReadLength();
    // Returns the integer of the first record with the wanted tag.
    if (tag == want) return s.IntegerData(len);
    s.Skip(len);
    // Stops after HeaderEnd so set records are never searched; a tag absent from the header gives
    // -1.
    if (tag == ads::HeaderEnd) break;
  }
  return -1;
}

class AdsFileTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  test::TTempDir Dir;
  TCounter Counter;
  void SetUp() override { MessageBus().Register(&Counter); }
  void TearDown() override {
    // Delivers messages still queued before unregistering, so none are left for a target that is
    // gone.
    MessageBus().Deliver();
    MessageBus().Unregister(&Counter);
    // Clears the write-failure limit some tests set, so it cannot reach later tests.
    SetWriteFailureAfterBytesForTesting(-1);
  }
  // Notifications since the last call.
  int Notified() {
    // Messages wait in the bus until delivered, so pending ones are delivered before the count is
    // read and reset.
    MessageBus().Deliver();
    return std::exchange(Counter.Changed, 0);
  }
  std::string Path(const char* name) { return (Dir / name).string(); }
  std::unique_ptr<TReadingFile> Read(const std::string& path) {
    std::unique_ptr<TReadingFile> f;
    // A header mode of 4 is read as rain, as the rain round trip shows; any other mode is read as
    // flow.
    if (HeaderInt(Bytes(path), ads::Mode) == 4)
      f = std::make_unique<TRainFile>();
    else
      f = std::make_unique<TFlowFile>();
    f->LoadFromFile(path);
    return f;
  }
};

// Builds a mode 3 flow file with a 450 circular channel, a 0.5 bucket size and two sets: 3
// readings every 15 minutes from 07:00 and 2 every 2 minutes from 12:00, 5 readings in all.
std::unique_ptr<TFlowFile> TwoSetFlowFile() {
  auto f = test::FlowFile(3, "101");
  f->AltLoggerId = "ALT";
  f->Note = "Outfall";
  f->BucketSize = 0.5L;
  TChannel pipe(csCircular, 0);
  pipe.SetDims(450, 0, 0);
  f->SetChannel(pipe);
  test::AddFlowSet(*f, 3, At(7, 0), Minutes(15), {100, 200, 300}, {10.5, -3.25, 0});
  test::AddFlowSet(*f, 3, At(12, 0), Minutes(2), {50, 60}, {1, 2});
  f->UpdateSummary();
  return f;
}

TEST_F(AdsFileTest, FlowFileRoundTripsAndSetBlocksPointAtTheNext) {
  auto f = TwoSetFlowFile();
  const std::string path = Path("two.ads");
  ASSERT_EQ(SaveAs(*f, path, true).Status, TSaveStatus::Saved);
  EXPECT_EQ(f->FileName, path);
  // A successful save posts exactly one notification.
  EXPECT_EQ(Notified(), 1);

  auto g = Read(path);
  EXPECT_EQ(g->Mode, 3);
  EXPECT_EQ(g->SiteId, "101");
  EXPECT_EQ(g->LoggerId, "LG1");
  EXPECT_EQ(g->AltLoggerId, "ALT");
  EXPECT_EQ(g->Note, "Outfall");
  EXPECT_EQ(g->BucketSize, 0.5L);
  EXPECT_EQ(g->Channel().Shape(), csCircular);
  EXPECT_EQ(g->Channel().Dims()[0], 450);
  EXPECT_EQ(g->StartTime, f->StartTime);
  EXPECT_EQ(g->EndTime, f->EndTime);
  ASSERT_EQ(g->SetCount(), 2);
  for (int s = 0; s < 2; ++s) {
    const TReadingSet& a = *f->SetAt(s);
    const TReadingSet& b = *g->SetAt(s);
    EXPECT_EQ(b.Count(), a.Count());
    EXPECT_EQ(b.StartTime, a.StartTime);
    EXPECT_EQ(b.Interval, a.Interval);
    EXPECT_EQ(b.TripLevel, 12);
    EXPECT_EQ(b.Depths, a.Depths);
    EXPECT_EQ(b.Velocities, a.Velocities);
    EXPECT_FALSE(b.Flows.empty()); // the channel is defined: flows follow the read
  }
  const auto bytes = Bytes(path);
  const auto blocks = SetBlocks(bytes);
  ASSERT_EQ(blocks.size(), 2u);
  // The first set's pointer is where the second set begins, and the last points at the file's end,
  // so the chain covers the whole file.
  EXPECT_EQ(blocks[1].first, blocks[0].second);
  EXPECT_EQ(blocks[1].second, static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(HeaderInt(bytes, ads::SetCount), 2);
  EXPECT_EQ(HeaderInt(bytes, ads::TotalReadings), 5);
  // The bucket size is stored in tenths: 0.5 × 10 = 5.
  EXPECT_EQ(HeaderInt(bytes, ads::BucketSize), 5);
}

TEST_F(AdsFileTest, RainFileRoundTripsAndBucketTenthsRoundToEven) {
  auto f = test::RainFile();
  f->BucketSize = 0.25L; // 2.5 tenths: written as 2
  test::AddRainSet(*f, {{At(10, 20), 1}, {At(11, 3), 4}, {At(13, 5), 2}});
  f->UpdateSummary();
  const std::string path = Path("rain.ads");
  ASSERT_EQ(SaveAs(*f, path, true).Status, TSaveStatus::Saved);
  EXPECT_EQ(HeaderInt(Bytes(path), ads::BucketSize), 2);
  auto g = Read(path);
  EXPECT_EQ(g->Mode, 4);
  // Read back as 2 tenths, that is 0.2.
  EXPECT_EQ(g->BucketSize, 2 * 0.1L);
  ASSERT_EQ(g->SetCount(), 1);
  const TReadingSet& s = *g->SetAt(0);
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Tips(1), 4);
  EXPECT_EQ(s.Time(2), At(13, 5));
  // Tips from 10:20 to 13:05 give a set running from 10:00 to 14:00, whole hours outward.
  EXPECT_NEAR(s.Start(), At(10, 0), 1e-9);
  EXPECT_NEAR(s.End(), At(14, 0), 1e-9);
  EXPECT_GE(s.TimeStamps.size(), 6u);
}

TEST_F(AdsFileTest, SaveWritesOnlyAdsNames) {
  auto f = TwoSetFlowFile();
  f->FileName = Path("survey.hed");
  // A non-ADS extension is cancelled with nothing written.
  EXPECT_EQ(Save(*f, true).Status, TSaveStatus::Cancelled);
  EXPECT_FALSE(FileExists(f->FileName));
  f->FileName = Path("new.ADS"); // not there yet, any case of the extension
  EXPECT_EQ(Save(*f, true).Status, TSaveStatus::Saved);
  EXPECT_TRUE(FileExists(f->FileName));
  // No question was asked, since the file did not exist yet.
  EXPECT_TRUE(Env.Script.Log.empty());
}

TEST_F(AdsFileTest, OverwriteCancelAndAFailedSaveLeaveTheOldFileWhole) {
  auto f = TwoSetFlowFile();
  const std::string path = Path("keep.ads");
  ASSERT_EQ(SaveAs(*f, path, false).Status, TSaveStatus::Saved);
  const auto original = Bytes(path);
  Notified();

  Env.Script.Box(2); // Cancel of Append / Overwrite / Cancel
  EXPECT_EQ(Save(*f, true).Status, TSaveStatus::Cancelled);
  EXPECT_EQ(Env.Script.Log.back(), "box Confirmation: Append new data or overwrite existing file?");

  // These changes make the new bytes differ from the file on disk.
  f->SiteId = "102";
  f->SetAt(0)->Depths[0] = 999;
  std::vector<std::uint8_t> fresh;
  // Builds the exact bytes a save would write, so the loop can fail at every length from 0 to one
  // byte short of the whole.
  ASSERT_TRUE(BuildAdsBytes(*f, path, fresh));
  ASSERT_NE(fresh.size(), 0u);
  int failures = 0;
  Env.Script.Script.clear();
  for (std::size_t n = 0; n < fresh.size(); ++n) { // a disk that fills after every N
    // Each pass makes the write fail after n bytes; the file on disk must still equal the original
    // byte for byte.
    SetWriteFailureAfterBytesForTesting(static_cast<std::int64_t>(n));
    // Fresh answers are queued for each attempt.
    Env.Script.Box(0).Plain();
    ASSERT_EQ(Save(*f, false).Status, TSaveStatus::Failed) << n;
    ASSERT_EQ(Bytes(path), original) << "failed after " << n << " bytes";
    ++failures;
  }
  EXPECT_EQ(Env.Script.Log.back(), "plain Problem in TReadingSet::SaveToStream");
  EXPECT_EQ(Notified(), failures); // a failed save still refreshes the file lists
  // Only keep.ads may remain in the directory.
  std::size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(Dir.Path()))
    entries += !e.path().empty();
  EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

TEST_F(AdsFileTest, AppendWritesOnlyNewerReadingsAndKeepsTheOldBlocks) {
  auto old = test::FlowFile(2, "5");
  test::AddFlowSet(*old, 2, At(8, 0), Minutes(30), {1, 2, 3, 4, 5}, {}); // to 10:00
  old->UpdateSummary();
  const std::string path = Path("append.ads");
  ASSERT_EQ(SaveAs(*old, path, true).Status, TSaveStatus::Saved);
  const auto before = Bytes(path);
  // Kept so the old block's bytes can be compared after the append.
  const auto oldBlocks = SetBlocks(before);

  auto shown = test::FlowFile(2, "5");
  // A different note gives the shown file a different header from the one on disk.
  shown->Note = "a longer note that makes the header grow";
  test::AddFlowSet(*shown, 2, At(6, 0), Minutes(30), {7, 7, 7}, {});            // ends 07:00
  test::AddFlowSet(*shown, 2, At(9, 0), Minutes(30), {10, 20, 30, 40, 50}, {}); // to 11:00
  test::AddFlowSet(*shown, 2, At(11, 30), Minutes(30), {60, 70}, {});           // to 12:00
  shown->UpdateSummary();
  const TDateTime shownStart = shown->StartTime, shownEnd = shown->EndTime;
  // The first button, Append.
  Env.Script.Box(0); // Append
  ASSERT_EQ(SaveAs(*shown, path, true).Status, TSaveStatus::Saved);
  // Appending leaves the shown file's own mode, note and times as they were.
  EXPECT_EQ(shown->Mode, 2);
  EXPECT_EQ(shown->Note, "a longer note that makes the header grow");
  EXPECT_EQ(shown->StartTime, shownStart);
  EXPECT_EQ(shown->EndTime, shownEnd);

  const auto after = Bytes(path);
  const auto blocks = SetBlocks(after);
  // The old block, then the readings after the file's end at 10:00 (40 and 50 at 10:30 and 11:00),
  // then 60 and 70; the 06:00 to 07:00 set is older and is dropped.
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks.back().second, static_cast<std::int32_t>(after.size()));
  // The old block is copied byte for byte apart from its position record.
  const std::int64_t shift = blocks[0].first - oldBlocks[0].first;
  // Starts after the 10-byte start record (6 bytes of tag and length plus the 4-byte pointer),
  // since only that pointer may differ.
  for (std::int64_t i = oldBlocks[0].first + 6 + 4; i < oldBlocks[0].second; ++i)
    ASSERT_EQ(after[static_cast<std::size_t>(i + shift)], before[static_cast<std::size_t>(i)]);
  EXPECT_EQ(HeaderInt(after, ads::SetCount), 3);
  EXPECT_EQ(HeaderInt(after, ads::TotalReadings), 5 + 2 + 2);

  auto g = Read(path);
  ASSERT_EQ(g->SetCount(), 3);
  EXPECT_EQ(g->SetAt(1)->Depths, (std::vector<std::uint16_t>{40, 50}));
  EXPECT_EQ(g->SetAt(1)->StartTime, At(10, 30));
  EXPECT_EQ(g->SetAt(2)->Depths, (std::vector<std::uint16_t>{60, 70}));
  EXPECT_EQ(g->EndTime, At(12, 0));
  EXPECT_EQ(g->Note, ""); // the dataset's own header stays
}

TEST_F(AdsFileTest, RainAppendRewritesATipAtTheExistingEnd) {
  auto old = test::RainFile();
  test::AddRainSet(*old, {{At(9, 0), 1}, {At(10, 0), 2}});
  old->UpdateSummary();
  // Puts the dataset's end exactly on its last tip at 10:00.
  old->EndTime = At(10, 0); // a dataset whose end is the last tip
  const std::string path = Path("rain.ads");
  ASSERT_EQ(SaveAs(*old, path, true).Status, TSaveStatus::Saved);
  auto shown = test::RainFile();
  test::AddRainSet(*shown, {{At(9, 30), 1}, {At(10, 0), 2}, {At(10, 30), 3}});
  shown->UpdateSummary();
  Env.Script.Box(0);
  ASSERT_EQ(SaveAs(*shown, path, true).Status, TSaveStatus::Saved);
  auto g = Read(path);
  ASSERT_EQ(g->SetCount(), 2);
  // The 09:30 tip is dropped; the 10:00 tip, at the existing end, is written again with 10:30,
  // giving 2 tips.
  EXPECT_EQ(g->SetAt(1)->Count(), 2);
  EXPECT_EQ(g->SetAt(1)->Time(0), At(10, 0));
}

TEST_F(AdsFileTest, AppendIsRefusedForAnotherSiteOrAForeignFile) {
  auto f = TwoSetFlowFile();
  const std::string path = Path("site.ads");
  ASSERT_EQ(SaveAs(*f, path, true).Status, TSaveStatus::Saved);
  Notified();
  const auto before = Bytes(path);
  auto other = TwoSetFlowFile();
  other->SiteId = "999";
  // Set so the test can see the refused save reset it.
  other->Modified = 1;
  Env.Script.Box(0).Plain();
  EXPECT_EQ(SaveAs(*other, path, true).Status, TSaveStatus::Refused);
  EXPECT_EQ(Env.Script.Log.back(), "plain This data cannot be appended to this file");
  EXPECT_EQ(Bytes(path), before);
  // Refused, the file takes no new name and Modified goes back to 0.
  EXPECT_EQ(other->FileName, "");
  EXPECT_EQ(other->Modified, 0);
  // Unlike a failed save, a refused one sends no notification.
  EXPECT_EQ(Notified(), 0);

  // A hand-made 13-byte file that begins with the ADS magic but cannot take an append.
  const auto foreign = Dir.Write("foreign.ads", std::string("ADS\x01\x02\x04\0\0\0abcd", 13));
  Env.Script.Box(0).Plain();
  EXPECT_EQ(SaveAs(*f, foreign.string(), true).Status, TSaveStatus::Refused);
  EXPECT_EQ(Env.Script.Log.back(), "plain This data cannot be appended to this file");
}

TEST_F(AdsFileTest, FilteredCopyClampsAndKeepsTheShownName) {
  auto f = test::FlowFile(2);
  test::AddFlowSet(*f, 2, At(7, 0), Minutes(15), {100, 200, 300, 400, 450, 600, 700, 800, 300, 100},
                   {});
  f->UpdateSummary();
  f->FileName = "/somewhere/SITE.HED";
  TFilterParams p;
  // Readings at 15 minutes from 07:00: 08:00 to 09:00 picks 450, 600, 700, 800, 300, and a 500 mm
  // limit clamps them to 450, 500, 500, 500, 300.
  p.DepthMax = "500";
  p.LengthUnit = TUnits::IndexOfLabel("mm", ulsLength);
  p.Start = At(8, 0);
  p.Stop = At(9, 0);
  const std::string copy = Path("copy.ads");
  ASSERT_TRUE(SaveFilteredCopy(*f, p, copy));
  // The source keeps its name even though the copy went elsewhere.
  EXPECT_EQ(f->FileName, "/somewhere/SITE.HED");
  auto g = Read(copy);
  EXPECT_EQ(g->Filtered, 1);
  ASSERT_EQ(g->SetCount(), 1);
  EXPECT_EQ(g->SetAt(0)->Depths, (std::vector<std::uint16_t>{450, 500, 500, 500, 300}));
  EXPECT_NEAR(g->SetAt(0)->StartTime, At(8, 0), 1e-9);

  // Rain: a minimum of 0.4 mm with 0.2 mm buckets is two tips; no bucket, no tip limits.
  auto r = test::RainFile();
  test::AddRainSet(*r, {{At(10, 0), 1}, {At(10, 5), 3}});
  r->UpdateSummary();
  TFilterParams t;
  t.TipsMin = "0.4";
  ASSERT_TRUE(SaveFilteredCopy(*r, t, Path("tips.ads")));
  auto h = Read(Path("tips.ads"));
  // A single tip is below the two-tip minimum and becomes 2; 3 tips stay 3.
  EXPECT_EQ(h->SetAt(0)->Tips(0), 2);
  EXPECT_EQ(h->SetAt(0)->Tips(1), 3);
  r->BucketSize = 0;
  ASSERT_TRUE(SaveFilteredCopy(*r, t, Path("tips0.ads")));
  // With a zero bucket size the minimum is ignored and the single tip stays 1.
  EXPECT_EQ(Read(Path("tips0.ads"))->SetAt(0)->Tips(0), 1);

  // A non-ADS name is refused.
  EXPECT_FALSE(SaveFilteredCopy(*f, p, Path("copy.txt")));
  // A write that fails after 10 bytes makes the copy fail.
  SetWriteFailureAfterBytesForTesting(10);
  Env.Script.Box(0).Plain();
  EXPECT_FALSE(SaveFilteredCopy(*f, p, copy));
}

// ---- Reading damaged and older files.

std::vector<std::uint8_t>
FileWithSets(const std::vector<std::function<void(TAdsFileStream&)>>& sets, int mode = 2) {
  // A minimal header: the magic, then start, mode and end records.
  TAdsFileStream s;
  s.WriteBytes("ADS", 3);
  s.WriteInteger(ads::HeaderStart, 0);
  s.WriteInteger(ads::Mode, mode);
  s.WriteInteger(ads::HeaderEnd, 0);
  for (const auto& body : sets) {
    const auto open = s.Position();
    // Written with 0, then patched once the set's end is known.
    s.WriteInteger(ads::SetStart, 0);
    body(s);
    s.WriteInteger(ads::SetEnd, 0);
    const auto end = s.Position();
    // The start record's integer lies 6 bytes in, after tag and length; it gets the set's end
    // offset, the pointer SetBlocks follows.
    s.Seek(open + 6);
    s.WriteValue(static_cast<std::uint32_t>(end), 4);
    s.Seek(end);
  }
  return s.TakeBytes();
}

// The count is written apart from the data, so a test can claim more readings than the 2-byte
// words hold.
auto DepthSet(std::vector<std::uint16_t> d, int count) {
  return [d, count](TAdsFileStream& s) {
    s.WriteDouble(ads::SetStartTime, At(10, 0));
    s.WriteDouble(ads::SetInterval, Minutes(15));
    s.WriteInteger(ads::SetMode, 2);
    s.WriteInteger(ads::SetCount546, count);
    s.WriteInteger(ads::BlockKind, ads::KindDepths);
    s.WriteBlock(ads::BlockData, d.data(), d.size() * 2);
  };
}

TEST_F(AdsFileTest, DamagedFilesKeepTheSetsBeforeTheDamage) {
  auto good = DepthSet({1, 2, 3}, 3);
  // A count larger than the data: Count stops at the array's end.
  {
    TFlowFile f;
    EXPECT_TRUE(ReadAdsBytes(f, FileWithSets({DepthSet({1, 2}, 1000)}), "x.ads").Ok());
    ASSERT_EQ(f.SetCount(), 1);
    EXPECT_EQ(f.SetAt(0)->Count(), 2);
  }
  // A huge record length in the second set: the result says where and what was kept;
  // nothing is shown (the caller shows it).
  {
    auto bytes = FileWithSets({good, [](TAdsFileStream& s) {
                                 s.WriteTag(ads::BlockData);
                                 s.WriteLength(0x7FFFFF00);
                               }});
    TFlowFile f;
    const TReadResult r = ReadAdsBytes(f, bytes, "x.ads");
    EXPECT_EQ(f.SetCount(), 1);
    EXPECT_EQ(r.Status, TReadStatus::Damaged);
    EXPECT_EQ(r.Key, "FL_READSTREAMPROBLEM");
    EXPECT_EQ(r.SetsKept, 1);
    // The second set's start plus 10 for its start record plus 6 for the bad record's tag and
    // length: the byte just after the bad length.
    EXPECT_EQ(r.Offset, SetBlocks(bytes)[1].first + 6 + 4 + 2 + 4);
    EXPECT_EQ(r.Description(), "Problem in TReadingSet::ReadFromStream x.ads (at byte " +
                                   std::to_string(r.Offset) + "; 1 set kept)");
    EXPECT_TRUE(Env.Script.Log.empty());
  }
  // Every cut of a two-set file: no crash, only whole sets, damage unless the cut falls
  // between blocks.
  const auto bytes = FileWithSets({good, good});
  const auto blocks = SetBlocks(bytes);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    TFlowFile f;
    const TReadResult r = ReadAdsBytes(f, cut, "cut.ads");
    // A set is whole only once the cut reaches the first set's end; the second ends at the file's
    // end, which n never reaches.
    const int whole = n >= static_cast<std::size_t>(blocks[0].second) ? 1 : 0;
    ASSERT_EQ(f.SetCount(), whole) << n;
    for (int i = 0; i < f.SetCount(); ++i)
      ASSERT_EQ(f.SetAt(i)->Count(), 3);
    // A header may end at any of its records (3: the magic alone, 13: after the 256
    // record, 23: after the mode); a set only at its 767 record.
    const bool between = n == 3 || n == 13 || n == 23 ||
                         n == static_cast<std::size_t>(blocks[0].first) ||
                         n == static_cast<std::size_t>(blocks[0].second);
    ASSERT_EQ(r.Status, between ? TReadStatus::Read : TReadStatus::Damaged) << n;
    ASSERT_EQ(r.SetsKept, between ? 0 : whole) << n;
  }
  // A path that does not exist reports NotFound.
  EXPECT_EQ(ReadAds(*std::make_unique<TFlowFile>(), Path("missing.ads")).Status,
            TReadStatus::NotFound);
}

TEST_F(AdsFileTest, ADamagedHeaderKeepsTheFieldsReadBeforeTheDamage) {
  TAdsFileStream s;
  s.WriteBytes("ADS", 3);
  s.WriteInteger(ads::HeaderStart, 0);
  s.WriteText(ads::SiteId, "NORTH");
  s.WriteText(ads::LoggerId, "L17");
  s.WriteInteger(ads::Mode, 3);
  s.WriteTag(ads::Note);
  s.WriteLength(5000); // longer than what follows
  s.WriteBytes("cut", 3);
  TFlowFile f;
  const TReadResult r = ReadAdsBytes(f, s.TakeBytes(), "h.ads");
  EXPECT_EQ(r.Status, TReadStatus::Damaged);
  EXPECT_EQ(r.SetsKept, 0);
  // Fields read before the damaged Note record are kept.
  EXPECT_EQ(f.SiteId, "NORTH");
  EXPECT_EQ(f.LoggerId, "L17");
  EXPECT_EQ(f.Mode, 3);
}

TEST_F(AdsFileTest, OldVelocityWordsAreToldByLength) {
  // countFirst puts the count before the block, otherwise after it, so the reader meets the block
  // with or without a known count.
  auto velocitySet = [](std::vector<std::uint8_t> block, int count, bool countFirst) {
    return [=](TAdsFileStream& s) {
      s.WriteDouble(ads::SetStartTime, At(10, 0));
      s.WriteDouble(ads::SetInterval, Minutes(15));
      s.WriteInteger(ads::SetMode, 1);
      if (countFirst) s.WriteInteger(ads::SetCount546, count);
      s.WriteInteger(ads::BlockKind, ads::KindVelocities);
      s.WriteBlock(ads::BlockData, block.data(), block.size());
      if (!countFirst) s.WriteInteger(ads::SetCount546, count);
    };
  };
  auto doubles = [](std::vector<double> v) {
    std::vector<std::uint8_t> b(v.size() * 8);
    std::memcpy(b.data(), v.data(), b.size());
    return b;
  };
  // With a count of 4, 8 bytes give 2 bytes per value, 16-bit words; with a count of 2, 16 bytes
  // give 8 per value, doubles; without a count, the reader must judge from the bytes alone.
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Block;
    int Count;
    bool CountFirst;
    std::vector<double> Want;
  } cases[] = {
      {"16-bit words by length", {10, 0, 20, 0, 30, 0, 40, 0}, 4, true, {10, 20, 30, 40}},
      {"tiny negative velocities stay doubles", doubles({-1e-12, 5}), 2, true, {-1e-12, 5}},
      {"denormal first value without a count",
       {10, 0, 20, 0, 30, 0, 40, 0},
       4,
       false,
       {10, 20, 30, 40}},
      {"negative first value without a count", doubles({-2.5, 1}), 2, false, {-2.5, 1}},
  };
  for (const auto& c : cases) {
    TFlowFile f;
    ReadAdsBytes(f, FileWithSets({velocitySet(c.Block, c.Count, c.CountFirst)}, 1), "v.ads");
    ASSERT_EQ(f.SetCount(), 1) << c.Name;
    EXPECT_EQ(f.SetAt(0)->Velocities, c.Want) << c.Name;
  }
}

TEST_F(AdsFileTest, TipBlockInADepthFileAndBucketTenths) {
  auto bytes = FileWithSets({[](TAdsFileStream& s) {
    s.WriteInteger(ads::SetCount546, 1);
    s.WriteInteger(ads::BlockKind, ads::KindTipRecords);
    // One 12-byte tip record: the time as a double in bytes 0 to 7 and the tip count at byte 8.
    std::uint8_t rec[12] = {};
    const double t = At(10, 0);
    std::memcpy(rec, &t, 8);
    rec[8] = 3;
    s.WriteBlock(ads::BlockData, rec, 12);
  }});
  TFlowFile f;
  ReadAdsBytes(f, bytes, "t.ads");
  ASSERT_EQ(f.SetCount(), 1);
  ASSERT_EQ(f.SetAt(0)->TipRecords.size(), 1u);
  // Tip records are read even from a depth-mode flow file.
  EXPECT_EQ(f.SetAt(0)->TipRecords[0].Tips, 3);

  TAdsFileStream s;
  s.WriteBytes("ADS", 3);
  s.WriteInteger(ads::HeaderStart, 0);
  s.WriteInteger(ads::BucketSize, 5);
  s.WriteInteger(ads::HeaderEnd, 0);
  TRainFile r;
  ReadAdsBytes(r, s.TakeBytes(), "b.ads");
  // 5 tenths read back as 0.5.
  EXPECT_EQ(r.BucketSize, 5 * 0.1L);
}

} // namespace
} // namespace vorn
