#pragma once
// Shared set-up of the window tests: a temporary settings directory (XDG_CONFIG_HOME is
// set before anything reads a setting), a fresh TGeneral and project list on it, the
// string tables from the source tree's language file, and scripted prompts, so that an
// unexpected question fails the test instead of waiting for a user.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "core/app/General.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"

namespace vorn::test {

class TUiFixture {
public:
  TUiFixture() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(Temp.filePath("config"))); }

  // Call from init(): fresh settings and projects files, fresh script.
  void Begin() {
    QDir(Temp.filePath("config")).removeRecursively();
    QDir().mkpath(Temp.filePath("config/vorn"));
    SettingsDir = Temp.filePath("config/vorn").toStdString();
    Gen = std::make_unique<TGeneral>(SettingsDir / "Vorn.ini", SettingsDir / "Vorn.prj");
    SetGeneral(Gen.get());
    List = std::make_unique<TProjectList>(SettingsDir / "Vorn.prj", SettingsDir / "Vorn.ini");
    SetProjectList(List.get());
    List->LoadProjects();
    Script = std::make_unique<TScriptedPrompts>();
    Guard = std::make_unique<TPromptsGuard>(*Script);
    if (!StringTablesReady()) InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
    SetLanguage("English");
  }

  // Call from cleanup(): every scripted answer must have been used.
  void End() {
    const bool allUsed = Script->Script.empty();
    Guard.reset();
    SetProjectList(nullptr);
    SetGeneral(nullptr);
    List.reset();
    Gen.reset();
    QVERIFY2(allUsed, "a scripted answer was not asked for");
  }

  QString Path(const QString& name) const { return Temp.filePath(name); }

  QTemporaryDir Temp;
  std::filesystem::path SettingsDir;
  std::unique_ptr<TGeneral> Gen;
  std::unique_ptr<TProjectList> List;
  std::unique_ptr<TScriptedPrompts> Script;
  std::unique_ptr<TPromptsGuard> Guard;
};

} // namespace vorn::test
