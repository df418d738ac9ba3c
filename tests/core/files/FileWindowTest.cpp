// Sharing a reading file between holders and windows: each holder gives its hold back
// once, the last one destroys the file, and a closed window is never left linked.
#include <gtest/gtest.h>

#include <vector>

#include "core/files/AdsTestSupport.h"
#include "core/files/FileWindow.h"

namespace vorn::test {
namespace {

// A flow file that counts its destructions.
class TCountedFile : public TFlowFile {
public:
  static inline int Destroyed = 0;
  ~TCountedFile() override { ++Destroyed; }
};

class TTable : public TFileTableWindow {
public:
  std::vector<TDateTime> Scrolled;
  void BringToFront() override {}
  void ScrollToTime(TDateTime t) override { Scrolled.push_back(t); }
};

class TGraph : public TFileGraphWindow {
public:
  int Rebuilt = 0;
  std::vector<TDateTime> Centred;
  void BringToFront() override {}
  void RebuildSeries() override { ++Rebuilt; }
  void CentreOnTime(TDateTime t) override { Centred.push_back(t); }
};

class FileSharing : public ::testing::Test {
protected:
  void SetUp() override { TCountedFile::Destroyed = 0; }
};

TEST_F(FileSharing, TwoHoldersDestroyTheFileOnceWhicheverLetsGoLast) {
  for (bool firstGoesFirst : {true, false}) {
    {
      TReadingFileRef a = MakeReadingFile<TCountedFile>();
      TReadingFileRef b = a;
      TReadingFileRef& early = firstGoesFirst ? a : b;
      TReadingFileRef& late = firstGoesFirst ? b : a;
      EXPECT_FALSE(early.Release());
      EXPECT_EQ(TCountedFile::Destroyed, 0);
      EXPECT_EQ(late->RefCount(), 1);
      EXPECT_TRUE(late.Release());
      EXPECT_EQ(TCountedFile::Destroyed, 1);
    } // the emptied handles release nothing more
    EXPECT_EQ(TCountedFile::Destroyed, 1) << firstGoesFirst;
    TCountedFile::Destroyed = 0;
  }
}

TEST_F(FileSharing, AssigningAndMovingHandlesKeepsTheCount) {
  TReadingFileRef a = MakeReadingFile<TCountedFile>();
  TReadingFileRef other = MakeReadingFile<TCountedFile>();
  TReadingFileRef b = std::move(a); // a move hands the hold over
  EXPECT_FALSE(a);
  EXPECT_EQ(b->RefCount(), 1);
  other = b; // other's first file has no holder left
  EXPECT_EQ(TCountedFile::Destroyed, 1);
  EXPECT_EQ(b->RefCount(), 2);
  EXPECT_TRUE(other == b);
  b = TReadingFileRef();
  EXPECT_EQ(TCountedFile::Destroyed, 1);
  other = TReadingFileRef();
  EXPECT_EQ(TCountedFile::Destroyed, 2);
}

TEST_F(FileSharing, WindowsLinkWhileTheyHoldAndUnlinkWhenTheyClose) {
  TTable table;
  TGraph graph;
  TReadingFileRef browser = MakeReadingFile<TCountedFile>();
  TReadingFile* file = browser.get();
  {
    TFileWindowHold tableHold, graphHold;
    tableHold.Take(browser, table);
    graphHold.Take(browser, graph);
    EXPECT_EQ(file->TableWindow(), &table);
    EXPECT_EQ(file->GraphWindow(), &graph);
    EXPECT_EQ(file->RefCount(), 3);
    file->TableWindow()->ScrollToTime(2.5);
    EXPECT_EQ(table.Scrolled, std::vector<TDateTime>{2.5});

    browser.Release(); // the browser moves on; the windows keep the file
    EXPECT_EQ(TCountedFile::Destroyed, 0);
    EXPECT_FALSE(tableHold.Drop()); // the table window closes
    EXPECT_EQ(file->TableWindow(), nullptr);
    EXPECT_EQ(file->GraphWindow(), &graph);
  } // the graph window closes last
  EXPECT_EQ(TCountedFile::Destroyed, 1);
}

TEST_F(FileSharing, ALaterWindowOwnsTheLinkAndTheEarlierOneLeavesItAlone) {
  TGraph first, second;
  TReadingFileRef file = MakeReadingFile<TCountedFile>();
  TFileWindowHold a, b;
  a.Take(file, first);
  b.Take(file, second);
  EXPECT_EQ(file->GraphWindow(), &second);
  a.Drop();
  EXPECT_EQ(file->GraphWindow(), &second);
  // Taking another file lets go of the first.
  TReadingFileRef next = MakeReadingFile<TCountedFile>();
  b.Take(next, second);
  EXPECT_EQ(file->GraphWindow(), nullptr);
  EXPECT_EQ(next->GraphWindow(), &second);
  EXPECT_EQ(file->RefCount(), 1);
  EXPECT_TRUE(b.File() == next);
}

TEST_F(FileSharing, APickedTimeReachesOnlyTheOpenWindows) {
  TReadingFileRef file = MakeReadingFile<TCountedFile>();
  ShowTimeInFileWindows(*file, 1.5); // no window open: nothing to reach
  TTable table;
  TGraph graph;
  TFileWindowHold graphHold;
  graphHold.Take(file, graph);
  ShowTimeInFileWindows(*file, 2.5);
  {
    TFileWindowHold tableHold;
    tableHold.Take(file, table);
    ShowTimeInFileWindows(*file, 3.5);
  }
  ShowTimeInFileWindows(*file, 4.5);
  EXPECT_EQ(table.Scrolled, std::vector<TDateTime>{3.5});
  EXPECT_EQ(graph.Centred, (std::vector<TDateTime>{2.5, 3.5, 4.5}));
}

TEST(DepthAndVelocity, OnlyAFileWithDepthAndVelocityReadingsHasThem) {
  struct Case {
    const char* Name;
    int FileMode;
    std::vector<int> SetModes; // -1: an empty depth and velocity set
    bool Expected;
  } cases[] = {
      {"depth and velocity", 3, {3}, true},     {"no sets yet", 3, {}, false},
      {"only an empty set", 3, {-1}, false},    {"depth only", 2, {2}, false},
      {"velocity only", 1, {1}, false},         {"velocity and flow", 7, {7}, false},
      {"a later set of both", 2, {2, 3}, true},
  };
  for (const Case& c : cases) {
    TReadingFileRef f = FlowFileRef(c.FileMode);
    for (const int mode : c.SetModes) {
      if (mode < 0)
        AddFlowSet(*f, 3, At(0, 0), Minutes(15), {}, {});
      else
        AddFlowSet(*f, mode, At(0, 0), Minutes(15), {100, 110}, {0.5, 0.6});
    }
    EXPECT_EQ(HasDepthAndVelocity(*f), c.Expected) << c.Name;
  }
  TReadingFileRef rain = RainFileRef();
  AddRainSet(*rain, {{At(1, 0), 2}});
  EXPECT_FALSE(HasDepthAndVelocity(*rain));
}

} // namespace
} // namespace vorn::test
