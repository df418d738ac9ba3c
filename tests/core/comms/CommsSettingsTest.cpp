// Stored port settings, ApplyPortSettings and the comms settings dialog's rules.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "CommsTestUtil.h"
#include "core/comms/CommsSettings.h"
#include "core/platform/Prompts.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

using test::TTempDir;

class CommsSetup : public ::testing::Test {
protected:
  void SetUp() override { test::UseEnglishTexts(); }
};

TEST(CommsSettings, ApplyPortSettingsReadsDefaultsAndWords) {
  TTempDir dir;
  SettingsFile s(dir / "Vorn.ini");
  TSerialPort p;
  ApplyPortSettings(p, 0, s);
  EXPECT_EQ(p.Baud, 1200);
  EXPECT_EQ(p.DataBits, 8);
  EXPECT_EQ(p.Parity, TParity::None);
  EXPECT_FALSE(p.SoftwareFlowIn || p.SoftwareFlowOut || p.HardwareFlow);
  EXPECT_EQ(p.PortNumber, 1);
  EXPECT_EQ(p.StopBits, 0);
  EXPECT_EQ(p.DevicePath(), "/dev/ttyS0");

  struct {
    const char* Parity;
    TParity Want;
  } parities[] = {{"Even", TParity::Even},   {"Odd", TParity::Odd},   {"Mark", TParity::Mark},
                  {"Space", TParity::Space}, {"None", TParity::None}, {"Weird", TParity::None}};
  for (auto& c : parities) {
    s.SetText("Comms1", "Parity", c.Parity);
    ApplyPortSettings(p, 1, s);
    EXPECT_EQ(p.Parity, c.Want) << c.Parity;
  }
  s.SetText("Comms1", "HandShake", "Software");
  s.SetText("Comms1", "Baud", "19200");
  s.SetText("Comms1", "PortStd", "4");
  s.SetText("Comms1", "PortDevice", "/dev/ttyUSB0");
  ApplyPortSettings(p, 1, s);
  EXPECT_TRUE(p.SoftwareFlowIn && p.SoftwareFlowOut);
  EXPECT_FALSE(p.HardwareFlow);
  EXPECT_EQ(p.Baud, 19200);
  EXPECT_EQ(p.PortNumber, 4);
  EXPECT_EQ(p.DevicePath(), "/dev/ttyUSB0");
  s.SetText("Comms1", "HandShake", "Hardware");
  p.InputBufferSize = 4095;
  ApplyPortSettings(p, 1, s);
  EXPECT_TRUE(p.HardwareFlow);
  EXPECT_FALSE(p.SoftwareFlowIn || p.SoftwareFlowOut) << "flow control is reset first";
  EXPECT_EQ(p.FlowStop, 3685);
  EXPECT_EQ(p.FlowResume, 409);
}

TEST_F(CommsSetup, FreshFileShowsDefaultsAndTabsAreModemAndLink) {
  TTempDir dir;
  TCommsSetup d(SettingsFile(dir / "Vorn.ini"));
  EXPECT_EQ(d.TabTexts(), (std::vector<std::string>{"Modem", "Serial link"}));
  d.Show();
  for (int tab : {0, 1}) {
    d.SelectTab(tab);
    EXPECT_EQ(TCommsSetup::BaudRates[static_cast<std::size_t>(d.BaudIndex)], 1200);
    EXPECT_EQ(d.DataBits, 8);
    EXPECT_EQ(d.ParityIndex, 0);
    EXPECT_EQ(std::string(TCommsSetup::HandshakeWords[static_cast<std::size_t>(d.HandshakeIndex)]),
              "None");
    EXPECT_EQ(d.PortNumber, 1);
    EXPECT_EQ(d.StopBits, 0);
    EXPECT_EQ(d.PhoneBookVisible, tab == 0);
  }
}

