#pragma once
// The sheet's averaging period: the fixed list of periods the averaging dialog offers, the
// text of a period, and the dialog's logic (what it preselects and what it hands back).
// A period is a number of days; 0 means periodic listing (readings at their own times).
#include <string>
#include <vector>

namespace vorn {

struct TAveragingPeriod {
  int Count;   // 2, 5, 10 ...
  int Unit;    // 0 minutes, 1 hours, 2 days
  double Days; // the period in days
};

// The fifteen periods, 2 minutes to 28 days, in rising order.
const std::vector<TAveragingPeriod>& AveragingPeriods();
// "15 minutes": the number, a blank and the unit word ("AVG_MINUTES", "AVG_HOURS",
// "AVG_DAYS") in the current language.
std::string AveragingPeriodText(int index);
// Index of the last period whose value does not exceed period; -1 when none does (0, a
// negative period, or less than 2 minutes).
int AveragingIndexOf(double period);
// The text of that entry; empty when none.
std::string PeriodText(double period);

// The averaging dialog: opened with the sheet's period, it preselects the last entry not
// above it (the periodic choice when there is none); the list is usable only while the
// averaged choice is made, and choosing periodic clears its selection.
class TAveragingChoice {
public:
  explicit TAveragingChoice(double period);
  bool Averaged() const { return IsAveraged; }
  // -1 when no entry is selected.
  int Selected() const { return Index; }
  void ChoosePeriodic();
  void ChooseAveraged();
  // Selects an entry (the averaged choice must be made; otherwise ignored). -1 clears.
  void Select(int index);
  // 0 for the periodic choice or no entry, otherwise the entry's value.
  double Result() const;
  // True when the result differs from the period the dialog opened with: the caller
  // stores it and recalculates.
  bool Changed() const;

private:
  double Original;
  bool IsAveraged = false;
  int Index = -1;
};

// The dialog as one call: a chooser decides (a UI dialog, or a script in tests) and the
// function returns true with the new period when it was closed with OK and the period
// changed. chooser returns false for Cancel.
template <typename Chooser> bool EditAveraging(double& period, Chooser&& chooser) {
  TAveragingChoice choice(period);
  if (!chooser(choice) || !choice.Changed()) return false;
  period = choice.Result();
  return true;
}

} // namespace vorn
