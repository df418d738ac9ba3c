#pragma once
// What the main window asks of an analysis sheet window besides the document commands.
// The sheet window derives from this interface (besides QWidget); that is all it takes
// for the main window to treat it as a sheet: the commands marked
// TCommandEnable::SheetActive are enabled exactly while the active child window
// implements it, and they reach it through TfrmMain::ActiveSheet(). Save, Save as, the
// exports and Print come through TDocumentWindow like those of every other window.
#include "core/app/DocumentWindow.h"

namespace vorn {

class TSheetWindowCommands : public TDocumentWindow {
public:
  // Edit, Copy to clipboard (selectionOnly) and Copy All to clipboard (!selectionOnly).
  virtual void CopyToClipboard(bool selectionOnly) = 0;
  // The tool-bar's Summary information: the sheet summary dialog.
  virtual void ShowSummary() = 0;
  // The tool-bar's Delete column: deletes the current column (after its question).
  virtual void DeleteCurrentColumn() = 0;
  // The tool-bar's save-graph button: saves the sheet graph as a picture.
  virtual void SaveGraph() = 0;
  // Settings, Allow grid editing: cell editing of the value table on or off.
  virtual void SetGridEditing(bool on) = 0;
};

} // namespace vorn
