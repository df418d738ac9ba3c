#pragma once
// Golden files of the exports: root/<case>/input.ads is read back and turned into text,
// which must equal root/<case>/<expected>. With VORN_UPDATE_GOLDEN set in the environment
// the inputs are made anew from the cases' makers and the expected texts rewritten.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/files/AdsFile.h"
#include "core/files/ReadingFile.h"
#include "core/platform/Paths.h"

namespace vorn::test {

inline bool UpdatingGoldenFiles() { return std::getenv("VORN_UPDATE_GOLDEN") != nullptr; }

// makeInput(name) -> std::unique_ptr<TReadingFile>: a case's input when updating.
// produce(name, file, caseDir) -> std::optional<std::string>: the text to compare (none: a
// failure). A case whose name holds "rain" is read as a rain file. At least minCases
// cases must be found.
template <typename MakeInput, typename Produce>
void CheckGoldenExports(const std::filesystem::path& root, std::initializer_list<const char*> names,
                        const std::string& expectedName, int minCases, MakeInput makeInput,
                        Produce produce) {
  const bool update = UpdatingGoldenFiles();
  if (update)
    for (const char* name : names) {
      std::filesystem::create_directories(root / name);
      auto f = makeInput(name);
      std::vector<std::uint8_t> bytes;
      ASSERT_TRUE(BuildAdsBytes(*f, "input.ads", bytes)) << name;
      ASSERT_TRUE(WriteFileAtomic(root / name / "input.ads", bytes)) << name;
    }
  int cases = 0;
  for (const auto& dir : std::filesystem::directory_iterator(root)) {
    const auto input = dir.path() / "input.ads";
    if (!FileExists(input)) continue;
    ++cases;
    const auto name = dir.path().filename().string();
    std::unique_ptr<TReadingFile> f;
    if (name.find("rain") != std::string::npos)
      f = std::make_unique<TRainFile>();
    else
      f = std::make_unique<TFlowFile>();
    ReadAds(*f, input.string());
    const std::optional<std::string> text = produce(name, *f, dir.path());
    ASSERT_TRUE(text.has_value()) << name;
    const auto expected = dir.path() / expectedName;
    if (update) {
      ASSERT_TRUE(WriteFileAtomic(expected, *text)) << name;
    }
    const auto want = ReadTextFile(expected);
    ASSERT_TRUE(want.has_value()) << name;
    EXPECT_EQ(*text, *want) << name;
  }
  EXPECT_GE(cases, minCases);
}

} // namespace vorn::test
