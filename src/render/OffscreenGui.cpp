#include "render/OffscreenGui.h"

#include <QGuiApplication>
#include <cstdlib>

namespace vorn {

struct TOffscreenGui::TImpl {
  int Argc = 1;
  char Name[5] = "vorn";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QGuiApplication> App;
};

TOffscreenGui::TOffscreenGui() : Impl(std::make_unique<TImpl>()) {
  if (QGuiApplication::instance()) return;
  // Drawing needs no display: always the offscreen platform, whatever DISPLAY says.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Impl->App = std::make_unique<QGuiApplication>(Impl->Argc, Impl->Argv);
}

TOffscreenGui::~TOffscreenGui() = default;

} // namespace vorn
