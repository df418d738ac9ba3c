#include "render/OffscreenGui.h"

#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace vorn {

namespace {

QtMessageHandler PreviousHandler = nullptr;

// Drawing offscreen needs no runtime directory, so Qt's note that the session has none
// ("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ...") is noise on the standard
// error of every command run from a plain shell, a cron job or a service. Every other
// message goes on as before.
void QuietRuntimeDirHandler(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
  if (type == QtWarningMsg &&
      message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
    return;
  if (PreviousHandler)
    PreviousHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

struct TOffscreenGui::TImpl {
  int Argc = 1;
  char Name[5] = "vorn";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QGuiApplication> App;
  bool OwnsHandler = false;
};

TOffscreenGui::TOffscreenGui() : Impl(std::make_unique<TImpl>()) {
  if (QGuiApplication::instance()) return;
  // Drawing needs no display: always the offscreen platform, whatever DISPLAY says.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  PreviousHandler = qInstallMessageHandler(QuietRuntimeDirHandler);
  Impl->OwnsHandler = true;
  Impl->App = std::make_unique<QGuiApplication>(Impl->Argc, Impl->Argv);
}

TOffscreenGui::~TOffscreenGui() {
  Impl->App.reset();
  if (Impl->OwnsHandler) {
    qInstallMessageHandler(PreviousHandler);
    PreviousHandler = nullptr;
  }
}

} // namespace vorn
