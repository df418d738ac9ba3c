#include "cli/TerminalProgress.h"

#include <algorithm>
#include <ostream>

namespace vorn::cli {

namespace {
TTerminalProgress* Current = nullptr;
} // namespace

void TTerminalProgress::Start(std::string_view text, std::int64_t total) {
  Text = std::string(text);
  Total = total;
  Show(0);
}

void TTerminalProgress::Advance(std::int64_t done) {
  if (Total > 0 && done >= Total)
    Clear(); // the stage is over: the line goes with it
  else
    Show(done);
}

void TTerminalProgress::Show(std::int64_t done) {
  if (!Enabled) return;
  std::string line = Text;
  if (Total > 0)
    line += "  " + std::to_string(std::clamp<std::int64_t>(done * 100 / Total, 0, 100)) + "%";
  const std::size_t pad = Shown > line.size() ? Shown - line.size() : 0;
  Err << '\r' << line << std::string(pad, ' ') << std::flush;
  Shown = line.size();
}

void TTerminalProgress::Clear() {
  if (!Enabled || Shown == 0) return;
  Err << '\r' << std::string(Shown, ' ') << '\r' << std::flush;
  Shown = 0;
}

TProgress& CommandProgress() {
  if (Current) return *Current;
  return NoProgress();
}

void ClearCommandProgress() {
  if (Current) Current->Clear();
}

TCommandProgressScope::TCommandProgressScope(TTerminalProgress& progress) : Previous(Current) {
  Current = &progress;
}

TCommandProgressScope::~TCommandProgressScope() { Current = Previous; }

} // namespace vorn::cli
