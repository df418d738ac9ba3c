#include "core/measure/Channel.h"
#include "core/measure/ChannelSpec.h"
#include "core/measure/InOutError.h"

#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vorn {
namespace {

namespace fs = std::filesystem;

std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i)
    s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

// A section file: title bytes (length byte as given), silt level, flow method, pad and
// the points.
std::string PipBytes(const std::string& title, std::int16_t silt, std::uint8_t method,
                     const std::vector<TSectionPoint>& points, int lengthByte = -1) {
  std::string s(32, '\x55'); // the unused title bytes hold anything
  s[0] = static_cast<char>(lengthByte >= 0 ? lengthByte : static_cast<int>(title.size()));
  s.replace(1, title.size(), title);
  s += Le(static_cast<std::uint16_t>(silt), 2);
  s.push_back(static_cast<char>(method));
  s.push_back('\0');
  for (const auto& p : points)
    s += Le(static_cast<std::uint32_t>(p.Depth), 4) + Le(static_cast<std::uint32_t>(p.Left), 4) +
         Le(static_cast<std::uint32_t>(p.Right), 4);
  return s;
}

const std::vector<TSectionPoint> Sample = {{0, 100, 100}, {200, 300, 300}, {500, 300, 300}};

class SectionFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    Projects.AddProject("test", Dir.Path().string());
    PreviousProjects = &ProjectList();
    SetProjectList(&Projects);
    Previous = SetStringTables(&Tables);
    SetLanguage("English");
    InitStringTables(fs::path(VORN_SOURCE_DATA_DIR) / "vorn.lan");
  }
  void TearDown() override {
    SetStringTables(Previous);
    SetProjectList(nullptr);
    SetWriteFailureAfterBytesForTesting(-1);
  }
  std::string Path(const std::string& name) const { return (Dir / name).string(); }

  test::TTempDir Dir;
  TProjectList Projects{Dir / "Vorn.prj", Dir / "Vorn.ini"};
  TProjectList* PreviousProjects = nullptr;
  TStringTables Tables;
  TStringTables* Previous = nullptr;
};

TEST_F(SectionFileTest, ReadsTheLayout) {
  const std::string path = Dir.Write("Pipe1.pip", PipBytes("Culvert", -12, 1, Sample)).string();
  TChannel c(csCustom, 0);
  c.LoadSection(path);
  EXPECT_EQ(c.FileName(), path); // as given: never case-changed on Linux
  EXPECT_EQ(c.GetTitle(), "Culvert");
  EXPECT_EQ(c.SiltLevel(), -12);
  EXPECT_EQ(c.FlowMethod(), 1);
  ASSERT_EQ(c.PointCount(), 3);
  EXPECT_EQ(c.GetPoint(2), (TSectionPoint{500, 300, 300}));
  EXPECT_TRUE(c.IsDefined());
  EXPECT_EQ(c.MaxDepth(), 500);
  EXPECT_EQ(c.SectionArea(200), 80000);
  EXPECT_EQ(c.FileTitle(), "Pipe1.pip");
  EXPECT_EQ(c.DimensionsText(), "(Pipe1.pip)");
  EXPECT_EQ(c.Description(), "Custom (Pipe1.pip)");
}

TEST_F(SectionFileTest, WritesTheLayoutAndReadsItBack) {
  TChannel c(csCustom, -3);
  c.SetTitle("Brick \xC3\xA9gout"); // é has a Windows-1252 code
  c.SetFlowMethod(1);
  for (std::size_t i = 0; i < Sample.size(); ++i)
    c.SetPoint(static_cast<int>(i), Sample[i]);
  c.SetPoint(3, {-1, -2, 70000});
  c.SetPointCount(4);
  const std::string path = Path("out.pip");
  c.SaveSection(path);
  EXPECT_EQ(c.FileName(), path);
  EXPECT_TRUE(c.IsDefined());

  const std::string title = "Brick \xE9gout";
  std::string expected = PipBytes(title, -3, 1, Sample);
  const std::size_t unused = 31 - title.size();
  expected.replace(1 + title.size(), unused, std::string(unused, '\0'));
  expected += Le(0xFFFFFFFFu, 4) + Le(0xFFFFFFFEu, 4) + Le(70000, 4);
  EXPECT_EQ(Dir.Read("out.pip"), expected);

  TChannel back;
  back.LoadSection(path);
  back.SetShape(csCustom);
  EXPECT_EQ(back, c);
}

