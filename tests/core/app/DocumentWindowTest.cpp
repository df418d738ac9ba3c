// The document-window interface: routed messages reach the command only when the window
// handles it; the openers hand each file to the window of its kind, or say why not.
#include "core/app/DocumentWindow.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/app/DocumentOpeners.h"
#include "core/app/StringTable.h"
#include "core/platform/Prompts.h"
#include "support/TempDir.h"

using namespace vorn;

namespace {

class TFakeDocument : public TDocumentWindow {
public:
  std::vector<TDocCommand> Handled{TDocCommand::Save, TDocCommand::ExportCsv};
  std::vector<TDocCommand> Ran;
  std::vector<int> Notified;
  bool Handles(TDocCommand c) const override {
    return std::find(Handled.begin(), Handled.end(), c) != Handled.end();
  }
  void RunCommand(TDocCommand c) override { Ran.push_back(c); }
  int HelpTopic() const override { return 3320; }
  bool QueryClose() override { return true; }
  bool HasUnsavedWork() const override { return false; }
  void Notify(int message) override { Notified.push_back(message); }
};

} // namespace

TEST(DocumentWindow, MessagesAndCommandsPair) {
  const TDocCommand routed[] = {TDocCommand::Save, TDocCommand::SaveAs, TDocCommand::ExportCsv,
                                TDocCommand::ExportDuv, TDocCommand::FileFilter};
  const int messages[] = {UM_SAVE, UM_SAVEAS, UM_EXPORTCSV, UM_EXPORTDUV, UM_FILEFILTER};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(MessageOfCommand(routed[i]), messages[i]) << CommandName(routed[i]);
    EXPECT_EQ(CommandOfMessage(messages[i]), routed[i]) << messages[i];
  }
  EXPECT_EQ(MessageOfCommand(TDocCommand::Print), 0);
  for (int other : {0, UM_UNITSCHANGED, UM_GRAPHZOOMED, UM_ABORTRENDER, UM_DATAFILESCHANGED})
    EXPECT_FALSE(CommandOfMessage(other).has_value()) << other;
}

TEST(DocumentWindow, PostedCommandsRunOnlyWhenHandled) {
  TFakeDocument doc;
  MessageBus().SetActive(&doc);
  for (int m : {UM_SAVE, UM_SAVEAS, UM_EXPORTCSV, UM_EXPORTDUV, UM_FILEFILTER, UM_UNITSCHANGED})
    MessageBus().PostToActive(m);
  MessageBus().Deliver();
  EXPECT_EQ(doc.Ran, (std::vector<TDocCommand>{TDocCommand::Save, TDocCommand::ExportCsv}));
  EXPECT_EQ(doc.Notified, std::vector<int>{UM_UNITSCHANGED});

  // A window that stops handling a command between post and delivery drops it.
  MessageBus().PostToActive(UM_SAVE);
  doc.Handled.clear();
  MessageBus().Deliver();
  EXPECT_EQ(doc.Ran.size(), 2u);
  MessageBus().SetActive(nullptr);
}

TEST(DocumentWindow, RegistersForMessagesToEveryWindow) {
  std::vector<int> got;
  {
    TFakeDocument a, b;
    MessageBus().PostToAll(UM_UNITSCHANGED);
    MessageBus().Deliver();
    EXPECT_EQ(a.Notified, std::vector<int>{UM_UNITSCHANGED});
    EXPECT_EQ(b.Notified, std::vector<int>{UM_UNITSCHANGED});
    MessageBus().PostToAll(UM_DATAFILESCHANGED);
  }
  // Both windows are gone before delivery: nothing is delivered to them.
  EXPECT_EQ(MessageBus().Deliver(), 0);
}

TEST(DocumentWindow, CommandsChangedReachesTheHook) {
  static int calls = 0;
  calls = 0;
  TFakeDocument doc;
  doc.CommandsChanged(); // no hook: nothing happens
  SetCommandsChangedHook([] { ++calls; });
  doc.CommandsChanged();
  SetCommandsChangedHook(nullptr);
  EXPECT_EQ(calls, 1);
}

