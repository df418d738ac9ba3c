// The device list on a made-up root, the group named by the permission advice, and the
// comms dialog's choice of a device by name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CommsTestUtil.h"
#include "core/comms/CommsSettings.h"
#include "core/comms/SerialDevices.h"

namespace vorn {
namespace {

using test::TTempDir;
namespace fs = std::filesystem;

void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  test::WriteBytes(p, {});
}

TEST(SerialDevices, ListsPortsAdaptersAndStableNamesInNumberOrder) {
  struct {
    const char* Name;
    bool Sys;                        // root/sys/class/tty exists
    std::vector<const char*> Fitted; // ttyS entries with a "device" there
    std::vector<std::string> Expected;
  } cases[] = {
      {"no sysfs: every ttyS",
       false,
       {},
       {"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0",
        "/dev/serial/by-id/usb-FTDI_A1-if00-port0", "/dev/serial/by-id/usb-Z_modem"}},
      {"sysfs: only fitted ttyS",
       true,
       {"ttyS2"},
       {"/dev/ttyS2", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0",
        "/dev/serial/by-id/usb-FTDI_A1-if00-port0", "/dev/serial/by-id/usb-Z_modem"}},
  };
  for (const auto& c : cases) {
    TTempDir root;
    for (const char* n : {"ttyS10", "ttyS2", "ttyS0", "ttyUSB1", "ttyUSB0", "ttyACM0", "ttySx",
                          "ttyS", "tty0", "ttyUSB0.lock", "console"})
      Touch(root / "dev" / n);
    fs::create_directories(root / "dev/serial/by-id");
    fs::create_symlink("../../ttyUSB0", root / "dev/serial/by-id/usb-Z_modem");
    fs::create_symlink("../../ttyUSB1", root / "dev/serial/by-id/usb-FTDI_A1-if00-port0");
    if (c.Sys) fs::create_directories(root / "sys/class/tty/ttyS0");
    for (const char* n : c.Fitted)
      fs::create_directories(root / "sys/class/tty" / n / "device");
    EXPECT_EQ(ListSerialDevices(root.Path()), c.Expected) << c.Name;
  }
  TTempDir empty;
  EXPECT_TRUE(ListSerialDevices(empty.Path()).empty()) << "no /dev at all";
}

TEST(SerialDevices, PermissionAdviceNamesTheOwningGroup) {
  test::UseEnglishTexts();
  TTempDir root;
  Touch(root / "dev/ttyUSB0");
  Touch(root / "dev/ttyUSB1");
  // A device owned by root's group, or missing, gets the usual answer.
  EXPECT_EQ(DeviceGroup("/dev/ttyUSB1", root.Path()), "dialout");
  EXPECT_EQ(DeviceGroup("/dev/ttyUSB7", root.Path()), "dialout");
  const group* g = ::getgrnam("uucp");
  if (!g) g = ::getgrnam("tty");
  if (!g || ::geteuid() != 0) GTEST_SKIP() << "cannot give the device another group here";
  ASSERT_EQ(::chown((root / "dev/ttyUSB0").c_str(), 0, g->gr_gid), 0);
  const std::string name = g->gr_name;
  EXPECT_EQ(DeviceGroup("/dev/ttyUSB0", root.Path()), name);
  const std::string help = PortPermissionHelp("/dev/ttyUSB0", root.Path());
  EXPECT_NE(help.find("/dev/ttyUSB0"), std::string::npos) << help;
  EXPECT_NE(help.find("group \"" + name + "\""), std::string::npos) << help;
  EXPECT_NE(help.find("usermod -a -G " + name), std::string::npos) << help;
}

TEST(SerialDevices, RefusedDeviceIsNoPermissionNotInvalid) {
  TTempDir dir;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ::grantpt(master);
  ::unlockpt(master);
  const std::string pts = ::ptsname(master);
  ASSERT_EQ(::chmod(pts.c_str(), 0600), 0);
  // Opened by a user who is neither the owner nor in the group: root is allowed
  // everything, so a child process gives up root first.
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    if (::getuid() != 0 && ::chmod(pts.c_str(), 0) != 0 && errno != EPERM) ::_exit(4);
    TSerialPort p;
    p.Device = pts;
    ::_exit(p.Open() == TPortResult::NoPermission ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a refused device must say so";
  TSerialPort missing;
  missing.Device = (dir / "ttyUSB9").string();
  EXPECT_EQ(missing.Open(), TPortResult::InvalidPort);
}

TEST(SerialDevices, DialogChoosesADeviceByName) {
  test::UseEnglishTexts();
  TTempDir dir;
  Touch(dir / "root/dev/ttyUSB0");
  SettingsFile s(dir / "Vorn.ini");
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ::grantpt(master);
  ::unlockpt(master);
  const std::string pts = ::ptsname(master);
  TCommsSetup d(s);
  d.DeviceRoot = dir / "root";
  d.Show();
  EXPECT_EQ(d.Devices(), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"}))
      << "the current device leads when it is not present";

  d.SelectDevice(pts); // a pseudo-terminal: it opens
  EXPECT_TRUE(d.ChosenDevice);
  EXPECT_EQ(d.PortCheck, "");
  EXPECT_EQ(d.Devices().front(), pts);
  d.SelectTab(1);
  EXPECT_EQ(s.GetText("Comms0", "PortDevice", ""), pts);

  d.SelectTab(0);
  EXPECT_EQ(d.DevicePath, pts) << "read back from PortDevice";
  d.SelectDevice("/dev/ttyS3"); // a numbered port is kept as its number
  EXPECT_FALSE(d.ChosenDevice);
  EXPECT_EQ(d.PortNumber, 4);
  EXPECT_EQ(d.PortCheck, "Port is invalid");
  d.SaveCurrent();
  EXPECT_EQ(s.GetText("Comms0", "PortDevice", "gone"), "gone");
  EXPECT_EQ(s.GetInt("Comms0", "PortStd", 0), 4);
  d.SelectDevice("/dev/ttyS25"); // beyond the numbers: kept by name
  EXPECT_TRUE(d.ChosenDevice);
  EXPECT_EQ(d.PortNumber, 4);
  ::close(master);
}

} // namespace
} // namespace vorn
