#pragma once
// The graph of one reading file, as the data graph window shows it: the series built per
// logging mode and the texts of the current view's range and statistics.
#include <string>

namespace vorn {

class TFastGraph;
class TReadingFile;

// Replaces the graph's series by those of the file's logging mode (depth, velocity and
// flow rate for flow files, rain depth and intensity for rain files), in display units,
// with their value ranges written at the graph's current level. Returns false with the
// message in *error (Text("VG_ERR_RELOAD") and the reading's time) when a reading could
// not be added; the series built so far stay.
bool BuildSeries(TFastGraph& graph, const TReadingFile& file, std::string* error = nullptr);

// The series names.
std::string DepthSeriesName();
std::string VelocitySeriesName();
std::string FlowSeriesName();
std::string RainIntensitySeriesName();

// Which quantities the graph of a file shows.
bool ShowsDepth(const TReadingFile& file);
bool ShowsVelocity(const TReadingFile& file);
bool ShowsFlow(const TReadingFile& file);

struct TRangeLabels {
  std::string Start, End, Span;          // the view's start, end and duration
  std::string Depths, Velocities, Flows; // "min ( avg ) max unit", empty when not shown
};

// The texts of the graph's current view over the file.
TRangeLabels UpdateRangeLabels(const TFastGraph& graph, const TReadingFile& file);

} // namespace vorn
