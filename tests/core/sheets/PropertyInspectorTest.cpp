// The column inspector's property rows: what each row shows, which editor edits it, what a
// committed edit changes in the sheet, and undo and redo of those edits.
#include <gtest/gtest.h>

#include <optional>

#include "core/platform/Locale.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/PropertyInspector.h"
#include "core/sheets/SheetFiles.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;
using P = TPropertyInspector;

// Answers of the inspector's dialogs; an answer not set cancels the dialog. Every dialog
// shown is logged with what it was opened with.
class TScriptedDialogs : public TInspectorDialogs {
public:
  std::optional<std::pair<bool, TDateTime>> DateTime;
  std::optional<double> Averaging;
  std::optional<double> TimeOffset;
  std::optional<std::string> DataFile;
  std::optional<TChannel> Channel;
  std::optional<std::string> Formula;
  std::vector<std::string> Log;

  bool EditDateTime(const std::string& title, bool& automatic, TDateTime& t) override {
    Log.push_back("datetime " + title);
    if (!DateTime) return false;
    automatic = DateTime->first;
    t = DateTime->second;
    return true;
  }
  bool EditAveraging(double& period) override {
    Log.push_back("averaging");
    if (!Averaging || *Averaging == period) return false;
    period = *Averaging;
    return true;
  }
  bool EditTimeOffset(double& offset) override {
    Log.push_back("timeoffset");
    if (!TimeOffset) return false;
    offset = *TimeOffset;
    return true;
  }
  bool ChooseDataFile(std::string& path) override {
    Log.push_back("datafile " + path);
    if (!DataFile) return false;
    path = *DataFile;
    return true;
  }
  bool EditChannel(TChannel& channel) override {
    Log.push_back("channel " + channel.ShapeName());
    if (!Channel) return false;
    channel = *Channel;
    return true;
  }
  bool EditFormula(std::string& formula) override {
    Log.push_back("formula " + formula);
    if (!Formula) return false;
    formula = *Formula;
    return true;
  }
};

class PropertyInspectorTest : public ::testing::Test {
protected:
  PropertyInspectorTest() : Inspector(Sheet, Dialogs) {
    // A cancelled recalculation leaves the table as it was.
    Inspector.Recalculate = [this] {
      ++Recalculations;
      if (CancelRecalculation) return false;
      Sheet.Recalculate();
      return true;
    };
  }

  std::string FlowFile(const std::string& name, int n, bool channel) {
    return Files.FlowFile(name, n, channel);
  }
  std::string DepthFile(const std::string& name, int n) { return Files.DepthFile(name, n); }
  static TChannel Rect(std::uint16_t width) { return test::TSheetFiles::Rect(width); }
  // Adds a file as the window does (default reading choices) and recalculates.
  void Add(const std::string& path) {
    ASSERT_TRUE(Sheet.AddFile(path, false));
    Sheet.Recalculate();
  }
  std::string SourceName(int slot) {
    return std::filesystem::path(Sheet.Column(slot).SourceFile).filename().string();
  }
  // Opens the editor of a property as the window does and returns its state.
  TEditorState Edit(int property) {
    TEditorState s = Inspector.BeginEdit(property);
    Inspector.EditorReady();
    return s;
  }

  test::TFilesEnvironment Env;
  test::TSheetFiles Files;
  TColumnInspector Sheet;
  TScriptedDialogs Dialogs;
  TPropertyInspector Inspector;
  int Recalculations = 0;
  bool CancelRecalculation = false;
};