TEST_F(SectionFileTest, TitlesAreCutTo31Bytes) {
  TChannel c(csCustom, 0);
  c.SetTitle(std::string(40, 'T'));
  EXPECT_EQ(c.GetTitle().size(), 32u);
  c.SaveSection(Path("long.pip"));
  const std::string bytes = Dir.Read("long.pip");
  EXPECT_EQ(bytes[0], 31);
  EXPECT_EQ(bytes.substr(1, 31), std::string(31, 'T'));
  // A length byte above 31 is read as 31: the silt level is not part of the title.
  Dir.Write("bad.pip", PipBytes(std::string(31, 'x'), 7, 0, Sample, 200));
  TChannel d;
  d.LoadSection(Path("bad.pip"));
  EXPECT_EQ(d.GetTitle(), std::string(31, 'x'));
  EXPECT_EQ(d.SiltLevel(), 7);
}

TEST_F(SectionFileTest, ExtraPointsAreDroppedWithOneWarning) {
  std::vector<TSectionPoint> many;
  for (int i = 0; i < 300; ++i)
    many.push_back({i, 1, 1});
  const std::string path = Dir.Write("many.pip", PipBytes("", 0, 0, many)).string();
  TScriptedPrompts prompts;
  prompts.Box(0);
  TPromptsGuard guard(prompts);
  TChannel c;
  c.LoadSection(path);
  EXPECT_EQ(c.PointCount(), 256);
  EXPECT_EQ(c.GetPoint(255).Depth, 255);
  ASSERT_EQ(prompts.Log.size(), 1u);
  EXPECT_NE(prompts.Log[0].find("more than 256 points"), std::string::npos) << prompts.Log[0];
  EXPECT_NE(prompts.Log[0].find(path), std::string::npos);
}

// Cut a valid file to every length: a cut inside the head is an input/output error that
// leaves the channel alone; past it, the whole points before the cut are read.
TEST_F(SectionFileTest, TruncatedFiles) {
  const std::string whole = PipBytes("Cut", 5, 1, Sample);
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    const std::string path = Dir.Write("cut.pip", whole.substr(0, n)).string();
    TChannel c = TChannel(csCircular, 0);
    c.SetDim(0, 300);
    if (n < SectionHeaderSize) {
      try {
        c.LoadSection(path);
        ADD_FAILURE() << "no error at length " << n;
      } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, EInOutError::ReadBeyondEnd);
        EXPECT_EQ(e.Path, path);
      }
      EXPECT_EQ(c.Shape(), csCircular) << n;
      EXPECT_EQ(c.GetDim(0), 300) << n;
    } else {
      c.LoadSection(path);
      EXPECT_EQ(c.PointCount(), (n - SectionHeaderSize) / SectionPointSize) << n;
    }
  }
}

TEST_F(SectionFileTest, MissingFileClearsTheChannel) {
  TChannel c(csCustom, 9);
  c.SetTitle("old");
  c.SetPoint(0, {0, 1, 1});
  c.SetPointCount(1);
  c.LoadSection(Path("none.pip"));
  EXPECT_EQ(c, TChannel());
  EXPECT_FALSE(c.IsDefined());
  // A directory is no section file either.
  fs::create_directory(Dir / "dir.pip");
  TChannel d(csCustom, 0);
  d.LoadSection(Path("dir.pip"));
  EXPECT_EQ(d.Shape(), csUnknown);
}

