// vorn graph FILE -o OUT.png|.svg|.pdf|.wmf [--from T] [--to T] [--size WxH]: the data
// file's graph, its series built as the graph window builds them, rendered stacked with
// one band per series.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/Results.h"
#include "core/files/AdsFile.h"
#include "core/files/Filer.h"
#include "core/files/ReadingFile.h"
#include "core/graphs/DataGraph.h"
#include "core/graphs/FastGraph.h"
#include "core/measure/ChannelSpec.h"
#include "core/measure/DateTime.h"
#include "core/platform/Paths.h"
#include "render/GraphPictures.h"
#include "render/OffscreenGui.h"

namespace vorn::cli {
namespace {

constexpr int DefaultWidth = 1024;

bool ReadInt(std::string_view t, int& v) {
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// "dd/mm/yyyy HH:MM[:SS]" or "yyyy-mm-ddTHH:MM[:SS]".
std::optional<TDateTime> ParseTimeOption(const std::string& text) {
  std::string date, time;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const auto sep = text.find_first_of(" T");
  if (sep == std::string::npos) return std::nullopt;
  date = text.substr(0, sep);
  time = text.substr(sep + 1);
  const auto split = [](const std::string& t, char c) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= t.size(); ++i)
      if (i == t.size() || t[i] == c) {
        parts.push_back(t.substr(start, i - start));
        start = i + 1;
      }
    return parts;
  };
  const bool iso = text[sep] == 'T';
  const auto dp = split(date, iso ? '-' : '/');
  const auto tp = split(time, ':');
  if (dp.size() != 3 || tp.size() < 2 || tp.size() > 3) return std::nullopt;
  if (!ReadInt(dp[iso ? 0 : 2], y) || !ReadInt(dp[1], mo) || !ReadInt(dp[iso ? 2 : 0], d) ||
      !ReadInt(tp[0], h) || !ReadInt(tp[1], mi) || (tp.size() == 3 && !ReadInt(tp[2], s)))
    return std::nullopt;
  TDateTime t = 0;
  if (!TryEncodeDateTime(y, mo, d, h, mi, s, 0, t)) return std::nullopt;
  return t;
}

int RunGraph(TCommandContext& ctx) {
  auto args = ctx.Args;
  const auto out = TakeOption(args, "--output", "-o");
  const auto from = TakeOption(args, "--from");
  const auto to = TakeOption(args, "--to");
  const auto size = TakeOption(args, "--size");
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("give one data file");
  if (!out) throw EUsage("-o OUT.png|.svg|.pdf|.wmf is required");
  if (!PictureFormatOf(*out)) throw EUsage("the picture must end in .png, .svg, .pdf or .wmf");
  std::optional<TDateTime> lo, hi;
  if (from && !(lo = ParseTimeOption(*from))) throw EUsage("--from: not a date and time: " + *from);
  if (to && !(hi = ParseTimeOption(*to))) throw EUsage("--to: not a date and time: " + *to);
  int width = DefaultWidth, height = 0;
  if (size) {
    const auto x = size->find('x');
    if (x == std::string::npos || !ReadInt(std::string_view(*size).substr(0, x), width) ||
        !ReadInt(std::string_view(*size).substr(x + 1), height) || width < 200 || width > 20000 ||
        height < 0 || height > 100000)
      throw EUsage(
          "--size must be WxH in pixels (W from 200 to 20000; H 0 for the stacked height)");
  }
  const TFileOptions options = TFileOptions::From(ctx.Common);
  TReadResult read;
  TReadingFileRef file = OpenInput(ctx, args[0], options, read);
  if (!read.Ok() || IsAnInput(ctx, *out, FilesReadFor(args[0]))) return 1;
  const std::string path = file->FileName;
  // As the graph window opens a rain file without a rain interval.
  if (file->Mode == 4 && file->RainInterval == 0) file->SetRainInterval(1.0 / 24);

  TOffscreenGui gui;
  TFastGraph graph;
  graph.Resize(width, 600);
  std::string error;
  // A reading that could not be added leaves the series incomplete: say so, draw what is
  // there, and fail.
  int status = 0;
  if (!BuildSeries(graph, *file, &error)) {
    Say(ctx, error);
    status = 1;
  }
  graph.SetXRange(lo.value_or(file->Start()), hi.value_or(file->End()));
  if (graph.CurrentXMax() <= graph.CurrentXMin()) {
    Say(ctx, "the time range is empty: " + path);
    return 1;
  }
  if (!SaveStackedGraph(graph, *out, width, height, &error)) {
    Say(ctx, ResultText("FL_WRITEERROR") + " " + *out + (error.empty() ? "" : " (" + error + ")"));
    return 1;
  }
  if (!graph.LastPaintFailure().empty()) {
    Say(ctx, graph.LastPaintFailure());
    status = 1;
  }
  return status;
}

const TCommandRegistrar Registrar({
    "graph",
    "the graph of a data file as a PNG, SVG, PDF or Windows metafile picture",
    "vorn graph FILE -o OUT.png|.svg|.pdf|.wmf [--from T] [--to T] [--size WxH]\n"
    "  -o, --output OUT  the picture; its extension chooses the format\n"
    "  --from T, --to T  the time range shown (default: the whole file);\n"
    "                    T is dd/mm/yyyy HH:MM[:SS] or yyyy-mm-ddTHH:MM[:SS]\n"
    "  --size WxH        picture width in pixels (default 1024) and height\n"
    "                    (0: one band of 287 pixels per series and the time labels)\n",
    RunGraph,
});

} // namespace
} // namespace vorn::cli
