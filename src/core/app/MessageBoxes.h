#pragma once
// The standard message boxes. The button rules live here; the box is drawn by the
// program-wide TPrompts (Qt in VornA).
#include "core/platform/Prompts.h"

#include <string>
#include <vector>

namespace vorn {

constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// The captions and buttons of the four boxes below are looked up with Text; before the
// string tables exist the built-in English texts stand in, so a box never shows blank
// buttons.
// Information box, caption Text("_4CONFIRMATION"), one OK button.
void Inform(const std::string& text);
// Warning box, caption Text("_2WARNING"), one OK button.
void Warn(const std::string& text);
// Yes/No, caption Text("_4CONFIRMATION"); true only for Yes. Escape answers No.
bool Confirm(const std::string& text);
// The same question identified by its message key, which a batch run answers by.
bool Confirm(std::string_view key, const std::string& text);
// Yes/No/Cancel; returns IDYES, IDNO or IDCANCEL. Escape and closing the box answer
// Cancel (not No), so unsaved work is never discarded by Escape.
int ConfirmCancel(const std::string& text);
// The box underneath: returns the index of the button pressed; Escape and closing give
// cancelIndex. Button captions are cut to 15 characters (UTF-8 characters, never half of
// one). An answer that names no button counts as Escape; a cancelIndex or defaultIndex
// outside the buttons is taken as the last, respectively the first, button; an empty
// button list gets one OK button.
int ShowMessageBox(const std::string& caption, const std::string& text,
                   std::vector<std::string> buttons, int cancelIndex, int defaultIndex);
int ShowMessageBox(const std::string& caption, const std::string& text,
                   std::vector<std::string> buttons, int cancelIndex, int defaultIndex,
                   TBoxIcon icon);

// Layout of the box (client 351 x 99): left edge of the first of n buttons.
int MessageBoxFirstButtonLeft(int n);

} // namespace vorn
