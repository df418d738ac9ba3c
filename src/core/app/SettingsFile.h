#pragma once
// Access to the settings file "Vorn.ini" (or any file in the same format: report
// definitions). Holds only the path: every operation reads the file, every change is on
// disk at once. Sections and keys are matched without regard to case.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/IniFile.h"

namespace vorn {

class SettingsFile {
public:
  // The program's settings file (TGeneral's SettingsPath).
  SettingsFile();
  explicit SettingsFile(std::filesystem::path path);
  const std::filesystem::path& Path() const { return Ini.Path(); }

  // The stored value (trimmed, at most 1023 characters), or def when the key is absent.
  std::string GetText(std::string_view section, std::string_view key, std::string_view def) const;
  // "0x"/"0X" followed by hexadecimal digits (text longer than 2), else decimal; a text
  // that does not convert gives def.
  int GetInt(std::string_view section, std::string_view key, int def) const;
  bool GetBool(std::string_view section, std::string_view key, bool def) const;

  // Writes raise EIniWriteError naming the file when the system refuses them. A file that
  // exists but cannot be read is never written: writes to it are left out (the program
  // says so once, see TakeUnreadableFiles).
  void SetText(std::string_view section, std::string_view key, std::string_view value);
  void SetInt(std::string_view section, std::string_view key, int value);
  void SetBool(std::string_view section, std::string_view key, bool value);
  void DeleteKey(std::string_view section, std::string_view key);
  void ClearSection(std::string_view section);
  // Key names of the section in file order (at most 8192 characters of names in all).
  std::vector<std::string> ListKeys(std::string_view section) const;
  bool SectionExists(std::string_view section) const;

  // A batch of operations on one parsed copy, written once (report definitions).
  TIniDocument Load() const;
  void Store(const TIniDocument& doc);

private:
  TIniFile Ini;
};

// Conversions with the Windows rules, shared with TIniDocument users.
int IniTextToInt(std::string_view text, int def);

} // namespace vorn
