#include "core/files/FileFilterModel.h"

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "core/files/AdsFile.h"
#include "core/platform/MessageBus.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class FileFilterModelTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  test::TTempDir Dir;
  void SetUp() override {
    Env.Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength));
  }
  void TearDown() override { MessageBus().Deliver(); }

  static std::unique_ptr<TFlowFile> ReadBack(const std::string& path) {
    auto f = std::make_unique<TFlowFile>();
    ReadAds(*f, path);
    return f;
  }
};

TEST_F(FileFilterModelTest, InputsEnabledByMode) {
  struct Case {
    int Mode;
    bool Depth, Velocity, Flow, Tips;
  } cases[] = {
      {1, false, true, false, false},  {2, true, false, false, false},
      {3, true, true, false, false},   {4, false, false, false, true},
      {5, false, false, false, false}, {7, false, true, true, false},
  };
  for (const Case& c : cases) {
    auto f = test::FlowFile(c.Mode);
    TFileFilterModel m(*f);
    EXPECT_EQ(m.DepthEnabled(), c.Depth) << c.Mode;
    EXPECT_EQ(m.VelocityEnabled(), c.Velocity) << c.Mode;
    EXPECT_EQ(m.FlowEnabled(), c.Flow) << c.Mode;
    EXPECT_EQ(m.TipsEnabled(), c.Tips) << c.Mode;
  }
}

TEST_F(FileFilterModelTest, DefaultsAndDecimalsUnderTheChosenUnits) {
  Env.Units.Length = static_cast<std::uint8_t>(TUnits::IndexOfLabel("m", ulsLength));
  auto f = test::FlowFile(3);
  test::AddFlowSet(*f, 3, At(10, 0), Minutes(15), {1, 2, 3}, {5, 6, 7});
  f->UpdateSummary();
  f->FileName = "/data/north.hed";
  TFileFilterModel m(*f);
  EXPECT_EQ(m.StartDate, "05/03/2024");
  EXPECT_EQ(m.StartTime, "10:00:00");
  EXPECT_EQ(m.StopDate, "05/03/2024");
  EXPECT_EQ(m.StopTime, "10:30:00");
  EXPECT_EQ(m.NewName, "/data/north.ADS");
  EXPECT_EQ(m.LengthUnit, Env.Units.Length);
  EXPECT_EQ(m.DepthDecimals(), Env.Units.Decimals(ukLength));
  const int metres = m.DepthDecimals();
  m.LengthUnit = TUnits::IndexOfLabel("mm", ulsLength);
  EXPECT_EQ(m.DepthDecimals(), 0);
  EXPECT_NE(metres, 0);
  // The program's units were not touched by the lookup.
  EXPECT_EQ(CurrentUnits().Length, TUnits::IndexOfLabel("m", ulsLength));
}

TEST_F(FileFilterModelTest, DateAndTimeFields) {
  struct Case {
    const char* Text;
    bool Ok;
    TDateTime Want;
  } dates[] = {
      {"05/03/2024", true, EncodeDate(2024, 3, 5)},
      {"5/3/2024", true, EncodeDate(2024, 3, 5)},
      {"31/12/2099", true, EncodeDate(2099, 12, 31)},
      {"01/01/2100", false, 0},
      {"30/02/2024", false, 0},
      {"05-03-2024", false, 0},
      {"", false, 0},
      {"05/03/2024/1", false, 0},
  };
  for (const Case& c : dates) {
    const auto d = TFileFilterModel::ParseDateField(c.Text);
    EXPECT_EQ(d.has_value(), c.Ok) << c.Text;
    if (d) {
      EXPECT_EQ(*d, c.Want) << c.Text;
    }
  }
  Case times[] = {
      {"10:30:15", true, EncodeTime(10, 30, 15)},
      {"7:05", true, EncodeTime(7, 5, 0)},
      {"24:00:00", false, 0},
      {"10.30", false, 0},
  };
  for (const Case& c : times) {
    const auto t = TFileFilterModel::ParseTimeField(c.Text);
    EXPECT_EQ(t.has_value(), c.Ok) << c.Text;
    if (t) {
      EXPECT_NEAR(*t, c.Want, 1e-9) << c.Text;
    }
  }
  EXPECT_EQ(TFileFilterModel::DateFieldText(EncodeDate(2099, 12, 31)), "31/12/2099");
}

TEST_F(FileFilterModelTest, SavesTheFilteredCopyAndReadsBack) {
  auto f = test::FlowFile(2);
  test::AddFlowSet(*f, 2, At(10, 0), Minutes(15), {100, 200, 300, 400, 500}, {});
  f->UpdateSummary();
  f->FileName = (Dir / "SRC.hed").string();

  // Empty limits write the readings unchanged; the copy is marked filtered.
  TFileFilterModel same(*f);
  EXPECT_EQ(same.NewName, (Dir / "SRC.ADS").string());
  same.VelocityMax = "bad"; // disabled for a depth file: ignored
  ASSERT_TRUE(same.Save());
  auto back = ReadBack(same.NewName);
  ASSERT_EQ(back->SetCount(), 1);
  EXPECT_EQ(back->SetAt(0)->Depths, (std::vector<std::uint16_t>{100, 200, 300, 400, 500}));
  EXPECT_TRUE(back->Filtered);
  EXPECT_EQ(f->FileName, (Dir / "SRC.hed").string());

  // A time window and a depth limit.
  TFileFilterModel cut(*f);
  cut.NewName = (Dir / "CUT.ads").string();
  cut.StartTime = "10:15";
  cut.StopTime = "10:45:00";
  cut.DepthMax = "350";
  ASSERT_TRUE(cut.Save());
  back = ReadBack(cut.NewName);
  ASSERT_EQ(back->SetCount(), 1);
  // Readings from 10:15 to 10:45, depths above 350 mm cut to it.
  EXPECT_EQ(back->SetAt(0)->Depths, (std::vector<std::uint16_t>{200, 300, 350}));
}

TEST_F(FileFilterModelTest, FieldsThatCannotBeReadWriteNothing) {
  auto f = test::FlowFile(2);
  test::AddFlowSet(*f, 2, At(10, 0), Minutes(15), {100, 200}, {});
  f->UpdateSummary();
  struct Case {
    const char* Name;
    std::function<void(TFileFilterModel&)> Spoil;
    const char* Message;
  } cases[] = {
      {"date", [](TFileFilterModel& m) { m.StopDate = "31/02/2024"; }, "Invalid date"},
      {"time", [](TFileFilterModel& m) { m.StartTime = "25:00"; }, "Invalid time"},
      {"number", [](TFileFilterModel& m) { m.DepthMin = "1O"; }, "Invalid number: 1O"},
  };
  for (const Case& c : cases) {
    TFileFilterModel m(*f);
    m.NewName = (Dir / "OUT.ads").string();
    c.Spoil(m);
    Env.Script.Box(0);
    EXPECT_FALSE(m.Save()) << c.Name;
    const std::string& shown = Env.Script.Log.back();
    EXPECT_EQ(shown.substr(shown.find(": ") + 2), c.Message) << c.Name;
    EXPECT_FALSE(std::filesystem::exists(Dir / "OUT.ads")) << c.Name;
  }
  // No name: the name dialog; cancelled, nothing is written.
  TFileFilterModel unnamed(*f);
  unnamed.NewName = "";
  Env.Script.Save("", false);
  EXPECT_FALSE(unnamed.Save());
}

} // namespace
} // namespace vorn
