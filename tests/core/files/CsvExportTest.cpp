#include "core/files/CsvExport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AdsTestSupport.h"
#include "GoldenExports.h"
#include "core/files/AdsFile.h"
#include "core/measure/Channel.h"
#include "core/platform/Paths.h"
#include "support/TempDir.h"
#include "support/TextLines.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class CsvExportTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  test::TTempDir Dir;
  void SetUp() override {
    // mm, m/s, ltr/sec, m3: the units a survey report would use.
    Env.Units.SetAll(static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength)),
                     static_cast<std::uint8_t>(TUnits::IndexOfLabel("m/s", ulsVelocity)),
                     static_cast<std::uint8_t>(TUnits::IndexOfLabel("ltr", ulsVolume)),
                     static_cast<std::uint8_t>(TUnits::IndexOfLabel("sec", ulsTime)),
                     static_cast<std::uint8_t>(TUnits::IndexOfLabel("m3", ulsVolume)));
  }
  std::vector<std::string> Lines(const std::string& text) { return test::CrLfLines(text); }
};

TEST_F(CsvExportTest, FlowRowsCarryTheIntervalAndQuotedValues) {
  auto f = test::FlowFile(2);
  f->FileName = "/data/site, \"north\".ads";
  test::AddFlowSet(*f, 2, At(10, 0), Minutes(15), {120, 135}, {});
  f->UpdateSummary();
  const auto l = Lines(CsvText(*f));
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[0], "Source,\"/data/site, \"\"north\"\".ads\"");
  EXPECT_EQ(l[1], "Site ID,101");
  EXPECT_EQ(l[3], "Logging started,05/03/2024,10:00:00");
  EXPECT_EQ(l[4], "Logging ended,05/03/2024,10:15:00");
  EXPECT_EQ(l[7], "Set,Rdg,Date+Time,Interval,Depth (mm)");
  EXPECT_EQ(l[8], "1,1,\"05/03/2024 10:00:00\",\"00:15:00\",\"120\"");
  EXPECT_EQ(l[9], "1,2,\"05/03/2024 10:15:00\",\"00:15:00\",\"135\"");

  // A mode without values: the row ends after the interval.
  auto spot = test::FlowFile(6);
  test::AddFlowSet(*spot, 6, At(10, 0), Minutes(15), {}, {1.0}).TimeStamps = {At(10, 0)};
  EXPECT_EQ(Lines(CsvText(*spot))[8], "1,1,\"05/03/2024 10:00:00\",\"00:15:00\"");
}

TEST_F(CsvExportTest, RainRowsGatherTipsIntoTwoMinuteWindows) {
  auto f = test::RainFile();
  test::AddRainSet(*f, {{At(10, 0), 1}, {At(10, 1), 2}, {At(10, 5), 1}});
  f->UpdateSummary();
  auto l = Lines(CsvText(*f));
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[6], "Bucket size,0.2");
  EXPECT_EQ(l[7], "Set,Rdg,Date+Time,Bucket tips, Rain intensity, Cumulative rainfall");
  EXPECT_EQ(l[8], "1,0,\"05/03/2024 10:00:00\",\"3\",\"0.6\",\"0.6\"");
  EXPECT_EQ(l[9], "1,1,\"05/03/2024 10:05:00\",\"1\",\"0.2\",\"0.8\"");

  f->BucketSize = 0;
  l = Lines(CsvText(*f));
  EXPECT_EQ(l[8], "1,0,\"05/03/2024 10:00:00\",\"3\",\"\",\"\"");
}

TEST_F(CsvExportTest, ExportKeepsTheSourceNameAndReportsUnwritablePaths) {
  auto f = test::FlowFile(2);
  test::AddFlowSet(*f, 2, At(10, 0), Minutes(15), {1}, {});
  f->FileName = "/data/SITE.ADS";
  f->Modified = 1;
  const auto out = (Dir / "site.csv").string();
  EXPECT_EQ(ExportCsv(*f, out), 0);
  EXPECT_EQ(f->FileName, "/data/SITE.ADS");
  EXPECT_EQ(f->Modified, 0);
  EXPECT_EQ(*ReadTextFile(out), CsvText(*f));
  EXPECT_EQ(ExportCsv(*f, (Dir / "no/such/dir/x.csv").string()), 3);
}

// Golden files: each directory of tests/golden/csv holds input.ads and the expected.csv
// of its export. VORN_UPDATE_GOLDEN=1 rewrites the expected files (and the inputs, from
// the makers below).
std::unique_ptr<TReadingFile> GoldenInput(const std::string& name) {
  if (name == "rain") {
    auto f = test::RainFile("RG7");
    f->BucketSize = 0.2L;
    test::AddRainSet(*f, {{At(6, 10), 1}, {At(6, 11), 1}, {At(6, 12), 3}, {At(6, 30), 2}});
    test::AddRainSet(*f, {{At(7, 0), 4}, {At(7, 1), 6}, {At(7, 4), 1}});
    f->UpdateSummary();
    return f;
  }
  const int mode = name == "velocity"        ? 1
                   : name == "depth"         ? 2
                   : name == "spot"          ? 5
                   : name == "velocity-flow" ? 7
                                             : 3;
  auto f = test::FlowFile(mode, "S12");
  std::vector<std::uint16_t> d;
  std::vector<double> v;
  for (int i = 0; i < 6; ++i) {
    if (mode == 2 || mode == 3) d.push_back(static_cast<std::uint16_t>(110 + 17 * i));
    if (mode != 2) v.push_back(35.5 + 4.25 * i - (i == 3 ? 60 : 0));
  }
  auto& s = test::AddFlowSet(*f, mode, At(9, 0), Minutes(2), d, v);
  if (mode == 5) {
    s.TimeStamps = {At(9, 0), At(9, 7), At(9, 20), At(10, 2), At(10, 3), At(11, 0)};
    s.EndTime = At(11, 0);
  }
  if (mode == 7) s.PipeDiameter = 30;
  if (name == "depth-velocity-channel") {
    TChannel pipe(csCircular, 0);
    pipe.SetDims(450, 0, 0);
    f->SetChannel(pipe);
  }
  f->UpdateSummary();
  f->ComputeFlows();
  return f;
}

TEST_F(CsvExportTest, GoldenFiles) {
  test::CheckGoldenExports(std::filesystem::path(VORN_GOLDEN_DIR) / "csv",
                           {"velocity", "depth", "depth-velocity", "depth-velocity-channel", "spot",
                            "velocity-flow", "rain"},
                           "expected.csv", 7, GoldenInput,
                           [](const std::string&, TReadingFile& f, const std::filesystem::path&) {
                             f.FileName =
                                 "input.ads"; // the path of the checkout must not reach the output
                             return std::optional<std::string>(CsvText(f));
                           });
}

} // namespace
} // namespace vorn
