#include "core/app/MessageBoxes.h"

#include "core/app/StringTable.h"
#include "core/platform/Prompts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vorn {
namespace {

// Records what each box showed and answers with the next scripted button; -1 stands for
// Escape, which the box answers with its cancelIndex.
class TBoxRecorder : public TDefaultPrompts {
public:
  struct TShown {
    std::string Caption, Text;
    std::vector<std::string> Buttons;
    int CancelIndex = -1, DefaultIndex = -1;
    TBoxIcon Icon = TBoxIcon::None;
  };
  std::vector<TShown> Shown;
  std::vector<int> Answers;
  bool RawAnswer = false; // return the scripted number as it is, even when no button has it

  int MessageBox(const std::string& caption, const std::string& text,
                 const std::vector<std::string>& buttons, int cancelIndex, int defaultIndex,
                 TBoxIcon icon) override {
    Shown.push_back({caption, text, buttons, cancelIndex, defaultIndex, icon});
    const int answer = Answers.at(Shown.size() - 1);
    return answer < 0 && !RawAnswer ? cancelIndex : answer;
  }
};

class MessageBoxesTest : public ::testing::Test {
protected:
  void SetUp() override {
    PreviousTables = SetStringTables(&Tables);
    SetLanguage("English");
    InitStringTables(std::filesystem::path(VORN_SOURCE_DATA_DIR) / "vorn.lan");
  }
  void TearDown() override { SetStringTables(PreviousTables); }

  TStringTables Tables;
  TStringTables* PreviousTables = nullptr;
  TBoxRecorder Box;
  TPromptsGuard Guard{Box};
};

TEST_F(MessageBoxesTest, StandardBoxesShowTheirCaptionsButtonsAndDefaults) {
  Box.Answers = {0, 0, 0, 0};
  Inform("Done");
  Warn("Careful");
  Confirm("Sure?");
  ConfirmCancel("Save?");
  ASSERT_EQ(Box.Shown.size(), 4u);
  const auto& inform = Box.Shown[0];
  EXPECT_EQ(inform.Caption, "Confirmation");
  EXPECT_EQ(inform.Text, "Done");
  EXPECT_EQ(inform.Buttons, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(inform.Icon, TBoxIcon::Information);
  EXPECT_EQ(Box.Shown[1].Caption, "Warning !");
  EXPECT_EQ(Box.Shown[1].Buttons, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(Box.Shown[1].Icon, TBoxIcon::Warning);
  EXPECT_EQ(Box.Shown[2].Buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(Box.Shown[2].DefaultIndex, 0);
  EXPECT_EQ(Box.Shown[2].CancelIndex, 1);
  EXPECT_EQ(Box.Shown[3].Caption, "Confirmation");
  EXPECT_EQ(Box.Shown[3].Buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
  EXPECT_EQ(Box.Shown[3].DefaultIndex, 0);
  // Escape in a Yes/No/Cancel box must not discard work: it is the Cancel button.
  EXPECT_EQ(Box.Shown[3].CancelIndex, 2);
}

TEST_F(MessageBoxesTest, AnswersOfConfirmAndConfirmCancel) {
  struct Case {
    const char* name;
    int pressed;
    bool confirm;
    int confirmCancel;
  };
  const Case cases[] = {
      {"Yes", 0, true, IDYES},
      {"No", 1, false, IDNO},
      {"Escape", -1, false, IDCANCEL},
  };
  for (const Case& c : cases) {
    Box.Shown.clear();
    Box.Answers = {c.pressed, c.pressed};
    EXPECT_EQ(Confirm("q"), c.confirm) << c.name;
    EXPECT_EQ(ConfirmCancel("q"), c.confirmCancel) << c.name;
  }
  Box.Shown.clear();
  Box.Answers = {2};
  EXPECT_EQ(ConfirmCancel("q"), IDCANCEL);
}

TEST_F(MessageBoxesTest, AnAnswerNamingNoButtonCountsAsEscape) {
  Box.RawAnswer = true;
  Box.Answers = {-1, 7, 3};
  EXPECT_EQ(ConfirmCancel("q"), IDCANCEL);
  EXPECT_FALSE(Confirm("q"));
  EXPECT_EQ(ShowMessageBox("c", "t", {"A", "B", "C"}, 1, 0), 1);
}

TEST_F(MessageBoxesTest, ButtonCaptionsAreCutToFifteenCharacters) {
  Box.Answers = {0};
  ShowMessageBox("A caption longer than fifteen", "t",
                 {"Exactly15chars!", "Sixteen chars ok", "Überschreiben Sie", ""}, 3, 0);
  const auto& b = Box.Shown[0].Buttons;
  EXPECT_EQ(Box.Shown[0].Caption, "A caption longer than fifteen"); // the box caption stays
  EXPECT_EQ(b[0], "Exactly15chars!");
  EXPECT_EQ(b[1], "Sixteen chars o");
  EXPECT_EQ(b[2], "Überschreiben S"); // characters, not bytes
  EXPECT_EQ(b[3], "");
}

TEST_F(MessageBoxesTest, BoxesFollowTheLanguage) {
  SetLanguage("German");
  Box.Answers = {1};
  EXPECT_EQ(ConfirmCancel("Speichern?"), IDNO);
  EXPECT_EQ(Box.Shown[0].Caption, "Bestätigung");
  EXPECT_EQ(Box.Shown[0].Buttons, (std::vector<std::string>{"Ja", "Nein", "Abbrechen"}));
}

TEST_F(MessageBoxesTest, BeforeTheTablesExistButtonsStillHaveTheirEnglishCaptions) {
  ResetStringTables();
  Box.Answers = {-1};
  EXPECT_EQ(ConfirmCancel("q"), IDCANCEL);
  EXPECT_EQ(Box.Shown[0].Caption, "Confirmation");
  EXPECT_EQ(Box.Shown[0].Buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
}

TEST(MessageBoxLayout, FirstButtonLeftCentresTheRow) {
  const std::pair<int, int> cases[] = {{1, 138}, {2, 95}, {3, 53}, {4, 10}};
  for (const auto& [n, left] : cases) {
    EXPECT_EQ(MessageBoxFirstButtonLeft(n), left) << n;
    // The row of n buttons (75 wide, 85 apart) is centred on the client width of 351.
    const int right = left + (n - 1) * 85 + 75;
    EXPECT_LE(std::abs((left + right) - 351), 1) << n;
  }
}

} // namespace
} // namespace vorn
