// The analysis sheet window's logic: caption, adding files, table selection and status
// texts, the clipboard text, deleting a column, grid editing, the exports and the closing
// question.
#include "core/sheets/SheetWindowModel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/measure/DateTime.h"
#include "core/platform/Paths.h"
#include "core/sheets/SheetFiles.h"
#include "core/sheets/SheetGraph.h"

namespace vorn {
namespace {

using test::At;

// Every dialog of the inspector is cancelled.
class TNoDialogs : public TInspectorDialogs {
public:
  bool EditDateTime(const std::string&, bool&, TDateTime&) override { return false; }
  bool EditAveraging(double&) override { return false; }
  bool EditTimeOffset(double&) override { return false; }
  bool ChooseDataFile(std::string&) override { return false; }
  bool EditChannel(TChannel&) override { return false; }
  bool EditFormula(std::string&) override { return false; }
};

class SheetWindowModelTest : public ::testing::Test {
protected:
  SheetWindowModelTest() : Model(3, Dialogs) {}
  TScriptedPrompts& Script() { return Env.Script; }
  // Adds a depth-and-velocity file with its default columns (depth, velocity, and the
  // flows when it has a channel).
  void AddFlow(const std::string& name, int n, bool channel) {
    Script().Checks("");
    ASSERT_TRUE(Model.AddFile(Files.FlowFile(name, n, channel)));
  }
  std::string Path(const std::string& name) const { return (Files.Dir / name).string(); }

