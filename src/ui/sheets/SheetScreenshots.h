#pragma once
// The pictures of the analysis sheet window and its dialogs for vorn_screenshots
// (ui/app/Screenshots.h): a sheet of two demo files (NORTH.ADS and EAST.FLO) on its three
// pages, the inspector with its number field open, the summary dialog, the time offset,
// date and time and averaging dialogs and the file selection window.
#include <vector>

#include "ui/app/Screenshots.h"

namespace vorn {

std::vector<TScreenshot> SheetScreenshots();

} // namespace vorn
