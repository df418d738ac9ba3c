// vorn dump FILE [--json]: every reading of a data file in base units, so that a reader
// can be checked against another program.
#include <ostream>

#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/Json.h"
#include "cli/Results.h"

namespace vorn::cli {
namespace {

// The fields of one reading; empty texts for values the set does not hold.
struct TRow {
  std::string Time, Depth, Velocity, Flow, Volume, Tips;
};

TRow RowOf(const TReadingSet& s, std::int32_t i) {
  TRow r;
  r.Time = IsoDateTimeText(s.Time(i));
  const auto n = static_cast<std::size_t>(i);
  if (s.IsRain()) {
    r.Tips = std::to_string(s.Tips(i));
    return r;
  }
  if (n < s.Depths.size()) r.Depth = std::to_string(s.Depth(i));
  if (n < s.Velocities.size()) r.Velocity = NumberText(s.Velocity(i));
  if (n < s.Flows.size()) r.Flow = NumberText(s.Flow(i));
  if (n < s.Volumes.size()) r.Volume = NumberText(s.Volume(i));
  return r;
}

// A number, or null for a value the file does not hold and for one JSON cannot write
// (not a number, infinite).
std::string JsonValue(const std::string& v) {
  if (v.empty()) return "null";
  const char c = v[0] == '-' ? (v.size() > 1 ? v[1] : 'x') : v[0];
  return c >= '0' && c <= '9' ? v : "null";
}

int RunDump(TCommandContext& ctx) {
  auto args = ctx.Args;
  const bool json = TakeFlag(args, "--json");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("expected one data file");
  const TFileOptions options = TFileOptions::From(ctx.Common);
  TReadResult read;
  TReadingFileRef file = OpenInput(ctx, args[0], options, read);
  if (!read.Ok()) return 1;
  const TReadingFile& f = *file;
  std::string out;
  if (json) {
    out = "{\"file\":" + JsonString(f.FileName) + ",\"readings\":[";
  } else {
    out = "set\tindex\ttime\tdepth\tvelocity\tflow\tvolume\ttips\n";
  }
  bool firstRow = true;
  for (int si = 0; si < f.SetCount(); ++si) {
    const TReadingSet& s = *f.SetAt(si);
    for (std::int32_t i = 0; i < s.Count(); ++i) {
      const TRow r = RowOf(s, i);
      if (json) {
        if (!firstRow) out += ',';
        out += "\n{\"set\":" + std::to_string(si + 1) + ",\"index\":" + std::to_string(i + 1) +
               ",\"time\":" + JsonString(r.Time) + ",\"depth\":" + JsonValue(r.Depth) +
               ",\"velocity\":" + JsonValue(r.Velocity) + ",\"flow\":" + JsonValue(r.Flow) +
               ",\"volume\":" + JsonValue(r.Volume) + ",\"tips\":" + JsonValue(r.Tips) + "}";
      } else {
        out += std::to_string(si + 1) + '\t' + std::to_string(i + 1) + '\t' + r.Time + '\t' +
               r.Depth + '\t' + r.Velocity + '\t' + r.Flow + '\t' + r.Volume + '\t' + r.Tips + '\n';
      }
      firstRow = false;
      if (out.size() > (1u << 20)) {
        ctx.Out << out;
        out.clear();
      }
    }
  }
  if (json) out += "\n]}\n";
  ctx.Out << out;
  return 0;
}

const TCommandRegistrar Registrar({
    "dump",
    "print every reading of a data file in base units",
    "vorn dump FILE [--json] [--channel SPEC] [--bucket MM]\n\n"
    "One line per reading, tab-separated, after the header line\n"
    "  set index time depth velocity flow volume tips\n"
    "set and index count from 1; time is yyyy-mm-ddTHH:MM:SS; depth in mm, velocity in\n"
    "cm/s, flow in l/s, volume in litres, tips per minute of rain. A value the file does\n"
    "not hold is an empty field (null in JSON). --json writes one JSON document.",
    RunDump,
});

} // namespace
} // namespace vorn::cli
