#include "core/measure/ChannelDialog.h"
#include "core/measure/SectionEditor.h"

#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/platform/Prompts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn {
namespace {

namespace fs = std::filesystem;

const std::string DimsMessage = "box Warning !: Channel dimensions must be greater than 0.";
const std::string LimitMessage = "box Warning !: Channel dimensions must be less than 4096mm";
const std::string FileMessage = "box Warning !: The custom channel section file does not exist.";

// Working directory, English texts and scripted answers.
class ChannelEditing : public ::testing::Test {
protected:
  void SetUp() override {
    Projects.AddProject("test", Dir.Path().string());
    SetProjectList(&Projects);
    Previous = SetStringTables(&Tables);
    SetLanguage("English");
    InitStringTables(fs::path(VORN_SOURCE_DATA_DIR) / "vorn.lan");
  }
  void TearDown() override {
    SetStringTables(Previous);
    SetProjectList(nullptr);
    EXPECT_TRUE(Script.Script.empty()) << "a scripted answer was not asked for";
  }
  // A section file of three points, written by the channel itself.
  std::string WriteSection(const std::string& name, const std::string& title = "Culvert") {
    TChannel c(csCustom, 40);
    c.SetTitle(title);
    const std::vector<TSectionPoint> pts{{0, 100, 100}, {200, 300, 300}, {500, 300, 300}};
    for (int i = 0; i < 3; ++i)
      c.SetPoint(i, pts[static_cast<std::size_t>(i)]);
    c.SetPointCount(3);
    const std::string path = (Dir / name).string();
    c.SaveSection(path);
    return path;
  }

