#pragma once
// The files opened last (data files, sheets, reports, section files), newest first, kept
// in the settings file so that the File menu offers them again after a restart:
//   [Recent files]
//   File1=/home/survey/june/NORTH.HED
//   File2=...
// A path is stored whole; the same path opened again moves to the top.
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class SettingsFile;

class TRecentFiles {
public:
  static constexpr int MaxFiles = 8;
  static constexpr std::string_view Section = "Recent files";

  const std::vector<std::string>& Files() const { return Items; }
  // Puts path at the top, dropping an older entry of the same path and the oldest entry
  // beyond MaxFiles. An empty path is ignored.
  void Add(std::string_view path);
  // Drops the entry of that path (a file that no longer opens).
  void Remove(std::string_view path);
  void Clear() { Items.clear(); }

  // Reads File1..FileN in order, skipping empty and repeated values; a settings file
  // without the section gives an empty list.
  void Load(const SettingsFile& settings);
  // Rewrites the section with the list. Raises what the settings file raises.
  void Save(SettingsFile& settings) const;

  // The menu text of entry index (0 = newest): "&1 NORTH.HED  (/home/survey/june)", the
  // number an accelerator for the first nine; "&" in the path is doubled.
  static std::string MenuText(int index, std::string_view path);

private:
  std::vector<std::string> Items;
};

} // namespace vorn
