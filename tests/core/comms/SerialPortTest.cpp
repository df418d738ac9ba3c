// The termios serial port on a pseudo-terminal: settings reach the device, the lock keeps
// a second user out, missing devices are "invalid port", bytes flow both ways.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "core/comms/SerialPort.h"

namespace vorn {
namespace {

struct TPty {
  int Master = -1;
  std::string SlaveName;
  TPty() {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(Master);
    ::unlockpt(Master);
    SlaveName = ::ptsname(Master);
  }
  ~TPty() { ::close(Master); }
};

TEST(SerialPort, DeviceNamesAndMissingPorts) {
  TSerialPort p;
  p.PortNumber = 3;
  EXPECT_EQ(p.DevicePath(), "/dev/ttyS2");
  p.Device = "/dev/ttyUSB0";
  EXPECT_EQ(p.DevicePath(), "/dev/ttyUSB0");
  p.Device = "/nonexistent/tty";
  std::string err;
  EXPECT_EQ(p.Open(&err), TPortResult::InvalidPort);
  EXPECT_NE(err.find("/nonexistent/tty"), std::string::npos);
  EXPECT_FALSE(p.IsOpen());
  p.Device = "/dev/null"; // opens, but is no serial device
  EXPECT_EQ(p.Open(), TPortResult::InvalidPort);
}

TEST(SerialPort, SettingsReachTheDevice) {
  struct {
    const char* Name;
    int Baud, Bits;
    TParity Parity;
    int Stop;
    bool Soft, Hard;
    tcflag_t CSet, CClear, ISet;
    speed_t Speed;
  } cases[] = {
      {"8N1 1200", 1200, 8, TParity::None, 0, false, false, CS8, PARENB | CSTOPB | HUPCL | CRTSCTS,
       0, B1200},
      {"7E2 9600 xon", 9600, 7, TParity::Even, 2, true, false, CS7 | PARENB | CSTOPB,
       PARODD | HUPCL, IXON | IXOFF, B9600},
      {"5O1 rts/cts", 19200, 5, TParity::Odd, 1, false, true, CS5 | PARENB | PARODD | CRTSCTS,
       CSTOPB, 0, B19200},
      {"8 mark", 115200, 8, TParity::Mark, 0, false, false, CS8 | PARENB | CMSPAR | PARODD, 0, 0,
       B115200},
      {"8 space", 2400, 8, TParity::Space, 0, false, false, CS8 | PARENB | CMSPAR, PARODD, 0,
       B2400},
  };
  // Pseudo-terminals force 8 bits and no parity, so the flags are checked as built; the
  // speed and flow control are checked on the device as well.
  for (const auto& c : cases) {
    TPty pty;
    TSerialPort p;
    p.Device = pty.SlaveName;
    p.Baud = c.Baud;
    p.DataBits = c.Bits;
    p.Parity = c.Parity;
    p.StopBits = c.Stop;
    p.SoftwareFlowIn = p.SoftwareFlowOut = c.Soft;
    p.HardwareFlow = c.Hard;
    termios t{};
    ASSERT_EQ(p.FillTermios(t), TPortResult::Ok) << c.Name;
    EXPECT_EQ(t.c_cflag & CSIZE, c.CSet & CSIZE) << c.Name;
    EXPECT_EQ(t.c_cflag & (c.CSet & ~CSIZE), c.CSet & ~CSIZE) << c.Name;
    EXPECT_EQ(t.c_cflag & c.CClear, 0u) << c.Name;
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), c.ISet) << c.Name;
    EXPECT_EQ(::cfgetospeed(&t), c.Speed) << c.Name;
    ASSERT_EQ(p.Open(), TPortResult::Ok) << c.Name;
    termios d{};
    ASSERT_EQ(::tcgetattr(p.Descriptor(), &d), 0);
    EXPECT_EQ(::cfgetospeed(&d), c.Speed) << c.Name;
    EXPECT_EQ(d.c_iflag & (IXON | IXOFF), c.ISet) << c.Name;
    EXPECT_EQ(d.c_cflag & HUPCL, 0u) << c.Name;
  }
  TPty pty;
  TSerialPort p;
  p.Device = pty.SlaveName;
  p.Baud = 12345;
  EXPECT_EQ(p.Open(), TPortResult::BadSettings);
  EXPECT_FALSE(p.IsOpen());
}

TEST(SerialPort, LockedPortIsInvalidAndBytesFlow) {
  TPty pty;
  TSerialPort a, b;
  a.Device = b.Device = pty.SlaveName;
  ASSERT_EQ(a.Open(), TPortResult::Ok);
  EXPECT_EQ(b.Open(), TPortResult::InvalidPort);
  ASSERT_TRUE(a.WriteAll("AT\r", 3, 1000));
  char buf[16] = {};
  usleep(20000);
  EXPECT_EQ(::read(pty.Master, buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf, 3), "AT\r");
  ASSERT_EQ(::write(pty.Master, "OK\r\n", 4), 4);
  usleep(20000);
  EXPECT_EQ(a.Read(buf, sizeof buf), 4);
  EXPECT_EQ(a.Read(buf, sizeof buf), 0) << "non-blocking: nothing more now";
  a.Close();
  EXPECT_EQ(b.Open(), TPortResult::Ok) << "closing releases the lock";
}

} // namespace
} // namespace vorn
