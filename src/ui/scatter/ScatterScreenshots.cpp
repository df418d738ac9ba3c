#include "ui/scatter/ScatterScreenshots.h"

#include <functional>

#include "core/files/Filer.h"
#include "core/platform/Paths.h"
#include "ui/scatter/ScatterWindow.h"

namespace vorn {

namespace {

std::string DemoPath(const char* name) { return (DataFilePath("demo") / name).string(); }

// The scattergraph of the demo's depth and velocity file (a 450 mm pipe) with the choices
// set made, as a window of its own: the main window is too small to show it whole.
QWidget* NorthScatter(const std::function<void(TScatterWindowModel&)>& set) {
  auto* w = new TfrmScatter(Filer().CreateReadingFile(DemoPath("NORTH.ADS")));
  TScatterWindowModel& m = w->Model();
  m.SetSlope(1.0 / 200);
  set(m);
  w->ShowModel();
  w->resize(1180, 700);
  return w;
}

} // namespace

std::vector<TScreenshot> ScatterScreenshots() {
  return {
      {"scatter-window", "The scattergraph of a week in a 450 mm pipe, coloured by rain",
       [](TScreenshotStage&) -> QWidget* {
         return NorthScatter([](TScatterWindowModel& m) {
           m.SetModel(TCurveKind::Manning, true);
           m.SetModel(TCurveKind::LanfearColl, true);
           m.SetModel(TCurveKind::StevensSchutzbach, true);
           m.SetFroude({1});
           if (m.LoadRainFile(DemoPath("RAIN.ADS"))) m.SetColour(TColourMode::Rain);
         });
       }},
      {"scatter-window-day", "The scattergraph showing the storm day, coloured by time",
       [](TScreenshotStage&) -> QWidget* {
         return NorthScatter([](TScatterWindowModel& m) {
           // The choices of the picture before are remembered for the file: set each.
           m.SetModel(TCurveKind::Manning, false);
           m.SetModel(TCurveKind::ColebrookWhite, true);
           m.SetModel(TCurveKind::LanfearColl, true);
           m.SetModel(TCurveKind::StevensSchutzbach, false);
           m.SetFroude({});
           m.SetColour(TColourMode::Time);
           m.SetSliderPeriod(1);   // one day
           m.SetSliderPosition(2); // Wednesday 13 March, the storm
         });
       }},
  };
}

} // namespace vorn