TEST(DocumentOpeners, KindsByExtension) {
  struct Case {
    const char* path;
    TDocumentKind kind;
  } cases[] = {
      {"/s/NORTH.HED", TDocumentKind::DataFile}, {"north.hed", TDocumentKind::DataFile},
      {"a/b.Ads", TDocumentKind::DataFile},      {"RAIN.LOG", TDocumentKind::DataFile},
      {"east.flo", TDocumentKind::DataFile},     {"x/sheet.aas", TDocumentKind::Sheet},
      {"month.RPT", TDocumentKind::Report},      {"pipe.pip", TDocumentKind::Section},
      {"north.dat", TDocumentKind::Unknown},     {"notes.txt", TDocumentKind::Unknown},
      {"hed", TDocumentKind::Unknown},           {"/dir.aas/file", TDocumentKind::Unknown},
      {".aas", TDocumentKind::Unknown},          {"", TDocumentKind::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DocumentKindOf(c.path), c.kind) << c.path;
}

class DocumentOpenersTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!StringTablesReady()) InitStringTables(VORN_SOURCE_DATA_DIR "/vorn.lan");
    SetLanguage("English");
  }
  test::TTempDir Dir;
  TScriptedPrompts Script;
  TPromptsGuard Guard{Script};
};

TEST_F(DocumentOpenersTest, HandsEachFileToItsKindOrSaysWhyNot) {
  const auto hed = Dir.Write("NORTH.HED", "x").string();
  const auto aas = Dir.Write("june.aas", "x").string();
  const auto rpt = Dir.Write("month.rpt", "x").string();
  const auto txt = Dir.Write("notes.txt", "x").string();
  const auto bad = Dir.Write("broken.ads", "x").string();
  const auto missing = (Dir / "gone.hed").string();

  TDocumentOpeners openers;
  std::vector<std::string> data, sheets;
  openers.Register(TDocumentKind::DataFile, [&](const std::string& p) {
    if (p == bad) throw std::runtime_error("Invalid file format " + p);
    data.push_back(p);
  });
  openers.Register(TDocumentKind::Sheet, [&](const std::string& p) { sheets.push_back(p); });
  EXPECT_TRUE(openers.CanOpen("a.HED"));
  EXPECT_FALSE(openers.CanOpen("a.rpt"));

  // One box per file that did not open; the files after it still open.
  Script.Box(0).Box(0).Box(0).Box(0);
  const auto results = openers.OpenFiles({hed, txt, missing, rpt, bad, aas});
  EXPECT_EQ(results, (std::vector<TOpenResult>{TOpenResult::Opened, TOpenResult::Unknown,
                                               TOpenResult::Missing, TOpenResult::NoWindow,
                                               TOpenResult::Failed, TOpenResult::Opened}));
  EXPECT_EQ(data, std::vector<std::string>{hed});
  EXPECT_EQ(sheets, std::vector<std::string>{aas});
  ASSERT_EQ(Script.Log.size(), 4u);
  EXPECT_NE(Script.Log[0].find(txt + " is not a kind of file"), std::string::npos) << Script.Log[0];
  EXPECT_NE(Script.Log[1].find("The file " + missing + " does not exist."), std::string::npos);
  EXPECT_NE(Script.Log[2].find(rpt), std::string::npos);
  EXPECT_NE(Script.Log[3].find("Invalid file format " + bad), std::string::npos);
}

TEST_F(DocumentOpenersTest, LaterOpenerReplacesAndEmptyRemoves) {
  const auto aas = Dir.Write("june.aas", "x").string();
  TDocumentOpeners openers;
  int first = 0, second = 0;
  openers.Register(TDocumentKind::Sheet, [&](const std::string&) { ++first; });
  openers.Register(TDocumentKind::Sheet, [&](const std::string&) { ++second; });
  EXPECT_EQ(openers.Open(aas), TOpenResult::Opened);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  openers.Register(TDocumentKind::Sheet, {});
  EXPECT_FALSE(openers.Has(TDocumentKind::Sheet));
  Script.Box(0);
  EXPECT_EQ(openers.Open(aas), TOpenResult::NoWindow);
}
