// The program-wide objects: each guard puts its own object in place for its lifetime,
// guards nest, and the built-in object is back when they end.
#include <gtest/gtest.h>

#include "core/app/General.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/files/Filer.h"
#include "core/measure/Units.h"
#include "core/platform/Locale.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Prompts.h"
#include "core/reports/PageSetup.h"
#include "core/sheets/Scatter.h"
#include "core/sheets/WRC.h"

namespace vorn::test {
namespace {

template <class TGuard, class TObject, class TGet, class TSet>
void CheckSlot(const char* name, TGet get, TSet set) {
  const auto* builtIn = &get();
  TObject outer, inner;
  {
    TGuard a(outer);
    EXPECT_EQ(&get(), &outer) << name;
    {
      TGuard b(inner);
      EXPECT_EQ(&get(), &inner) << name;
    }
    EXPECT_EQ(&get(), &outer) << name;
  }
  EXPECT_EQ(&get(), builtIn) << name;
  // The setter returns what was in place; nullptr brings the built-in one back.
  EXPECT_EQ(set(&outer), builtIn) << name;
  EXPECT_EQ(set(nullptr), &outer) << name;
  EXPECT_EQ(&get(), builtIn) << name;
}

TEST(ProgramWide, EveryGuardInstallsItsObjectAndRestoresThePreviousOne) {
  CheckSlot<TUnitsGuard, TUnits>("units", CurrentUnits, SetCurrentUnits);
  CheckSlot<TPromptsGuard, TScriptedPrompts>("prompts", Prompts, SetPrompts);
  CheckSlot<TLocaleGuard, TLocale>("locale", CurrentLocale, InstallLocale);
  CheckSlot<TGeneralGuard, TGeneral>("general", General, SetGeneral);
  CheckSlot<TProjectListGuard, TProjectList>("projects", ProjectList, SetProjectList);
  CheckSlot<TStringTablesGuard, TStringTables>("strings", StringTables, SetStringTables);
  CheckSlot<TPageSetupGuard, TPageSetup>("page setup", PageSetup, SetPageSetup);
  CheckSlot<TFilerGuard, TFiler>("filer", Filer, SetFiler);
  CheckSlot<TMessageBusGuard, TMessageBus>("message bus", MessageBus, SetMessageBus);
  CheckSlot<TScatterFuncGuard, TScatterFunc>("scatter", ScatterFunc, SetScatterFunc);
  CheckSlot<TWRCGuard, TWRC>("duv", WRC, SetWRC);
}

TEST(ProgramWide, TheLocaleSetterWritesIntoTheLocaleInPlace) {
  TLocale comma;
  {
    TLocaleGuard guard(comma);
    TLocale german;
    german.DecimalSeparator = ',';
    german.ShortDateFormat = "dd.MM.yyyy";
    SetCurrentLocale(german);
    EXPECT_EQ(comma.ShortDateFormat, "dd.MM.yyyy");
  }
  EXPECT_EQ(CurrentLocale().DecimalSeparator, '.');
  EXPECT_EQ(CurrentLocale().ShortDateFormat, "dd/MM/yyyy");
}

// A bus of a test's own keeps its messages from the program's bus.
TEST(ProgramWide, MessagesCarryTheirPayloadToTheReceiver) {
  struct TReceiver : TMessageTarget {
    std::vector<TMessage> Got;
    void Receive(const TMessage& m) override { Got.push_back(m); }
  } receiver;
  struct TPlain : TMessageTarget {
    std::vector<int> Got;
    void HandleMessage(int m) override { Got.push_back(m); }
  } plain;
  TMessageBus bus;
  TMessageBusGuard guard(bus);
  bus.Register(&receiver);
  bus.Register(&plain);
  bus.PostToAll({UM_DATAFILESCHANGED, TFileWritten{"/data/north.ads"}});
  bus.Post(&receiver, {UM_GRAPHZOOMED, TGraphView{1.5, 2.5}});
  bus.Post(&receiver, UM_SAVE);
  EXPECT_EQ(bus.Deliver(), 4);
  ASSERT_EQ(receiver.Got.size(), 3u);
  ASSERT_NE(receiver.Got[0].As<TFileWritten>(), nullptr);
  EXPECT_EQ(receiver.Got[0].As<TFileWritten>()->Path, "/data/north.ads");
  EXPECT_EQ(receiver.Got[0].As<TGraphView>(), nullptr);
  ASSERT_NE(receiver.Got[1].As<TGraphView>(), nullptr);
  EXPECT_EQ(receiver.Got[1].As<TGraphView>()->XMax, 2.5);
  EXPECT_EQ(receiver.Got[2].Id, UM_SAVE);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(receiver.Got[2].Payload));
  // A receiver that takes identities only still gets them.
  EXPECT_EQ(plain.Got, std::vector<int>{UM_DATAFILESCHANGED});
  bus.Unregister(&receiver);
  bus.Unregister(&plain);
}

} // namespace
} // namespace vorn::test
