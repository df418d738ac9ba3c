// vorn dump FILE [--json]: every reading of a data file in base units, so that a reader
// can be checked against another program.
#include <cstdio>
#include <ostream>

#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/Results.h"
#include "core/platform/Cp1252.h"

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

// The length of the valid UTF-8 sequence at s[i], 0 when there is none.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  return IsValidUtf8(std::string_view(s).substr(i, n)) ? n : 0;
}

// A JSON string: quotes, backslashes and control characters escaped; a byte that is not
// part of valid UTF-8 (a name in another encoding) escaped as the character of the same
// number, so that the document is always valid.
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  char buf[8];
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
      ++i;
    } else if (u < 0x20 || u == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
      ++i;
    } else if (const std::size_t n = Utf8Length(s, i); n > 0) {
      out.append(s, i, n);
      i += n;
    } else {
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
      ++i;
    }
  }
  return out + "\"";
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
