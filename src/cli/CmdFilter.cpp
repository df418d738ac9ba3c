// vorn filter FILE -o OUT.ads [--start T] [--stop T] [--depth MIN:MAX] [--velocity MIN:MAX]
// [--tips MIN:MAX]: the filtered copy of the file filter.
#include <cmath>
#include <ostream>

#include "cli/AdsCommands.h"
#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/Results.h"
#include "core/files/AdsFile.h"
#include "core/measure/Units.h"
#include "core/platform/Paths.h"

namespace vorn::cli {
namespace {

void TakeLimits(std::vector<std::string>& args, const std::string& name, std::string& min,
                std::string& max) {
  const auto v = TakeOption(args, name);
  if (!v) return;
  const auto colon = v->find(':');
  if (colon == std::string::npos) throw EUsage(name + " takes MIN:MAX (either may be empty)");
  min = v->substr(0, colon);
  max = v->substr(colon + 1);
  double values[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const std::string& s = k == 0 ? min : max;
    if (s.empty()) continue;
    std::size_t used = 0;
    try {
      values[k] = std::stod(s, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != s.size() || !std::isfinite(values[k])) throw EUsage(name + ": not a number: " + s);
  }
  if (!min.empty() && !max.empty() && values[1] < values[0])
    throw EUsage(name + ": MIN is above MAX");
}

int RunFilter(TCommandContext& ctx) {
  auto args = ctx.Args;
  const auto out = TakeOption(args, "--output", "-o");
  TFilterParams p;
  if (const auto t = TakeTimeOption(args, "--start")) p.Start = *t;
  if (const auto t = TakeTimeOption(args, "--stop")) p.Stop = *t;
  if (p.Start != 0 && p.Stop != 0 && p.Stop < p.Start)
    throw EUsage("--stop is earlier than --start");
  TakeLimits(args, "--depth", p.DepthMin, p.DepthMax);
  TakeLimits(args, "--velocity", p.VelocityMin, p.VelocityMax);
  TakeLimits(args, "--tips", p.TipsMin, p.TipsMax);
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("expected one data file");
  if (!out) throw EUsage("-o OUT.ads is required");
  if (!EqualsNoCase(std::filesystem::path(*out).extension().string(), ".ads"))
    throw EUsage("the output must have the extension .ads: " + *out);
  const TUnits& units = CurrentUnits();
  p.LengthUnit = units.Length;
  p.VelocityUnit = units.Velocity;
  p.FlowVolumeUnit = units.FlowVol;
  p.FlowTimeUnit = units.FlowPer;
  const TFileOptions options = TFileOptions::From(ctx.Common);
  TReadResult read;
  TReadingFileRef file = OpenInput(ctx, args[0], options, read);
  if (!read.Ok() || IsAnInput(ctx, *out, FilesReadFor(args[0]))) return 1;
  const TSaveResult saved = SaveFilteredAds(*file, p, *out);
  ReportSave(ctx, saved);
  return saved.Saved() ? 0 : 1;
}

const TCommandRegistrar Registrar({
    "filter",
    "write a filtered copy of a data file as an analysis dataset",
    "vorn filter FILE -o OUT.ads [--start T] [--stop T] [--depth MIN:MAX]\n"
    "            [--velocity MIN:MAX] [--tips MIN:MAX] [--units ...] [--bucket MM]\n\n"
    "Writes the readings from --start to --stop (T is dd/mm/yyyy HH:MM[:SS] or\n"
    "yyyy-mm-ddTHH:MM[:SS]) with depths and velocities held within their limits (display\n"
    "units) and bucket tips within theirs (millimetres of rain). Either side of a limit\n"
    "may be empty. An existing OUT is replaced.",
    RunFilter,
});

} // namespace
} // namespace vorn::cli
