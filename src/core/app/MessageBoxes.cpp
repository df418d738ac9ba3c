#include "core/app/MessageBoxes.h"

#include "core/app/StringTable.h"

namespace vorn {
namespace {

constexpr std::size_t MaxButtonCaption = 15;

// Cuts a UTF-8 text after n characters.
std::string CutCharacters(const std::string& s, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) {
      if (count == n) return s.substr(0, i);
      ++count;
    }
  }
  return s;
}

std::string BoxText(std::string_view key) {
  std::string text = Text(key);
  if (text.empty()) text = std::string(BuiltInEnglishText(key));
  return text;
}

} // namespace

int ShowMessageBox(const std::string& caption, const std::string& text,
                   std::vector<std::string> buttons, int cancelIndex, int defaultIndex) {
  return ShowMessageBox(caption, text, std::move(buttons), cancelIndex, defaultIndex,
                        TBoxIcon::None);
}

int ShowMessageBox(const std::string& caption, const std::string& text,
                   std::vector<std::string> buttons, int cancelIndex, int defaultIndex,
                   TBoxIcon icon) {
  if (buttons.empty()) buttons.push_back(BoxText("_4OK"));
  for (std::string& b : buttons)
    b = CutCharacters(b, MaxButtonCaption);
  const int count = static_cast<int>(buttons.size());
  if (cancelIndex < 0 || cancelIndex >= count) cancelIndex = count - 1;
  if (defaultIndex < 0 || defaultIndex >= count) defaultIndex = 0;
  const int pressed = Prompts().MessageBox(caption, text, buttons, cancelIndex, defaultIndex, icon);
  return pressed >= 0 && pressed < count ? pressed : cancelIndex;
}

void Inform(const std::string& text) {
  ShowMessageBox(BoxText("_4CONFIRMATION"), text, {BoxText("_4OK")}, 0, 0, TBoxIcon::Information);
}

void Warn(const std::string& text) {
  ShowMessageBox(BoxText("_2WARNING"), text, {BoxText("_4OK")}, 0, 0, TBoxIcon::Warning);
}

bool Confirm(const std::string& text) {
  return ShowMessageBox(BoxText("_4CONFIRMATION"), text, {BoxText("_4YES"), BoxText("_4NO")}, 1, 0,
                        TBoxIcon::Question) == 0;
}

bool Confirm(std::string_view key, const std::string& text) {
  const std::vector<std::string> buttons = {BoxText("_4YES"), BoxText("_4NO")};
  return Prompts().KeyedMessageBox(key, BoxText("_4CONFIRMATION"), text, buttons, 1, 0,
                                   TBoxIcon::Question) == 0;
}

int ConfirmCancel(const std::string& text) {
  const int pressed = ShowMessageBox(BoxText("_4CONFIRMATION"), text,
                                     {BoxText("_4YES"), BoxText("_4NO"), BoxText("_4CANCEL")}, 2, 0,
                                     TBoxIcon::Question);
  return pressed == 0 ? IDYES : pressed == 1 ? IDNO : IDCANCEL;
}

int MessageBoxFirstButtonLeft(int n) { return 175 - (n / 2) * 85 + (n % 2 != 0 ? -37 : 5); }

} // namespace vorn