TEST_F(PropertyInspectorTest, EachSelectionHasItsRowsNamesAndEditors) {
  Add(DepthFile("d.ads", 5));
  Sheet.SetFormula(2, "A*2");
  Sheet.Column(3).DataType = ckFlowRate;
  struct {
    const char* Name;
    int Slot;
    int Base;
    std::vector<std::string> Names;
    std::vector<TEditorKind> Editors;
    bool GraphTable;
  } cases[] = {
      {"timebase",
       0,
       P::TimebaseBase,
       {"Start", "End", "Averaging"},
       {TEditorKind::Button, TEditorKind::Button, TEditorKind::Button},
       false},
      {"reading",
       1,
       P::ReadingBase,
       {"Column type", "Data source", "Label", "Reading", "Scaling", "Offset", "Time offset"},
       {TEditorKind::DropDown, TEditorKind::Button, TEditorKind::Text, TEditorKind::None,
        TEditorKind::Number, TEditorKind::Number, TEditorKind::Button},
       true},
      {"formula",
       2,
       P::FormulaBase,
       {"Column type", "Function", "Label", "Decimal places"},
       {TEditorKind::DropDown, TEditorKind::Button, TEditorKind::Text, TEditorKind::Number},
       true},
      {"flow",
       3,
       P::FlowBase,
       {"Column type", "Data source", "Label", "Channel shape", "Channel dimensions"},
       {TEditorKind::DropDown, TEditorKind::DropDown, TEditorKind::Text, TEditorKind::Button,
        TEditorKind::Button},
       true},
      {"free", 4, P::FreeBase, {"Column type"}, {TEditorKind::DropDown}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Inspector.SelectSlot(c.Slot);
    EXPECT_EQ(Inspector.DataBase(), c.Base);
    const auto rows = Inspector.DataRows();
    ASSERT_EQ(rows.size(), c.Names.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].Property, c.Base + static_cast<int>(i));
      EXPECT_EQ(Inspector.Name(rows[i].Property), c.Names[i]);
      EXPECT_EQ(rows[i].Editor, c.Editors[i]);
    }
    EXPECT_EQ(Inspector.GraphTableShown(), c.GraphTable);
    EXPECT_EQ(Inspector.GraphRows().size(), c.GraphTable ? 2u : 0u);
  }
  // Selecting the timebase keeps the column shown last.
  EXPECT_EQ(Inspector.ColumnSlot(), 4);
  Inspector.SelectSlot(1);
  EXPECT_EQ(Inspector.Row(P::ReadingBase + 4).Decimals, 3);
  Inspector.SelectSlot(2);
  EXPECT_EQ(Inspector.Row(P::FormulaBase + 3).Decimals, 0);
  EXPECT_EQ(Inspector.Row(P::ReadingBase + 4).Property, -1);
}

TEST_F(PropertyInspectorTest, ValueTextsOfTheTimebaseAndOfAReadingColumn) {
  Add(DepthFile("d.ads", 5));
  Inspector.SelectSlot(0);
  struct {
    const char* Name;
    std::uint8_t AutoStart;
    TDateTime Start;
    double Interval;
    std::string StartText, AverageText;
  } cases[] = {
      {"automatic", 1, At(10, 0), 0, "Auto", "Readings as logged"},
      {"user time", 0, At(10, 30), Minutes(15), "05/03/2024  10:30:00", "15 minutes"},
      {"user time 0 shows the key", 0, 0, Minutes(20), "ASTR_AUTO", "15 minutes"},
      {"a minute has no period text", 1, 0, Minutes(1), "Auto", ""},
  };
  for (const auto& c : cases) {
    Sheet.AutoStart = c.AutoStart;
    Sheet.TimebaseStart = c.Start;
    Sheet.TimebaseInterval = c.Interval;
    EXPECT_EQ(Inspector.ValueText(P::TimebaseBase + P::pStart), c.StartText) << c.Name;
    EXPECT_EQ(Inspector.ValueText(P::TimebaseBase + P::pAverage), c.AverageText) << c.Name;
  }

  Inspector.SelectSlot(1);
  Sheet.Column(1).TimeOffset = 1.5 / 24;
  const char* expected[] = {"Reading", "d.ads", "Depth",        "Depth",
                            "1.000",   "0.000", "+00::01:30:00"};
  for (int row = 0; row < 7; ++row)
    EXPECT_EQ(Inspector.ValueText(P::ReadingBase + row),
              row == 1 ? Sheet.Column(1).SourceText() : expected[row])
        << row;
  EXPECT_EQ(Inspector.ValueText(P::GraphBase + P::pGraphDisplay), "Yes");
  EXPECT_EQ(Inspector.ValueText(P::GraphBase + P::pGraphColour), "Blue");
  // A property of another selection has no value here.
  EXPECT_EQ(Inspector.ValueText(P::FlowBase + P::pChannelShape), "");
}

