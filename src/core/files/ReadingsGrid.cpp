#include "core/files/ReadingsGrid.h"

#include <algorithm>

#include "core/app/StringTable.h"
#include "core/files/SetArrays.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "core/platform/Locale.h"
#include "core/platform/TextGrid.h"

namespace vorn {

namespace {

struct TColumn {
  std::string Title;
  std::string Unit;
};

std::vector<TColumn> ValueColumns(const TReadingFile& file) {
  const TUnits& u = CurrentUnits();
  const std::string len = u.UnitLabel(ukLength), vel = u.UnitLabel(ukVelocity),
                    flow = u.UnitLabel(ukFlow);
  switch (file.Mode) {
  case 2: return {{Text("_VDHT"), len}};
  case 3: {
    std::vector<TColumn> c{{Text("_LGDEPTH"), len}, {Text("_LGVELOCITY"), vel}};
    if (file.Channel.IsDefined()) c.push_back({Text("_VDFLOWRATE"), flow});
    return c;
  }
  case 4:
    return {{Text("_VDNO"), ""},
            {Text("_LGDEPTH"), len},
            {Text("_CUMULATIVERAINDEPTH"), len},
            {Text("_RAININTENSITY"), len}};
  case 7:
    return {{Text("_LGVELOCITY"), vel}, {Text("_VDFLOWRATE"), flow},
            {SheetText("ASTR_FLOWVOL"), u.UnitLabel(ukVolume)}};
  case 1: case 5: case 6: return {{Text("_4VELOCITY"), vel}};
  default: return {};
  }
}

std::string Fixed1(long double v) {
  return FormatDisplayNumber(static_cast<double>(v), 1, CurrentLocale().DecimalSeparator);
}

} // namespace

bool FillDataGrid(TReadingFile& file, TextGrid& grid, int firstSet, int firstReading,
                  int gridWidth, int scrollBarWidth) {
  const TUnits& u = CurrentUnits();
  const std::vector<TColumn> values = ValueColumns(file);
  const int cols = values.empty() ? 5 : 2 + static_cast<int>(values.size());
  const int mode = file.Mode;

  // Rows needed: the readings from the first one asked for, up to the limit.
  std::int64_t readings = 0;
  for (int s = std::max(firstSet, 0); s < file.SetCount(); ++s) {
    const int from = s == firstSet ? std::max(firstReading, 0) : 0;
    readings += std::max(file.SetAt(s)->Count() - from, 0);
  }
  const int rows = static_cast<int>(std::min<std::int64_t>(2 + readings, ReadingsGridLastRow + 1));
  grid.Clear();
  grid.SetSize(cols, std::max(rows, 3));
  grid.FixedRows = 2;
  grid.FixedCols = 0;

  const int w = gridWidth - scrollBarWidth - 156;
  grid.ColWidths.assign(static_cast<std::size_t>(cols), 64);
  grid.ColWidths[0] = 50;
  grid.ColWidths[1] = 100;
  for (int c = 2; c < cols && !values.empty(); ++c) {
    int width = w / static_cast<int>(values.size());
    if (mode == 4) width = w / 4 + (c == 2 ? -12 : 4);
    grid.ColWidths[static_cast<std::size_t>(c)] = width;
  }
  grid.SetCell(0, 0, Text("_VDNO"));
  grid.SetCell(1, 0, Text("_VDDATETIME"));
  for (std::size_t i = 0; i < values.size(); ++i) {
    grid.SetCell(static_cast<int>(i) + 2, 0, values[i].Title);
    grid.SetCell(static_cast<int>(i) + 2, 1, values[i].Unit);
  }

  // A fill that starts after the file's first reading (the refill of a long rain file)
  // carries on the running total of the readings before it, so the cumulative rain never
  // drops back to 0 part way down the table.
  file.RunningRain = 0;
  if (mode == 4 && file.BucketSize > 0) {
    for (int s = 0; s <= firstSet && s < file.SetCount(); ++s) {
      const TReadingSet& set = *file.SetAt(s);
      const int upto = s == firstSet ? std::min(std::max(firstReading, 0), set.Count()) : set.Count();
      for (int j = 0; j < upto; ++j)
        file.RunningRain += u.ToDisplay(ukLength, set.Tips(j) * file.BucketSize);
    }
  }
  int row = 2;
  bool stopped = false;
  const bool channelDefined = file.Channel.IsDefined();
  for (int s = std::max(firstSet, 0); s < file.SetCount() && !stopped; ++s) {
    TReadingSet& set = *file.SetAt(s);
    set.FirstGridRow = row;
    long double volume = 0;
    const int startReading = s == firstSet ? std::max(firstReading, 0) : 0;
    // The running volume of a set shown from a later reading (a refill of a long table)
    // carries on from the readings before it, as the running rain does.
    if (mode == 7)
      for (int j = 0; j < std::min(startReading, set.Count()); ++j)
        volume += FlowOf(file.Channel, mode, set.PipeDiameter, set.Velocity(j), set.Depth(j)) *
                  set.Interval * 86400;
    // Within a set, the intensity of the first row shown is measured from the reading
    // before it.
    double previousRain =
        startReading > 0 && startReading <= set.Count() ? set.Time(startReading - 1) : 0;
    const std::string setText = std::to_string(s + 1) + "/";
    for (int j = s == firstSet ? std::max(firstReading, 0) : 0; j < set.Count(); ++j) {
      if (row > ReadingsGridLastRow) {
        stopped = true; // more readings follow than the grid shows
        break;
      }
      const double t = set.Time(j);
      grid.SetCell(0, row, setText + std::to_string(j + 1));
      grid.SetCell(1, row, DateTimeText(t));
      switch (mode) {
      case 2: grid.SetCell(2, row, u.FormatValue(ukLength, set.Depth(j))); break;
      case 3:
        grid.SetCell(2, row, u.FormatValue(ukLength, set.Depth(j)));
        grid.SetCell(3, row, u.FormatValue(ukVelocity, set.Velocity(j)));
        grid.SetCell(4, row, channelDefined ? u.FormatValue(ukFlow, set.Flow(j)) : "");
        break;
      case 4: {
        const int tips = set.Tips(j);
        grid.SetCell(2, row, std::to_string(tips));
        if (file.BucketSize > 0) {
          const long double d = u.ToDisplay(ukLength, tips * file.BucketSize);
          const long double intensity =
              previousRain == 0 || t == 0 ? 0 : HourlyRate(d, previousRain, t);
          file.RunningRain += d;
          grid.SetCell(3, row, Fixed1(d));
          grid.SetCell(4, row, Fixed1(file.RunningRain));
          grid.SetCell(5, row, Fixed1(intensity));
        }
        previousRain = t;
        break;
      }
      case 7: {
        grid.SetCell(2, row, u.FormatValue(ukVelocity, set.Velocity(j)));
        grid.SetCell(3, row, u.FormatValue(ukFlow, set.Flow(j)));
        const long double f =
            FlowOf(file.Channel, mode, set.PipeDiameter, set.Velocity(j), set.Depth(j));
        volume += f * set.Interval * 86400;
        grid.SetCell(4, row, u.FormatValue(ukVolume, volume));
        break;
      }
      case 1: case 5: case 6: grid.SetCell(2, row, u.FormatValue(ukVelocity, set.Velocity(j))); break;
      default: break;
      }
      ++row;
    }
  }
  grid.SetRowCount(std::max(row, 3));
  return stopped;
}

} // namespace vorn
