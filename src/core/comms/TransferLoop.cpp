#include "core/comms/TransferLoop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

#include "core/app/StringTable.h"
#include "core/platform/Format.h"

namespace vorn {

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TZmodemEvents ReportProgress(TZmodemEvents events, TProgress& progress, bool sending) {
  struct TStage {
    std::string Name; // the file whose stage is open; empty between files
    std::int64_t NextReportMs = 0;
  };
  auto stage = std::make_shared<TStage>();
  const std::string pattern = Text(sending ? "UI_PROGRESS_SEND" : "UI_PROGRESS_RECEIVE");
  auto inner = std::move(events.Progress);
  events.Progress = [stage, pattern, inner, &progress](const std::string& name, std::int64_t pos,
                                                       std::int64_t size) {
    if (inner) inner(name, pos, size);
    const std::int64_t total = std::max<std::int64_t>(size, 0);
    const std::int64_t now = SteadyMs();
    if (name != stage->Name) {
      stage->Name = name;
      progress.Start(Format(pattern, name), total);
    } else if (now < stage->NextReportMs && pos < total) {
      return;
    }
    stage->NextReportMs = now + progress.ReportPeriod().count();
    progress.Advance(total > 0 ? std::clamp<std::int64_t>(pos, 0, total)
                               : std::max<std::int64_t>(pos, 0));
  };
  auto done = std::move(events.FileDone);
  events.FileDone = [stage, done](const std::string& name) {
    stage->Name.clear(); // the same name sent again is a new stage
    if (done) done(name);
  };
  return events;
}

int RunTransferLoop(TZmodemSession& session, const TTransferLoopOptions& o) {
  std::vector<std::uint8_t> buf(64 * 1024);
  std::int64_t now = SteadyMs();
  session.Start(now);
  std::int64_t doneAt = session.Done() ? now : 0;
  std::int64_t lastTick = now;
  bool readable = true;
  for (;;) {
    now = SteadyMs();
    if (!session.Done()) {
      if ((o.Interrupt && *o.Interrupt) || (o.Progress && o.Progress->Cancelled()))
        session.Abort();
      else if (o.CarrierLost && o.CarrierLost())
        session.LineLost();
    }
    if (!session.Done()) session.Poll(now);
    if (session.Done()) {
      if (doneAt == 0) doneAt = now;
      if (session.PendingOutput().empty() || now - doneAt > 2000) break;
    }
    if (o.Tick && now - lastTick >= 100) {
      lastTick = now;
      o.Tick();
    }

    pollfd fds[2];
    int nfds = 0;
    int readIndex = -1, writeIndex = -1;
    const bool wantWrite = !session.PendingOutput().empty();
    if (o.ReadFd == o.WriteFd) {
      fds[0] = {o.ReadFd,
                static_cast<short>((readable && !session.Done() ? POLLIN : 0) |
                                   (wantWrite ? POLLOUT : 0)),
                0};
      readIndex = writeIndex = 0;
      nfds = 1;
    } else {
      if (readable && !session.Done()) {
        fds[nfds] = {o.ReadFd, POLLIN, 0};
        readIndex = nfds++;
      }
      if (wantWrite) {
        fds[nfds] = {o.WriteFd, POLLOUT, 0};
        writeIndex = nfds++;
      }
    }
    int timeout = 100;
    const std::int64_t deadline = session.NextDeadline();
    if (deadline > 0 && deadline - now < timeout)
      timeout = static_cast<int>(std::max<std::int64_t>(deadline - now, 0));
    const int r = ::poll(fds, static_cast<nfds_t>(nfds), timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      session.LineLost();
      continue;
    }
    if (r == 0) continue;
    now = SteadyMs();
    if (readIndex >= 0 && (fds[readIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::read(o.ReadFd, buf.data(), buf.size());
      if (n > 0) {
        session.Receive(buf.data(), static_cast<std::size_t>(n), now);
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        // End of file or a hang-up: nothing more will come from this line.
        readable = false;
        if (!session.Done()) session.LineLost();
      }
    }
    if (writeIndex >= 0 && (fds[writeIndex].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const auto out = session.PendingOutput();
      if (!out.empty()) {
        const ssize_t n = ::write(o.WriteFd, out.data(), out.size());
        if (n > 0)
          session.ConsumeOutput(static_cast<std::size_t>(n));
        else if (n < 0 && errno != EAGAIN && errno != EINTR) {
          if (!session.Done())
            session.LineLost();
          else
            break;
        }
      }
    }
  }
  return session.Result();
}

} // namespace vorn
