#pragma once
// Helpers of the comms tests: temporary directories, file bytes, and an in-process line
// joining two ZMODEM sessions (with optional seeded corruption).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/app/StringTable.h"
#include "core/comms/Zmodem.h"
#include "support/TempDir.h"

namespace vorn::test {

namespace fs = std::filesystem;

// The English texts of the language file in the source tree.
inline void UseEnglishTexts() {
  InitStringTables(fs::path(VORN_SOURCE_DATA_DIR) / "vorn.lan");
  SetLanguage("English");
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v)
    b = static_cast<std::uint8_t>(rng());
  return v;
}

inline void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> DirNames(const fs::path& d) {
  std::vector<std::string> r;
  for (const auto& e : fs::directory_iterator(d))
    r.push_back(e.path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

// Moves bytes between two sessions on a simulated clock: each millisecond at most
// BytesPerMs bytes travel each way, each byte is corrupted with probability ErrorRate.
struct TLoopbackLine {
  std::size_t BytesPerMs = 8192;
  double ErrorRate = 0;
  unsigned Seed = 1;
  std::int64_t Now = 1000;
  std::int64_t LimitMs = 10 * 60 * 1000;
  std::uint64_t Corrupted = 0;
  // Sees the bytes from b to a as they arrive (after any corruption).
  std::function<void(const std::uint8_t*, std::size_t)> TapBToA;

  // Runs until both sessions are done (or one is done and the other has nothing to say
  // for a while) or the time limit passes. Returns false on the time limit.
  bool Run(TZmodemSession& a, TZmodemSession& b, std::function<void(std::int64_t)> onStep = {}) {
    Bp = &b;
    std::mt19937 rng(Seed);
    std::uniform_real_distribution<double> uni(0, 1);
    a.Start(Now);
    b.Start(Now);
    const std::int64_t end = Now + LimitMs;
    auto move = [&](TZmodemSession& from, TZmodemSession& to) {
      auto out = from.PendingOutput();
      const std::size_t n = std::min(out.size(), BytesPerMs);
      if (n == 0) return;
      std::vector<std::uint8_t> chunk(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
      from.ConsumeOutput(n);
      if (ErrorRate > 0)
        for (auto& c : chunk)
          if (uni(rng) < ErrorRate) {
            c ^= static_cast<std::uint8_t>(1 + rng() % 255);
            ++Corrupted;
          }
      if (&from == Bp && TapBToA) TapBToA(chunk.data(), chunk.size());
      to.Receive(chunk.data(), chunk.size(), Now);
    };
    while (Now < end) {
      if (onStep) onStep(Now);
      a.Poll(Now);
      b.Poll(Now);
      move(a, b);
      move(b, a);
      if (a.Done() && b.Done() && a.PendingOutput().empty() && b.PendingOutput().empty())
        return true;
      // Skip idle time quickly: jump to the next deadline when nothing moves.
      if (a.PendingOutput().empty() && b.PendingOutput().empty()) {
        std::int64_t next = Now + 1;
        std::int64_t da = a.NextDeadline(), db = b.NextDeadline();
        std::int64_t d = 0;
        if (da > 0) d = da;
        if (db > 0 && (d == 0 || db < d)) d = db;
        if (d > next) next = d;
        Now = next;
      } else {
        ++Now;
      }
    }
    return false;
  }
  TZmodemSession* Bp = nullptr;
};

} // namespace vorn::test
