#pragma once
// Drives a ZMODEM session over descriptors with a poll loop (the command line's way; the
// desktop application feeds the session from a notifier on the same descriptor).
#include <csignal>
#include <cstdint>
#include <functional>

#include "core/comms/Zmodem.h"
#include "core/platform/Progress.h"

namespace vorn {

// Milliseconds of a steady clock.
std::int64_t SteadyMs();

struct TTransferLoopOptions {
  int ReadFd = -1;
  int WriteFd = -1; // may equal ReadFd
  // When it becomes non-zero (a signal handler sets it) the session is aborted.
  const volatile std::sig_atomic_t* Interrupt = nullptr;
  // Called about ten times a second (progress display).
  std::function<void()> Tick;
  // Checked each round; returning true ends the session as a lost line (carrier loss).
  std::function<bool()> CarrierLost;
  // Checked each round; once it is cancelled the session is aborted as Interrupt does (the
  // other side hears the abort sequence, a partial received file is removed). Its steps
  // come from the session's events through ReportProgress.
  TProgress* Progress = nullptr;
};

// The events with each file shown on progress as a stage of its own: "Sending NAME" or
// "Receiving NAME" with the file's size in bytes as its steps, reported a few times a
// second and at the file's end. The events' own Progress and FileDone still run.
TZmodemEvents ReportProgress(TZmodemEvents events, TProgress& progress, bool sending);

// Starts the session and runs it until it is done and its last bytes are written (at
// most two seconds after it ended). Returns the session's result code.
int RunTransferLoop(TZmodemSession& session, const TTransferLoopOptions& options);

} // namespace vorn