TEST_F(PropertyInspectorTest, KindListOffersFlowsOnlyWithALoadedFile) {
  // Without a data file the list has reading and formula only; its second entry makes
  // a formula column.
  Inspector.SelectSlot(1);
  TEditorState s = Edit(P::FreeBase + P::pDataType);
  EXPECT_EQ(s.Items, (std::vector<std::string>{"Reading", "Formula"}));
  EXPECT_EQ(s.ItemIndex, -1);
  const unsigned effect = Inspector.ChooseItem(1);
  EXPECT_EQ(Sheet.Column(1).DataType, ckFormula);
  EXPECT_TRUE(effect & ieRows);
  EXPECT_EQ(Recalculations, 0);
  EXPECT_TRUE(Sheet.Modified);
  // A free slot made a column goes on the graph in its own colour.
  EXPECT_EQ(Sheet.Column(1).ShowOnGraph, 1);
  EXPECT_EQ(Sheet.Column(1).Colour, ColumnColours[1]);
  EXPECT_EQ(Inspector.DataBase(), P::FormulaBase);

  Add(FlowFile("f.ads", 5, true));
  Inspector.SelectSlot(1);
  s = Edit(P::FormulaBase + P::pDataType);
  EXPECT_EQ(s.Items, (std::vector<std::string>{"Reading", "Flow rate", "Flow volume", "Formula"}));
  EXPECT_EQ(s.ItemIndex, 3);
  // Choosing the kind the column has changes nothing.
  EXPECT_EQ(Inspector.ChooseItem(3), ieNone);
  // A flow-rate column computes flow rates and shows flow units, whatever it held before.
  Inspector.ChooseItem(1);
  EXPECT_EQ(Sheet.Column(1).DataType, ckFlowRate);
  EXPECT_EQ(Sheet.Column(1).ReadingKind, 2);
  EXPECT_EQ(Sheet.Column(1).UnitKind, ukFlow);
}

TEST_F(PropertyInspectorTest, EventsWhileTheEditorIsFilledAreNoChange) {
  Add(DepthFile("d.ads", 5));
  Inspector.SelectSlot(1);
  Inspector.BeginEdit(P::GraphBase + P::pGraphColour);
  ASSERT_TRUE(Inspector.IsBusy());
  EXPECT_EQ(Inspector.ChooseItem(4), ieNone); // the list being filled
  EXPECT_EQ(Sheet.Column(1).Colour, ColumnColours[1]);
  Inspector.EditorReady();
  const unsigned effect = Inspector.ChooseItem(4);
  EXPECT_EQ(Sheet.Column(1).Colour, ColumnColours[4]);
  EXPECT_TRUE(effect & ieGraph);
  EXPECT_TRUE(Sheet.GraphDirty);
  // The title cell shows the label alone until the next recalculation.
  EXPECT_EQ(Sheet.Cell(2, 0), "Depth");
  EXPECT_EQ(Recalculations, 0);
  // Choosing the entry the row already shows changes nothing.
  EXPECT_EQ(Inspector.ChooseItem(4), ieNone);
  Inspector.EndEdit();

  Edit(P::GraphBase + P::pGraphDisplay);
  Inspector.ChooseItem(0);
  EXPECT_EQ(Sheet.Column(1).ShowOnGraph, 0);
  EXPECT_EQ(Inspector.ValueText(P::GraphBase + P::pGraphDisplay), "No");
}

