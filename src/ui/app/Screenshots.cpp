#include "ui/app/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "core/Version.h"
#include "core/app/General.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/measure/Channel.h"
#include "core/measure/DateTime.h"
#include "core/platform/Paths.h"
#include "ui/app/AboutBox.h"
#include "ui/app/MainWindow.h"
#include "ui/app/Startup.h"
#include "ui/comms/CommsScreenshots.h"
#include "ui/files/DataFileScreenshots.h"
#include "ui/measure/CustomSection.h"
#include "ui/measure/EditChannel.h"
#include "ui/measure/EditUnits.h"
#include "ui/platform/EntryFields.h"
#include "ui/platform/MessageBoxDialog.h"
#include "ui/platform/QtText.h"
#include "ui/reports/ReportScreenshots.h"
#include "ui/scatter/ScatterScreenshots.h"
#include "ui/sheets/SheetScreenshots.h"

namespace vorn {

namespace {
// A section file for the pictures: a culvert with a silted invert.
std::string SampleSection(const fs::path& dir) {
  TChannel c(csCustom, 180);
  c.SetTitle("Culvert at Mill Lane");
  const TSectionPoint points[] = {{0, 120, 120},   {100, 300, 300}, {300, 420, 420},
                                  {600, 450, 450}, {850, 380, 380}, {1000, 200, 200}};
  int n = 0;
  for (const auto& p : points)
    c.SetPoint(n++, p);
  c.SetPointCount(n);
  const std::string path = (dir / "culvert.pip").string();
  c.SaveSection(path);
  return path;
}

TfrmCustomSection* SectionEditor(TScreenshotStage& s, QWidget* parent) {
  auto* editor = new TfrmCustomSection(parent);
  editor->LoadFrom(SampleSection(s.SampleDir()));
  return editor;
}
} // namespace

const std::vector<TScreenshot>& Screenshots() {
  static const std::vector<TScreenshot> list = {
      {"main-window", "The main window with a custom section open",
       [](TScreenshotStage& s) -> QWidget* {
         TfrmMain& main = s.Main();
         auto* editor = SectionEditor(s, nullptr);
         QMdiSubWindow* sub = main.AddChildWindow(editor);
         sub->resize(sub->sizeHint().expandedTo(editor->size()));
         sub->move(10, 10);
         return &main;
       }},
      {"channel-dialog", "The channel dialog for a rectangular channel",
       [](TScreenshotStage& s) -> QWidget* {
         TChannel c;
         c.SetShape(csRectangular);
         c.SetDims(1200, 900, 0);
         return new TfrmEditChannel(c, &s.Main());
       }},
      {"channel-dialog-custom", "The channel dialog for a custom section",
       [](TScreenshotStage& s) -> QWidget* {
         TChannel c(csCustom, 0);
         c.SetFileName(SampleSection(s.SampleDir()));
         return new TfrmEditChannel(c, &s.Main());
       }},
      {"custom-section", "The custom section editor",
       [](TScreenshotStage& s) -> QWidget* { return SectionEditor(s, nullptr); }},
      {"units-dialog", "The units dialog",
       [](TScreenshotStage& s) -> QWidget* { return new TfrmEditUnits(&s.Main()); }},
      {"about-box", "The about box",
       [](TScreenshotStage& s) -> QWidget* { return new TfrmAbout(VersionText(), &s.Main()); }},
      {"message-box", "A question with three answers",
       [](TScreenshotStage& s) -> QWidget* {
         return new TfrmMessageBox(Q(Text("_CSWARN")), Q(Text("_CSSAVE")),
                                   {Q(Text("_CSYES")), Q(Text("_CSNO")), Q(Text("_CSCANCEL"))}, 2,
                                   0, &s.Main());
       }},
      {"date-picker", "The date picker",
       [](TScreenshotStage& s) -> QWidget* {
         return new TfrmZelCal(EncodeDate(2026, 3, 14), -1, &s.Main());
       }},
  };
  static const std::vector<TScreenshot> all = [] {
    std::vector<TScreenshot> v = list;
    for (auto& shot : SheetScreenshots())
      v.push_back(std::move(shot));
    for (auto& shot : CommsScreenshots())
      v.push_back(std::move(shot));
    for (auto& shot : DataFileScreenshots())
      v.push_back(std::move(shot));
    for (auto& shot : ReportScreenshots())
      v.push_back(std::move(shot));
    for (auto& shot : ScatterScreenshots())
      v.push_back(std::move(shot));
    return v;
  }();
  return all;
}

namespace {
class TStage : public TScreenshotStage {
public:
  TfrmMain& Main() override { return *MainWindowPtr; }
  fs::path SampleDir() const override { return Samples.path().toStdString(); }
  std::unique_ptr<TfrmMain> MainWindowPtr;
  QTemporaryDir Samples;
};

// Lets the window lay itself out and paint.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

int Usage() {
  std::fprintf(stderr, "usage: vorn_screenshots [--list] OUTDIR [NAME...]\n");
  return 2;
}
} // namespace

int RunScreenshots(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& shot : Screenshots())
      std::printf("%-24s %s\n", shot.Name.c_str(), shot.About.c_str());
    return 0;
  }
  if (argc < 2 || argv[1][0] == '-') return Usage();
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  std::vector<std::string> names;
  for (int i = 2; i < argc; ++i)
    names.emplace_back(argv[i]);
  for (const auto& n : names) {
    bool known = false;
    for (const auto& shot : Screenshots())
      known = known || shot.Name == n;
    if (!known) {
      std::fprintf(stderr, "vorn_screenshots: no picture named %s (see --list)\n", n.c_str());
      return 2;
    }
  }
  if (!QDir().mkpath(outDir)) {
    std::fprintf(stderr, "vorn_screenshots: cannot make %s\n", argv[1]);
    return 1;
  }

  // The settings of whoever runs it stay untouched: scripts/screenshots points
  // XDG_CONFIG_HOME at an empty directory.
  General();
  ProjectList().LoadProjects();
  const fs::path demo = DataFilePath("demo");
  const std::string dir = (fs::is_directory(demo) ? demo : fs::current_path()).string();
  if (ProjectList().Count() == 0) ProjectList().AddProject(dir, dir);
  if (ProjectList().SetWorkingDirectory(dir)) ProjectList().SelectByName(dir);

  QApplication app(argc, argv);
  QApplication::setApplicationName("VornA");
  SetProgramIdentity();
  InstallMessageBusDelivery();

  TStage stage;
  int failures = 0;
  for (const auto& shot : Screenshots()) {
    if (!names.empty() && std::find(names.begin(), names.end(), shot.Name) == names.end()) continue;
    // A fresh main window for each picture, shown first: its showing brings the texts.
    stage.MainWindowPtr = std::make_unique<TfrmMain>();
    stage.MainWindowPtr->show();
    Settle();
    try {
      QWidget* w = shot.Make(stage);
      w->show();
      Settle();
      const QString file = QDir(outDir).filePath(Q(shot.Name) + ".png");
      if (!w->grab().save(file)) {
        std::fprintf(stderr, "vorn_screenshots: cannot write %s\n", file.toLocal8Bit().constData());
        ++failures;
      }
      if (w != stage.MainWindowPtr.get()) {
        w->hide();
        delete w;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vorn_screenshots: %s: %s\n", shot.Name.c_str(), e.what());
      ++failures;
    }
    // No closing questions: the pictures hold no work.
    stage.MainWindowPtr->CloseForShutdown();
    stage.MainWindowPtr.reset();
  }
  return failures == 0 ? 0 : 1;
}

} // namespace vorn