TEST_F(SectionFileTest, NamesWrittenOnWindowsAreResolved) {
  Dir.Write("culvert.pip", PipBytes("C", 0, 0, Sample));
  TChannel c(csCustom, 0);
  c.SetFileName("C:\\SURVEY\\CULVERT.PIP");
  EXPECT_EQ(c.FileName(), "C:\\SURVEY\\CULVERT.PIP"); // kept as stored
  EXPECT_EQ(c.PointCount(), 3);
  EXPECT_TRUE(c.IsDefined());
  EXPECT_EQ(c.FileTitle(), "CULVERT.PIP");
  // A bare name is found in the working directory.
  TChannel d(csCustom, 0);
  d.SetFileName("culvert.pip");
  EXPECT_EQ(d.PointCount(), 3);
}

TEST_F(SectionFileTest, SetFileNameLoadsOnlyWhenTheNameChanges) {
  const std::string path = Dir.Write("a.pip", PipBytes("A", 0, 0, Sample)).string();
  TChannel c(csCustom, 0);
  c.SetFileName(path);
  EXPECT_EQ(c.PointCount(), 3);
  c.SetPointCount(1); // an edit the same name must not undo
  c.SetFileName(path);
  EXPECT_EQ(c.PointCount(), 1);
  // Existence is checked when the file is named or loaded, not at every reading.
  fs::remove(path);
  EXPECT_TRUE(c.IsDefined());
  c.SetFileName(path);
  EXPECT_FALSE(c.IsDefined());
  EXPECT_EQ(c.MaxDepth(), 0);
}

TEST_F(SectionFileTest, FailedSavesLeaveTheOldFileWhole) {
  TChannel c(csCustom, 0);
  c.SetPoint(0, {0, 1, 1});
  c.SetPointCount(1);
  const std::string path = Path("keep.pip");
  c.SaveSection(path);
  const std::string before = Dir.Read("keep.pip");

  TChannel other(csCustom, 0);
  other.SetPoint(0, {0, 2, 2});
  other.SetPoint(1, {5, 2, 2});
  other.SetPointCount(2);
  SetWriteFailureAfterBytesForTesting(10);
  EXPECT_THROW(other.SaveSection(path), EInOutError);
  SetWriteFailureAfterBytesForTesting(-1);
  EXPECT_EQ(Dir.Read("keep.pip"), before);
  EXPECT_EQ(other.FileName(), "");

  // A title character without a Windows-1252 code refuses the save before writing.
  other.SetTitle("\xE4\xB8\xAD");
  EXPECT_THROW(other.SaveSection(path), EInOutError);
  EXPECT_EQ(Dir.Read("keep.pip"), before);
  EXPECT_THROW(other.SaveSection(Path("no/such/dir.pip")), EInOutError);
}

TEST_F(SectionFileTest, ChannelTextsOfTheCommandLine) {
  struct Case {
    const char* spec;
    std::uint8_t shape;
    std::array<std::uint16_t, 3> dims;
  };
  const Case cases[] = {{"rect:1200x900", csRectangular, {1200, 900, 0}},
                        {"trap:1000x400x600", csTrapezoidal, {1000, 400, 600}},
                        {"circ:300", csCircular, {300, 0, 0}},
                        {"ushape:300x400", csUShaped, {300, 400, 0}},
                        {"egg1:65535", csEgg1, {65535, 0, 0}},
                        {"egg2:900", csEgg2, {900, 0, 0}}};
  for (const auto& c : cases) {
    const TChannel ch = ParseChannelSpec(c.spec);
    EXPECT_EQ(ch.Shape(), c.shape) << c.spec;
    EXPECT_EQ(ch.Dims(), c.dims) << c.spec;
  }
  for (const char* bad : {"circ", "circ:", "circ:-3", "circ:65536", "circ:3x4", "rect:300",
                          "trap:1x2", "oval:300", "circ:3.5", "rect:x", "custom:"})
    EXPECT_THROW(ParseChannelSpec(bad), EChannelSpec) << bad;

  const std::string path = Dir.Write("s.pip", PipBytes("S", 0, 0, Sample)).string();
  const TChannel custom = ParseChannelSpec("custom:" + path);
  EXPECT_EQ(custom.Shape(), csCustom);
  EXPECT_EQ(custom.SectionArea(200), 80000);
  EXPECT_THROW(ParseChannelSpec("custom:" + Path("gone.pip")), EInOutError);
}

} // namespace
} // namespace vorn
