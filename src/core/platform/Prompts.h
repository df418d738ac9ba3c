#pragma once
// Questions to the user. Core code calls the program-wide TPrompts; VornA answers with
// Qt dialogs, vorn answers with defaults, tests answer with a script. Core never shows
// anything itself.
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/ProgramWide.h"

namespace vorn {

// File kinds of the shared file dialogs (the filter and default extension).
enum class TFileKind : int {
  Ads = 0,
  Aas = 1,
  Csv = 2,
  Cfg = 3,
  Wmf = 4,
  Emf = 5,
  Bmp = 6,
  Pip = 7,
  Rpt = 8,
  Txt = 9,
  Duv = 10,
  Any = 11,
  Pdf = 12,          // printed pages written as a PDF document
  GraphPicture = 13, // a graph picture: .wmf, .png, .svg or .pdf by the name chosen
};

enum class TBoxIcon { None, Information, Warning, Error, Question };

// One check box of a CheckBoxes question.
struct TCheckItem {
  std::string Caption;
  bool Checked = false;
  bool Enabled = true;
};

class TPrompts {
public:
  virtual ~TPrompts() = default;
  // A modal box with captioned buttons. Returns the index of the button pressed; Escape
  // and closing the box give cancelIndex.
  virtual int MessageBox(const std::string& caption, const std::string& text,
                         const std::vector<std::string>& buttons, int cancelIndex, int defaultIndex,
                         TBoxIcon icon) = 0;
  // A question identified by its message key ("AS_MANYROWS"): a batch run answers it by
  // the key, never by its caption or button texts. By default the box of MessageBox.
  virtual int KeyedMessageBox(std::string_view key, const std::string& caption,
                              const std::string& text, const std::vector<std::string>& buttons,
                              int cancelIndex, int defaultIndex, TBoxIcon icon);
  // The platform's plain message box (one OK button).
  virtual void PlainMessage(const std::string& text) = 0;
  // File dialogs; name and path are in/out, unchanged when false is returned.
  virtual bool ChooseOpenFile(std::string& name, TFileKind kind) = 0;
  virtual bool ChooseSaveFile(std::string& name, TFileKind kind) = 0;
  virtual bool ChoosePicture(std::string& name) = 0;
  virtual bool ChooseDirectory(std::string& path) = 0;
  // An open-file dialog in which several existing files may be chosen, with a filter of
  // "description|pattern" pairs ("All files|*.*"). names receives the chosen paths (in
  // the dialog's order); false when cancelled (names unchanged). The default answer is a
  // cancel (nobody to choose).
  virtual bool ChooseOpenFiles(std::vector<std::string>& names, const std::string& filterText);
  // An input box; false when cancelled (value unchanged).
  virtual bool InputBox(const std::string& caption, const std::string& prompt,
                        std::string& value) = 0;
  // A modal box of check boxes under a heading (the reading selection of a data file
  // added to a sheet). items are in/out: the user may change Checked of enabled items.
  // False when cancelled (items unchanged). The default answer accepts the items as given.
  virtual bool CheckBoxes(const std::string& caption, const std::string& heading,
                          std::vector<TCheckItem>& items);
};

// The program-wide prompts. Defaults to TDefaultPrompts.
TPrompts& Prompts();
// Replaces the program-wide prompts; returns the previous one. Pass nullptr to restore
// the default. The caller keeps ownership.
TPrompts* SetPrompts(TPrompts* prompts);

// Answers every box with its default button and every chooser with "cancel"; records
// what was asked. Used by vorn, where nobody can answer.
class TDefaultPrompts : public TPrompts {
public:
  std::vector<std::string> Log;
  int MessageBox(const std::string& caption, const std::string& text,
                 const std::vector<std::string>& buttons, int cancelIndex, int defaultIndex,
                 TBoxIcon icon) override;
  void PlainMessage(const std::string& text) override;
  bool ChooseOpenFile(std::string& name, TFileKind kind) override;
  bool ChooseSaveFile(std::string& name, TFileKind kind) override;
  bool ChoosePicture(std::string& name) override;
  bool ChooseDirectory(std::string& path) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
};

// Raised by TScriptedPrompts when a question comes that the script did not expect.
class EUnexpectedPrompt : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

// Tests: each question takes the next scripted answer, which must be of the same kind;
// a question with no answer left throws EUnexpectedPrompt. Every question is logged as
// "box <caption>: <text>", "plain <text>", "open <kind>", "save <kind>", "picture",
// "directory", "input <prompt>", "checks <caption>", "open files <filter>".
class TScriptedPrompts : public TPrompts {
public:
  struct TAnswer {
    enum Kind { Box, Plain, Open, Save, Picture, Directory, Input, Checks, OpenFiles } What;
    int Button = 0; // Box: index pressed (-1: Escape)
    bool Ok = true; // choosers and input box
    // chosen name / typed text / Checks: "1" or "0" per item / OpenFiles: the names, one
    // a line
    std::string Text;
  };
  std::deque<TAnswer> Script;
  std::vector<std::string> Log;

  TScriptedPrompts& Box(int button) {
    Script.push_back({TAnswer::Box, button, true, {}});
    return *this;
  }
  TScriptedPrompts& Escape() { return Box(-1); }
  TScriptedPrompts& Plain() {
    Script.push_back({TAnswer::Plain, 0, true, {}});
    return *this;
  }
  TScriptedPrompts& Open(std::string n, bool ok = true) {
    Script.push_back({TAnswer::Open, 0, ok, std::move(n)});
    return *this;
  }
  TScriptedPrompts& Save(std::string n, bool ok = true) {
    Script.push_back({TAnswer::Save, 0, ok, std::move(n)});
    return *this;
  }
  TScriptedPrompts& Picture(std::string n, bool ok = true) {
    Script.push_back({TAnswer::Picture, 0, ok, std::move(n)});
    return *this;
  }
  TScriptedPrompts& Directory(std::string n, bool ok = true) {
    Script.push_back({TAnswer::Directory, 0, ok, std::move(n)});
    return *this;
  }
  TScriptedPrompts& Input(std::string t, bool ok = true) {
    Script.push_back({TAnswer::Input, 0, ok, std::move(t)});
    return *this;
  }
  // names: the chosen files, one a line.
  TScriptedPrompts& Files(std::string names, bool ok = true) {
    Script.push_back({TAnswer::OpenFiles, 0, ok, std::move(names)});
    return *this;
  }
  // states: one "1" (checked) or "0" per item; an empty text keeps the items as given.
  TScriptedPrompts& Checks(std::string states, bool ok = true) {
    Script.push_back({TAnswer::Checks, 0, ok, std::move(states)});
    return *this;
  }

  int MessageBox(const std::string& caption, const std::string& text,
                 const std::vector<std::string>& buttons, int cancelIndex, int defaultIndex,
                 TBoxIcon icon) override;
  void PlainMessage(const std::string& text) override;
  bool ChooseOpenFile(std::string& name, TFileKind kind) override;
  bool ChooseSaveFile(std::string& name, TFileKind kind) override;
  bool ChoosePicture(std::string& name) override;
  bool ChooseDirectory(std::string& path) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool CheckBoxes(const std::string& caption, const std::string& heading,
                  std::vector<TCheckItem>& items) override;
  bool ChooseOpenFiles(std::vector<std::string>& names, const std::string& filterText) override;

private:
  TAnswer Next(TAnswer::Kind kind, const std::string& what);
};

// Installs prompts (a TScriptedPrompts in tests) for the lifetime of the guard.
using TPromptsGuard = TInstallGuard<TPrompts, &SetPrompts>;

} // namespace vorn
