#pragma once
// What the main window asks of an analysis sheet window. The sheet window derives from
// this interface (besides QWidget); that is all it takes for the main window to treat it
// as a sheet: the commands marked TCommandEnable::SheetActive are enabled exactly while
// the active child window implements it, and they reach it through
// TfrmMain::ActiveSheet().
namespace vorn {

class TSheetWindowCommands {
public:
  virtual ~TSheetWindowCommands() = default;
  // Edit, Copy to clipboard (selectionOnly) and Copy All to clipboard (!selectionOnly).
  virtual void CopyToClipboard(bool selectionOnly) = 0;
  // The sheet's help topic (the Help tool-bar button while the sheet is active).
  virtual int HelpTopic() const = 0;
};

} // namespace vorn
