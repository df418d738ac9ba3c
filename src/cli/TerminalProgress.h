#pragma once
// The progress line of vorn: long work (loading a logger file, recalculating a sheet,
// exporting, reading a directory) shows its stage and how far it got on one line of
// standard error, rewritten in place, when standard error is a terminal; nothing at all
// when it is not (a pipe or a file receives only the messages).
#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/platform/Progress.h"

namespace vorn::cli {

class TTerminalProgress : public TProgress {
public:
  TTerminalProgress(std::ostream& err, bool enabled) : Err(err), Enabled(enabled) {}
  ~TTerminalProgress() override { Clear(); }
  TTerminalProgress(const TTerminalProgress&) = delete;
  TTerminalProgress& operator=(const TTerminalProgress&) = delete;

  void Start(std::string_view text, std::int64_t total) override;
  void Advance(std::int64_t done) override;
  // The command is stopped by an interrupt, not from here.
  bool Cancelled() const override { return false; }
  // Wipes the line (before a message is written, and when a stage ends).
  void Clear();

private:
  void Show(std::int64_t done);

  std::ostream& Err;
  bool Enabled;
  std::string Text;
  std::int64_t Total = 0;
  std::size_t Shown = 0; // characters on the line now
};

// The progress of the command that runs: the line RunVorn made for it, NoProgress()
// outside a command.
TProgress& CommandProgress();
// Wipes the command's progress line, so that a message starts at the left margin.
void ClearCommandProgress();

// Makes progress the command's for the lifetime of the scope (RunVorn, tests).
class TCommandProgressScope {
public:
  explicit TCommandProgressScope(TTerminalProgress& progress);
  ~TCommandProgressScope();
  TCommandProgressScope(const TCommandProgressScope&) = delete;
  TCommandProgressScope& operator=(const TCommandProgressScope&) = delete;

private:
  TTerminalProgress* Previous;
};

} // namespace vorn::cli
