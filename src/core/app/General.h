#pragma once
// TGeneral: the program-wide helper created first at start-up. It knows where the
// settings and projects files live and holds small text functions several subsystems use.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/ProgramWide.h"

namespace vorn {

class TextGrid;

class TGeneral {
public:
  // Paths in SettingsDir(): "Vorn.ini" and "Vorn.prj".
  TGeneral();
  TGeneral(std::filesystem::path settingsPath, std::filesystem::path projectsPath);

  std::filesystem::path SettingsPath;
  std::filesystem::path ProjectsPath;

  // Cut to width characters, or padded with fill to width (after the text when atRight,
  // before it otherwise).
  static std::string PadText(std::string_view text, char fill, int width, bool atRight);
  // Drops trailing blanks but never the first character.
  static std::string TrimTrailingBlanks(std::string_view text);
  // The file name without its directory, cut at its first ".".
  static std::string FileTitle(std::string_view path);
  // The path without the extension of its file name.
  static std::string StripExtension(std::string_view path);
  // Number text: [blanks][-][digits][.digits][blanks]; "." alone passes; "1e3" fails.
  static bool IsNumberText(std::string_view text);
  // Integer text: [blanks][-]digits[blanks]; the empty text is not one.
  static bool IsIntegerText(std::string_view text);
  // Decimal value of a text of digits and blanks (leading blanks allowed; trailing blanks
  // trimmed first); def for anything else.
  static int IntOrDefault(std::string_view text, int def);
  // Index of the entry equal to text, searching from the last entry down; -1 when none.
  static int IndexOfText(std::string_view text, const std::vector<std::string>& table);
  static int Max(int a, int b) { return a > b ? a : b; }
  // The text CopyGridToClipboard puts on the clipboard (the Qt layer does the copy).
  static std::string GridClipboardText(const TextGrid& grid, bool selectionOnly);
};

// The program-wide instance, replaceable by tests.
TGeneral& General();
// Installs general (the caller keeps it); nullptr restores the default instance. Returns the
// previous one.
TGeneral* SetGeneral(TGeneral* general);
using TGeneralGuard = TInstallGuard<TGeneral, &SetGeneral>;

} // namespace vorn
