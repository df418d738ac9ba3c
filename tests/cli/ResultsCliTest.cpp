// Numbers that vorn gives for the demo project and small logger files, compared with the
// rain, volumes, sets and limits they must show.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/files/Builders.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

const std::string Demo = VORN_SOURCE_DATA_DIR "/demo/";

class ResultsCli : public ::testing::Test {
protected:
  TProcessResult Vorn(const std::vector<std::string>& args) {
    return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", Config.Path().string()}});
  }
  std::string Path(const std::string& name) const { return (Dir / name).string(); }
  // The tab-separated cells of the table line whose date-time cell is time.
  static std::vector<std::string> RowAt(const std::string& table, const std::string& time) {
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> cells;
      std::istringstream l(line);
      std::string cell;
      while (std::getline(l, cell, '\t'))
        cells.push_back(cell);
      if (cells.size() > 1 && cells[1] == time) return cells;
    }
    return {};
  }
  TTempDir Config, Dir;
};

// The demo flow file averaged over 15 minutes: the window from 00:15 holds the readings
// at 00:15 and at 00:30 (both ends of a window count), 19795 litres.
TEST_F(ResultsCli, AveragedVolumesKeepTheReadingAtTheWindowsEnd) {
  auto r = Vorn({"sheet", "--new", Demo + "NORTH.ADS", "-o", Path("a.aas"), "--average", "15m"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = Vorn({"sheet", Path("a.aas"), "--table", "--units", "mm,cm/s,ltr,sec,ltr"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto row = RowAt(r.Out, "11-Mar-24 00:15:00");
  ASSERT_EQ(row.size(), 6u) << r.Out.substr(0, 400);
  EXPECT_EQ(row[5], "19795");
}

// The demo rain file by the day: the rain of each day, and vorn stats of the same day
// gives the same count of tips.
TEST_F(ResultsCli, RainDaysShowTheirRainAsTheStatisticsDo) {
  auto r = Vorn({"sheet", "--new", Demo + "RAIN.ADS", "-o", Path("r.aas"), "--average", "1d"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = Vorn({"sheet", Path("r.aas"), "--table"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  struct TDay {
    const char* Time;
    const char* From;
    const char* To;
    const char* Tips;
    const char* Depth;
  };
  const TDay days[] = {
      {"13-Mar-24 00:00:00", "13/03/2024 00:00", "14/03/2024 00:00", "67.0", "13.4"},
      {"15-Mar-24 00:00:00", "15/03/2024 00:00", "16/03/2024 00:00", "5.0", "1.0"},
      {"14-Mar-24 00:00:00", "14/03/2024 00:00", "15/03/2024 00:00", "0.0", "0.0"},
  };
  for (const TDay& d : days) {
    const auto row = RowAt(r.Out, d.Time);
    ASSERT_EQ(row.size(), 6u) << d.Time << "\n" << r.Out;
    EXPECT_EQ(row[2], d.Tips) << d.Time;
    EXPECT_EQ(row[3], d.Depth) << d.Time;
    const auto stats = Vorn({"stats", Demo + "RAIN.ADS", "--from", d.From, "--to", d.To});
    ASSERT_EQ(stats.Status, 0) << stats.Err;
    const std::string tips = std::string(d.Tips) + "00"; // three decimals
    EXPECT_NE(stats.Out.find("\t" + tips + "\tmm/Hr"), std::string::npos) << stats.Out;
  }
}

// A logger file of three runs, the second empty: the dataset keeps all three, so that set
// numbers stay those of the logger file.
TEST_F(ResultsCli, EmptySetsKeepTheirPlaceInADataset) {
  THedBuilder hed;
  hed.DataName = "SITE.DAT"; // the header's companion
  TFlowSetSpec a;
  a.Mode = 2;
  a.Depths = {100, 200};
  TFlowSetSpec empty = a; // no whole reading: one stray byte
  empty.Hour = 12;
  empty.RawData = TBytes{0x00};
  TFlowSetSpec c = a;
  c.Hour = 14;
  c.Depths = {300};
  hed.Add(a).Add(empty).Add(c);
  const std::string source = hed.Write(Dir.Path().string());
  auto r = Vorn({"convert", source, "-o", Path("OUT.ads")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto original = Vorn({"dump", source});
  const auto copy = Vorn({"dump", Path("OUT.ads")});
  ASSERT_EQ(original.Status, 0) << original.Err;
  EXPECT_NE(original.Out.find("\n3\t1\t2024-03-15T14:00:00\t300"), std::string::npos)
      << original.Out;
  EXPECT_EQ(copy.Out, original.Out);
}

// Depth limits beyond what a depth holds are held at its ends, never wrapped; inverted
// ranges are usage errors.
TEST_F(ResultsCli, FilterLimitsAreClampedAndInvertedRangesRefused) {
  TLogBuilder b;
  TFlowSetSpec s;
  s.Mode = 2;
  s.Depths = {100, 200, 300};
  b.Add(s);
  const std::string log = Path("A.LOG");
  WriteBytes(log, b.Bytes());
  auto r = Vorn(
      {"filter", log, "-o", Path("g.ads"), "--depth", "70000:", "--units", "mm,m/s,ltr,sec,m3"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = Vorn({"dump", Path("g.ads")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("1\t1\t2024-03-15T10:00:00\t65535"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("4464"), std::string::npos) << r.Out;
  r = Vorn({"filter", log, "-o", Path("h.ads"), "--depth", ":-5", "--units", "mm,m/s,ltr,sec,m3"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(Vorn({"dump", Path("h.ads")}).Out.find("1\t3\t2024-03-15T10:30:00\t0"),
            std::string::npos);

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--depth", "500:100"}, std::vector<std::string>{"--tips", "2:1"},
        std::vector<std::string>{"--start", "15/03/2024 11:00", "--stop", "15/03/2024 10:00"}}) {
    std::vector<std::string> call = {"filter", log, "-o", Path("x.ads")};
    call.insert(call.end(), args.begin(), args.end());
    r = Vorn(call);
    EXPECT_EQ(r.Status, 2) << args[0] << " " << r.Err;
    EXPECT_FALSE(std::filesystem::exists(Path("x.ads"))) << args[0];
  }
}

} // namespace
} // namespace vorn::test
