#include "core/sheets/FileSelection.h"

#include <ctime>

#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/files/LocaleDateText.h"
#include "core/platform/Locale.h"
#include "core/platform/Paths.h"

namespace vorn {

namespace {

// The long time pattern without its seconds and the separator before them ("HH:mm:ss"
// gives "HH:mm", "h:mm:ss AP" gives "h:mm AP").
std::string ShortTimePattern(const std::string& longPattern) {
  std::string p = longPattern;
  const auto s = p.find('s');
  if (s == std::string::npos) return p;
  std::size_t end = s;
  while (end < p.size() && p[end] == 's')
    ++end;
  std::size_t begin = s;
  while (begin > 0 && p[begin - 1] != 'm' && p[begin - 1] != 'h' && p[begin - 1] != 'H')
    --begin;
  p.erase(begin, end - begin);
  return p;
}

} // namespace

std::filesystem::path TFileSelection::ListDirectory() {
  if (ProjectList().Count() > 0) {
    const std::string& dir = ProjectList().CurrentProject().Directory;
    if (!dir.empty() && DirectoryExists(dir)) return dir;
  }
  return HomeDir();
}

std::string TFileSelection::Masks() {
  const std::string masks = Text("SRecognisedFileExts");
  return masks.empty() || masks == "SRecognisedFileExts" ? "*.ads;*.hed;*.log;*.flo" : masks;
}

std::string TFileSelection::TimeText(std::int64_t secondsSinceEpoch) {
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return {};
  TDateTimeFields f;
  f.Year = tm.tm_year + 1900;
  f.Month = tm.tm_mon + 1;
  f.Day = tm.tm_mday;
  f.Hour = tm.tm_hour;
  f.Minute = tm.tm_min;
  f.Second = tm.tm_sec;
  const TLocale& locale = CurrentLocale();
  return FormatDatePattern(locale.ShortDateFormat, f) + " " +
         FormatDatePattern(ShortTimePattern(locale.LongTimeFormat), f);
}

void TFileSelection::Refresh() { Refresh(ListDirectory()); }

void TFileSelection::Refresh(const std::filesystem::path& directory) {
  const std::string selected = SelectedPath();
  Directory = directory;
  Entries.clear();
  Index = -1;
  for (const std::string& name : ListFiles(directory, Masks())) {
    TFileSelectionEntry e;
    e.Name = name;
    e.Path = directory / name;
    std::error_code ec;
    const auto size = std::filesystem::file_size(e.Path, ec);
    e.Size = ec ? 0 : static_cast<std::int64_t>(size);
    if (const auto time = FileModTime(e.Path)) e.Time = TimeText(*time);
    if (e.Path.string() == selected) Index = static_cast<int>(Entries.size());
    Entries.push_back(std::move(e));
  }
}

void TFileSelection::Select(int index) {
  Index = index >= 0 && index < static_cast<int>(Entries.size()) ? index : -1;
}

std::string TFileSelection::SelectedPath() const {
  return Index < 0 ? std::string() : Entries[static_cast<std::size_t>(Index)].Path.string();
}

} // namespace vorn
