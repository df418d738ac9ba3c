#pragma once
// Pictures of the windows for the documentation and for looking at them: the program
// vorn_screenshots draws each window of a list and saves it as NAME.png (scripts/
// screenshots runs it under a virtual display at 100 % and 200 % scale into
// docs/screenshots/).
//
// Adding a window: one entry in the list of Screenshots.cpp (or a registration function
// of the window's subsystem called from there):
//     {"units", "The units dialog", [](TScreenshotStage& s) -> QWidget* {
//        return new TfrmEditUnits(&s.Main());
//      }},
// Make returns the widget to picture (a dialog is shown without running modally; a child
// window is added to the main window with AddChildWindow and the main window is pictured
// when Make returns &s.Main()). The stage deletes what Make returned after the picture,
// except the main window.
#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vorn {

class TfrmMain;

// What a picture is made with: the main window (shown, on the demo project when it is
// installed) and a directory of sample files (section files; others may add theirs).
class TScreenshotStage {
public:
  virtual ~TScreenshotStage() = default;
  virtual TfrmMain& Main() = 0;
  // The sample files' directory (a temporary one, removed afterwards).
  virtual std::filesystem::path SampleDir() const = 0;
};

struct TScreenshot {
  std::string Name;  // file name without ".png": lower case and dashes
  std::string About; // one line for --list
  std::function<QWidget*(TScreenshotStage&)> Make;
};

// Every picture, in the order they are drawn.
const std::vector<TScreenshot>& Screenshots();

// vorn_screenshots [--list] OUTDIR [NAME...]: draws the named pictures (all without
// names) into OUTDIR. Returns 0 when each was saved, 1 otherwise (the failures on
// standard error), 2 for a wrong command line.
int RunScreenshots(int argc, char** argv);

} // namespace vorn
