#pragma once
// The pictures of the report windows for vorn_screenshots (ui/app/Screenshots.h): the
// report builder with a report of the demo files, its item caption dialog and debugging
// window, the preview of that report, the page setup, reporting defaults, batch printing
// and project picker dialogs, and the two print options dialogs.
#include <vector>

#include "ui/app/Screenshots.h"

namespace vorn {

std::vector<TScreenshot> ReportScreenshots();

} // namespace vorn
