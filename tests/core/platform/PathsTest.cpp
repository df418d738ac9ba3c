#include "core/platform/Paths.h"

#include <gtest/gtest.h>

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
