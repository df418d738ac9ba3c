#include "core/sheets/ReadingChoice.h"

#include "core/app/StringTable.h"

namespace vorn {

TFlowReadingChoice::TFlowReadingChoice(bool channelDefined)
    : Heading(LanguageFileText("AS_FLOWHEADING")),
      Items{{LanguageFileText("AS_DEPTHREADINGS"), true, true},
            {LanguageFileText("AS_VELOCITYREADINGS"), true, true},
            {LanguageFileText("AS_FLOWRATES"), channelDefined, channelDefined},
            {LanguageFileText("AS_FLOWVOLUMES"), channelDefined, channelDefined}} {}

void TFlowReadingChoice::PresetVelocityAndFlow() {
  Items[Depth].Checked = false;
  Items[Depth].Enabled = false;
  Heading = LanguageFileText("CI_VEL_DATA");
  Items[FlowRate].Enabled = Items[FlowRate].Checked = true;
  Items[FlowVolume].Enabled = Items[FlowVolume].Checked = true;
}

bool TFlowReadingChoice::Ask() {
  std::vector<TCheckItem> items = Items;
  if (!Prompts().CheckBoxes(LanguageFileText("AS_FLOWCAPTION"), Heading, items)) return false;
  // A disabled box keeps its state whatever the answer says.
  for (std::size_t i = 0; i < Items.size() && i < items.size(); ++i)
    if (Items[i].Enabled) Items[i].Checked = items[i].Checked;
  return true;
}

TRainReadingChoice::TRainReadingChoice()
    : Items{{LanguageFileText("AS_RAINTIPS"), true, true},
            {LanguageFileText("ASTR_DEPTH"), true, true},
            {LanguageFileText("AS_RAINCUMULATIVE"), true, true},
            {Text("_RAININTENSITY"), true, true}} {}

bool TRainReadingChoice::Ask() {
  std::vector<TCheckItem> items = Items;
  if (!Prompts().CheckBoxes(LanguageFileText("AS_RAINCAPTION"), LanguageFileText("AS_RAINHEADING"),
                            items))
    return false;
  for (std::size_t i = 0; i < Items.size() && i < items.size(); ++i)
    if (Items[i].Enabled) Items[i].Checked = items[i].Checked;
  return true;
}

} // namespace vorn
