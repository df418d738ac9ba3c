#pragma once
// The pictures of the scattergraph window on the demo project's depth and velocity file,
// for vorn_screenshots.
#include <vector>

#include "ui/app/Screenshots.h"

namespace vorn {

std::vector<TScreenshot> ScatterScreenshots();

} // namespace vorn
