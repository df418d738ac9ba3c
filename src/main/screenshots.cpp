// vorn_screenshots: pictures of the windows (scripts/screenshots).
#include "ui/app/Screenshots.h"

int main(int argc, char** argv) { return vorn::RunScreenshots(argc, argv); }
