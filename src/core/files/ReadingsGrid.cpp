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

using TColumn = TReadingsColumn;

std::vector<TColumn> ValueColumns(const TReadingFile& file) {
  const TUnits& u = CurrentUnits();
  const std::string len = u.UnitLabel(ukLength), vel = u.UnitLabel(ukVelocity),
                    flow = u.UnitLabel(ukFlow);
  switch (file.Mode) {
  case 2:
    return {{Text("_VDHT"), len}};
  case 3: {
    std::vector<TColumn> c{{Text("_LGDEPTH"), len}, {Text("_LGVELOCITY"), vel}};
    if (file.Channel().IsDefined()) c.push_back({Text("_VDFLOWRATE"), flow});
    return c;
  }
  case 4:
    return {{Text("_VDNO"), ""},
            {Text("_LGDEPTH"), len},
            {Text("_CUMULATIVERAINDEPTH"), len},
            {Text("_RAININTENSITY"), len}};
  case 7:
    return {{Text("_LGVELOCITY"), vel},
            {Text("_VDFLOWRATE"), flow},
            {LanguageFileText("ASTR_FLOWVOL"), u.UnitLabel(ukVolume)}};
  case 1:
  case 5:
  case 6:
    return {{Text("_4VELOCITY"), vel}};
  default:
    return {};
  }
}

std::string Fixed1(long double v) {
  return FormatDisplayNumber(static_cast<double>(v), 1, CurrentLocale().DecimalSeparator);
}

} // namespace

std::vector<TReadingsColumn> ReadingsColumns(const TReadingFile& file) {
  std::vector<TReadingsColumn> columns{{Text("_VDNO"), ""}, {Text("_VDDATETIME"), ""}};
  std::vector<TReadingsColumn> values = ValueColumns(file);
  if (values.empty()) values.resize(3); // five columns, titled only in 0 and 1
  columns.insert(columns.end(), values.begin(), values.end());
  return columns;
}

TTableValue TableValueOf(const TReadingFile& f, int column) {
  using enum TTableValue;
  switch (f.Mode) {
  case 2:
    return column == 2 ? Depth : None;
  case 3:
    if (column == 2) return Depth;
    if (column == 3) return Velocity;
    return column == 4 && f.Channel().IsDefined() ? Flow : None;
  case 4:
    if (column == 2) return Tips;
    if (!(f.BucketSize > 0)) return None; // the rain columns stay empty
    return column == 3 ? RainDepth : column == 4 ? RunningRain : column == 5 ? Intensity : None;
  case 7:
    return column == 2 ? Velocity : column == 3 ? Flow : column == 4 ? Volume : None;
  case 1:
  case 5:
  case 6:
    return column == 2 ? Velocity : None;
  default:
    return None;
  }
}

TTableRows::TTableRows(const TReadingFile& file)
    : File(file), Units(CurrentUnits()), Mode(file.Mode),
      RainTotals(file.Mode == 4 && file.BucketSize > 0) {}

void TTableRows::BeginSet(const TReadingSet& set) {
  Set = &set;
  Volume = 0;
  PreviousRain = 0;
}

void TTableRows::Take(int j) {
  J = j;
  if (RainTotals) {
    const double t = Set->Time(j);
    RainDepth = Units.ToDisplay(ukLength, Set->Tips(j) * File.BucketSize);
    // The intensity since the set's previous reading; none for its first.
    Intensity = PreviousRain == 0 || t == 0 ? 0 : HourlyRate(RainDepth, PreviousRain, t);
    RunningRain += RainDepth;
    PreviousRain = t;
  }
  if (Mode == 7)
    Volume += FlowOf(File.Channel(), Mode, Set->PipeDiameter, Set->Velocity(j), Set->Depth(j)) *
              Set->Interval * 86400;
}

