#pragma once
// Summary figures of reading sets and files over a time range: minimum, time-weighted
// average, maximum and total of one kind of reading, with the duration the readings
// cover; the statistics table of a file.
// The kind is a TReadingKind; kinds without values of their own count as 0.
#include <cstdint>

#include "core/files/ReadingKind.h"
#include "core/measure/DateTime.h"

namespace vorn {

class TReadingSet;
class TReadingFile;
class TextGrid;

struct ReadingStats {
  long double Min = 0;
  long double Avg = 0;
  long double Max = 0;
  long double Total = 0;
};

// Times are compared with the range to the millisecond (TimeMs).
//
// Rain kinds (IsRainKind) take the tip records at their own times and the range as
// [lower, upper): a record holds the tips of the minute starting at its time, so
// consecutive ranges share the rain out exactly. Their figures are the rain of the range:
// Total and Avg are the tips counted (rkRainTips), the depth fallen in mm (rkRainDepth,
// rkRainTotal), or, for Avg of rkRainIntensity, that depth over the range's hours (mm/hr);
// Min and Max the extremes of the records' tips, depths, running depth within the range
// (rkRainTotal) or intensities. The duration is the range's length when a set holding tip
// records reaches it.

// The time integral of one kind over [lower, upper]: the area under the straight lines
// joining consecutive readings on the set's regular times (StartTime + i * Interval),
// clipped to the range. A set of one reading inside the range counts its value over one
// interval. Sets that do not hold the kind give nothing. Rain kinds: the range's figure
// (above) times its length. Returns the covered duration in days; integral is in value x
// days. Only the segments that overlap the range are visited.
double Integral(const TReadingSet& set, int kind, long double& integral, TDateTime upper,
                TDateTime lower);

// Figures of one set over the range that starts with the reading at or before lower and
// ends with the reading at or before upper (rain kinds: above). Min and Max are those of the values
// met (0 when none); Total their sum; Avg the integral divided by the duration. A set that does not
// hold the kind (velocities of a depth-only set, tips of a flow set) gives all 0. Returns the
// duration (days).
double Statistics(const TReadingSet& set, int kind, ReadingStats& stats, TDateTime upper,
                  TDateTime lower);

// File-wide figures: each set's figures weighted by its duration (spot-reading files of
// mode 5: the plain mean of the velocities inside the range, duration 1 when a set was
// taken). Returns the total duration (days); all 0 when the range misses the file.
double Statistics(const TReadingFile& file, int kind, ReadingStats& stats, TDateTime upper,
                  TDateTime lower);

// The end of a range that takes in every reading of the file: its EndTime; for a rain
// file, whose ranges end before their end, the end of the minute of its last tip record
// (or its rounded End(), when later).
TDateTime WholeFileEnd(const TReadingFile& file);

// The statistics table: a title row, then rows for depths, velocities and flow rates as
// the mode and the channel call for, with cumulative, mean daily and mean hourly volumes
// after the flow row; rain files show the bucket tips row. upper 0 means the file's
// WholeFileEnd, lower 0 its StartTime. Values in display units.
void FillStatisticsGrid(const TReadingFile& file, TextGrid& grid, TDateTime upper, TDateTime lower);

} // namespace vorn
