#pragma once
// The scattergraph check of a depth/velocity survey: every reading's depth against its
// velocity, classified (used, excluded, surcharged, silted...), the pipe curves and the
// fitted curves with their errors, and the diagnostics that show a drifting depth
// sensor, silt, surcharge and a section too small for the flows seen.
//
// Depths in mm, velocities in cm/s, flows in l/s (velocity x the wetted area above the
// silt), times as date-times. Readings are never changed or dropped: excluded ones keep
// their place and are drawn greyed.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/measure/DateTime.h"
#include "core/measure/SectionGeometry.h"
#include "core/platform/Progress.h"
#include "core/scatter/ScatterCurve.h"

namespace vorn {

class TReadingFile;

struct TScatterReading {
  TDateTime Time = 0;
  double Depth = 0;    // mm; MissingValue when missing
  double Velocity = 0; // cm/s; MissingValue when missing
  float Minutes = 0;   // the time the reading stands for (its logging interval)
};

// The depths and velocities of the sets of a data file that logs both (logging mode 3),
// set after set. Empty for a file without such sets.
std::vector<TScatterReading> ScatterReadingsOf(const TReadingFile& file);
// The times of the bucket tips of a rain file, one entry per tip, in time order.
std::vector<TDateTime> RainTipTimes(const TReadingFile& rain);

enum class TReadingStatus : std::uint8_t {
  Used,          // in the fits and diagnostics
  Excluded,      // outside the periods taken, or excluded by a rectangle (drawn grey)
  OutsideLimits, // outside the depth or velocity limits (drawn grey)
  Surcharged,    // at or above the crown: drawn at the crown, left out of the fits
  Silted,        // at or below the silt: left out of the fits
  NoVelocity,    // velocity 0 or below: drawn, left out of the fits
  Missing,       // depth or velocity missing: not drawn
};
constexpr int ReadingStatusCount = 7;

struct TTimeRange {
  TDateTime From = 0, To = 0;
  bool Contains(TDateTime t) const { return t >= From && t <= To; }
};

enum class TScatterView : std::uint8_t { DepthVelocity, DepthFlow };

// A rectangle drawn over the plot: the readings inside it (and, when To > From, within
// that period) are excluded, or included again. X is velocity (cm/s) or flow (l/s) by
// the view it was drawn in.
struct TPointRect {
  TScatterView View = TScatterView::DepthVelocity;
  double DepthLo = 0, DepthHi = 0; // mm
  double XLo = 0, XHi = 0;
  bool Include = false;
  TDateTime From = 0, To = 0;
  bool operator==(const TPointRect&) const = default;
};

enum class TColourMode : std::uint8_t { None, Time, DayType, Rain };
// Colour classes: by time 0 .. TimeColourClasses - 1 from the first reading to the last;
// by day type 0 weekday, 1 Saturday, 2 Sunday; by rain 0 dry, 1 rain within the hour
// before the reading, 2 rain within the 12 hours before.
constexpr int TimeColourClasses = 16;

constexpr double DefaultManningN = 0.013;
constexpr double DefaultKs = 0.6; // mm

struct TScatterOptions {
  std::optional<double> Silt; // mm; the channel's silt level when none
  double Slope = 0;           // fraction; 0 when not known (no pipe curves, no implied n)
  double N = 0;               // Manning's n; 0 when not given (DefaultManningN is drawn)
  bool Camp = false;          // Manning with Camp's varying roughness
  double Ks = 0;              // mm; 0 when not given (DefaultKs is drawn)
  double Viscosity = DefaultViscosity;
  // Velocity models in order (Manning, Colebrook-White, Lanfear-Coll,
  // Stevens-Schutzbach); Reference names the one the diagnostics measure against.
  std::vector<TCurveKind> Fits;
  int Reference = 0;
  std::vector<double> Froude;      // iso-Froude lines
  std::vector<double> IsoQ;        // iso-Q lines, l/s
  std::vector<TTimeRange> Include; // periods taken; every reading when empty
  std::vector<TTimeRange> Exclude;
  std::vector<TPointRect> Rectangles;             // applied in order after the periods
  std::optional<double> DepthMin, DepthMax;       // mm
  std::optional<double> VelocityMin, VelocityMax; // cm/s
  // Fit through the means of this many depth bins of equal height instead of every
  // reading, so that the many night readings at low depths weigh no more than the rest.
  int DepthBins = 0;
  TColourMode Colour = TColourMode::None;
};

struct TCurveResult {
  TCurveSpec Spec;         // fitted C and offset filled in
  std::string Problem;     // why the curve could not be drawn or fitted; empty when it was
  double ImpliedN = 0;     // Manning's n that the fit means at the given slope (NaN: none)
  double ImpliedSlope = 0; // the slope that the fit means with the given n (NaN: none)
  double Rms = 0;          // cm/s, residual velocity of the readings used
  double R2 = 0;           // coefficient of determination
  double Within10 = 0;     // share of readings used within 10 % of the curve
  double Capacity = 0;     // l/s running full
  std::int64_t Used = 0, Excluded = 0;
  std::vector<TCurvePoint> Points;
  bool Valid() const { return Problem.empty(); }
};

struct TDailyOffset {
  TDateTime Day = 0; // midnight
  double Offset = 0; // mm: median of depth less the curve's depth at the reading's velocity
  std::int32_t Count = 0;
};

struct TScatterDiagnostics {
  int Reference = -1; // the index in Curves measured against; -1 when none was drawn
  double Rms = 0, Within10 = 0;
  // Daily depth offsets on the rising part of the reference curve (days of at least
  // MinDayReadings readings), their median, and their trend by least squares.
  std::vector<TDailyOffset> Days;
  double OffsetMedian = 0; // mm
  double DriftPerDay = 0;  // mm per day
  double DriftChange = 0;  // mm over the days measured
  double DriftR2 = 0;      // share of the daily offsets' variance that the trend explains
  double OffsetLimit = 0;  // mm: max(10 mm, 2 % of the height)
  bool Drift = false;      // the trend changes the offset by OffsetLimit or more, R2 >= 0.5
  bool Silt = false;       // no drift, median >= OffsetLimit, 80 % of days >= half of it
  // Surcharge and the peak count the readings taken: all but the missing, excluded and
  // those outside the limits.
  double SurchargedMinutes = 0;
  std::int64_t SurchargedReadings = 0;
  double FroudeShare = 0; // share of the readings used with Froude number 0.7 to 1.5
  std::int64_t FroudeCount = 0;
  double Capacity = 0; // l/s running full by the reference curve
  double PeakFlow = 0; // l/s, the largest flow of the readings taken
  TDateTime PeakTime = 0;
};
constexpr int MinDayReadings = 12;

struct TScatterResult {
  TSectionGeometry Section;
  std::vector<TReadingStatus> Status; // one per reading
  std::vector<std::uint8_t> Colour;   // colour class per reading
  TColourMode ColourMode = TColourMode::None;
  std::vector<float> Flow; // l/s per reading (0 when missing)
  std::array<std::int64_t, ReadingStatusCount> Counts{};
  // The velocity models in the order asked, then the iso-Froude lines, then the iso-Q lines.
  std::vector<TCurveResult> Curves;
  TScatterDiagnostics Diagnostics;
  TDateTime Start = 0, End = 0; // first and last reading that is not missing
  std::string Problem;          // why nothing could be analysed (no section); empty otherwise

  std::int64_t Count(TReadingStatus s) const { return Counts[static_cast<std::size_t>(s)]; }
};

// The whole analysis of the readings in the channel's section. rainTips (from
// RainTipTimes) colours by rain. Reports its steps to progress and throws ECancelled when
// it is cancelled.
TScatterResult AnalyseScatter(std::span<const TScatterReading> readings, const TChannel& channel,
                              const TScatterOptions& options,
                              std::span<const TDateTime> rainTips = {},
                              TProgress& progress = NoProgress());

// The x of a reading in a view: its velocity (cm/s) or its flow (l/s).
inline double ViewX(TScatterView view, const TScatterReading& r, float flow) {
  return view == TScatterView::DepthVelocity ? r.Velocity : flow;
}

} // namespace vorn