TEST_F(PropertyInspectorTest, NumberFieldsApplyOnlyAChangedValue) {
  Add(DepthFile("d.ads", 5));
  Inspector.SelectSlot(1);
  ASSERT_EQ(Sheet.Cell(2, 2), "0.200");
  struct {
    const char* Name;
    int Property;
    std::string Text;
    bool Recalculates;
    std::string Cell;
  } cases[] = {
      {"the text it opened with", P::ReadingBase + P::pScaling, "1.000", false, "0.200"},
      {"the same value written otherwise", P::ReadingBase + P::pScaling, "1", false, "0.200"},
      {"not a number", P::ReadingBase + P::pScaling, "x", false, "0.200"},
      {"a new scale", P::ReadingBase + P::pScaling, "2.5", true, "0.500"},
      {"a new offset", P::ReadingBase + P::pDataOffset, "0.1", true, "0.600"},
      {"an offset making values negative", P::ReadingBase + P::pDataOffset, "-1", true, "0.000"},
  };
  for (const auto& c : cases) {
    const int before = Recalculations;
    Edit(c.Property);
    const unsigned effect = Inspector.CommitNumber(c.Text);
    EXPECT_EQ(Recalculations - before, c.Recalculates ? 1 : 0) << c.Name;
    EXPECT_EQ(static_cast<bool>(effect & ieRecalculated), c.Recalculates) << c.Name;
    EXPECT_EQ(Sheet.Cell(2, 2), c.Cell) << c.Name;
    Inspector.EndEdit();
  }
  EXPECT_EQ(Inspector.ValueText(P::ReadingBase + P::pScaling), "2.500");
}

TEST_F(PropertyInspectorTest, DecimalPlacesAreRoundedAndBounded) {
  Add(DepthFile("d.ads", 5));
  Sheet.SetFormula(2, "A/3");
  Sheet.Recalculate();
  Inspector.SelectSlot(2);
  struct {
    std::string Text;
    int Decimals;
    std::string Cell;
  } cases[] = {{"3.6", 4, "0.0667"}, {"4", 4, "0.0667"}, {"-2", 0, "0"}, {"400", 15, ""}};
  for (const auto& c : cases) {
    Edit(P::FormulaBase + P::pDecPlaces);
    Inspector.CommitNumber(c.Text);
    EXPECT_EQ(Sheet.Column(2).DecimalPlaces, c.Decimals) << c.Text;
    if (!c.Cell.empty()) {
      EXPECT_EQ(Sheet.Cell(3, 2), c.Cell) << c.Text;
    }
  }
}

TEST_F(PropertyInspectorTest, LabelFollowsKeystrokesAndTitleFollowsTheEndOfTheEdit) {
  Add(DepthFile("d.ads", 5));
  Sheet.Modified = false;
  Inspector.SelectSlot(1);
  Edit(P::ReadingBase + P::pLabel);
  Inspector.TextChanged("Le");
  Inspector.TextChanged("Level");
  EXPECT_EQ(Sheet.Column(1).Heading, "Level");
  EXPECT_EQ(Sheet.Cell(2, 0), "A: Depth");
  EXPECT_TRUE(Sheet.Modified); // the label is saved with the sheet
  const unsigned effect = Inspector.EndEdit();
  EXPECT_TRUE(effect & ieTitles);
  EXPECT_EQ(Sheet.Cell(2, 0), "A: Level");
  EXPECT_EQ(Recalculations, 0);
  ASSERT_TRUE(Inspector.CanUndo());
  Inspector.Undo();
  EXPECT_EQ(Sheet.Column(1).Heading, "Depth");
  EXPECT_EQ(Sheet.Cell(2, 0), "A: Depth");
}

