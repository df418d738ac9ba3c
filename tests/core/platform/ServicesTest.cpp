#include <gtest/gtest.h>

#include "core/platform/Canvas.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Prompts.h"
#include "core/platform/TextGrid.h"

using namespace vorn;

TEST(TextGrid, CellsResizeAndRangeText) {
  TextGrid g(3, 3);
  g.FixedRows = 1;
  g.FixedCols = 1;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      g.SetCell(c, r, std::to_string(c) + std::to_string(r));
  g.SetCell(5, 5, "outside");
  EXPECT_EQ(g.Cell(9, 9), "");
  EXPECT_EQ(g.RangeText(false), "11\t21\r\n12\t22");
  g.Selection = {0, 0, 1, 0};
  EXPECT_EQ(g.RangeText(true), "00\t10");
  g.SetSize(2, 4);
  EXPECT_EQ(g.Cell(1, 2), "12");
  EXPECT_EQ(g.Cell(1, 3), "");
  g.DeleteRow(0);
  EXPECT_EQ(g.Cell(0, 0), "01");
  EXPECT_EQ(g.RowCount(), 3);
}

namespace {
struct TReceiver : TMessageTarget {
  std::vector<int> Got;
  void HandleMessage(int m) override { Got.push_back(m); }
};
} // namespace

TEST(MessageBus, PostsAreDeliveredLaterAndNotToDeadReceivers) {
  TMessageBus& bus = MessageBus();
  TReceiver a;
  auto b = std::make_unique<TReceiver>();
  bus.Register(&a);
  bus.SetActive(b.get());
  bus.PostToActive(UM_SAVE);
  bus.PostToAll(UM_UNITSCHANGED);
  EXPECT_TRUE(a.Got.empty());
  b.reset(); // closed before delivery
  EXPECT_EQ(bus.Deliver(), 1);
  EXPECT_EQ(a.Got, std::vector<int>{UM_UNITSCHANGED});
  EXPECT_EQ(bus.Active(), nullptr);
  EXPECT_EQ(UM_EXPORTDUV, 1531);
}

TEST(Prompts, ScriptedAnswersAndUnexpectedQuestions) {
  TScriptedPrompts script;
  script.Box(1).Escape().Save("out.csv").Open("", false);
  TPromptsGuard guard(script);
  EXPECT_EQ(Prompts().MessageBox("C", "T", {"Yes", "No", "Cancel"}, 2, 0, TBoxIcon::Question), 1);
  EXPECT_EQ(Prompts().MessageBox("C", "T", {"Yes", "No", "Cancel"}, 2, 0, TBoxIcon::Question), 2);
  std::string name = "in.txt";
  EXPECT_TRUE(Prompts().ChooseSaveFile(name, TFileKind::Csv));
  EXPECT_EQ(name, "out.csv");
  EXPECT_FALSE(Prompts().ChooseOpenFile(name, TFileKind::Aas));
  EXPECT_EQ(name, "out.csv");
  EXPECT_THROW(Prompts().PlainMessage("surprise"), EUnexpectedPrompt);
  EXPECT_EQ(script.Log.back(), "plain surprise");
}

TEST(RecordingCanvas, RecordsCallsWithStateChanges) {
  TRecordingCanvas c;
  c.Pen.Color = clRed;
  c.MoveTo(1, 2);
  c.LineTo(3, 4);
  c.TextOut(5, 6, "abc");
  EXPECT_EQ(c.CallsStartingWith("LineTo"), std::vector<std::string>{"LineTo 3,4"});
  EXPECT_EQ(c.CallsStartingWith("Pen").size(), 1u);
  EXPECT_EQ(c.Texts(), std::vector<std::string>{"abc"});
  EXPECT_EQ(c.TextWidth("abc"), 18);
}
