// vorn scatter FILE ...: the scattergraph check of a depth/velocity file: one row per
// curve (pipe formulas and fits) and the diagnostics on standard output, and with -o the
// picture of the readings, the curves and the section's levels.
#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>

#include "cli/AdsCommands.h"
#include "cli/Command.h"
#include "cli/FileOptions.h"
#include "cli/Json.h"
#include "cli/Results.h"
#include "core/app/StringTable.h"
#include "core/files/ReadingFile.h"
#include "core/scatter/Hydraulics.h"
#include "core/scatter/ScatterAnalysis.h"
#include "core/scatter/ScatterPlot.h"
#include "render/GraphPictures.h"
#include "render/OffscreenGui.h"

namespace vorn::cli {
namespace {

constexpr int DefaultWidth = 1024, DefaultHeight = 768;

std::optional<double> ReadNumber(std::string_view t) {
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == ',') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

// A list of numbers above 0: "0.5,1,1.5".
std::vector<double> PositiveList(const std::string& name, const std::string& text) {
  std::vector<double> values;
  for (const auto& part : SplitList(text)) {
    const auto v = ReadNumber(part);
    if (!v || *v <= 0) throw EUsage(name + " takes numbers above 0, separated by commas: " + text);
    values.push_back(*v);
  }
  return values;
}

std::optional<double> TakeNumber(std::vector<std::string>& args, const std::string& name,
                                 double lowest, bool above) {
  const auto text = TakeOption(args, name);
  if (!text) return std::nullopt;
  const auto v = ReadNumber(*text);
  if (!v || (above ? *v <= lowest : *v < lowest))
    throw EUsage(name + " must be a number " + (above ? "above " : "from ") +
                 std::to_string(static_cast<int>(lowest)) + ": " + *text);
  return v;
}

// "MIN:MAX", either side may be empty.
void TakeLimits(std::vector<std::string>& args, const std::string& name, std::optional<double>& lo,
                std::optional<double>& hi) {
  const auto text = TakeOption(args, name);
  if (!text) return;
  const auto colon = text->find(':');
  if (colon == std::string::npos) throw EUsage(name + " must be MIN:MAX: " + *text);
  const std::string a = text->substr(0, colon), b = text->substr(colon + 1);
  if (!a.empty() && !(lo = ReadNumber(a))) throw EUsage(name + ": not a number: " + a);
  if (!b.empty() && !(hi = ReadNumber(b))) throw EUsage(name + ": not a number: " + b);
  if (lo && hi && *hi < *lo) throw EUsage(name + ": MAX is below MIN: " + *text);
}

// "T1/T2": the times themselves may hold "/" (dd/mm/yyyy), so the split is the one "/"
// that leaves a time on each side.
TTimeRange ParsePeriod(const std::string& text) {
  std::optional<TTimeRange> found;
  for (std::size_t at = text.find('/'); at != std::string::npos; at = text.find('/', at + 1)) {
    const auto from = ParseTimeArgument(text.substr(0, at));
    const auto to = ParseTimeArgument(text.substr(at + 1));
    if (from && to) {
      if (*to < *from) throw EUsage("--exclude: the period ends before it starts: " + text);
      found = TTimeRange{*from, *to};
    }
  }
  if (!found)
    throw EUsage("--exclude takes T1/T2, each T dd/mm/yyyy HH:MM[:SS] or yyyy-mm-ddTHH:MM[:SS]: " +
                 text);
  return *found;
}

// A number for the rows: up to digits significant digits; empty when not a number.
std::string Num(double v, int digits = 5) {
  if (!std::isfinite(v)) return {};
  if (std::fabs(v) < 1e-12) v = 0;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  return std::string(buf, r.ptr);
}

std::string JsonNum(double v, int digits = 5) {
  const std::string t = Num(v, digits);
  return t.empty() ? "null" : t;
}

// The parameters of a curve as they were given or fitted, in plain words.
std::string Parameters(const TCurveSpec& c) {
  switch (c.Kind) {
  case TCurveKind::Manning:
    return "n=" + Num(c.N, 4) + (c.Camp ? " camp" : "") + " S=" + SlopeText(c.Slope);
  case TCurveKind::ColebrookWhite:
    return "ks=" + Num(c.Ks, 4) + "mm S=" + SlopeText(c.Slope) + " nu=" + Num(c.Viscosity, 4);
  case TCurveKind::LanfearColl:
    return "C=" + Num(c.C, 5);
  case TCurveKind::StevensSchutzbach:
    return "C=" + Num(c.C, 5) + " offset=" + Num(c.Offset, 4) + "mm";
  case TCurveKind::IsoFroude:
    return "Fr=" + Num(c.Froude, 4);
  case TCurveKind::IsoQ:
    return "Q=" + Num(c.Flow, 6) + "l/s";
  }
  return {};
}

constexpr const char* SectionForm =
    "offset depth o above the silt s treated as silt: R = (A(d) - A(s+o)) / (P(d) - P(s+o) + "
    "T(s+o))";

struct TCurveRow {
  std::string Method, Parameters, C, ImpliedN, ImpliedSlope, Offset, Rms, R2, Within10, Capacity,
      Used, Excluded, Problem;
};

TCurveRow RowOf(const TCurveResult& c) {
  TCurveRow r;
  r.Method = CurveMethodKey(c.Spec.Kind);
  r.Parameters = Parameters(c.Spec);
  r.Problem = c.Problem;
  if (!c.Spec.IsVelocityModel() || !c.Valid()) return r;
  if (c.Spec.Kind != TCurveKind::ColebrookWhite) r.C = Num(c.Spec.C);
  r.ImpliedN = Num(c.ImpliedN, 4);
  r.ImpliedSlope = Num(c.ImpliedSlope, 4);
  if (c.Spec.Kind == TCurveKind::StevensSchutzbach) r.Offset = Num(c.Spec.Offset, 4);
  r.Rms = Num(c.Rms, 4);
  r.R2 = Num(c.R2, 4);
  r.Within10 = Num(c.Within10, 4);
  r.Capacity = Num(c.Capacity, 5);
  r.Used = std::to_string(c.Used);
  r.Excluded = std::to_string(c.Excluded);
  return r;
}

const char* StatusKey(TReadingStatus s) {
  switch (s) {
  case TReadingStatus::Used:
    return "used";
  case TReadingStatus::Excluded:
    return "excluded";
  case TReadingStatus::OutsideLimits:
    return "outside_limits";
  case TReadingStatus::Surcharged:
    return "surcharged";
  case TReadingStatus::Silted:
    return "silted";
  case TReadingStatus::NoVelocity:
    return "no_velocity";
  case TReadingStatus::Missing:
    return "missing";
  }
  return "";
}

std::string YesNo(bool b) { return b ? "yes" : "no"; }

void WriteText(std::ostream& out, const TScatterResult& res, const TChannel& channel) {
  out << "method\tparameters\tC\timplied_n\timplied_slope\toffset_mm\trms_cm_s\tr2\twithin_10pc\t"
         "capacity_l_s\tused\texcluded\tproblem\n";
  for (const auto& c : res.Curves) {
    const TCurveRow r = RowOf(c);
    out << r.Method << '\t' << r.Parameters << '\t' << r.C << '\t' << r.ImpliedN << '\t'
        << r.ImpliedSlope << '\t' << r.Offset << '\t' << r.Rms << '\t' << r.R2 << '\t' << r.Within10
        << '\t' << r.Capacity << '\t' << r.Used << '\t' << r.Excluded << '\t' << r.Problem << '\n';
  }
  const TScatterDiagnostics& d = res.Diagnostics;
  out << "\nsection\t" << channel.Description() << '\n';
  out << "silt_mm\t" << Num(res.Section.Silt()) << '\n';
  out << "crown_mm\t" << Num(res.Section.Height()) << '\n';
  for (const auto& c : res.Curves)
    if (c.Spec.Kind == TCurveKind::StevensSchutzbach) {
      out << "stevens-schutzbach_section\t" << SectionForm << '\n';
      break;
    }
  out << "reference\t"
      << (d.Reference >= 0
              ? CurveMethodKey(res.Curves[static_cast<std::size_t>(d.Reference)].Spec.Kind)
              : "")
      << '\n';
  out << "rms_cm_s\t" << Num(d.Rms, 4) << '\n';
  out << "within_10pc\t" << Num(d.Within10, 4) << '\n';
  out << "offset_median_mm\t" << Num(d.OffsetMedian, 4) << '\n';
  out << "offset_trend_mm_per_day\t" << Num(d.DriftPerDay, 4) << '\n';
  out << "offset_change_mm\t" << Num(d.DriftChange, 4) << '\n';
  out << "offset_trend_r2\t" << Num(d.DriftR2, 4) << '\n';
  out << "offset_limit_mm\t" << Num(d.OffsetLimit, 4) << '\n';
  out << "drift\t" << YesNo(d.Drift) << '\n';
  out << "silt_suspected\t" << YesNo(d.Silt) << '\n';
  out << "surcharged_minutes\t" << Num(d.SurchargedMinutes, 8) << '\n';
  out << "surcharged_readings\t" << d.SurchargedReadings << '\n';
  out << "froude_0.7_to_1.5\t" << Num(d.FroudeShare, 4) << '\n';
  out << "capacity_l_s\t" << Num(d.Capacity) << '\n';
  out << "peak_l_s\t" << Num(d.PeakFlow) << '\n';
  out << "peak_time\t" << (d.PeakFlow > 0 ? IsoDateTimeText(d.PeakTime) : "") << '\n';
  out << "peak_of_capacity\t" << (d.Capacity > 0 ? Num(d.PeakFlow / d.Capacity, 4) : std::string())
      << '\n';
  for (int s = 0; s < ReadingStatusCount; ++s)
    out << "readings_" << StatusKey(static_cast<TReadingStatus>(s)) << '\t'
        << res.Count(static_cast<TReadingStatus>(s)) << '\n';
  if (!d.Days.empty()) {
    out << "\nday\toffset_mm\treadings\n";
    for (const auto& day : d.Days)
      out << IsoDateTimeText(day.Day).substr(0, 10) << '\t' << Num(day.Offset, 4) << '\t'
          << day.Count << '\n';
  }
}

void WriteJson(std::ostream& out, const TScatterResult& res, const TChannel& channel,
               const std::string& path) {
  out << "{\"file\":" << JsonString(path) << ",\"section\":" << JsonString(channel.Description())
      << ",\"silt_mm\":" << JsonNum(res.Section.Silt())
      << ",\"crown_mm\":" << JsonNum(res.Section.Height()) << ",\n\"curves\":[";
  const auto field = [](const std::string& v) { return v.empty() ? std::string("null") : v; };
  for (std::size_t k = 0; k < res.Curves.size(); ++k) {
    const TCurveRow r = RowOf(res.Curves[k]);
    out << (k ? ",\n" : "\n") << "{\"method\":" << JsonString(r.Method)
        << ",\"parameters\":" << JsonString(r.Parameters) << ",\"C\":" << field(r.C)
        << ",\"implied_n\":" << field(r.ImpliedN) << ",\"implied_slope\":" << field(r.ImpliedSlope)
        << ",\"offset_mm\":" << field(r.Offset) << ",\"rms_cm_s\":" << field(r.Rms)
        << ",\"r2\":" << field(r.R2) << ",\"within_10pc\":" << field(r.Within10)
        << ",\"capacity_l_s\":" << field(r.Capacity) << ",\"used\":" << field(r.Used)
        << ",\"excluded\":" << field(r.Excluded);
    if (res.Curves[k].Spec.Kind == TCurveKind::StevensSchutzbach)
      out << ",\"section_form\":" << JsonString(SectionForm);
    out << ",\"problem\":" << (r.Problem.empty() ? "null" : JsonString(r.Problem)) << "}";
  }
  const TScatterDiagnostics& d = res.Diagnostics;
  out << "\n],\n\"diagnostics\":{\"reference\":"
      << (d.Reference >= 0 ? JsonString(CurveMethodKey(
                                 res.Curves[static_cast<std::size_t>(d.Reference)].Spec.Kind))
                           : "null")
      << ",\"rms_cm_s\":" << JsonNum(d.Rms, 4) << ",\"within_10pc\":" << JsonNum(d.Within10, 4)
      << ",\"offset_median_mm\":" << JsonNum(d.OffsetMedian, 4)
      << ",\"offset_trend_mm_per_day\":" << JsonNum(d.DriftPerDay, 4)
      << ",\"offset_change_mm\":" << JsonNum(d.DriftChange, 4)
      << ",\"offset_trend_r2\":" << JsonNum(d.DriftR2, 4)
      << ",\"offset_limit_mm\":" << JsonNum(d.OffsetLimit, 4)
      << ",\"drift\":" << (d.Drift ? "true" : "false")
      << ",\"silt_suspected\":" << (d.Silt ? "true" : "false")
      << ",\"surcharged_minutes\":" << JsonNum(d.SurchargedMinutes, 8)
      << ",\"surcharged_readings\":" << d.SurchargedReadings
      << ",\"froude_0.7_to_1.5\":" << JsonNum(d.FroudeShare, 4)
      << ",\"capacity_l_s\":" << JsonNum(d.Capacity) << ",\"peak_l_s\":" << JsonNum(d.PeakFlow)
      << ",\"peak_time\":" << (d.PeakFlow > 0 ? JsonString(IsoDateTimeText(d.PeakTime)) : "null")
      << ",\"readings\":{";
  for (int s = 0; s < ReadingStatusCount; ++s)
    out << (s ? "," : "") << JsonString(StatusKey(static_cast<TReadingStatus>(s))) << ":"
        << res.Count(static_cast<TReadingStatus>(s));
  out << "},\n\"days\":[";
  for (std::size_t k = 0; k < d.Days.size(); ++k)
    out << (k ? ",\n" : "\n")
        << "{\"day\":" << JsonString(IsoDateTimeText(d.Days[k].Day).substr(0, 10))
        << ",\"offset_mm\":" << JsonNum(d.Days[k].Offset, 4) << ",\"readings\":" << d.Days[k].Count
        << "}";
  out << "\n]}}\n";
}

int RunScatter(TCommandContext& ctx) {
  auto args = ctx.Args;
  const auto out = TakeOption(args, "--output", "-o");
  const bool json = TakeFlag(args, "--json");
  const auto from = TakeTimeOption(args, "--from");
  const auto to = TakeTimeOption(args, "--to");
  if (from && to && *to < *from) throw EUsage("--to is earlier than --from");
  TScatterOptions o;
  while (const auto period = TakeOption(args, "--exclude"))
    o.Exclude.push_back(ParsePeriod(*period));
  if (from || to) o.Include.push_back({from.value_or(-1e9), to.value_or(1e9)});
  if (const auto slope = TakeOption(args, "--slope")) {
    const auto s = ParseSlope(*slope);
    if (!s)
      throw EUsage("--slope must be a fraction (0.005), a percentage (0.5%) or 1:x: " + *slope);
    o.Slope = *s;
  }
  o.N = TakeNumber(args, "--n", 0, true).value_or(0);
  o.Ks = TakeNumber(args, "--ks", 0, true).value_or(0);
  o.Viscosity = TakeNumber(args, "--viscosity", 0, true).value_or(DefaultViscosity);
  o.Camp = TakeFlag(args, "--camp");
  o.Silt = TakeNumber(args, "--silt", 0, false);
  const auto bins = TakeNumber(args, "--bins", 2, false);
  if (bins && *bins != std::floor(*bins)) throw EUsage("--bins must be a whole number from 2");
  o.DepthBins = bins ? static_cast<int>(std::min(*bins, 1000.0)) : 0;
  TakeLimits(args, "--depth", o.DepthMin, o.DepthMax);
  TakeLimits(args, "--velocity", o.VelocityMin, o.VelocityMax);
  if (const auto f = TakeOption(args, "--froude")) o.Froude = PositiveList("--froude", *f);
  if (const auto q = TakeOption(args, "--isoq")) o.IsoQ = PositiveList("--isoq", *q);

  // design: the pipe's own curve, Colebrook-White when only ks is given, Manning otherwise.
  const auto fitKind = [&](const std::string& name) -> std::optional<TCurveKind> {
    if (name == "design")
      return o.Ks > 0 && !(o.N > 0) ? TCurveKind::ColebrookWhite : TCurveKind::Manning;
    if (name == "manning") return TCurveKind::Manning;
    if (name == "cw" || name == "colebrook-white") return TCurveKind::ColebrookWhite;
    if (name == "lanfear-coll") return TCurveKind::LanfearColl;
    if (name == "stevens-schutzbach") return TCurveKind::StevensSchutzbach;
    return std::nullopt;
  };
  const auto fitText = TakeOption(args, "--fit");
  std::vector<std::string> fitNames;
  if (fitText) {
    fitNames = SplitList(*fitText);
  } else {
    if (o.Slope > 0) fitNames.push_back("design");
    if (o.Slope > 0 && o.Ks > 0 && o.N > 0) fitNames.push_back("cw");
    fitNames.push_back("lanfear-coll");
    fitNames.push_back("stevens-schutzbach");
  }
  for (const auto& name : fitNames) {
    const auto kind = fitKind(name);
    if (!kind)
      throw EUsage("--fit takes design, manning, cw, lanfear-coll and stevens-schutzbach: " + name);
    if ((*kind == TCurveKind::Manning || *kind == TCurveKind::ColebrookWhite) && !(o.Slope > 0))
      throw EUsage("--fit " + name + " needs --slope");
    if (std::find(o.Fits.begin(), o.Fits.end(), *kind) == o.Fits.end()) o.Fits.push_back(*kind);
  }
  if (const auto ref = TakeOption(args, "--reference")) {
    const auto kind = fitKind(*ref);
    const auto at = kind ? std::find(o.Fits.begin(), o.Fits.end(), *kind) : o.Fits.end();
    if (at == o.Fits.end()) throw EUsage("--reference must name one of the --fit curves: " + *ref);
    o.Reference = static_cast<int>(at - o.Fits.begin());
  }
  const auto colour = TakeOption(args, "--colour");
  if (colour) {
    if (*colour == "time")
      o.Colour = TColourMode::Time;
    else if (*colour == "daytype")
      o.Colour = TColourMode::DayType;
    else if (*colour == "rain")
      o.Colour = TColourMode::Rain;
    else
      throw EUsage("--colour takes time, daytype or rain: " + *colour);
  }
  const auto rainName = TakeOption(args, "--rain");
  if (o.Colour == TColourMode::Rain && !rainName) throw EUsage("--colour rain needs --rain RAIN");
  TScatterPlotOptions plot;
  if (const auto view = TakeOption(args, "--view")) {
    if (*view == "depth-velocity")
      plot.View = TScatterView::DepthVelocity;
    else if (*view == "depth-flow")
      plot.View = TScatterView::DepthFlow;
    else
      throw EUsage("--view takes depth-velocity or depth-flow: " + *view);
  }
  int width = DefaultWidth, height = DefaultHeight;
  if (const auto size = TakeOption(args, "--size")) {
    const auto x = size->find('x');
    const auto w = x == std::string::npos ? std::nullopt : ReadNumber(size->substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : ReadNumber(size->substr(x + 1));
    if (!w || !h || *w < 200 || *w > 20000 || *h < 150 || *h > 20000 || *w != std::floor(*w) ||
        *h != std::floor(*h))
      throw EUsage("--size must be WxH in pixels, from 200x150 to 20000x20000");
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
  }
  RejectUnknownOptions(args);
  if (args.size() != 1) throw EUsage("give one depth/velocity data file");
  if (out && !PictureFormatOf(*out))
    throw EUsage("the picture must end in .png, .svg, .pdf or .wmf");

  const TFileOptions options = TFileOptions::From(ctx.Common);
  TReadResult read;
  TReadingFileRef file = OpenInput(ctx, args[0], options, read);
  if (!read.Ok()) return 1;
  std::vector<std::string> inputs = FilesReadFor(args[0]);
  std::vector<TDateTime> tips;
  if (rainName) {
    TReadingFileRef rain = OpenInput(ctx, *rainName, options, read);
    if (!read.Ok()) return 1;
    for (const std::string& f : FilesReadFor(*rainName))
      inputs.push_back(f);
    if (!rain->IsRain()) {
      ctx.Err << "vorn scatter: not a rain file: " << *rainName << "\n";
      return 1;
    }
    tips = RainTipTimes(*rain);
  }
  const auto readings = ScatterReadingsOf(*file);
  if (readings.empty()) {
    ctx.Err << "vorn scatter: the file holds no depth and velocity readings: " << args[0] << "\n";
    return 1;
  }
  const TScatterResult res = AnalyseScatter(readings, file->Channel(), o, tips);
  if (!res.Problem.empty()) {
    ctx.Err << "vorn scatter: " << res.Problem << " " << args[0] << "\n";
    return 1;
  }
  if (out && IsAnInput(ctx, *out, inputs)) return 1;
  std::ostringstream text;
  if (json)
    WriteJson(text, res, file->Channel(), file->FileName);
  else
    WriteText(text, res, file->Channel());
  ctx.Out << text.str();
  if (out) {
    TOffscreenGui gui;
    plot.Title =
        file->SiteId.empty() ? file->DisplayName() : file->SiteId + " - " + file->DisplayName();
    TScatterPlot picture(res, readings, plot);
    std::string error;
    const bool ok = SavePicture(
        *out, width, height,
        [&](TCanvas& canvas) {
          picture.Layout(canvas, {0, 0, width, height});
          picture.Draw(canvas);
        },
        &error);
    if (!ok) {
      Say(ctx,
          ResultText("FL_WRITEERROR") + " " + *out + (error.empty() ? "" : " (" + error + ")"));
      return 1;
    }
  }
  return 0;
}

const TCommandRegistrar Registrar({
    "scatter",
    "the depth/velocity scattergraph of a data file: pipe curves, fits and diagnostics",
    "vorn scatter FILE [--channel SPEC] [--from T] [--to T] [--exclude T1/T2]...\n"
    "       [--slope S] [--n N] [--ks MM] [--camp] [--viscosity NU] [--silt MM]\n"
    "       [--fit design,cw,lanfear-coll,stevens-schutzbach] [--reference METHOD] [--bins N]\n"
    "       [--froude 0.5,1,1.5] [--isoq Q,...] [--depth MIN:MAX] [--velocity MIN:MAX]\n"
    "       [--colour time|daytype|rain] [--rain RAIN] [--view depth-velocity|depth-flow]\n"
    "       [-o OUT.png|.svg|.pdf|.wmf] [--size WxH] [--json]\n\n"
    "  --from T, --to T    the period taken (T is dd/mm/yyyy HH:MM[:SS] or\n"
    "                      yyyy-mm-ddTHH:MM[:SS]); readings outside it are excluded\n"
    "  --exclude T1/T2     leave out a period (greyed in the picture); may be repeated\n"
    "  --slope S           the pipe's slope: 0.005, 0.5% or 1:200\n"
    "  --n N               Manning's n (default 0.013); --camp varies it with depth as\n"
    "                      Camp's curve\n"
    "  --ks MM             Colebrook-White roughness in mm (default 0.6); --viscosity NU\n"
    "                      in m2/s (default 1.14e-6)\n"
    "  --silt MM           silt depth in mm (default: the channel's silt level)\n"
    "  --fit LIST          curves, in order: design (Manning, or Colebrook-White when only\n"
    "                      --ks is given), manning, cw, lanfear-coll (V = C R^2/3 fitted\n"
    "                      through the origin), stevens-schutzbach (the same above a fitted\n"
    "                      offset depth). Default: design (with --slope), lanfear-coll,\n"
    "                      stevens-schutzbach\n"
    "  --reference METHOD  the curve the diagnostics measure against (default: the first)\n"
    "  --bins N            fit through the means of N depth bins instead of every reading\n"
    "  --froude LIST       iso-Froude lines; --isoq LIST iso-flow lines in l/s\n"
    "  --depth MIN:MAX     depth limits in mm, --velocity MIN:MAX in cm/s (either side\n"
    "                      may be empty); readings outside are left out, greyed\n"
    "  --colour MODE       colour the readings by time, day type or rain (needs --rain)\n"
    "  --view VIEW         the picture's horizontal axis: velocity (default) or flow\n"
    "  -o OUT              the picture; its extension chooses the format\n"
    "  --size WxH          picture size in pixels (default 1024x768)\n"
    "  --json              one JSON document instead of the tab-separated rows\n\n"
    "Prints one row per curve (method, parameters, C, implied n or slope, offset depth,\n"
    "RMS error, R2, share within 10 %, full-bore capacity, readings used and excluded),\n"
    "then the diagnostics and the daily depth offsets. Depths in mm, velocities in cm/s,\n"
    "flows in l/s (velocity x the wetted area above the silt).",
    RunScatter,
});

} // namespace
} // namespace vorn::cli
