#pragma once
// What the program remembers of its windows between runs, kept in the settings file:
//   [Window geometry]
//   frmViewData=10,20,780,435,0          left, top, width, height, maximised
//   frmViewData.columns=50,100,146,146   column widths of its table(s)
//   frmAnalysisSheet.splitter=240,520    sizes of the panes of a splitter
// Each window names itself (its object name); sizes are in the window system's
// device-independent pixels.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class SettingsFile;

struct TWindowPlacement {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Maximised = false;
  bool operator==(const TWindowPlacement&) const = default;
};

struct TScreenArea {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// "10,20,780,435,0"; a text that does not hold five whole numbers, or a width or height
// below 1, reads as nothing.
std::string PlacementText(const TWindowPlacement& p);
std::optional<TWindowPlacement> ParsePlacement(std::string_view text);
// Whole numbers separated by commas ("50,100,146"); nothing for a text with anything else
// or a negative number.
std::string SizesText(const std::vector<int>& sizes);
std::optional<std::vector<int>> ParseSizes(std::string_view text);

// A remembered placement made to fit the area it is shown in now (another screen, a
// smaller one): no larger than the area, and moved so that all of it lies inside.
TWindowPlacement FitPlacement(TWindowPlacement p, const TScreenArea& area);

// Reading and writing the section; a name's entries are "<name>", "<name>.columns" and
// "<name>.splitter" (with a suffix for windows with several: "<name>.columns2").
class TWindowGeometry {
public:
  static constexpr std::string_view Section = "Window geometry";

  static std::optional<TWindowPlacement> Placement(const SettingsFile& settings,
                                                   std::string_view name);
  static void SetPlacement(SettingsFile& settings, std::string_view name,
                           const TWindowPlacement& p);
  static std::optional<std::vector<int>> Sizes(const SettingsFile& settings, std::string_view key);
  static void SetSizes(SettingsFile& settings, std::string_view key, const std::vector<int>& sizes);
};

} // namespace vorn