TEST_F(PropertyInspectorTest, TimeOffsetMovesEveryColumnOfTheSameFile) {
  Add(FlowFile("f.ads", 5, true)); // A depth, B velocity, C flow rate, D flow volume
  Add(DepthFile("d.ads", 5));      // E depth
  Inspector.SelectSlot(1);
  Edit(P::ReadingBase + P::pTimeOffset);
  Dialogs.TimeOffset = 1.0 / 24;
  const unsigned effect = Inspector.PressButton();
  EXPECT_TRUE(effect & ieRecalculated);
  for (int slot = 1; slot <= 4; ++slot)
    EXPECT_DOUBLE_EQ(Sheet.Column(slot).TimeOffset, 1.0 / 24) << slot;
  EXPECT_EQ(Sheet.Column(5).TimeOffset, 0);
  EXPECT_EQ(Sheet.Cell(1, 2), "05-Mar-24 10:00:00"); // E's first reading
  EXPECT_EQ(Sheet.Cell(2, 2), "-");
  EXPECT_EQ(Inspector.ValueText(P::ReadingBase + P::pTimeOffset), "+00::01:00:00");

  // The same offset again changes nothing.
  const int before = Recalculations;
  Inspector.PressButton();
  EXPECT_EQ(Recalculations, before);
  // Cancelling the dialog changes nothing.
  Dialogs.TimeOffset.reset();
  EXPECT_EQ(Inspector.PressButton(), ieNone);
}

TEST_F(PropertyInspectorTest, FlowSourceGivesLabelKindsAndTheFilesCorrections) {
  const std::string f1 = FlowFile("one.ads", 5, true);
  const std::string f2 = FlowFile("two.ads", 5, false);
  Env.Script.Checks("1100"); // two.ads: depth and velocity only
  ASSERT_TRUE(Sheet.AddFile(f1, false));
  ASSERT_TRUE(Sheet.AddFile(f2, true)); // E depth, F velocity
  Sheet.Recalculate();
  // Slot G becomes a flow-rate column.
  Inspector.SelectSlot(7);
  Edit(P::FreeBase + P::pDataType);
  Inspector.ChooseItem(1);
  ASSERT_EQ(Inspector.DataBase(), P::FlowBase);
  TEditorState s = Edit(P::FlowBase + P::pDataSource);
  EXPECT_EQ(s.Items, (std::vector<std::string>{"one.ads", "two.ads"}));
  EXPECT_EQ(s.ItemIndex, -1);

  const int before = Recalculations;
  Inspector.ChooseItem(1);
  TColumn& g = Sheet.Column(7);
  EXPECT_EQ(g.Heading, "Flow rate");
  EXPECT_EQ(g.ReadingKind, 2);
  EXPECT_EQ(g.UnitKind, ukFlow);
  EXPECT_EQ(g.DepthSource, &Sheet.Column(5));
  EXPECT_EQ(g.VelocitySource, &Sheet.Column(6));
  // The column has no channel yet: it cannot compute, so nothing is recalculated.
  EXPECT_EQ(Recalculations, before);

  // The channel dialog copies the section back, to the column and its file.
  Edit(P::FlowBase + P::pChannelShape);
  Dialogs.Channel = Rect(800);
  const unsigned effect = Inspector.PressButton();
  EXPECT_TRUE(effect & ieRecalculated);
  EXPECT_EQ(g.Channel.Dims()[0], 800);
  EXPECT_EQ(g.Channel.FlowMethod(), 1);
  EXPECT_TRUE(g.Source->Channel() == g.Channel);
  EXPECT_EQ(Inspector.ValueText(P::FlowBase + P::pChannelDims), g.Channel.DimensionsText());
  EXPECT_NE(Sheet.Cell(8, 2), "-");

  // Back to the first file: the corrections follow it (its depth A and velocity B).
  Edit(P::FlowBase + P::pDataSource);
  Inspector.ChooseItem(0);
  EXPECT_EQ(g.DepthSource, &Sheet.Column(1));
  EXPECT_EQ(g.VelocitySource, &Sheet.Column(2));
}

