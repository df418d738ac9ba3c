#pragma once
// The file selection window of an analysis sheet ("Select a file for adding to the
// analysis sheet"): the data files of the working directory with their size and
// modification time, shown as large icons, small icons, a list or details. Selecting an
// entry enables "Select"; "Select" (or a double click) adds the file to the sheet and the
// window stays open.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn {

struct TFileSelectionEntry {
  std::string Name;           // the file name without directory
  std::filesystem::path Path; // the whole path
  std::int64_t Size = 0;      // bytes
  std::string Time;           // modification time: short date, a blank, short time
};

enum class TFileViewMode { LargeIcons = 0, SmallIcons = 1, List = 2, Details = 3 };

class TFileSelection {
public:
  // The directory listed: the current project's directory, or the home directory when
  // that does not exist.
  static std::filesystem::path ListDirectory();
  // The masks of the list ("*.ads;*.hed;*.log;*.flo").
  static std::string Masks();
  // The time text of a modification time (seconds since the epoch, local time): the
  // locale's short date, a blank and its long time without the seconds.
  static std::string TimeText(std::int64_t secondsSinceEpoch);

  // Lists the directory again (names sorted without regard to case); the selection is
  // kept when its file is still listed.
  void Refresh();
  void Refresh(const std::filesystem::path& directory);

  std::filesystem::path Directory;
  std::vector<TFileSelectionEntry> Entries;
  TFileViewMode ViewMode = TFileViewMode::Details;

  // -1 when nothing is selected.
  int Selected() const { return Index; }
  void Select(int index);
  // "Select" is enabled while an entry is selected.
  bool SelectEnabled() const { return Index >= 0; }
  // The path of the selected entry; empty when none.
  std::string SelectedPath() const;

private:
  int Index = -1;
};

} // namespace vorn
