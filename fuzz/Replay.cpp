// Runs a fuzz target over stored inputs, as a plain program under the sanitizers:
//   fuzz_replay_TARGET PATH...   each PATH a file or a directory of files
// Besides each input as it stands, it feeds the input cut short at a few lengths, as
// truncated files are the commonest bad input. A finding aborts (the sanitizers or the
// target's own checks); an empty corpus is an error too, so the replay cannot pass without
// running anything.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Inputs are fed from a heap block of exactly their size, so reading past the end is a
// sanitizer finding.
void Feed(const std::vector<std::uint8_t>& bytes, std::size_t size) {
  const std::vector<std::uint8_t> block(bytes.begin(),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(size));
  LLVMFuzzerTestOneInput(block.empty() ? nullptr : block.data(), block.size());
}

void Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  std::printf("%s (%zu bytes)\n", file.string().c_str(), bytes.size());
  std::fflush(stdout);
  Feed(bytes, bytes.size());
  constexpr std::size_t Cuts = 16;
  for (std::size_t i = 0; i < Cuts && i < bytes.size(); ++i)
    Feed(bytes, bytes.size() * i / std::min(Cuts, bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_DIRECTORY...\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path p = argv[i];
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (std::filesystem::is_regular_file(p, ec)) {
      files.push_back(p);
    } else {
      std::fprintf(stderr, "%s: no such file or directory\n", p.string().c_str());
      return 2;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files)
    Replay(f);
  std::printf("replayed %zu inputs\n", files.size());
  return 0;
}
