#pragma once
// Stand-ins for the child windows of other subsystems in the main-window tests: a
// document window whose handled commands, closing answer and help topic a test sets, and
// an analysis sheet that records what the main window asked of it.
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/app/SheetWindowCommands.h"

namespace vorn::test {

// A data table, graph or browser window: handles what Handled lists.
class TFakeDocument : public QWidget, public TDocumentWindow {
public:
  std::vector<TDocCommand> Handled;
  std::vector<TDocCommand> Ran;
  std::vector<int> Notified;
  int Topic = 3320;
  bool Unsaved = false;
  // Answers of the closing question, in turn (true: may close); empty answers true.
  std::vector<bool> CloseAnswers;
  int CloseQuestions = 0;

  bool Handles(TDocCommand c) const override {
    return std::find(Handled.begin(), Handled.end(), c) != Handled.end();
  }
  void RunCommand(TDocCommand c) override { Ran.push_back(c); }
  int HelpTopic() const override { return Topic; }
  bool QueryClose() override {
    ++CloseQuestions;
    if (CloseAnswers.empty()) return true;
    const bool answer = CloseAnswers.front();
    CloseAnswers.erase(CloseAnswers.begin());
    return answer;
  }
  bool HasUnsavedWork() const override { return Unsaved; }
  void Notify(int message) override { Notified.push_back(message); }
};

// An analysis sheet window: handles every document command.
class TFakeSheet : public QWidget, public TSheetWindowCommands {
public:
  explicit TFakeSheet(std::string file = {}, int number = 0)
      : File(std::move(file)), Number(number) {}
  std::string File;
  int Number = 0;
  std::vector<bool> Copies;
  std::vector<TDocCommand> Ran;
  std::vector<std::string> Calls;
  std::vector<int> Messages;

  bool Handles(TDocCommand) const override { return true; }
  void RunCommand(TDocCommand c) override { Ran.push_back(c); }
  int HelpTopic() const override { return 5000; }
  bool QueryClose() override { return true; }
  bool HasUnsavedWork() const override { return false; }
  void Notify(int message) override { Messages.push_back(message); }
  void CopyToClipboard(bool selectionOnly) override { Copies.push_back(selectionOnly); }
  void ShowSummary() override { Calls.push_back("summary"); }
  void DeleteCurrentColumn() override { Calls.push_back("delete column"); }
  void SaveGraph() override { Calls.push_back("save graph"); }
  void SetGridEditing(bool on) override { Calls.push_back(on ? "editing on" : "editing off"); }
};

} // namespace vorn::test
