#include "core/platform/Progress.h"

#include <algorithm>

namespace vorn {

namespace {
class TNoProgress final : public TProgress {
public:
  void Start(std::string_view, std::int64_t) override {}
  void Advance(std::int64_t) override {}
  bool Cancelled() const override { return false; }
};
} // namespace

TProgress& NoProgress() {
  static TNoProgress none;
  return none;
}

TProgressTicker::TProgressTicker(TProgress& progress, std::string_view text, std::int64_t total)
    : Target(progress), Total(std::max<std::int64_t>(total, 0)), Every(progress.ReportPeriod()),
      SkipMask(Every.count() <= 0 ? 0 : 1023), Next(TClock::now() + Every) {
  Target.Start(text, Total);
  if (Target.Cancelled()) throw ECancelled();
}

void TProgressTicker::Report() {
  Target.Advance(Total > 0 ? std::min(Done, Total) : Done);
  Next = TClock::now() + Every;
  if (Target.Cancelled()) throw ECancelled();
}

void TProgressTicker::Finish() {
  if (Total > 0) Done = Total;
  Report();
}

void TRecordingProgress::Start(std::string_view text, std::int64_t total) {
  StageTotal = total;
  Calls.push_back({std::string(text), 0, total});
}

void TRecordingProgress::Advance(std::int64_t done) {
  Calls.push_back({{}, done, StageTotal});
  if (CancelAt >= 0 && done >= CancelAt) CancelNow = true;
}

} // namespace vorn
