#pragma once
// The pictures of the data-file windows (browser, table, graph, file filter) on the demo
// project, for vorn_screenshots.
#include <vector>

#include "ui/app/Screenshots.h"

namespace vorn {

std::vector<TScreenshot> DataFileScreenshots();

} // namespace vorn
