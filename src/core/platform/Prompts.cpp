#include "core/platform/Prompts.h"

#include <algorithm>

namespace vorn {
namespace {
constinit TProgramWide<TPrompts, TDefaultPrompts> PromptsSlot;
} // namespace

TPrompts& Prompts() { return PromptsSlot.Get(); }

TPrompts* SetPrompts(TPrompts* prompts) { return PromptsSlot.Install(prompts); }

bool TPrompts::CheckBoxes(const std::string&, const std::string&, std::vector<TCheckItem>&) {
  return true;
}

int TPrompts::KeyedMessageBox(std::string_view, const std::string& caption, const std::string& text,
                              const std::vector<std::string>& buttons, int cancelIndex,
                              int defaultIndex, TBoxIcon icon) {
  return MessageBox(caption, text, buttons, cancelIndex, defaultIndex, icon);
}

bool TPrompts::ChooseOpenFiles(std::vector<std::string>&, const std::string&) { return false; }

int TDefaultPrompts::MessageBox(const std::string& caption, const std::string& text,
                                const std::vector<std::string>&, int, int defaultIndex, TBoxIcon) {
  Log.push_back("box " + caption + ": " + text);
  return defaultIndex;
}
void TDefaultPrompts::PlainMessage(const std::string& text) { Log.push_back("plain " + text); }
bool TDefaultPrompts::ChooseOpenFile(std::string&, TFileKind) { return false; }
bool TDefaultPrompts::ChooseSaveFile(std::string&, TFileKind) { return false; }
bool TDefaultPrompts::ChoosePicture(std::string&) { return false; }
bool TDefaultPrompts::ChooseDirectory(std::string&) { return false; }
bool TDefaultPrompts::InputBox(const std::string&, const std::string&, std::string&) {
  return false;
}

TScriptedPrompts::TAnswer TScriptedPrompts::Next(TAnswer::Kind kind, const std::string& what) {
  Log.push_back(what);
  if (Script.empty()) throw EUnexpectedPrompt("Unexpected question: " + what);
  TAnswer a = Script.front();
  if (a.What != kind) throw EUnexpectedPrompt("Question of another kind than scripted: " + what);
  Script.pop_front();
  return a;
}

int TScriptedPrompts::MessageBox(const std::string& caption, const std::string& text,
                                 const std::vector<std::string>& buttons, int cancelIndex, int,
                                 TBoxIcon) {
  const TAnswer a = Next(TAnswer::Box, "box " + caption + ": " + text);
  if (a.Button < 0) return cancelIndex;
  if (a.Button >= static_cast<int>(buttons.size()))
    throw EUnexpectedPrompt("Scripted button " + std::to_string(a.Button) +
                            " does not exist: " + text);
  return a.Button;
}
void TScriptedPrompts::PlainMessage(const std::string& text) {
  Next(TAnswer::Plain, "plain " + text);
}

bool TScriptedPrompts::ChooseOpenFile(std::string& name, TFileKind kind) {
  const TAnswer a = Next(TAnswer::Open, "open " + std::to_string(static_cast<int>(kind)));
  if (a.Ok) name = a.Text;
  return a.Ok;
}
bool TScriptedPrompts::ChooseSaveFile(std::string& name, TFileKind kind) {
  const TAnswer a = Next(TAnswer::Save, "save " + std::to_string(static_cast<int>(kind)));
  if (a.Ok) name = a.Text;
  return a.Ok;
}
bool TScriptedPrompts::ChoosePicture(std::string& name) {
  const TAnswer a = Next(TAnswer::Picture, "picture");
  if (a.Ok) name = a.Text;
  return a.Ok;
}
bool TScriptedPrompts::ChooseDirectory(std::string& path) {
  const TAnswer a = Next(TAnswer::Directory, "directory");
  if (a.Ok) path = a.Text;
  return a.Ok;
}
bool TScriptedPrompts::InputBox(const std::string&, const std::string& prompt, std::string& value) {
  const TAnswer a = Next(TAnswer::Input, "input " + prompt);
  if (a.Ok) value = a.Text;
  return a.Ok;
}

bool TScriptedPrompts::CheckBoxes(const std::string& caption, const std::string&,
                                  std::vector<TCheckItem>& items) {
  const TAnswer a = Next(TAnswer::Checks, "checks " + caption);
  if (!a.Ok) return false;
  if (!a.Text.empty() && a.Text.size() != items.size())
    throw EUnexpectedPrompt("Scripted check states do not match the items: " + caption);
  for (std::size_t i = 0; i < a.Text.size(); ++i)
    if (items[i].Enabled) items[i].Checked = a.Text[i] == '1';
  return true;
}

bool TScriptedPrompts::ChooseOpenFiles(std::vector<std::string>& names,
                                       const std::string& filterText) {
  const TAnswer a = Next(TAnswer::OpenFiles, "open files " + filterText);
  if (!a.Ok) return false;
  names.clear();
  std::size_t start = 0;
  while (start < a.Text.size()) {
    const std::size_t end = std::min(a.Text.find('\n', start), a.Text.size());
    if (end > start) names.push_back(a.Text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

} // namespace vorn
