#pragma once
// VornA's answers to the questions core asks (TPrompts): the program's own message box,
// the platform's plain message box, the file dialogs by file kind, the picture and
// directory choosers and the input box. Installed at start-up right after the main window
// (it is the program-wide dialog holder).
#include "core/platform/Prompts.h"

class QWidget;

namespace vorn {

class TQtPrompts : public TPrompts {
public:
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

  // The window a dialog opens over: the open modal dialog, else the active window.
  static QWidget* DialogParent();
  // The folder dialogs open in: the current project's directory.
  static std::string StartFolder();
  // The file a dialog starts with: name itself when it has a directory, else name in the
  // start folder.
  static std::string StartFile(const std::string& name);
};

} // namespace vorn
