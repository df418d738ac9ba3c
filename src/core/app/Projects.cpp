#include "core/app/Projects.h"

#include <cerrno>
#include <cstring>

#include "core/app/General.h"
#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"

namespace vorn {
namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// The directory a fresh project works in: the executable's directory when the user may
// write there, else the home directory.
std::string DefaultDirectory() {
  const fs::path exe = ExecutableDir();
  return WithSlash(IsWritableDirectory(exe) ? exe.string() : HomeDir().string());
}

} // namespace

TProjectList::TProjectList() : TProjectList(General().ProjectsPath, General().SettingsPath) {}

TProjectList::TProjectList(std::filesystem::path projectsPath, std::filesystem::path settingsPath)
    : ProjectsPath(std::move(projectsPath)), SettingsPath(std::move(settingsPath)) {}

std::vector<TProject> TProjectList::ParseProjectsText(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  std::vector<TProject> projects;
  std::size_t i = 0;
  while (i < lines.size()) {
    TProject p;
    p.Name = lines[i++];
    if (i < lines.size()) p.Directory = lines[i++];
    if (i < lines.size()) p.SiteLocation = lines[i++];
    while (i < lines.size() && lines[i] != "~")
      p.SiteNotes.push_back(lines[i++]);
    if (i < lines.size()) ++i; // the "~"
    projects.push_back(std::move(p));
  }
  return projects;
}

std::string TProjectList::FormatProjectsText(const std::vector<TProject>& projects) {
  std::string out;
  for (const auto& p : projects) {
    out += p.Name + "\r\n" + p.Directory + "\r\n" + p.SiteLocation + "\r\n";
    for (const auto& n : p.SiteNotes)
      out += n + "\r\n";
    out += "~\r\n";
  }
  return out;
}

void TProjectList::LoadProjects() {
  Items.clear();
  Current = 0;
  int error = 0;
  if (auto bytes = ReadWholeFile(ProjectsPath, &error)) {
    ProjectsUnreadable = false;
    Items = ParseProjectsText(std::string(bytes->begin(), bytes->end()));
  } else {
    // A projects file that exists but cannot be read is never written over.
    ProjectsUnreadable = error != ENOENT && error != ENOTDIR;
    if (ProjectsUnreadable) NoteUnreadableFile(ProjectsPath, std::strerror(error));
  }
  const std::string defaultDir = DefaultDirectory();
  if (Items.empty()) {
    // The list is built before the string table exists, so the name usually falls back
    // to the directory.
    std::string name = StringTablesReady() ? LanguageFileText("UP_UNNAMED") : std::string();
    if (name.empty()) name = defaultDir;
    AddProject(name, defaultDir);
  }
  SettingsFile settings(SettingsPath);
  const std::string currentName = settings.GetText("Projects", "Current project", "");
  const std::string currentDir = settings.GetText("Projects", "Current directory", "");
  Items[0].Directory = DirectoryExists(currentDir) ? currentDir : defaultDir;
  Current = SelectByName(currentName);
}

TProject* TProjectList::ProjectAt(int index) {
  if (index < 0) index = 0;
  if (index >= Count()) return nullptr;
  return &Items[static_cast<std::size_t>(index)];
}

const TProject* TProjectList::ProjectAt(int index) const {
  return const_cast<TProjectList*>(this)->ProjectAt(index);
}

void TProjectList::AddProject(const std::string& name, const std::string& directory) {
  Items.push_back(TProject{name, directory, {}, {}});
}

int TProjectList::SelectByName(const std::string& name) {
  if (Items.empty()) AddProject(name, name);
  int i = Count() - 1;
  while (i > 0 && Items[static_cast<std::size_t>(i)].Name != name)
    --i;
  Current = i;
  return i;
}

std::vector<std::string> TProjectList::ListNames() const {
  std::vector<std::string> names;
  for (const auto& p : Items)
    names.push_back(p.Name);
  return names;
}

TProject& TProjectList::CurrentProject() {
  if (Items.empty()) AddProject(DefaultDirectory(), DefaultDirectory());
  if (Current < 0 || Current >= Count()) return Items[0];
  return Items[static_cast<std::size_t>(Current)];
}

const TProject& TProjectList::CurrentProject() const {
  return const_cast<TProjectList*>(this)->CurrentProject();
}

void TProjectList::SaveCurrentToSettings() const {
  if (Items.empty()) return;
  const TProject& p = CurrentProject();
  SettingsFile settings(SettingsPath);
  settings.SetText("Projects", "Current project", p.Name);
  settings.SetText("Projects", "Current directory", p.Directory);
}

void TProjectList::SaveProjectsFile() const {
  if (Items.empty()) return;
  int readError = 0;
  if (ProjectsUnreadable ||
      (!ReadWholeFile(ProjectsPath, &readError) && readError != ENOENT && readError != ENOTDIR)) {
    if (readError != 0) NoteUnreadableFile(ProjectsPath, std::strerror(readError));
    return;
  }
  if (ProjectsPath.parent_path() == SettingsDir()) CreateSettingsDir();
  std::string error;
  if (!WriteFileAtomic(ProjectsPath, FormatProjectsText(Items), &error))
    throw EIniWriteError("Cannot write the file " + ProjectsPath.string() + ": " + error,
                         ProjectsPath);
}

bool TProjectList::SetWorkingDirectory(const std::string& path) {
  if (!DirectoryExists(path)) return false;
  if (Items.empty()) AddProject(path, path);
  Items[0].Directory = path;
  Items[0].Name = path;
  SaveCurrentToSettings();
  return true;
}

std::string TProjectList::DirectoryWithSlash(const TProject& project) {
  return WithSlash(project.Directory);
}

namespace {
constinit TProgramWide<TProjectList> ProjectListSlot;
}

TProjectList& ProjectList() { return ProjectListSlot.Get(); }

TProjectList* SetProjectList(TProjectList* list) { return ProjectListSlot.Install(list); }

namespace {
std::filesystem::path& CommandLineDirectory() {
  static std::filesystem::path dir;
  return dir;
}
} // namespace

void SetCommandLineDirectory(const std::filesystem::path& dir) { CommandLineDirectory() = dir; }

std::filesystem::path WorkingDirectory() {
  if (!CommandLineDirectory().empty()) return CommandLineDirectory();
  TProjectList& list = ProjectList();
  if (list.Count() > 0) {
    const std::string& dir = list.CurrentProject().Directory;
    if (DirectoryExists(dir)) return dir;
  }
  return DefaultDirectory();
}

} // namespace vorn
