#include "core/app/Projects.h"

#include <gtest/gtest.h>

#include "core/app/SettingsFile.h"
#include "core/platform/Paths.h"
#include "support/TempDir.h"

using namespace vorn;
using vorn::test::TTempDir;

namespace {

struct ProjectsFixture : ::testing::Test {
  TTempDir Dir;
  TTempDir Exe;
  void SetUp() override { SetExecutableDirForTesting(Exe.Path()); }
  void TearDown() override { SetExecutableDirForTesting({}); }
  TProjectList List() { return TProjectList(Dir / "Vorn.prj", Dir / "Vorn.ini"); }
  std::string ExeDir() const { return Exe.Path().string() + "/"; }
};

} // namespace

TEST_F(ProjectsFixture, FirstRunMakesOneProjectAndExitWritesBothFiles) {
  TProjectList list = List();
  list.LoadProjects();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.CurrentProject().Name, ExeDir());
  EXPECT_EQ(list.CurrentProject().Directory, ExeDir());
  list.SaveCurrentToSettings();
  list.SaveProjectsFile();
  SettingsFile s(Dir / "Vorn.ini");
  EXPECT_EQ(s.GetText("Projects", "Current project", ""), ExeDir());
  EXPECT_EQ(s.GetText("Projects", "Current directory", ""), ExeDir());
  EXPECT_EQ(Dir.Read("Vorn.prj"), ExeDir() + "\r\n" + ExeDir() + "\r\n\r\n~\r\n");
}

TEST_F(ProjectsFixture, ProjectsFileParsing) {
  // The last project lacks its "~": every line after the third is a note.
  const auto list = TProjectList::ParseProjectsText(
      "One\r\n/d1\r\nHigh St\r\nnote a\r\n~\r\nTwo\r\n/d2\r\n\r\nn1\r\nn2");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].SiteNotes, std::vector<std::string>{"note a"});
  EXPECT_EQ(list[1].SiteNotes, (std::vector<std::string>{"n1", "n2"}));
  // A note that is exactly "~" ends the notes; what follows is a new project.
  TProject p{"P", "/d", "Loc", {"first", "~", "after"}};
  const auto back = TProjectList::ParseProjectsText(TProjectList::FormatProjectsText({p}));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].SiteNotes, std::vector<std::string>{"first"});
  EXPECT_EQ(back[1].Name, "after");
}

TEST_F(ProjectsFixture, CurrentProjectAndDirectoryFromSettings) {
  Dir.Write("Vorn.prj", "A\n/a\n\n~\nB\n/b\n\n~\nB\n/b2\n\n~\n");
  SettingsFile s(Dir / "Vorn.ini");
  s.SetText("Projects", "Current project", "B");
  s.SetText("Projects", "Current directory", Dir.Path().string());
  TProjectList list = List();
  list.LoadProjects();
  EXPECT_EQ(list.CurrentIndex(), 2); // two projects named B: the later one
  EXPECT_EQ(list.ProjectAt(0)->Directory, Dir.Path().string());
  EXPECT_EQ(list.ProjectAt(-3)->Name, "A");
  EXPECT_EQ(list.ProjectAt(3), nullptr);

  s.SetText("Projects", "Current project", "nobody");
  s.SetText("Projects", "Current directory", "/no/such/dir");
  list.LoadProjects();
  EXPECT_EQ(list.CurrentIndex(), 0);
  EXPECT_EQ(list.ProjectAt(0)->Directory, ExeDir());
}

TEST_F(ProjectsFixture, SetWorkingDirectory) {
  TProjectList list = List();
  list.LoadProjects();
  EXPECT_FALSE(list.SetWorkingDirectory("/no/such/dir"));
  EXPECT_FALSE(FileExists(Dir / "Vorn.ini"));
  EXPECT_EQ(list.CurrentProject().Directory, ExeDir());

  const std::string d = Dir.Path().string();
  EXPECT_TRUE(list.SetWorkingDirectory(d));
  EXPECT_EQ(list.SelectByName(d), 0);
  EXPECT_EQ(list.CurrentProject().Name, d);
  EXPECT_EQ(SettingsFile(Dir / "Vorn.ini").GetText("Projects", "Current directory", ""), d);
  EXPECT_EQ(TProjectList::DirectoryWithSlash(list.CurrentProject()), d + "/");
}

TEST_F(ProjectsFixture, UnwritableExecutableDirectoryFallsBackToHome) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  std::filesystem::permissions(Exe.Path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  TProjectList list = List();
  list.LoadProjects();
  EXPECT_EQ(list.CurrentProject().Directory, HomeDir().string() + "/");
}

// A projects file that exists but cannot be read (a directory of that name: even root
// cannot read it as a file) is never written over at exit, and is noted once.
TEST_F(ProjectsFixture, AnUnreadableProjectsFileIsNeverWritten) {
  std::filesystem::create_directory(Dir / "Vorn.prj");
  TakeUnreadableFiles();
  TProjectList list = List();
  list.LoadProjects();
  ASSERT_EQ(list.Count(), 1); // the default project
  list.SaveProjectsFile();
  EXPECT_TRUE(std::filesystem::is_directory(Dir / "Vorn.prj"));
  const auto noted = TakeUnreadableFiles();
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].Path, Dir / "Vorn.prj");
}

// The command line's own directory is the working directory while it is set.
TEST_F(ProjectsFixture, CommandLineDirectory) {
  TProjectList list = List();
  list.LoadProjects();
  SetProjectList(&list);
  SetCommandLineDirectory(Dir.Path());
  EXPECT_EQ(WorkingDirectory(), Dir.Path());
  SetCommandLineDirectory({});
  EXPECT_EQ(WorkingDirectory(), ExeDir());
  SetProjectList(nullptr);
}
