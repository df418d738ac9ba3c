#pragma once
// The readings grid: one row per reading of a reading file with its set and reading
// number, date and time and the values of the file's logging mode in display units
// (running rain totals and intensities for rain files, running volumes for velocity and
// flow files). Shown by the data table window and printed by the report renderer.
#include <cstdint>

namespace vorn {

class TReadingFile;
class TextGrid;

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
