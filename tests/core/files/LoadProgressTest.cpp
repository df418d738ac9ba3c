// Loading a data file and reading a directory for the browser report their progress in
// order up to the whole, and a cancelled load leaves no file behind, a cancelled directory
// scan the list as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "AdsTestSupport.h"
#include "Builders.h"
#include "core/files/AdsFile.h"
#include "core/files/FileBrowser.h"
#include "core/files/Filer.h"
#include "core/platform/TextGrid.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

TFlowSetSpec FlowSet(std::uint8_t day) {
  TFlowSetSpec s;
  s.Day = day;
  s.Mode = 3;
  for (int i = 0; i < 50; ++i) {
    s.Depths.push_back(static_cast<std::uint16_t>(100 + i));
    s.Velocities.push_back(static_cast<std::uint16_t>(30 + i % 9));
  }
  return s;
}

struct TKind {
  const char* Name;
  // Writes a file of three sets into dir; returns its path.
  std::function<std::string(const std::filesystem::path& dir)> Write;
};

const TKind Kinds[] = {
    {"hed flow",
     [](const std::filesystem::path& dir) {
       THedBuilder b;
       b.DataName = "SITE.DAT"; // the companion the recogniser looks for
       for (std::uint8_t d : {1, 2, 3})
         b.Add(FlowSet(d));
       return b.Write(dir.string());
     }},
    {"hed rain",
     [](const std::filesystem::path& dir) {
       THedRainBuilder b;
       for (std::uint8_t d : {1, 2, 3})
         b.Add(THedRainSetSpec{0, 8, d, 1, {THedRainRecord::Tip(8, 10, 1)}});
       return b.Write(dir.string());
     }},
    {"log flow",
     [](const std::filesystem::path& dir) {
       TLogBuilder b;
       for (std::uint8_t d : {1, 2, 3})
         b.Add(FlowSet(d));
       const std::string path = (dir / "FLOW.LOG").string();
       WriteBytes(path, b.Bytes());
       return path;
     }},
    {"log rain",
     [](const std::filesystem::path& dir) {
       TLogRainBuilder b;
       for (std::uint8_t d : {1, 2, 3})
         b.Add(TLogRainSetSpec{6, d, 8, 0, {}}.Tip(8, 5).Tip(9, 0));
       const std::string path = (dir / "RAIN.LOG").string();
       WriteBytes(path, b.Bytes());
       return path;
     }},
    {"flo flow",
     [](const std::filesystem::path& dir) {
       TFloBuilder b;
       for (std::uint8_t d : {1, 2, 3})
         b.Add(FlowSet(d));
       const std::string path = (dir / "FLOW.FLO").string();
       WriteBytes(path, b.Bytes());
       return path;
     }},
    {"flo rain",
     [](const std::filesystem::path& dir) {
       TFloRainBuilder b;
       for (std::uint8_t d : {1, 2, 3})
         b.Add(TLogRainSetSpec{6, d, 8, 0, {}}.Tip(8, 5));
       const std::string path = (dir / "RAIN.FLO").string();
       WriteBytes(path, b.Bytes());
       return path;
     }},
    {"ads",
     [](const std::filesystem::path& dir) {
       auto f = FlowFile(3);
       for (int d = 1; d <= 3; ++d)
         AddFlowSet(*f, 3, At(9, 0) + d, Minutes(2), {100, 110, 120}, {30, 31, 32});
       f->UpdateSummary();
       const std::string path = (dir / "SURVEY.ads").string();
       std::vector<std::uint8_t> bytes;
       EXPECT_TRUE(BuildAdsBytes(*f, path, bytes));
       WriteBytes(path, bytes);
       return path;
     }},
};

class LoadProgressTest : public ::testing::Test {
protected:
  TFilesEnvironment Env;
  TTempDir Dir;
};

TEST_F(LoadProgressTest, EveryKindReportsInOrderUpToTheWholeFile) {
  for (const TKind& kind : Kinds) {
    const std::string path = kind.Write(Dir.Path());
    TRecordingProgress rec;
    rec.EveryStep = true;
    TReadingFileRef f = Filer().CreateReadingFile(path, rec);
    ASSERT_TRUE(f) << kind.Name;
    EXPECT_EQ(f->SetCount(), 3) << kind.Name;
    ASSERT_GE(rec.Calls.size(), 3u) << kind.Name; // the start, a step per set, the end
    EXPECT_EQ(rec.Calls.front().Text, "Loading " + std::filesystem::path(path).filename().string())
        << kind.Name;
    const std::int64_t total = rec.Calls.front().Total;
    EXPECT_GT(total, 0) << kind.Name;
    std::int64_t last = 0;
    for (std::size_t i = 1; i < rec.Calls.size(); ++i) {
      EXPECT_GE(rec.Calls[i].Done, last) << kind.Name << " call " << i;
      last = rec.Calls[i].Done;
    }
    EXPECT_EQ(last, total) << kind.Name;
  }
}

TEST_F(LoadProgressTest, ACancelledLoadGivesNoFileWhereverItStops) {
  for (const TKind& kind : Kinds) {
    const std::string path = kind.Write(Dir.Path());
    TRecordingProgress whole;
    whole.EveryStep = true;
    ASSERT_TRUE(Filer().CreateReadingFile(path, whole)) << kind.Name;
    // Cancel before the load starts, after its first step and at its last step.
    for (const std::int64_t at : {std::int64_t{-2}, std::int64_t{1}, whole.Calls.back().Done}) {
      TRecordingProgress cancel;
      cancel.EveryStep = true;
      if (at == -2)
        cancel.CancelNow = true;
      else
        cancel.CancelAt = at;
      TReadingFileRef f;
      EXPECT_THROW(f = Filer().CreateReadingFile(path, cancel), ECancelled)
          << kind.Name << " at " << at;
      EXPECT_FALSE(f) << kind.Name;
    }
  }
}

TEST_F(LoadProgressTest, ADirectoryScanReportsEachFileAndACancelledOneKeepsTheList) {
  for (const TKind& kind : Kinds)
    kind.Write(Dir.Path());
  const std::string masks = DataFileMasks()[0];
  TextGrid grid;
  TRecordingProgress rec;
  rec.EveryStep = true;
  FillFileGrid(Dir.Path(), masks, grid, rec);
  const int files = grid.RowCount() - 1;
  ASSERT_GE(files, 6);
  ASSERT_GE(rec.Calls.size(), static_cast<std::size_t>(files) + 1);
  EXPECT_EQ(rec.Calls.front().Total, files);
  for (std::size_t i = 2; i < rec.Calls.size(); ++i)
    EXPECT_GE(rec.Calls[i].Done, rec.Calls[i - 1].Done) << "call " << i;
  EXPECT_EQ(rec.Calls.back().Done, files);

  // The list shown is of another directory; a cancelled scan of this one keeps it.
  TTempDir other;
  Kinds[0].Write(other.Path());
  for (const std::int64_t at : {std::int64_t{-1}, std::int64_t{1}, std::int64_t{files}}) {
    TextGrid shown;
    FillFileGrid(other.Path(), masks, shown);
    const auto before = shown.Row(1);
    const int rows = shown.RowCount();
    TRecordingProgress cancel;
    cancel.EveryStep = true;
    if (at < 0)
      cancel.CancelNow = true;
    else
      cancel.CancelAt = at;
    EXPECT_THROW(FillFileGrid(Dir.Path(), masks, shown, cancel), ECancelled) << at;
    EXPECT_EQ(shown.RowCount(), rows) << at;
    EXPECT_EQ(shown.Row(1), before) << at;
  }
}

} // namespace
} // namespace vorn::test