TEST_F(PropertyInspectorTest, FormulaIsStoredCompiledAndLabelled) {
  Add(DepthFile("d.ads", 5));
  Inspector.SelectSlot(2);
  Edit(P::FreeBase + P::pDataType);
  Inspector.ChooseItem(3); // reading, flow rate, flow volume, formula
  ASSERT_EQ(Sheet.Column(2).DataType, ckFormula);

  Edit(P::FormulaBase + P::pFunction);
  Dialogs.Formula = "A*1000";
  Inspector.PressButton();
  EXPECT_EQ(Sheet.Column(2).Formula, "A*1000");
  EXPECT_EQ(Sheet.Column(2).Heading, "Formula");
  EXPECT_EQ(Sheet.Cell(3, 0), "B: Formula");
  EXPECT_EQ(Sheet.Cell(3, 2), "200.00");

  // A formula that does not compile is kept and its message shown; its cells are missing.
  Env.Script.Box(0);
  Dialogs.Formula = "A*(";
  Inspector.PressButton();
  EXPECT_EQ(Sheet.Column(2).Formula, "A*(");
  ASSERT_FALSE(Env.Script.Log.empty());
  EXPECT_EQ(Env.Script.Log.back().rfind("box Warning", 0), 0u) << Env.Script.Log.back();
  EXPECT_EQ(Sheet.Cell(3, 2), "-");
}

TEST_F(PropertyInspectorTest, TimebaseDialogsStoreAChangeAndRecalculate) {
  Add(DepthFile("d.ads", 30)); // 10:00 to 10:58
  Inspector.SelectSlot(0);
  Edit(P::TimebaseBase + P::pStart);
  Dialogs.DateTime = std::make_pair(false, At(10, 30));
  Inspector.PressButton();
  EXPECT_EQ(Dialogs.Log.back(), "datetime Start of the timebase");
  EXPECT_EQ(Sheet.AutoStart, 0);
  EXPECT_EQ(Sheet.Cell(1, 2), "05-Mar-24 10:30:00");
  // The same answer again is no change.
  const int before = Recalculations;
  Inspector.PressButton();
  EXPECT_EQ(Recalculations, before);

  Edit(P::TimebaseBase + P::pAverage);
  Dialogs.Averaging = Minutes(15);
  Inspector.PressButton();
  EXPECT_DOUBLE_EQ(Sheet.TimebaseInterval, Minutes(15));
  EXPECT_EQ(Sheet.DataRowCount(), 2); // 10:30 and 10:45
  EXPECT_EQ(Inspector.ValueText(P::TimebaseBase + P::pAverage), "15 minutes");
}

TEST_F(PropertyInspectorTest, ReadingSourceRefillsTheColumnOrLeavesItAsItWas) {
  Add(DepthFile("d.ads", 5));
  const std::string flow = FlowFile("f.ads", 5, false);
  Inspector.SelectSlot(1);
  Edit(P::ReadingBase + P::pDataSource);

  // The reading question cancelled: the column stays the depth column it was.
  Dialogs.DataFile = flow;
  Env.Script.Checks("", false);
  Inspector.PressButton();
  EXPECT_EQ(Sheet.Column(1).DataType, ckReading);
  EXPECT_EQ(SourceName(1), "d.ads");
  EXPECT_FALSE(Inspector.CanUndo());

  // A file that cannot be read: its message, nothing changed.
  Dialogs.DataFile = (Files.Dir / "missing.ads").string();
  Env.Script.Box(0);
  Inspector.PressButton();
  EXPECT_EQ(SourceName(1), "d.ads");

  // Depth and velocity of the flow file fill A and the next free slot, B.
  Dialogs.DataFile = flow;
  Env.Script.Checks("1100");
  const unsigned effect = Inspector.PressButton();
  EXPECT_TRUE(effect & ieRecalculated);
  EXPECT_EQ(SourceName(1), "f.ads");
  EXPECT_EQ(Sheet.Column(2).ReadingKind, 1);
  EXPECT_EQ(Sheet.Cell(2, 2), "0.100");
  EXPECT_EQ(Dialogs.Log.front().rfind("datafile ", 0), 0u);
}

