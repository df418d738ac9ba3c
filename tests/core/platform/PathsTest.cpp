#include "core/platform/Paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/TempDir.h"

using namespace vorn;
using vorn::test::TTempDir;

TEST(Paths, MatchMaskIgnoresCaseAndTakesMaskLists) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"SITE1.HED", "*.hed", true},
      {"site1.hed", "*.HED", true},
      {"fs0001.dat", "fs*.dat", true},
      {"FS0001.DAT", "*.ads;fs*.dat", true},
      {"a.csv", "*.ads;*.hed", false},
      {"readme", "*.*", true},
      {"abc", "a?c", true},
      {"abbc", "a?c", false},
      {"x.hed.bak", "*.hed", false},
      {"", "*", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(Paths, ListFilesSortsByNameWithoutCase) {
  TTempDir dir;
  for (const char* n : {"b.hed", "A.HED", "c.log", "a2.hed", "B1.hed"})
    dir.Write(n, "x");
  std::filesystem::create_directory(dir / "dir.hed");
  EXPECT_EQ(ListFiles(dir.Path(), "*.hed"),
            (std::vector<std::string>{"A.HED", "a2.hed", "b.hed", "B1.hed"}));
  EXPECT_TRUE(ListFiles(dir / "missing", "*").empty());
}

TEST(Paths, ResolverFindsWindowsNames) {
  TTempDir dir;
  dir.Write("Survey/Site1.ADS", "x");
  dir.Write("proj/SITE2.ads", "x");
  const auto base = dir.Path();
  struct Case {
    std::string stored;
    std::string expected;
  } cases[] = {
      {"Survey/Site1.ADS", "Survey/Site1.ADS"},
      {"survey/site1.ads", "Survey/Site1.ADS"},
      {"Survey\\SITE1.ads", "Survey/Site1.ADS"},
      {"C:\\OLD\\PLACE\\site2.ADS", "proj/SITE2.ads"}, // bare name in the project directory
      {"C:\\SURVEY\\SITE1.ADS", ""},                   // not in the project directory
      {"nothing.ads", ""},
  };
  for (const auto& c : cases) {
    const auto r = ResolveName(c.stored, base, base / "proj");
    if (c.expected.empty()) {
      EXPECT_FALSE(r) << c.stored;
    } else {
      ASSERT_TRUE(r) << c.stored;
      EXPECT_TRUE(std::filesystem::equivalent(*r, base / c.expected)) << c.stored;
    }
  }
}

TEST(Paths, AtomicWriteThatFailsLeavesTheOldFileAndNoTemporary) {
  TTempDir dir;
  const auto target = dir.Write("data.ads", "old contents");
  const std::string big(10000, 'n');
  for (std::int64_t n : {0, 1, 4096, 9999}) {
    SetWriteFailureAfterBytesForTesting(n);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(target, big, &error)) << n;
    EXPECT_FALSE(error.empty());
    SetWriteFailureAfterBytesForTesting(-1);
    EXPECT_EQ(dir.Read("data.ads"), "old contents") << n;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  EXPECT_TRUE(WriteFileAtomic(target, big));
  EXPECT_EQ(dir.Read("data.ads"), big);
}

TEST(Paths, ReadWholeFileOfMissingFileOrDirectoryIsEmptyOptional) {
  TTempDir dir;
  EXPECT_FALSE(ReadWholeFile(dir / "missing"));
  EXPECT_FALSE(ReadWholeFile(dir.Path()));
  dir.Write("f", std::string("a\0b", 3));
  EXPECT_EQ(ReadWholeFile(dir / "f")->size(), 3u);
}

TEST(Paths, WritesFollowLinksAndKeepDevicesAndFifos) {
  TTempDir dir;
  // A link: the target is replaced in its own directory, its permissions kept; the link
  // stays a link.
  std::filesystem::create_directory(dir / "real");
  const auto target = dir.Write("real/data.csv", "old");
  std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
  std::filesystem::create_symlink("real/data.csv", dir / "link.csv");
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(dir / "link.csv", std::string("new"), &error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.csv"));
  EXPECT_EQ(dir.Read("real/data.csv"), "new");
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  // A dangling link makes its target.
  std::filesystem::create_symlink("real/fresh.csv", dir / "dangling.csv");
  ASSERT_TRUE(WriteFileAtomic(dir / "dangling.csv", std::string("made")));
  EXPECT_EQ(dir.Read("real/fresh.csv"), "made");
  // A loop of links is an error, not a hang.
  std::filesystem::create_symlink("loop2", dir / "loop1");
  std::filesystem::create_symlink("loop1", dir / "loop2");
  EXPECT_FALSE(WriteFileAtomic(dir / "loop1", std::string("x"), &error));
  // A device stays a device.
  ASSERT_TRUE(WriteFileAtomic("/dev/null", std::string("gone")));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // A directory is refused.
  EXPECT_FALSE(WriteFileAtomic(dir / "real", std::string("x"), &error));
  EXPECT_FALSE(error.empty());
}

TEST(Paths, TemporaryNamesFitAndLeftoversGo) {
  TTempDir dir;
  for (std::size_t length : {1u, 200u, 248u, 251u, 255u}) {
    const std::string name = std::string(length, 'n');
    const std::string prefix = TemporaryNamePrefix(dir / name);
    EXPECT_LE(prefix.size() + 6, 255u) << length;
    ASSERT_TRUE(WriteFileAtomic(dir / name, std::string("x"))) << length;
  }
  // A UTF-8 character is never cut in half.
  std::string accents;
  for (int i = 0; i < 127; ++i)
    accents += "\xC3\xA9";
  const std::string prefix = TemporaryNamePrefix(dir / accents);
  EXPECT_EQ((prefix.size() - 1 - 1 - 8 - 4) % 2, 0u) << prefix.size();
  // Names of different targets never share a prefix, even when cut alike.
  EXPECT_NE(TemporaryNamePrefix(dir / (std::string(250, 'a') + "1")),
            TemporaryNamePrefix(dir / (std::string(250, 'a') + "2")));

  // What an interrupted save left is removed by the next save of that name; a temporary
  // whose save still runs (it holds its lock) and those of other names stay.
  const auto target = dir / "out.ads";
  const std::string leftover = TemporaryNamePrefix(target) + "AbCd12";
  const std::string running = TemporaryNamePrefix(target) + "XyZ987";
  const std::string other = TemporaryNamePrefix(dir / "other.ads") + "AbCd12";
  for (const auto& n : {leftover, running, other})
    dir.Write(n, "half");
  const int fd = ::open((dir / running).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ASSERT_TRUE(WriteFileAtomic(target, std::string("whole")));
  EXPECT_FALSE(std::filesystem::exists(dir / leftover));
  EXPECT_TRUE(std::filesystem::exists(dir / running));
  EXPECT_TRUE(std::filesystem::exists(dir / other));
  ::close(fd);
}

TEST(Paths, ReadWholeFileSaysWhy) {
  TTempDir dir;
  int error = 0;
  EXPECT_FALSE(ReadWholeFile(dir / "missing", &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(ReadWholeFile(dir.Path(), &error));
  EXPECT_EQ(error, EISDIR);
  dir.Write("f", "abc");
  EXPECT_TRUE(ReadWholeFile(dir / "f", &error));
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(SameFile(dir / "f", dir.Path() / "." / "f"));
  EXPECT_FALSE(SameFile(dir / "f", dir / "missing"));
}