  test::TFilesEnvironment Env;
  test::TSheetFiles Files;
  TNoDialogs Dialogs;
  TSheetWindowModel Model;
};

TEST_F(SheetWindowModelTest, CaptionNamesTheSheetNumberAndFile) {
  EXPECT_EQ(Model.Caption(), "Analysis sheet(3) - Unnamed");
  Script().Save(Path("survey"));
  ASSERT_TRUE(Model.SaveAs());
  EXPECT_EQ(Model.Caption(), "Analysis sheet(3) - survey.aas");
  EXPECT_TRUE(FileExists(Path("survey.aas")));
  EXPECT_EQ(Script().Log.back(), "save 1");
}

TEST_F(SheetWindowModelTest, AddingFilesFillsFreeSlotsAndFindsTheScatterColumn) {
  AddFlow("plain.ads", 5, false); // A depth, B velocity
  EXPECT_EQ(Model.ScatterColumn(), -1);
  EXPECT_FALSE(Model.ScatterPageVisible());
  AddFlow("pipe.ads", 5, true); // C depth, D velocity, E flow rate, F flow volume
  EXPECT_EQ(Model.ScatterColumn(), 5);
  EXPECT_TRUE(Model.ScatterPageVisible());
  EXPECT_EQ(Model.Inspector().Slot(), 3);
  EXPECT_EQ(Model.Sheet().Cell(6, 0), "E: Flow rate");
  EXPECT_NE(Model.Sheet().Cell(6, 2), "-");

  // Only L free: a depth-and-velocity file makes its first chosen column alone.
  for (int slot = 7; slot <= 11; ++slot)
    Model.Sheet().SetFormula(slot, "A");
  AddFlow("last.ads", 5, true);
  EXPECT_EQ(Model.Sheet().Column(12).ReadingKind, 0);
  EXPECT_EQ(Model.Sheet().FirstFreeColumn(), -1);

  // No free slot: the warning, nothing else.
  Script().Box(0);
  EXPECT_FALSE(Model.AddFile(Files.DepthFile("more.ads", 3)));
  EXPECT_EQ(Script().Log.back(), "box Warning !: " + LanguageFileText("RS_NOSPARECOLS"));
}

TEST_F(SheetWindowModelTest, AFileThatCannotBeReadChangesNothing) {
  const std::string bad = Files.Dir.Write("bad.ads", "not a dataset").string();
  Script().Box(0);
  EXPECT_FALSE(Model.AddFile(bad));
  EXPECT_EQ(Model.Sheet().FirstFreeColumn(), 1);
  EXPECT_FALSE(Model.Inspector().CanUndo());
  EXPECT_EQ(Script().Log.back().rfind("box Warning", 0), 0u);
}

TEST_F(SheetWindowModelTest, TableSelectionSelectsTheInspectorSlotAndStatus) {
  AddFlow("f.ads", 5, false);
  struct {
    int Col, Row;
    bool Changed;
    int Slot;
    std::string Status, Name;
  } cases[] = {
      {1, 2, true, 0, "Timebase", "Timebase"},
      {1, 4, false, 0, "Timebase", "Timebase"},
      {3, 4, true, 2, "Column B  Row 4", "Column B"},
      {3, 0, false, 2, "Column B  Row 0", "Column B"}, // a title row of the same column
      {2, 1, true, 1, "Column A  Row 1", "Column A"},
      {0, 5, false, 1, "Column A  Row 5", "Column A"}, // the row numbers select no slot
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Model.SelectCell(c.Col, c.Row), c.Changed) << c.Col << "," << c.Row;
    EXPECT_EQ(Model.Inspector().Slot(), c.Slot) << c.Col << "," << c.Row;
    EXPECT_EQ(Model.StatusText(), c.Status);
    EXPECT_EQ(Model.ColumnNameText(), c.Name);
  }
  Model.SelectCell(3, 3);
  EXPECT_TRUE(Model.SelectTimebase());
  EXPECT_EQ(Model.Inspector().Slot(), 0);
}

TEST_F(SheetWindowModelTest, CopyAllGivesDateTimeAndCellsOfEveryRow) {
  // Two columns, rows 10:00 and 10:15 on 5 January 1999.
  Script().Checks("1100");
  ASSERT_TRUE(
      Model.AddFile(Files.FlowFile("f.ads", 2, false, EncodeDateTime(1999, 1, 5, 10, 0, 0))));
  Model.Sheet().TimebaseInterval = 15.0 / 1440;
  Model.Sheet().Recalculate();
  ASSERT_EQ(Model.Sheet().DataRowCount(), 1);
  // Two rows need a longer file: the averaged rows of 10:00 and 10:15.
  Model.Sheet().AutoEnd = 0;
  Model.Sheet().TimebaseEnd = EncodeDateTime(1999, 1, 5, 10, 15, 0);
  Model.Sheet().Recalculate();
  ASSERT_EQ(Model.Sheet().DataRowCount(), 2);
  const std::string a0 = Model.Sheet().Cell(2, 2), b0 = Model.Sheet().Cell(3, 2);
  const std::string a1 = Model.Sheet().Cell(2, 3), b1 = Model.Sheet().Cell(3, 3);
  EXPECT_EQ(Model.CopyText({}, true), "05-Jan-99\t10:00:00\t" + a0 + "\t" + b0 + "\r\n" +
                                          "05-Jan-99\t10:15:00\t" + a1 + "\t" + b1);
  // The selection: one column, one row.
  EXPECT_EQ(Model.CopyText({3, 3, 3, 3}, false), "05-Jan-99\t10:15:00\t" + b1);
}

TEST_F(SheetWindowModelTest, CopyAllKeepsAFreeSlotBetweenColumnsInUse) {
  Script().Checks("1100");
  ASSERT_TRUE(Model.AddFile(Files.FlowFile("f.ads", 1, false)));
  Model.Sheet().ClearColumn(1); // A free, B velocity
  Model.Sheet().Recalculate();
  EXPECT_EQ(Model.CopyText({}, true), "05-Mar-24\t10:00:00\t\t" + Model.Sheet().Cell(3, 2));
}

TEST_F(SheetWindowModelTest, DeleteColumnAsksAndCanBeUndone) {
  AddFlow("f.ads", 5, true);
  Model.SelectCell(4, 2); // slot C, the flow rate
  ASSERT_EQ(Model.ScatterColumn(), 3);
  Script().Box(1); // No
  EXPECT_FALSE(Model.DeleteColumn());
  EXPECT_EQ(Script().Log.back(), "box Confirmation: Delete Column C: Flow rate?");
  Script().Box(0); // Yes
  EXPECT_TRUE(Model.DeleteColumn());
  EXPECT_EQ(Model.Sheet().Column(3).DataType, ckEmpty);
  EXPECT_EQ(Model.Sheet().Cell(4, 2), "");
  EXPECT_FALSE(Model.ScatterPageVisible());
  // A free slot is not offered.
  EXPECT_FALSE(Model.DeleteColumn());
  Model.Inspector().Undo();
  EXPECT_EQ(Model.Sheet().Cell(4, 0), "C: Flow rate");
  Model.LookForScatterColumn();
  EXPECT_EQ(Model.ScatterColumn(), 3);
}

TEST_F(SheetWindowModelTest, GridEditingAcceptsNumbersUntilTheNextRecalculation) {
  AddFlow("f.ads", 5, false);
  const std::string old = Model.CellText(2, 2);
  struct {
    std::string Text;
    bool Accepted;
    std::string Shown;
    bool Message;
  } cases[] = {
      {"12.5", true, "12.5", false},
      {"", true, "12.5", false},    // an empty text changes nothing
      {"abc", false, "12.5", true}, // refused: the old text stays
      {"-3", true, "-3", false},
  };
  for (const auto& c : cases) {
    Model.CellEntered(2, 2);
    if (c.Message) Script().Plain();
    EXPECT_EQ(Model.CellLeft(2, 2, c.Text), c.Accepted) << c.Text;
    EXPECT_EQ(Model.CellText(2, 2), c.Shown) << c.Text;
  }
  EXPECT_EQ(Script().Log.back(), "plain Invalid number");
  Model.UnitsChanged();
  EXPECT_EQ(Model.CellText(2, 2), old);
}

TEST_F(SheetWindowModelTest, CsvHasAFieldPerSlotInUse) {
  Script().Checks("1100");
  ASSERT_TRUE(Model.AddFile(Files.FlowFile("f.ads", 2, false))); // A depth, B velocity
  Model.Sheet().SetFormula(3, "A*2");                            // C formula
  Model.Sheet().ClearColumn(2);                                  // B free
  Model.Sheet().Recalculate();
  Script().Save(Path("out")).Box(0);
  ASSERT_TRUE(Model.ExportCsv());
  EXPECT_EQ(Script().Log.back(), "box Information: Saved successfully");
  const std::string csv = Files.Dir.Read("out.csv");
  EXPECT_NE(csv.find("\"05-Mar-24 10:02:00\",\"0.110\",\"0.22\"\r\n"), std::string::npos) << csv;
  // A cancelled dialog writes nothing.
  Script().Save("", false);
  EXPECT_FALSE(Model.ExportCsv());
}

TEST_F(SheetWindowModelTest, DuvRangeIsTheSelectionOrEveryRow) {
  AddFlow("f.ads", 5, false); // 10:00 to 10:08
  const TDateTime first = At(10, 0), last = At(10, 8);
  struct {
    TGridRect Selection;
    TDateTime Start, End;
  } cases[] = {
      {{3, 4, 3, 4}, first, last},          // a single cell: every row
      {{2, 3, 3, 5}, At(10, 2), At(10, 6)}, // the selected rows
      {{2, 0, 2, 99}, first, last},         // title rows and rows past the end cut off
  };
  for (const auto& c : cases) {
    const auto [start, end] = Model.DuvRange(c.Selection);
    EXPECT_NEAR(start, c.Start, 1e-9);
    EXPECT_NEAR(end, c.End, 1e-9);
  }
  Model.Page = TSheetPage::Scatter;
  EXPECT_FALSE(Model.ExportDuv({}, 0, 0)); // nothing asked
}

TEST_F(SheetWindowModelTest, ClosingAModifiedSheetAsksToSave) {
  EXPECT_TRUE(Model.CanClose()); // unmodified: no question
  AddFlow("f.ads", 5, false);
  ASSERT_TRUE(Model.Sheet().Modified);
  struct {
    const char* Name;
    std::function<void()> Answer;
    bool Closes;
  } cases[] = {
      {"cancel", [&] { Script().Box(2); }, false},
      {"escape", [&] { Script().Escape(); }, false},
      {"yes, save as cancelled", [&] { Script().Box(0).Save("", false); }, false},
      {"no", [&] { Script().Box(1); }, true},
  };
  for (const auto& c : cases) {
    c.Answer();
    EXPECT_EQ(Model.CanClose(), c.Closes) << c.Name;
    EXPECT_TRUE(Model.Sheet().Modified) << c.Name;
  }
  EXPECT_EQ(Script().Log[1], "box Confirmation: Save changes to Unnamed ?"); // after the add
  Script().Box(0).Save(Path("kept"));
  EXPECT_TRUE(Model.CanClose());
  EXPECT_FALSE(Model.Sheet().Modified);
  EXPECT_TRUE(FileExists(Path("kept.aas")));

  // A named sheet saves under its name without a dialog.
  Model.Inspector().SelectSlot(1);
  Model.Inspector().BeginEdit(TPropertyInspector::ReadingBase + TPropertyInspector::pScaling);
  Model.Inspector().EditorReady();
  Model.Inspector().CommitNumber("2");
  Script().Box(0);
  EXPECT_TRUE(Model.CanClose());
  EXPECT_EQ(Script().Log.back(), "box Confirmation: Save changes to " + Path("kept.aas") + " ?");
}

TEST_F(SheetWindowModelTest, OpenLoadsAnUnmodifiedSheet) {
  EXPECT_FALSE(Model.Open(Path("none.aas")));
  AddFlow("f.ads", 5, true);
  Script().Save(Path("s.aas"));
  ASSERT_TRUE(Model.SaveAs());

  TNoDialogs dialogs;
  TSheetWindowModel other(4, dialogs);
  ASSERT_TRUE(other.Open(Path("s.aas")));
  EXPECT_FALSE(other.Sheet().Modified);
  EXPECT_EQ(other.Inspector().Slot(), 1);
  EXPECT_EQ(other.ScatterColumn(), 3);
  EXPECT_EQ(other.Caption(), "Analysis sheet(4) - s.aas");
  EXPECT_EQ(other.Sheet().TableText(), Model.Sheet().TableText());
  EXPECT_EQ(other.HelpTopic(), 5000);
  other.Page = TSheetPage::Graph;
  EXPECT_EQ(other.HelpTopic(), 5300);

  // Its data file gone: one warning, however many columns name it.
  std::filesystem::remove(Path("f.ads"));
  TSheetWindowModel third(5, dialogs);
  Script().Box(0);
  ASSERT_TRUE(third.Open(Path("s.aas")));
  EXPECT_EQ(Script().Log.back(), "box Warning !: File " + Path("f.ads") + " does not exist");
}

TEST_F(SheetWindowModelTest, ADamagedDatasetIsAddedWithWhatWasReadAndSaysSo) {
  const std::string path = Files.DepthFile("cut.ads", 6);
  const auto bytes = *ReadWholeFile(path);
  ASSERT_TRUE(WriteFileAtomic(path, std::span(bytes.data(), bytes.size() - 3)));
  Script().Plain();
  Model.AddFile(path);
  EXPECT_EQ(Script().Log.back(), "plain " + Text("FL_READSTREAMPROBLEM"));
}

} // namespace
} // namespace vorn
