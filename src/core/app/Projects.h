#pragma once
// Projects: named working directories with site details, kept in the projects file
// "Vorn.prj". The current project's Directory is the working directory of the program.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/ProgramWide.h"

namespace vorn {

struct TProject {
  std::string Name;
  std::string Directory;
  std::string SiteLocation;
  std::vector<std::string> SiteNotes;
};

class TProjectList {
public:
  // Files used; default: General().ProjectsPath and General().SettingsPath.
  TProjectList();
  TProjectList(std::filesystem::path projectsPath, std::filesystem::path settingsPath);

  // Builds the list at start-up from the projects file and the settings file.
  void LoadProjects();
  int Count() const { return static_cast<int>(Items.size()); }
  // A negative index counts as 0; past the end gives nullptr.
  TProject* ProjectAt(int index);
  const TProject* ProjectAt(int index) const;
  void AddProject(const std::string& name, const std::string& directory);
  // Makes the last project named name (exactly) current, else project 0.
  int SelectByName(const std::string& name);
  std::vector<std::string> ListNames() const;
  // The current project (index 0 when the current index is out of range). The list must
  // not be empty.
  TProject& CurrentProject();
  const TProject& CurrentProject() const;
  int CurrentIndex() const { return Current; }
  // Writes "Projects"/"Current project" and "Current directory".
  void SaveCurrentToSettings() const;
  // Rewrites the projects file (CR LF lines); nothing when the list is empty, and nothing
  // when the file exists but could not be read (it is noted once, NoteUnreadableFile).
  // Raises EIniWriteError (naming the file) when the file cannot be written.
  void SaveProjectsFile() const;
  // When path is an existing directory: project 0's Directory and Name become path and the
  // current project is saved to the settings. Returns false (and changes nothing) else.
  bool SetWorkingDirectory(const std::string& path);
  // The directory with a trailing "/" separator.
  static std::string DirectoryWithSlash(const TProject& project);

  // Parses / formats the projects file text (also used by tests).
  static std::vector<TProject> ParseProjectsText(const std::string& text);
  static std::string FormatProjectsText(const std::vector<TProject>& projects);

private:
  std::filesystem::path ProjectsPath, SettingsPath;
  std::vector<TProject> Items;
  int Current = 0;
  bool ProjectsUnreadable = false; // the projects file exists but could not be read
};

// The program-wide list, replaceable by tests.
TProjectList& ProjectList();
// Installs list (the caller keeps it); nullptr restores the default instance. Returns the
// previous one.
TProjectList* SetProjectList(TProjectList* list);
using TProjectListGuard = TInstallGuard<TProjectList, &SetProjectList>;

// The working directory: the current project's Directory, or the executable's directory
// when writable, else the home directory.
std::filesystem::path WorkingDirectory();
// The command line works in one directory of its own (the shell's current directory, or
// the directory of the project it names): when set, WorkingDirectory() gives it. An empty
// path restores the project rule.
void SetCommandLineDirectory(const std::filesystem::path& dir);

} // namespace vorn
