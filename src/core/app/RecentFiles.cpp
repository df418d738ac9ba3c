#include "core/app/RecentFiles.h"

#include <algorithm>

#include "core/app/SettingsFile.h"

namespace vorn {

void TRecentFiles::Add(std::string_view path) {
  if (path.empty()) return;
  Remove(path);
  Items.insert(Items.begin(), std::string(path));
  if (Items.size() > static_cast<std::size_t>(MaxFiles)) Items.resize(MaxFiles);
}

void TRecentFiles::Remove(std::string_view path) {
  Items.erase(std::remove(Items.begin(), Items.end(), path), Items.end());
}

void TRecentFiles::Load(const SettingsFile& settings) {
  Items.clear();
  for (int i = 1; i <= MaxFiles; ++i) {
    std::string path = settings.GetText(Section, "File" + std::to_string(i), "");
    if (path.empty() || std::find(Items.begin(), Items.end(), path) != Items.end()) continue;
    Items.push_back(std::move(path));
  }
}

void TRecentFiles::Save(SettingsFile& settings) const {
  settings.ClearSection(Section);
  for (std::size_t i = 0; i < Items.size(); ++i)
    settings.SetText(Section, "File" + std::to_string(i + 1), Items[i]);
}

std::string TRecentFiles::MenuText(int index, std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  std::string dir(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
  if (slash == 0) dir = "/";
  auto escape = [](std::string s) {
    std::string out;
    for (char c : s) {
      out += c;
      if (c == '&') out += '&';
    }
    return out;
  };
  std::string text;
  if (index < 9)
    text = "&" + std::to_string(index + 1) + " ";
  else
    text = std::to_string(index + 1) + " ";
  text += escape(name);
  if (!dir.empty()) text += "  (" + escape(dir) + ")";
  return text;
}

} // namespace vorn
