/*
 * Holds the fifteen averaging periods in a static table built on first use, turns an index into
 * its text in the current language, and maps a period in days back to the last table entry not
 * above it. TAveragingChoice keeps the period the dialog opened with, an averaged flag and a
 * selected index. Select does nothing unless the averaged choice is made. Result turns the flag
 * and index back into days, and Changed compares that with the opening period.
 */
#include "core/sheets/Averaging.h"

#include <cmath>

#include "core/app/StringTable.h"

namespace vorn {

const std::vector<TAveragingPeriod>& AveragingPeriods() {
  // Days is Count over 1440 for minutes, over 24 for hours, and Count itself for days; for
  // example, {6, 1, 0.25} is six hours. Entries must stay in rising order for AveragingIndexOf.
  static const std::vector<TAveragingPeriod> periods = {{2, 0, 2.0 / 1440},
                                                        {5, 0, 5.0 / 1440},
                                                        {10, 0, 10.0 / 1440},
                                                        {15, 0, 15.0 / 1440},
                                                        {30, 0, 30.0 / 1440},
                                                        {60, 0, 1.0 / 24},
                                                        {2, 1, 2.0 / 24},
                                                        {4, 1, 4.0 / 24},
                                                        {6, 1, 0.25},
                                                        {12, 1, 0.5},
                                                        {24, 1, 1},
                                                        {2, 2, 2},
                                                        {7, 2, 7},
                                                        {14, 2, 14},
                                                        {28, 2, 28}};
  return periods;
}

std::string AveragingPeriodText(int index) {
  const auto& periods = AveragingPeriods();
  if (index < 0 || index >= static_cast<int>(periods.size())) return {};
  static constexpr const char* Units[] = {"AVG_MINUTES", "AVG_HOURS", "AVG_DAYS"};
  const auto& p = periods[static_cast<std::size_t>(index)];
  // Unit selects the key in Units, so every entry's Unit must be 0, 1 or 2.
  return std::to_string(p.Count) + " " + Text(Units[p.Unit]);
}

int AveragingIndexOf(double period) {
  if (!std::isfinite(period)) return -1;
  const auto& periods = AveragingPeriods();
  int found = -1;
  // A period read back from a file may differ from the list's value in its last bits.
  for (std::size_t i = 0; i < periods.size(); ++i)
    if (periods[i].Days <= period * (1 + 1e-9)) found = static_cast<int>(i);
  return found;
}

std::string PeriodText(double period) { return AveragingPeriodText(AveragingIndexOf(period)); }

TAveragingChoice::TAveragingChoice(double period) : Original(period) {
  // A zero or negative period is the periodic choice, so nothing is preselected.
  Index = period > 0 ? AveragingIndexOf(period) : -1;
  IsAveraged = Index >= 0;
}

void TAveragingChoice::ChoosePeriodic() {
  IsAveraged = false;
  Index = -1;
}

void TAveragingChoice::ChooseAveraged() { IsAveraged = true; }

void TAveragingChoice::Select(int index) {
  if (!IsAveraged) return;
  // -1 is accepted so that the selection can be cleared while averaged.
  if (index < -1 || index >= static_cast<int>(AveragingPeriods().size())) return;
  Index = index;
}

double TAveragingChoice::Result() const {
  // Averaged with no entry selected gives 0, the same as periodic.
  if (!IsAveraged || Index < 0) return 0;
  return AveragingPeriods()[static_cast<std::size_t>(Index)].Days;
}

bool TAveragingChoice::Changed() const { return Result() != Original; }

} // namespace vorn