TEST_F(CommsSetup, StoredValuesRoundTrip) {
  TTempDir dir;
  SettingsFile s(dir / "Vorn.ini");
  s.SetText("Comms0", "Parity", "Odd");
  s.SetText("Comms0", "Baud", "115200");
  TCommsSetup d(s);
  d.Show();
  EXPECT_EQ(d.ParityIndex, 1);
  EXPECT_EQ(d.BaudIndex, -1) << "115200 is not in the list";
  EXPECT_FALSE(d.Modified);
  d.SaveChanges();
  EXPECT_EQ(s.GetText("Comms0", "Parity", "?"), "Odd");
  EXPECT_EQ(s.GetText("Comms0", "Baud", "?"), "");
  TSerialPort p;
  ApplyPortSettings(p, 0, s);
  EXPECT_EQ(p.Baud, 1200) << "an empty Baud reads back as 1200";
}

TEST_F(CommsSetup, FieldRulesClampAndCheckThePort) {
  TTempDir dir;
  SettingsFile s(dir / "Vorn.ini");
  // A pseudo-terminal stands for a port that opens.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ::grantpt(master);
  ::unlockpt(master);
  s.SetText("Comms1", "PortDevice", ::ptsname(master));
  TCommsSetup d(s);
  d.Show();
  d.SetPortNumber(25);
  EXPECT_EQ(d.PortNumber, 20);
  EXPECT_EQ(d.PortCheck, "Port is invalid") << "/dev/ttyS19 does not open here";
  EXPECT_TRUE(d.Modified);
  d.SetDataBits(3);
  EXPECT_EQ(d.DataBits, 5);
  d.SetStopBits(9);
  EXPECT_EQ(d.StopBits, 8);
  EXPECT_FALSE(d.SetDataBitsText("eight"));
  EXPECT_EQ(d.DataBits, 5) << "a field that is not a number changes nothing";
  d.SelectTab(1);
  d.SetPortNumber(0);
  EXPECT_EQ(d.PortNumber, 1);
  EXPECT_EQ(d.PortCheck, "") << "the device of the serial link opens";
  ::close(master);
}

TEST_F(CommsSetup, TabChangeSavesModemAndPhoneBookAtOnce) {
  TTempDir dir;
  SettingsFile s(dir / "Vorn.ini");
  TCommsSetup d(s);
  d.Show();
  d.SelectBaud(6);
  d.SetPhoneEntry(2, "Depot", "0123 456");
  EXPECT_FALSE(s.SectionExists("Comms0"));
  d.SelectTab(1);
  EXPECT_EQ(s.GetText("Comms0", "Baud", ""), "9600");
  EXPECT_EQ(s.GetText("PhoneBook", "Name3", ""), "Depot");
  EXPECT_EQ(s.GetText("PhoneBook", "Number3", ""), "0123 456");
  EXPECT_EQ(s.GetText("Comms0", "HandShake", ""), "None");
  EXPECT_TRUE(d.Modified) << "saving on a tab change keeps the mark";
}

TEST_F(CommsSetup, ClosingAsksWhenModified) {
  TTempDir dir;
  SettingsFile s(dir / "Vorn.ini");
  struct {
    const char* Name;
    int Button;
    bool Closes;
    bool Saved;
  } cases[] = {{"yes", 0, true, true},
               {"no", 1, true, false},
               {"cancel", 2, false, false},
               {"escape", -1, false, false}};
  for (auto& c : cases) {
    s.DeleteKey("Comms0", "DataBits");
    TCommsSetup d(s);
    d.Show();
    EXPECT_TRUE(d.CloseQuery()) << "unmodified closes without a question";
    d.SetDataBits(7);
    TScriptedPrompts prompts;
    prompts.Box(c.Button);
    TPromptsGuard guard(prompts);
    EXPECT_EQ(d.CloseQuery(), c.Closes) << c.Name;
    ASSERT_EQ(prompts.Log.size(), 1u);
    EXPECT_EQ(prompts.Log[0], "box Confirmation: Save changes?");
    EXPECT_EQ(s.GetInt("Comms0", "DataBits", 0), c.Saved ? 7 : 0) << c.Name;
  }
}

} // namespace
} // namespace vorn
