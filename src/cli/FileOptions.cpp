#include "cli/FileOptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "cli/TerminalProgress.h"
#include "core/files/Filer.h"
#include "core/files/ReaderErrors.h"
#include "core/measure/ChannelSpec.h"
#include "core/platform/Paths.h"

namespace vorn::cli {

TFileOptions TFileOptions::From(const TCommonOptions& common) {
  TFileOptions o;
  if (!common.Channel.empty()) {
    try {
      o.Channel = ParseChannelSpec(common.Channel);
    } catch (const EChannelSpec& e) {
      throw EUsage(std::string("--channel: ") + e.what());
    }
  }
  if (!common.Bucket.empty()) {
    const std::string& t = common.Bucket;
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v) || v <= 0)
      throw EUsage("--bucket must be a positive number of millimetres");
    o.Bucket = v;
  }
  return o;
}

void TFileOptions::Apply(TReadingFile& file) const {
  if (Bucket && file.IsRain()) file.BucketSize = *Bucket;
  if (Channel) file.SetChannel(*Channel);
}

std::string LocalDateTimeText(TDateTime t) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(t, f)) return {};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", f.Day, f.Month, f.Year, f.Hour,
                f.Minute, f.Second);
  return buf;
}

std::string IsoDateTimeText(TDateTime t) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(t, f)) return {};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", f.Year, f.Month, f.Day, f.Hour,
                f.Minute, f.Second);
  return buf;
}

std::string NumberText(double v) {
  if (v == 0) v = 0; // no "-0"
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

} // namespace vorn::cli