TEST_F(PropertyInspectorTest, UndoAndRedoRestoreTheSheetAndItsTable) {
  Add(FlowFile("f.ads", 5, true));
  Inspector.SelectSlot(1);
  Edit(P::ReadingBase + P::pScaling);
  Inspector.CommitNumber("2");
  Inspector.EndEdit();
  Edit(P::ReadingBase + P::pTimeOffset);
  Dialogs.TimeOffset = -1.0 / 24;
  Inspector.PressButton();
  Inspector.SelectSlot(3);
  EXPECT_EQ(Sheet.Cell(2, 2), "0.200");
  EXPECT_EQ(Sheet.Cell(1, 2), "05-Mar-24 09:00:00");

  struct {
    const char* Name;
    bool Undo;
    std::string Time, Depth;
    double Offset;
  } steps[] = {
      {"undo the time offset", true, "05-Mar-24 10:00:00", "0.200", 0},
      {"undo the scaling", true, "05-Mar-24 10:00:00", "0.100", 0},
      {"redo the scaling", false, "05-Mar-24 10:00:00", "0.200", 0},
      {"redo the time offset", false, "05-Mar-24 09:00:00", "0.200", -1.0 / 24},
  };
  for (const auto& s : steps) {
    const unsigned effect = s.Undo ? Inspector.Undo() : Inspector.Redo();
    EXPECT_TRUE(effect & ieRecalculated) << s.Name;
    EXPECT_EQ(Sheet.Cell(1, 2), s.Time) << s.Name;
    EXPECT_EQ(Sheet.Cell(2, 2), s.Depth) << s.Name;
    // Every column of the file moves back and forth together.
    for (int slot = 1; slot <= 4; ++slot)
      EXPECT_DOUBLE_EQ(Sheet.Column(slot).TimeOffset, s.Offset) << s.Name;
    // The slot of the step is selected.
    EXPECT_EQ(Inspector.Slot(), 1) << s.Name;
  }
  EXPECT_FALSE(Inspector.CanRedo());
  // A new edit after an undo drops the steps that could be redone.
  Inspector.Undo();
  ASSERT_TRUE(Inspector.CanRedo());
  Edit(P::ReadingBase + P::pDataOffset);
  Inspector.CommitNumber("1");
  EXPECT_FALSE(Inspector.CanRedo());
}

TEST_F(PropertyInspectorTest, UndoRestoresTheChannelOfTheDataFile) {
  Add(FlowFile("f.ads", 5, true));
  Inspector.SelectSlot(3); // flow rate
  TReadingFile* file = Sheet.Column(3).Source;
  const TChannel original = file->Channel();
  Edit(P::FlowBase + P::pChannelDims);
  Dialogs.Channel = Rect(500);
  Inspector.PressButton();
  ASSERT_EQ(file->Channel().Dims()[0], 500);
  const std::string halfFlow = Sheet.Cell(4, 2);
  Inspector.Undo();
  EXPECT_TRUE(file->Channel() == original);
  EXPECT_TRUE(Sheet.Column(3).Channel == original);
  EXPECT_NE(Sheet.Cell(4, 2), halfFlow);
}

TEST_F(PropertyInspectorTest, CancelledRecalculationLeavesTheSheetAsItWas) {
  Add(DepthFile("d.ads", 5));
  Sheet.Modified = false;
  Inspector.SelectSlot(1);
  Edit(P::ReadingBase + P::pScaling);
  CancelRecalculation = true;
  const unsigned effect = Inspector.CommitNumber("3");
  EXPECT_TRUE(effect & ieCancelled);
  EXPECT_EQ(Sheet.Column(1).Scaling, 1);
  EXPECT_FALSE(Sheet.Modified);
  EXPECT_FALSE(Inspector.CanUndo());
  EXPECT_EQ(Sheet.Cell(2, 0), "A: Depth");
  EXPECT_EQ(Sheet.Cell(2, 2), "0.200");

  // A cancelled undo keeps the sheet and the step where they are.
  CancelRecalculation = false;
  Inspector.CommitNumber("3");
  ASSERT_EQ(Sheet.Cell(2, 2), "0.600");
  CancelRecalculation = true;
  EXPECT_TRUE(Inspector.Undo() & ieCancelled);
  EXPECT_EQ(Sheet.Column(1).Scaling, 3);
  EXPECT_TRUE(Inspector.CanUndo());
  EXPECT_FALSE(Inspector.CanRedo());
}

} // namespace
} // namespace vorn