std::string TTableRows::Text(TTableValue value) const {
  switch (value) {
  case TTableValue::None:
    return {};
  case TTableValue::Depth:
    return Units.FormatValue(ukLength, Set->Depth(J));
  case TTableValue::Velocity:
    return Units.FormatValue(ukVelocity, Set->Velocity(J));
  case TTableValue::Flow:
    return Units.FormatValue(ukFlow, Set->Flow(J));
  case TTableValue::Tips:
    return std::to_string(Set->Tips(J));
  case TTableValue::RainDepth:
    return Fixed1(RainDepth);
  case TTableValue::RunningRain:
    return Fixed1(RunningRain);
  case TTableValue::Intensity:
    return Fixed1(Intensity);
  case TTableValue::Volume:
    return Units.FormatValue(ukVolume, Volume);
  }
  return {};
}

double TTableRows::Number(TTableValue value) const {
  switch (value) {
  case TTableValue::None:
    return 0;
  case TTableValue::Depth:
    return Units.ShownValue(ukLength, Set->Depth(J));
  case TTableValue::Velocity:
    return Units.ShownValue(ukVelocity, Set->Velocity(J));
  case TTableValue::Flow:
    return Units.ShownValue(ukFlow, Set->Flow(J));
  case TTableValue::Tips:
    return Set->Tips(J);
  case TTableValue::RainDepth:
    return ShownDisplayNumber(static_cast<double>(RainDepth), 1);
  case TTableValue::RunningRain:
    return ShownDisplayNumber(static_cast<double>(RunningRain), 1);
  case TTableValue::Intensity:
    return ShownDisplayNumber(static_cast<double>(Intensity), 1);
  case TTableValue::Volume:
    return Units.ShownValue(ukVolume, Volume);
  }
  return 0;
}

bool FillDataGrid(TReadingFile& file, TextGrid& grid, int firstSet, int firstReading, int gridWidth,
                  int scrollBarWidth) {
  const std::vector<TColumn> values = ValueColumns(file);
  const std::vector<TColumn> columns = ReadingsColumns(file);
  const int cols = static_cast<int>(columns.size());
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
  for (int c = 0; c < cols; ++c) {
    grid.SetCell(c, 0, columns[static_cast<std::size_t>(c)].Title);
    grid.SetCell(c, 1, columns[static_cast<std::size_t>(c)].Unit);
  }

  // A fill that starts after the file's first reading (a refill of a long table) carries
  // on the running totals of the readings before it, so that the cumulative rain and the
  // volume never drop back to 0 part way down the table, and the intensity of the first
  // row shown is measured from the reading before it.
  TTableRows table(file);
  int carriedSet = -1; // the set begun while carrying
  if (table.CarriesTotals())
    for (int s = mode == 4 ? 0 : std::max(firstSet, 0); s <= firstSet && s < file.SetCount(); ++s) {
      const TReadingSet& set = *file.SetAt(s);
      table.BeginSet(set);
      carriedSet = s;
      const int upto =
          s == firstSet ? std::min(std::max(firstReading, 0), set.Count()) : set.Count();
      for (int j = 0; j < upto; ++j)
        table.Take(j);
    }
  std::vector<TTableValue> shown;
  for (int c = 2; c < cols; ++c)
    shown.push_back(TableValueOf(file, c));

  int row = 2;
  bool stopped = false;
  for (int s = std::max(firstSet, 0); s < file.SetCount() && !stopped; ++s) {
    TReadingSet& set = *file.SetAt(s);
    set.FirstGridRow = row;
    if (s != carriedSet) table.BeginSet(set);
    const std::string setText = std::to_string(s + 1) + "/";
    for (int j = s == firstSet ? std::max(firstReading, 0) : 0; j < set.Count(); ++j) {
      if (row > ReadingsGridLastRow) {
        stopped = true; // more readings follow than the grid shows
        break;
      }
      table.Take(j);
      grid.SetCell(0, row, setText + std::to_string(j + 1));
      grid.SetCell(1, row, DateTimeText(set.Time(j)));
      for (std::size_t k = 0; k < shown.size(); ++k)
        if (shown[k] != TTableValue::None)
          grid.SetCell(2 + static_cast<int>(k), row, table.Text(shown[k]));
      ++row;
    }
  }
  file.RunningRain = table.RunningRain;
  grid.SetRowCount(std::max(row, 3));
  return stopped;
}

} // namespace vorn
