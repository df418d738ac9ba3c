// vorn sheet: new sheets from data files, their value tables and CSV, and the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/AdsFile.h"
#include "core/files/AdsTestSupport.h"
#include "core/files/Builders.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

using test::RunProcess;

class SheetCli : public ::testing::Test {
protected:
  test::TProcessResult Vorn(const std::vector<std::string>& args) {
    return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", Config.Path().string()}});
  }
  std::string DepthFile(const std::string& name, TDateTime start,
                        std::vector<std::uint16_t> depths) {
    auto f = test::FlowFile(2);
    test::AddFlowSet(*f, 2, start, test::Minutes(5), std::move(depths), {});
    f->UpdateSummary();
    const std::string path = (Dir / name).string();
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(BuildAdsBytes(*f, path, bytes));
    test::WriteBytes(path, bytes);
    return path;
  }
  std::string Path(const std::string& name) const { return (Dir / name).string(); }

  test::TTempDir Config, Dir;
};

TEST_F(SheetCli, NewSheetsListOrAverageTheReadings) {
  const std::string a = DepthFile("a.ads", test::At(10, 0), {100, 200});
  const std::string b = DepthFile("b.ads", test::At(10, 5), {300, 400});
  auto r = Vorn({"sheet", "--new", a, b, "-o", Path("s.aas")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  r = Vorn({"sheet", Path("s.aas"), "--table"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "No.\tDate/Time\tA: Depth\tB: Depth\n"
                   "\t\tm\tm\n"
                   "1\t05-Mar-24 10:00:00\t0.100\t-\n"
                   "2\t05-Mar-24 10:05:00\t0.200\t0.300\n"
                   "3\t05-Mar-24 10:10:00\t-\t0.400\n");

  r = Vorn({"sheet", "--new", a, b, "-o", Path("avg.aas"), "--average", "5m", "--units",
            "mm,m/s,ltr,sec,m3"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = Vorn({"sheet", Path("avg.aas"), "--table", "--units", "mm,m/s,ltr,sec,m3", "--csv",
            Path("avg.csv")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("1\t05-Mar-24 10:00:00\t150\t0\n2\t05-Mar-24 10:05:00\t0\t350\n"),
            std::string::npos)
      << r.Out;
  const std::string csv = Dir.Read("avg.csv");
  EXPECT_EQ(csv.rfind("\"Timebase start\",05/03/2024,10:00:00,Auto\r\n", 0), 0u) << csv;
  EXPECT_NE(csv.find("\"05-Mar-24 10:05:00\",\"0\",\"350\"\r\n"), std::string::npos) << csv;

  // The sheet's DUV export over its timebase.
  r = Vorn({"sheet", Path("s.aas"), "--duv", Path("s.duv")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  const std::string duv = Dir.Read("s.duv");
  EXPECT_EQ(duv.rfind("**DATA_FORMAT:", 0), 0u) << duv;
  EXPECT_NE(duv.find("DEPTH"), std::string::npos) << duv;
}

TEST_F(SheetCli, ReportsFilesThatCannotBeRead) {
  const std::string a = DepthFile("a.ads", test::At(10, 0), {100, 200});
  // A missing data file: the sheet would lack its columns, so none is written.
  auto r = Vorn({"sheet", "--new", Path("none.ads"), a, "-o", Path("s.aas")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err.rfind("vorn sheet: ", 0), 0u) << r.Err;
  EXPECT_NE(r.Err.find("none.ads"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("s.aas")));
  r = Vorn({"sheet", "--new", a, "-o", Path("s.aas")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = Vorn({"sheet", Path("s.aas"), "--table"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("A: Depth"), std::string::npos);

  // The sheet's data file is gone: the warning names it and the status is 1.
  std::filesystem::remove(a);
  r = Vorn({"sheet", Path("s.aas"), "--table"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("does not exist"), std::string::npos) << r.Err;

  r = Vorn({"sheet", Path("missing.aas")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("missing.aas"), std::string::npos);

  Dir.Write("bad.aas", "AAS");
  r = Vorn({"sheet", Path("bad.aas")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("Error reading a column"), std::string::npos) << r.Err;

  struct Case {
    std::vector<std::string> args;
  };
  const Case usage[] = {{{"sheet"}},
                        {{"sheet", "--new", a}},
                        {{"sheet", "--new", a, "-o", Path("x.aas"), "--average", "15x"}},
                        {{"sheet", "--new", a, "-o", Path("x.aas"), "--average", "-1h"}},
                        {{"sheet", Path("s.aas"), "--frobnicate"}}};
  for (const Case& c : usage)
    EXPECT_EQ(Vorn(c.args).Status, 2) << c.args.back();
}

} // namespace
} // namespace vorn
