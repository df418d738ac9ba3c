#pragma once
// The pictures of the transfer windows for vorn_screenshots (ui/app/Screenshots.h): the
// comms settings dialog on both tabs, the file transfer wizard's pages and the status
// window of a transfer under way.
#include <vector>

#include "ui/app/Screenshots.h"

namespace vorn {

std::vector<TScreenshot> CommsScreenshots();

} // namespace vorn
