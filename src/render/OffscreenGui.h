#pragma once
// Qt Gui for the vorn command: commands that draw pictures or PDF start a
// QGuiApplication on the offscreen platform (without Qt's note on standard error that
// the session has no runtime directory); the others never start Qt.
#include <memory>

namespace vorn {

class TOffscreenGui {
public:
  TOffscreenGui();
  ~TOffscreenGui();
  TOffscreenGui(const TOffscreenGui&) = delete;
  TOffscreenGui& operator=(const TOffscreenGui&) = delete;

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

} // namespace vorn
