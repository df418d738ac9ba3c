#pragma once
// Progress and cancel for long work: loading a logger file, recalculating a sheet,
// exporting CSV or DUV, scanning a directory, laying out a report, transferring files.
// The work reports steps through a TProgress it is handed; the window behind it shows a
// progress dialog, vorn a line on a terminal, tests record the calls. The work asks
// whether to stop only a few times per second (TProgressTicker), never once per reading.
//
// A cancelled operation throws ECancelled (or returns its own "cancelled" result) and
// leaves documents and files as they were before it started.
#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The time between two reports of long work: a few per second.
constexpr std::chrono::milliseconds DefaultReportPeriod{100};

class TProgress {
public:
  virtual ~TProgress() = default;
  // A stage of the work begins: its text ("Loading NORTH.HED") and its number of steps
  // (0 when not known in advance). Steps done start at 0.
  virtual void Start(std::string_view text, std::int64_t total) = 0;
  // Steps done so far in the current stage, never more than its total.
  virtual void Advance(std::int64_t done) = 0;
  // True once the user has asked to stop. Stays true.
  virtual bool Cancelled() const = 0;
  // How much wall time passes between two reports (and questions whether to stop) of a
  // TProgressTicker. Tests that cancel at an exact step ask for every step (0).
  virtual std::chrono::milliseconds ReportPeriod() const { return DefaultReportPeriod; }
};

// Reports nothing and never cancels: the default of every operation that takes progress.
TProgress& NoProgress();

// Thrown by long work that stops because its TProgress was cancelled.
class ECancelled : public std::exception {
public:
  const char* what() const noexcept override { return "Cancelled"; }
};

// Reports steps to a TProgress at most every ReportPeriod() of wall time, so that a loop may call
// Step once per block of readings cheaply. Step throws ECancelled when the user stopped.
class TProgressTicker {
public:
  using TClock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds Period = DefaultReportPeriod;

  TProgressTicker(TProgress& progress, std::string_view text, std::int64_t total);
  // Steps done so far; reports them and checks for cancel when the period has passed since
  // the last report.
  void Step(std::int64_t done) {
    Done = done;
    if (TClock::now() >= Next) Report();
  }
  // Step for loops over single readings or rows: looks at the clock only every 1024th
  // call (every call when the progress wants every step).
  void Tick(std::int64_t done) {
    if ((++Calls & SkipMask) == 0) Step(done);
  }
  // Reports the total and checks for cancel once more (the end of the stage).
  void Finish();
  // Reports now and throws ECancelled when the user stopped.
  void Report();

private:
  TProgress& Target;
  std::int64_t Total = 0;
  std::int64_t Done = 0;
  std::chrono::milliseconds Every;
  std::uint32_t Calls = 0;
  std::uint32_t SkipMask = 1023;
  TClock::time_point Next;
};

// Records what was reported (tests), and cancels when a set number of steps is reached.
class TRecordingProgress : public TProgress {
public:
  struct TCall {
    std::string Text; // the stage's text, on Start calls only
    std::int64_t Done = 0;
    std::int64_t Total = 0;
  };
  std::vector<TCall> Calls;
  // Cancelled() turns true once Advance has reported at least this many steps (-1: never).
  std::int64_t CancelAt = -1;
  bool CancelNow = false;
  // Report every step (no wall-time period), so that CancelAt stops the work exactly there.
  bool EveryStep = false;

  void Start(std::string_view text, std::int64_t total) override;
  void Advance(std::int64_t done) override;
  bool Cancelled() const override { return CancelNow; }
  std::chrono::milliseconds ReportPeriod() const override {
    return EveryStep ? std::chrono::milliseconds(0) : TProgress::ReportPeriod();
  }

private:
  std::int64_t StageTotal = 0;
};

} // namespace vorn
