#pragma once
// The readings grid: one row per reading of a reading file with its set and reading
// number, date and time and the values of the file's logging mode in display units
// (running rain totals and intensities for rain files, running volumes for velocity and
// flow files). Shown by the data table window and printed by the report renderer.
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TReadingFile;
class TReadingSet;
class TUnits;
class TextGrid;

// What a value column (2 on) of the readings table shows, by the file's logging mode.
enum class TTableValue : std::uint8_t {
  None,
  Depth,
  Velocity,
  Flow,
  Tips,
  RainDepth,
  RunningRain,
  Intensity,
  Volume
};
TTableValue TableValueOf(const TReadingFile& file, int column);

// Title and unit label of a column of the readings table.
struct TReadingsColumn {
  std::string Title;
  std::string Unit;
};
// Every column of a file's readings table, in the current language and display units:
// "No", "Date/time", then the values of the file's logging mode; five columns titled only
// in 0 and 1 for a mode without values.
std::vector<TReadingsColumn> ReadingsColumns(const TReadingFile& file);

// The readings table's values row by row, the running totals carried from one row to the
// next: the file's running rain, and per set the running volume and the time of the
// previous rain reading. Sets and readings are taken in order from wherever the caller
// starts; rain depths are in display units, as the table shows them.
class TTableRows {
public:
  explicit TTableRows(const TReadingFile& file);
  // Starts a set: its running volume and previous rain time go back to 0.
  void BeginSet(const TReadingSet& set);
  // Takes reading j of the set begun into the running totals.
  void Take(int j);
  // Whether rows depend on the readings before them (rain with a bucket size; mode 7).
  bool CarriesTotals() const { return RainTotals || Mode == 7; }
  // For the reading taken last: a column's cell text, and the number that text reads as.
  std::string Text(TTableValue value) const;
  double Number(TTableValue value) const;

  long double RunningRain = 0;

private:
  const TReadingFile& File;
  const TUnits& Units;
  const int Mode;
  const bool RainTotals;
  const TReadingSet* Set = nullptr;
  int J = 0;
  long double RainDepth = 0, Intensity = 0, Volume = 0;
  double PreviousRain = 0;
};

// The last grid row that holds a reading: at most 4999 readings are shown, rows 2 to 5000.
constexpr int ReadingsGridLastRow = 5000;

// Fills grid from set firstSet, reading firstReading of that set (the later sets from
// their first reading). Rows 0 and 1 hold titles and unit labels. Returns true when the
// row limit stopped the fill while readings remained. Sets RunningRain of the file and
// FirstGridRow of every set filled. gridWidth and scrollBarWidth (pixels) size the value
// columns.
bool FillDataGrid(TReadingFile& file, TextGrid& grid, int firstSet, int firstReading,
                  int gridWidth = 760, int scrollBarWidth = 16);

} // namespace vorn
