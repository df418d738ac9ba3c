// The recent-files list: newest first, no repeats, at most eight, kept in the settings.
#include "core/app/RecentFiles.h"

#include <gtest/gtest.h>

#include "core/app/SettingsFile.h"
#include "support/TempDir.h"

using namespace vorn;

TEST(RecentFiles, NewestFirstWithoutRepeatsAndAtMostEight) {
  TRecentFiles r;
  r.Add("/a/ONE.HED");
  r.Add("/a/two.aas");
  r.Add("/a/ONE.HED"); // opened again: moves to the top
  r.Add("");
  EXPECT_EQ(r.Files(), (std::vector<std::string>{"/a/ONE.HED", "/a/two.aas"}));
  r.Add("/a/one.hed"); // another file on Linux
  EXPECT_EQ(r.Files().size(), 3u);
  for (int i = 0; i < 10; ++i)
    r.Add("/b/f" + std::to_string(i) + ".rpt");
  ASSERT_EQ(r.Files().size(), 8u);
  EXPECT_EQ(r.Files().front(), "/b/f9.rpt");
  EXPECT_EQ(r.Files().back(), "/b/f2.rpt");
  r.Remove("/b/f5.rpt");
  EXPECT_EQ(r.Files().size(), 7u);
}

TEST(RecentFiles, KeptInTheSettingsFile) {
  test::TTempDir dir;
  SettingsFile settings(dir / "Vorn.ini");
  TRecentFiles r;
  r.Load(settings);
  EXPECT_TRUE(r.Files().empty());
  r.Add("/x/old.aas");
  r.Add("/x/new.HED");
  r.Save(settings);
  EXPECT_EQ(settings.GetText("Recent files", "File1", ""), "/x/new.HED");

  // A hand-edited section: gaps, repeats and empty values are skipped.
  settings.SetText("Recent files", "File3", "/x/new.HED");
  settings.SetText("Recent files", "File5", "/x/fifth.rpt");
  TRecentFiles back;
  back.Load(settings);
  EXPECT_EQ(back.Files(), (std::vector<std::string>{"/x/new.HED", "/x/old.aas", "/x/fifth.rpt"}));

  // Saving a shorter list leaves no stale entry behind.
  back.Remove("/x/old.aas");
  back.Remove("/x/fifth.rpt");
  back.Save(settings);
  TRecentFiles again;
  again.Load(settings);
  EXPECT_EQ(again.Files(), std::vector<std::string>{"/x/new.HED"});
}

TEST(RecentFiles, MenuTexts) {
  EXPECT_EQ(TRecentFiles::MenuText(0, "/home/s/NORTH.HED"), "&1 NORTH.HED  (/home/s)");
  EXPECT_EQ(TRecentFiles::MenuText(8, "/R&D/a&b.aas"), "&9 a&&b.aas  (/R&&D)");
  EXPECT_EQ(TRecentFiles::MenuText(9, "/top.rpt"), "10 top.rpt  (/)");
  EXPECT_EQ(TRecentFiles::MenuText(1, "bare.pip"), "&2 bare.pip");
}
