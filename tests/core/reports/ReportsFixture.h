#pragma once
// Shared set-up of the report tests: temporary settings and projects files, the language
// file of the source tree in English, default display units and scripted prompts.
#include <gtest/gtest.h>

#include <memory>

#include "core/app/General.h"
#include "core/app/StringTable.h"
#include "core/measure/Units.h"
#include "core/platform/Prompts.h"
#include "support/TempDir.h"

namespace vorn::test {

struct TReportsFixture : ::testing::Test {
  TTempDir Dir;
  std::unique_ptr<TGeneral> Gen;
  TUnits Units;
  TUnitsGuard UnitsGuard{Units};
  TScriptedPrompts Script;
  TPromptsGuard PromptsGuard{Script};

  void SetUp() override {
    Gen = std::make_unique<TGeneral>(Dir / "Vorn.ini", Dir / "Vorn.prj");
    SetGeneral(Gen.get());
    if (!StringTablesReady()) InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
    SetLanguage("English");
  }
  void TearDown() override {
    SetLanguage("English");
    SetGeneral(nullptr);
  }
};

} // namespace vorn::test
