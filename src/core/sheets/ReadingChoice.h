#pragma once
// Which readings of a data file added to a sheet become columns: the flow readings choice
// (depth, velocity, flow rate, flow volume) and the rain readings choice (bucket tips, rain
// depth, cumulative rainfall, intensity). Each is a list of check boxes that the sheet
// asks about through Prompts().CheckBoxes, or takes as preset.
#include <string>
#include <vector>

#include "core/platform/Prompts.h"

namespace vorn {

class TFlowReadingChoice {
public:
  enum { Depth = 0, Velocity = 1, FlowRate = 2, FlowVolume = 3 };
  std::string Heading;           // the line above the boxes
  std::vector<TCheckItem> Items; // in the order above

  // Depth and velocity checked; the two flow boxes enabled and checked only when the
  // file's channel is defined, otherwise disabled and unchecked.
  explicit TFlowReadingChoice(bool channelDefined);
  // The preset of a velocity-and-flow file (logging mode 7): depth unchecked and
  // disabled, the heading "CI_VEL_DATA", both flow boxes enabled and checked.
  void PresetVelocityAndFlow();
  bool Checked(int item) const { return Items[static_cast<std::size_t>(item)].Checked; }
  // Asks through Prompts(); false when cancelled (the choice unchanged).
  bool Ask();
};

class TRainReadingChoice {
public:
  enum { Tips = 0, RainDepth = 1, Cumulative = 2, Intensity = 3 };
  std::vector<TCheckItem> Items; // all checked at first

  TRainReadingChoice();
  bool Checked(int item) const { return Items[static_cast<std::size_t>(item)].Checked; }
  bool Ask();
};

} // namespace vorn