  test::TTempDir Dir;
  TProjectList Projects{Dir / "Vorn.prj", Dir / "Vorn.ini"};
  TStringTables Tables;
  TStringTables* Previous = nullptr;
  TScriptedPrompts Script;
  TPromptsGuard Guard{Script};
};

TEST_F(ChannelEditing, ChecksDimensionsInOrderAndStoresThemAnyway) {
  struct TCase {
    const char* Name;
    std::uint8_t Shape;
    long double Rows[3];
    std::string Message; // empty: OK closes the dialog
  };
  const TCase cases[] = {
      {"rectangle width 0", csRectangular, {0, 500, 0}, DimsMessage},
      {"rectangle width 5000", csRectangular, {5000, 500, 0}, LimitMessage},
      {"zero before too large", csRectangular, {5000, 0, 0}, DimsMessage},
      {"trapezoid height 5000", csTrapezoidal, {1000, 400, 5000}, LimitMessage},
      {"trapezoid base 0", csTrapezoidal, {1000, 0, 600}, DimsMessage},
      {"circle 4096 passes", csCircular, {4096, 0, 0}, ""},
      {"circle 4096.9 is cut to 4096", csCircular, {4096.9L, 0, 0}, ""},
      {"circle 0.4 is cut to 0", csCircular, {0.4L, 0, 0}, DimsMessage},
      {"u-shape height 4097", csUShaped, {300, 4097, 0}, LimitMessage},
      {"egg 1 of 0", csEgg1, {0, 0, 0}, DimsMessage},
      {"egg 2 of 1200", csEgg2, {1200, 0, 0}, ""},
      {"unknown shape: no check", csUnknown, {0, 0, 0}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Script.Log.clear();
    TChannelDialog d{TChannel{}};
    d.SetShape(c.Shape);
    for (int i = 0; i < 3; ++i)
      d.SetRow(i, c.Rows[i]);
    if (!c.Message.empty()) Script.Box(0);
    EXPECT_EQ(d.Accept(), c.Message.empty());
    const std::vector<std::string> expected =
        c.Message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Message};
    EXPECT_EQ(Script.Log, expected);
    // The rows are stored, cut to whole numbers, whether or not the checks passed.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(d.Channel().GetDim(i), d.RowEnabled(i) ? static_cast<int>(c.Rows[i]) : 0);
  }
}

TEST_F(ChannelEditing, RowsFollowTheShape) {
  TChannel rect;
  rect.SetShape(csRectangular);
  rect.SetDims(1200, 900, 77);
  TChannelDialog d(rect);
  EXPECT_EQ(d.Row(0), 1200);
  EXPECT_EQ(d.Row(1), 900);
  EXPECT_FALSE(d.RowEnabled(2));
  EXPECT_EQ(d.Row(2), 0); // a row without a label shows 0
  d.SetShape(csCircular);
  EXPECT_EQ(d.Row(0), 1200);
  EXPECT_FALSE(d.RowEnabled(1));
  EXPECT_EQ(d.Row(1), 0);
  d.SetRow(1, 55); // ignored: the row is disabled
  EXPECT_EQ(d.Row(1), 0);
  EXPECT_EQ(DimensionRowKeys(csTrapezoidal)[1], "_2WIDTHATBASE");
  EXPECT_EQ(DimensionRowKeys(csCustom)[0], "");
}

TEST_F(ChannelEditing, CustomFileMustExist) {
  TChannelDialog d{TChannel{}};
  d.SetShape(csCustom);
  d.SetFileText("missing.pip");
  Script.Box(0);
  EXPECT_FALSE(d.Accept());
  EXPECT_EQ(Script.Log, std::vector<std::string>{FileMessage});

  // A bare name is found in the working directory and loaded on OK.
  WriteSection("pipe.pip");
  d.SetFileText("pipe.pip");
  EXPECT_TRUE(d.Accept());
  EXPECT_EQ(d.Channel().PointCount(), 3);
  EXPECT_EQ(d.Channel().GetTitle(), "Culvert");
  EXPECT_EQ(d.Channel().SiltLevel(), 40);
}

TEST_F(ChannelEditing, FindLoadsAFileOutsideTheWorkingDirectory) {
  fs::create_directory(Dir / "elsewhere");
  const std::string path = WriteSection("elsewhere/Outfall.pip", "Outfall");
  TChannelDialog d{TChannel{}};
  d.SetShape(csCustom);
  Script.Open(path);
  ASSERT_TRUE(d.FindFile());
  EXPECT_EQ(d.FileText(), "Outfall.pip");
  // The field shows only the title; OK still finds the file that was chosen.
  EXPECT_TRUE(d.Accept());
  EXPECT_EQ(d.Channel().FileName(), path);
  EXPECT_EQ(d.Channel().PointCount(), 3);

  Script.Open("", false); // cancelled: nothing changes
  EXPECT_FALSE(d.FindFile());
  EXPECT_EQ(d.FileText(), "Outfall.pip");
}

// --- Custom section editor ---------------------------------------------------------------

using TEditorRows = std::vector<TSectionEditor::TRow>;

TEST_F(ChannelEditing, TypingANonNumberIsRefused) {
  TSectionEditor e;
  EXPECT_EQ(e.EditCell(0, TSectionEditor::ColDepth, "12", true), "12");
  Script.Box(0);
  EXPECT_EQ(e.EditCell(0, TSectionEditor::ColDepth, "12a", true), "12");
  EXPECT_EQ(Script.Log,
            std::vector<std::string>{"box Error!: Incorrect data - 12a is not an integer"});
  EXPECT_EQ(e.Cell(0, TSectionEditor::ColDepth), "12");
  // Moving to a cell is no typing: no message.
  EXPECT_EQ(e.EditCell(0, TSectionEditor::ColLeft, "x", false), "x");
  EXPECT_EQ(e.EditCell(0, TSectionEditor::ColLeft, "", true), ""); // empty is allowed
}

TEST_F(ChannelEditing, CompletingTheLastRowAddsAnEntryRow) {
  TSectionEditor e;
  EXPECT_EQ(e.Rows(), (TEditorRows{{"*", "0", "", ""}}));
  EXPECT_FALSE(e.Modified());
  e.EditCell(0, TSectionEditor::ColLeft, "100");
  EXPECT_EQ(e.RowCount(), 1);
  EXPECT_TRUE(e.Modified());
  e.EditCell(0, TSectionEditor::ColRight, "150");
  EXPECT_EQ(e.Rows(), (TEditorRows{{"1", "0", "100", "150"}, {"*", "", "", ""}}));
  // Ctrl+Insert and Ctrl+Delete move the rows and leave the flag alone.
  TSectionEditor f;
  f.EditCell(0, 2, "1");
  f.EditCell(0, 3, "1");
  f.EditCell(1, 1, "10");
  f.EditCell(1, 2, "2");
  f.EditCell(1, 3, "2");
  ASSERT_EQ(f.RowCount(), 3);
  EXPECT_TRUE(f.InsertRow(1));
  EXPECT_EQ(f.Rows(),
            (TEditorRows{
                {"1", "0", "1", "1"}, {"", "", "", ""}, {"2", "10", "2", "2"}, {"*", "", "", ""}}));
  EXPECT_TRUE(f.DeleteRow(0));
  EXPECT_EQ(f.Rows(), (TEditorRows{{"", "", "", ""}, {"2", "10", "2", "2"}, {"*", "", "", ""}}));
  EXPECT_FALSE(f.DeleteRow(2)); // the entry row stays
}

TEST_F(ChannelEditing, LoadShowsTheFileAndAsksBeforeLosingChanges) {
  const std::string path = WriteSection("pipe.pip");
  TSectionEditor e;
  Script.Open(path);
  ASSERT_TRUE(e.Load());
  EXPECT_EQ(e.Rows(), (TEditorRows{{"0", "0", "100", "100"},
                                   {"1", "200", "300", "300"},
                                   {"2", "500", "300", "300"},
                                   {"*", "", "", ""}}));
  EXPECT_EQ(e.Title(), "Culvert");
  EXPECT_EQ(e.SiltText(), "40");
  EXPECT_EQ(e.FileName(), path);
  EXPECT_FALSE(e.Modified());

  e.SetTitle("Changed");
  Script.Box(1); // No: keep the changes
  EXPECT_FALSE(e.Load());
  EXPECT_EQ(Script.Log.back(), "box Confirmation: Unsaved changes will be lost. Continue?");
  EXPECT_EQ(e.Title(), "Changed");
}

TEST_F(ChannelEditing, ClosingWithChangesAsksToSave) {
  const std::string path = WriteSection("pipe.pip");
  TSectionEditor e;
  e.LoadFrom(path);
  e.EditCell(1, TSectionEditor::ColLeft, "250");

  Script.Box(2); // Cancel
  EXPECT_FALSE(e.QueryClose());
  EXPECT_EQ(Script.Log.back(), "box Warning: Save changes to file?");
  Script.Box(0).Save("", false); // Yes, then the file dialog is cancelled: stay open
  EXPECT_FALSE(e.QueryClose());
  EXPECT_TRUE(e.Modified());

  // Yes saves the edited points, not those last loaded.
  const std::string saved = (Dir / "edited.pip").string();
  Script.Box(0).Save(saved);
  EXPECT_TRUE(e.QueryClose());
  TChannel c;
  c.LoadSection(saved);
  ASSERT_EQ(c.PointCount(), 3);
  EXPECT_EQ(c.GetPoint(1), (TSectionPoint{200, 250, 300}));
  EXPECT_EQ(c.SiltLevel(), 40);
  EXPECT_FALSE(e.Modified());
  EXPECT_TRUE(e.QueryClose()); // nothing unsaved: no question

  TSectionEditor g;
  g.SetSiltText("5");
  Script.Box(1); // No: close without saving
  EXPECT_TRUE(g.QueryClose());
}

TEST_F(ChannelEditing, SaveAsksForANameOnlyTheFirstTime) {
  TSectionEditor e;
  e.EditCell(0, 2, "100");
  e.EditCell(0, 3, "100");
  e.SetTitle("T");
  Script.Save("", false);
  EXPECT_FALSE(e.Save());
  const std::string path = (Dir / "new.pip").string();
  Script.Save(path);
  EXPECT_TRUE(e.Save());
  e.SetSiltText("junk"); // read as 0
  EXPECT_TRUE(e.Save()); // no dialog now
  TChannel c;
  c.LoadSection(path);
  EXPECT_EQ(c.PointCount(), 1);
  EXPECT_EQ(c.SiltLevel(), 0);
  EXPECT_EQ(c.GetTitle(), "T");
}

TEST_F(ChannelEditing, ExtentsSkipRowsThatAreNotNumbers) {
  TSectionEditor e;
  e.EditCell(0, 2, "100", false);
  e.EditCell(0, 3, "120", false);
  e.EditCell(1, 1, "-5", false);
  e.EditCell(1, 2, "900", false);
  e.EditCell(1, 3, "900", false);
  const TSectionExtents x = e.CalcExtents();
  EXPECT_EQ(x.MaxDepth, 0);
  EXPECT_EQ(x.MaxLeft, 100);
  EXPECT_EQ(x.MaxRight, 120);
  EXPECT_EQ(x.BadRows, std::vector<int>{2});
  Script.Box(0);
  e.ReportBadRows();
  EXPECT_EQ(Script.Log.back(), "box Warning !: Invalid number in row 2");
}

std::vector<std::string> Lines(const TRecordingCanvas& c) {
  std::vector<std::string> out;
  for (const auto& s : c.Calls)
    if (s.rfind("MoveTo", 0) == 0 || s.rfind("LineTo", 0) == 0 || s.rfind("Pen", 0) == 0)
      out.push_back(s);
  return out;
}

bool Has(const std::vector<std::string>& calls, const std::vector<std::string>& run) {
  return std::search(calls.begin(), calls.end(), run.begin(), run.end()) != calls.end();
}

TEST_F(ChannelEditing, DrawsTheSectionToScale) {
  const std::string path = WriteSection("pipe.pip");
  TSectionEditor e;
  e.LoadFrom(path);
  e.SetSiltText("0");
  // Inside the 2-pixel margin the area is 610 wide: scale (610 - 10) / 600 = 1; the
  // centre line lies at 2 + 5 + 300; depth d at 998 - d - 5.
  TRecordingCanvas c;
  e.Draw(c, {0, 0, 614, 1000});
  const auto calls = Lines(c);
  const auto white = std::find(c.Calls.begin(), c.Calls.end(), "Brush 16777215,0");
  EXPECT_NE(std::find(white, c.Calls.end(), "FillRect 0,0,614,1000"), c.Calls.end())
      << "white ground";
  EXPECT_TRUE(Has(calls, {"Pen 8421504,1,0", "MoveTo 307,2", "LineTo 307,998"})) << "centre line";
  EXPECT_TRUE(Has(calls, {"Pen 0,1,2", "MoveTo 2,993", "LineTo 612,993", "MoveTo 2,793",
                          "LineTo 612,793", "MoveTo 2,493", "LineTo 612,493"}))
      << "a dotted line at every row's depth";
  EXPECT_TRUE(Has(calls, {"Pen 255,2,0", "MoveTo 207,993", "LineTo 7,793", "LineTo 7,493",
                          "MoveTo 407,993", "LineTo 607,793", "LineTo 607,493", "MoveTo 207,993",
                          "LineTo 407,993", "MoveTo 7,793", "LineTo 607,793"}))
      << "the outline in red, 2 pixels wide";
  const auto red = std::find(calls.begin(), calls.end(), "Pen 255,2,0");
  EXPECT_EQ(std::find(red, calls.end(), "Pen 0,1,0"), calls.end()) << "no silt";

  // Silt at 100: the walls at that depth lie halfway between the first two rows.
  e.SetSiltText("100");
  TRecordingCanvas s;
  e.Draw(s, {0, 0, 614, 1000});
  const auto silt = Lines(s);
  const auto at =
      std::find(std::find(silt.begin(), silt.end(), "Pen 255,2,0"), silt.end(), "Pen 0,1,0");
  ASSERT_NE(at, silt.end());
  EXPECT_EQ(*(at + 1), "MoveTo 107,893");
  EXPECT_EQ(*(at + 2), "LineTo 507,893");
  // Hatching: diagonal strokes, every one inside the silted trapezoid.
  int strokes = 0;
  for (auto it = at + 3; it + 1 < silt.end(); it += 2) {
    int x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(it->c_str(), "MoveTo %d,%d", &x1, &y1), 2) << *it;
    ASSERT_EQ(std::sscanf((it + 1)->c_str(), "LineTo %d,%d", &x2, &y2), 2);
    EXPECT_EQ(x1 + y1, x2 + y2) << "a 45-degree stroke";
    EXPECT_GE(std::min(y1, y2), 893 - 1);
    EXPECT_LE(std::max(y1, y2), 993 + 1);
    // Inside the walls: the left one runs from (207,993) to (107,893), the right one from
    // (407,993) to (507,893).
    for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
      EXPECT_GE(x, 107 + (y - 893) - 1);
      EXPECT_LE(x, 507 - (y - 893) + 1);
    }
    ++strokes;
  }
  EXPECT_GT(strokes, 20);
}

TEST_F(ChannelEditing, DrawsOnlyTheGroundWithoutDepth) {
  TSectionEditor e; // one entry row at depth 0
  TRecordingCanvas c;
  e.Draw(c, {0, 0, 200, 100});
  EXPECT_EQ(c.CallsStartingWith("LineTo").size(), 0u);
  EXPECT_EQ(c.CallsStartingWith("FillRect"), std::vector<std::string>{"FillRect 0,0,200,100"});
}

} // namespace
} // namespace vorn
