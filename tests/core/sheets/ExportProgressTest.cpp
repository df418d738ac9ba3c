// The CSV and DUV exports of data files and sheets report their progress in order up to
// the total, and a cancelled export leaves the file it would write as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "SheetFiles.h"
#include "core/files/CsvExport.h"
#include "core/platform/Paths.h"
#include "core/platform/Progress.h"
#include "core/sheets/SheetWindowModel.h"
#include "core/sheets/WRC.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class TNoDialogs : public TInspectorDialogs {
public:
  bool EditDateTime(const std::string&, bool&, TDateTime&) override { return false; }
  bool EditAveraging(double&) override { return false; }
  bool EditTimeOffset(double&) override { return false; }
  bool ChooseDataFile(std::string&) override { return false; }
  bool EditChannel(TChannel&) override { return false; }
  bool EditFormula(std::string&) override { return false; }
};

// Every stage starts at 0, goes up and ends at its total.
void ExpectStagesInOrder(const TRecordingProgress& rec, const std::string& what) {
  ASSERT_FALSE(rec.Calls.empty()) << what;
  ASSERT_FALSE(rec.Calls.front().Text.empty()) << what;
  std::int64_t last = 0, total = 0;
  for (std::size_t i = 0; i < rec.Calls.size(); ++i) {
    const auto& c = rec.Calls[i];
    if (!c.Text.empty()) {
      if (i > 0) {
        EXPECT_EQ(last, total) << what << ": the stage before call " << i;
      }
      last = 0;
      total = c.Total;
      continue;
    }
    EXPECT_GE(c.Done, last) << what << " call " << i;
    last = c.Done;
  }
  EXPECT_EQ(last, total) << what;
  EXPECT_GT(total, 0) << what;
}

class ExportProgressTest : public ::testing::Test {
protected:
  ExportProgressTest() : Model(1, Dialogs) {
    auto f = test::FlowFile(3);
    std::vector<std::uint16_t> d;
    std::vector<double> v;
    for (int i = 0; i < 40; ++i) {
      d.push_back(static_cast<std::uint16_t>(100 + i));
      v.push_back(30 + i % 7);
    }
    test::AddFlowSet(*f, 3, At(9, 0), Minutes(2), d, v);
    test::AddFlowSet(*f, 3, At(12, 0), Minutes(2), d, v);
    f->UpdateSummary();
    Flow = std::move(f);
    auto r = test::RainFile();
    std::vector<test::TTip> tips;
    for (int i = 0; i < 30; ++i)
      tips.push_back({At(9, 0) + Minutes(3 * i), static_cast<std::uint16_t>(1 + i % 3)});
    test::AddRainSet(*r, tips);
    r->BucketSize = 0.2;
    r->UpdateSummary();
    Rain = std::move(r);
    Env.Script.Checks("");
    EXPECT_TRUE(Model.AddFile(Files.FlowFile("sheet.ads", 30, false)));
    Model.Sheet().Recalculate();
  }

  struct TExport {
    const char* Name;
    // Writes path; false when the work was cancelled.
    std::function<bool(const std::string& path, TProgress& progress)> Run;
  };
  // Runs an export to path, scripting the save dialog and the box that closes it.
  std::vector<TExport> Exports() {
    const auto cancelled = [](const std::function<void()>& work) {
      try {
        work();
        return true;
      } catch (const ECancelled&) {
        return false;
      }
    };
    const TGridRect allRows{3, 4, 3, 4};
    return {
        {"csv of a flow file",
         [=, this](const std::string& path, TProgress& p) {
           return cancelled([&] { EXPECT_EQ(ExportCsv(*Flow, path, p), 0); });
         }},
        {"csv of a rain file",
         [=, this](const std::string& path, TProgress& p) {
           return cancelled([&] { EXPECT_EQ(ExportCsv(*Rain, path, p), 0); });
         }},
        {"duv of a flow file",
         [=, this](const std::string& path, TProgress& p) {
           Env.Script.Box(0);
           return cancelled(
               [&] { WRC().Export(path, *Flow, nullptr, Flow->Start(), Flow->End(), p); });
         }},
        {"duv of a rain file",
         [=, this](const std::string& path, TProgress& p) {
           Env.Script.Box(0);
           return cancelled(
               [&] { WRC().Export(path, *Rain, nullptr, Rain->Start(), Rain->End(), p); });
         }},
        {"csv of a sheet",
         [=, this](const std::string& path, TProgress& p) {
           Env.Script.Save(path).Box(0);
           return Model.ExportCsv(p);
         }},
        {"duv of a sheet",
         [=, this](const std::string& path, TProgress& p) {
           Env.Script.Save(path).Box(0);
           return Model.ExportDuv(allRows, 0, 0, p);
         }},
    };
  }

