// --units L,V,FV,FP,VOL: the display units of this run, by their labels (length,
// velocity, flow volume, flow period, volume). Without it the "Units" section of the
// settings file applies.
#include <string>
#include <vector>

#include "cli/Command.h"
#include "core/measure/Units.h"

namespace vorn::cli {
namespace {

void ApplyUnits(const TCommonOptions& options) {
  if (options.Units.empty()) {
    CurrentUnits().LoadFromSettings();
    return;
  }
  std::vector<std::string> labels;
  std::string::size_type start = 0;
  for (;;) {
    const auto comma = options.Units.find(',', start);
    labels.push_back(options.Units.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (labels.size() != 5)
    throw EUsage("--units needs five labels: length,velocity,flow volume,flow period,volume");

  const int selectors[5] = {ulsLength, ulsVelocity, ulsVolume, ulsTime, ulsVolume};
  const char* what[5] = {"length", "velocity", "flow volume", "flow period", "volume"};
  std::uint8_t indices[5] = {};
  for (int i = 0; i < 5; ++i) {
    std::vector<std::string> table;
    TUnits::ListLabels(table, selectors[i]);
    std::string known;
    bool found = false;
    for (std::size_t k = 0; k < table.size(); ++k) {
      if (table[k] == labels[static_cast<std::size_t>(i)]) {
        indices[i] = static_cast<std::uint8_t>(k);
        found = true;
      }
      known += (k ? ", " : "") + table[k];
    }
    if (!found)
      throw EUsage("unknown " + std::string(what[i]) + " unit '" +
                   labels[static_cast<std::size_t>(i)] + "' (one of " + known + ")");
  }
  CurrentUnits().SetAll(indices[0], indices[1], indices[2], indices[3], indices[4]);
}

const TOptionHookRegistrar UnitsHook(ApplyUnits);

} // namespace
} // namespace vorn::cli
