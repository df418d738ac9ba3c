// vorn info FILE...: what each data file holds: kind, site, logger, mode, channel, bucket
// size, start and end, then one line per reading set.
#include <ostream>

#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/Results.h"
#include "core/app/StringTable.h"
#include "core/files/Filer.h"
#include "core/measure/DatesLib.h"

namespace vorn::cli {
namespace {

std::string KindName(int kind) {
  switch (kind) {
  case fkHedFlow:
    return "HED flow pair";
  case fkHedRain:
    return "HED rain pair";
  case fkFloFlow:
    return "FLO flow";
  case fkLogFlow:
    return "LOG flow";
  case fkFloRain:
    return "FLO rain";
  case fkLogRain:
    return "LOG rain";
  case fkAdsFlow:
    return "Analysis dataset (flow)";
  case fkAdsVelocityAndFlow:
    return "Analysis dataset (velocity and flow)";
  case fkAdsRain:
    return "Analysis dataset (rain)";
  case fkAdsSpot:
    return "Analysis dataset (spot readings)";
  default:
    return "unknown";
  }
}

int RunInfo(TCommandContext& ctx) {
  auto args = ctx.Args;
  RejectUnknownOptions(args);
  if (args.empty()) throw EUsage("no data files given");
  const TFileOptions options = TFileOptions::From(ctx.Common);
  int status = 0;
  bool first = true;
  for (const auto& path : args) {
    const int kind = Filer().FileKind(path);
    TReadResult read;
    TReadingFileRef file = OpenInput(ctx, path, options, read);
    if (!read.Ok()) status = 1;
    // A damaged dataset is described with what was read before the damage.
    if (!file) continue;
    if (!first) ctx.Out << "\n";
    first = false;
    const TReadingFile& f = *file;
    const auto& modes = LoggingModeNames();
    ctx.Out << "File\t" << f.FileName << "\n"
            << "Kind\t" << KindName(kind) << "\n"
            << "Site\t" << f.SiteId << "\n"
            << "Logger\t" << (f.LoggerId.empty() ? f.AltLoggerId : f.LoggerId) << "\n"
            << "Mode\t" << (f.Mode < modes.size() ? modes[f.Mode] : std::to_string(f.Mode)) << "\n"
            << "Channel\t" << f.Channel().Description() << "\n"
            << "Bucket\t" << NumberText(static_cast<double>(f.BucketSize)) << " mm\n"
            << "Start\t" << LocalDateTimeText(f.Start()) << "\n"
            << "End\t" << LocalDateTimeText(f.End()) << "\n"
            << "Sets\t" << f.SetCount() << "\n"
            << "Readings\t" << f.TotalReadings() << "\n"
            << "set\tstart\tend\treadings\tinterval\n";
    for (int i = 0; i < f.SetCount(); ++i) {
      const TReadingSet& s = *f.SetAt(i);
      ctx.Out << (i + 1) << "\t" << LocalDateTimeText(s.Start()) << "\t"
              << LocalDateTimeText(s.End()) << "\t" << s.Count() << "\t"
              << DurationShortText(s.Interval) << "\n";
    }
  }
  return status;
}

const TCommandRegistrar Registrar({
    "info",
    "describe data files: kind, site, logger, mode, channel, times and reading sets",
    "vorn info FILE... [--channel SPEC] [--bucket MM]\n\n"
    "For each file: lines of a name, a tab and a value (file, kind, site, logger, mode,\n"
    "channel, bucket size, start, end, sets, readings), then a header line and one line per\n"
    "reading set: number, start, end, readings, interval. Times are dd/mm/yyyy HH:MM:SS.\n"
    "Exit status 1 when a file could not be read or is damaged (its message goes to\n"
    "standard error); a damaged dataset is described with the fields and sets read before\n"
    "the damage.",
    RunInfo,
});

} // namespace
} // namespace vorn::cli