  test::TFilesEnvironment Env;
  test::TSheetFiles Files;
  TNoDialogs Dialogs;
  TSheetWindowModel Model;
  std::unique_ptr<TReadingFile> Flow, Rain;
};

TEST_F(ExportProgressTest, EveryExportReportsInOrderUpToTheTotal) {
  for (const TExport& e : Exports()) {
    Env.Script.Script.clear();
    const std::string path = (Files.Dir / "out.csv").string();
    std::filesystem::remove(path);
    TRecordingProgress rec;
    rec.EveryStep = true;
    ASSERT_TRUE(e.Run(path, rec)) << e.Name;
    EXPECT_TRUE(FileExists(path)) << e.Name;
    EXPECT_EQ(rec.Calls.back().Done, rec.Calls.back().Total) << e.Name;
    EXPECT_EQ(rec.Calls.back().Text, "") << e.Name;
    ExpectStagesInOrder(rec, e.Name);
    // The text of the export's stage names the file written.
    bool named = false;
    for (const auto& c : rec.Calls)
      named = named || c.Text == "Exporting out.csv";
    EXPECT_TRUE(named) << e.Name;
  }
}

TEST_F(ExportProgressTest, ACancelledExportLeavesTheFileAsItWas) {
  for (const TExport& e : Exports()) {
    const std::string path = (Files.Dir / "out.csv").string();
    std::filesystem::remove(path);
    Env.Script.Script.clear();
    TRecordingProgress whole;
    whole.EveryStep = true;
    ASSERT_TRUE(e.Run(path, whole)) << e.Name;
    const std::string written = Files.Dir.Read("out.csv");
    Flow->Modified = 1;
    // Cancelled before the start, after the first step, at the very last step.
    for (const std::int64_t at : {std::int64_t{-1}, std::int64_t{1}, whole.Calls.back().Done}) {
      for (const bool oldFile : {true, false}) {
        Env.Script.Script.clear();
        Env.Script.Log.clear();
        if (oldFile)
          test::WriteBytes(path, {'o', 'l', 'd'});
        else
          std::filesystem::remove(path);
        TRecordingProgress cancel;
        cancel.EveryStep = true;
        if (at < 0)
          cancel.CancelNow = true;
        else
          cancel.CancelAt = at;
        EXPECT_FALSE(e.Run(path, cancel)) << e.Name << " at " << at;
        if (oldFile)
          EXPECT_EQ(Files.Dir.Read("out.csv"), "old") << e.Name << " at " << at;
        else
          EXPECT_FALSE(FileExists(path)) << e.Name << " at " << at;
        // Nothing else was left behind, and no message was shown.
        int entries = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(Files.Dir.Path()))
          ++entries;
        EXPECT_EQ(entries, oldFile ? 2 : 1) << e.Name << " at " << at; // sheet.ads beside
        for (const std::string& asked : Env.Script.Log)
          EXPECT_NE(asked.rfind("box ", 0), 0u) << e.Name << " at " << at << ": " << asked;
      }
    }
    EXPECT_EQ(Flow->Modified, 1) << e.Name;
    EXPECT_NE(written, "old") << e.Name;
  }
}

} // namespace
} // namespace vorn
