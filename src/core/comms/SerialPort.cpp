#include "core/comms/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace vorn {

namespace {

std::string SysError(const std::string& what, int err) { return what + ": " + std::strerror(err); }

} // namespace

TSerialPort::~TSerialPort() { Close(); }

std::string TSerialPort::DevicePath() const {
  if (!Device.empty()) return Device;
  return "/dev/ttyS" + std::to_string(PortNumber - 1);
}

unsigned TSerialPort::SpeedCode(int baud) {
  switch (baud) {
  case 50:
    return B50;
  case 75:
    return B75;
  case 110:
    return B110;
  case 134:
    return B134;
  case 150:
    return B150;
  case 200:
    return B200;
  case 300:
    return B300;
  case 600:
    return B600;
  case 1200:
    return B1200;
  case 1800:
    return B1800;
  case 2400:
    return B2400;
  case 4800:
    return B4800;
  case 9600:
    return B9600;
  case 19200:
    return B19200;
  case 38400:
    return B38400;
  case 57600:
    return B57600;
  case 115200:
    return B115200;
  case 230400:
    return B230400;
#ifdef B460800
  case 460800:
    return B460800;
#endif
#ifdef B921600
  case 921600:
    return B921600;
#endif
  default:
    return 0;
  }
}

TPortResult TSerialPort::Open(std::string* error) {
  Close();
  const std::string path = DevicePath();
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (error) *error = SysError(path, err);
    if (err == EACCES || err == EPERM) return TPortResult::NoPermission;
    return (err == ENOENT || err == ENXIO || err == ENODEV || err == EBUSY || err == ENOTDIR)
               ? TPortResult::InvalidPort
               : TPortResult::Failed;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    if (error) *error = path + ": not a serial device";
    return TPortResult::InvalidPort;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    if (error) *error = path + ": in use by another program";
    return TPortResult::InvalidPort;
  }
  Fd = fd;
  const TPortResult r = Apply(error);
  if (r != TPortResult::Ok) {
    Close();
    return r;
  }
  SetDtr(Dtr);
  SetRts(Rts);
  return TPortResult::Ok;
}

TPortResult TSerialPort::Apply(std::string* error) {
  if (Fd < 0) return TPortResult::Failed;
  termios t{};
  if (::tcgetattr(Fd, &t) != 0) {
    if (error) *error = SysError(DevicePath(), errno);
    return TPortResult::Failed;
  }
  const TPortResult r = FillTermios(t, error);
  if (r != TPortResult::Ok) return r;
  if (::tcsetattr(Fd, TCSANOW, &t) != 0) {
    if (error) *error = SysError(DevicePath(), errno);
    return TPortResult::Failed;
  }
  return TPortResult::Ok;
}

TPortResult TSerialPort::FillTermios(termios& t, std::string* error) const {
  const unsigned speed = SpeedCode(Baud);
  if (speed == 0) {
    if (error) *error = "unsupported baud rate " + std::to_string(Baud);
    return TPortResult::BadSettings;
  }
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | HUPCL | CRTSCTS);
#ifdef CMSPAR
  t.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
  t.c_cflag |= CREAD | CLOCAL;
  switch (DataBits) {
  case 5:
    t.c_cflag |= CS5;
    break;
  case 6:
    t.c_cflag |= CS6;
    break;
  case 7:
    t.c_cflag |= CS7;
    break;
  case 8:
    t.c_cflag |= CS8;
    break;
  default:
    if (error) *error = "unsupported data bits " + std::to_string(DataBits);
    return TPortResult::BadSettings;
  }
  switch (Parity) {
  case TParity::None:
    break;
  case TParity::Odd:
    t.c_cflag |= PARENB | PARODD;
    break;
  case TParity::Even:
    t.c_cflag |= PARENB;
    break;
#ifdef CMSPAR
  // Mark and space are "stick" parity: the parity bit is always 1 or always 0.
  case TParity::Mark:
    t.c_cflag |= PARENB | CMSPAR | PARODD;
    break;
  case TParity::Space:
    t.c_cflag |= PARENB | CMSPAR;
    break;
#else
  case TParity::Mark:
  case TParity::Space:
    if (error) *error = "mark and space parity are not available";
    return TPortResult::BadSettings;
#endif
  }
  if (StopBits >= 2) t.c_cflag |= CSTOPB;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (SoftwareFlowOut) t.c_iflag |= IXON;
  if (SoftwareFlowIn) t.c_iflag |= IXOFF;
  if (HardwareFlow) t.c_cflag |= CRTSCTS;
  // VMIN 1 with a non-blocking descriptor: "no data" is EAGAIN, and an empty read means
  // the line hung up (with VMIN 0 the two would look alike).
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return TPortResult::Ok;
}

void TSerialPort::Close() {
  if (Fd < 0) return;
  ::flock(Fd, LOCK_UN);
  ::close(Fd);
  Fd = -1;
}

ssize_t TSerialPort::Read(void* buf, std::size_t n) {
  if (Fd < 0) return -1;
  const ssize_t r = ::read(Fd, buf, n);
  if (r < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  // The descriptor is non-blocking, so an empty read is a hang-up, not "no data yet".
  if (r == 0 && n > 0) return -1;
  return r;
}

ssize_t TSerialPort::Write(const void* buf, std::size_t n) {
  if (Fd < 0) return -1;
  const ssize_t r = ::write(Fd, buf, n);
  if (r < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  return r;
}

bool TSerialPort::WriteAll(const void* buf, std::size_t n, int timeoutMs) {
  const auto* p = static_cast<const char*>(buf);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (n > 0) {
    const ssize_t w = Write(p, n);
    if (w < 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
    if (n == 0) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd pfd{Fd, POLLOUT, 0};
    ::poll(&pfd, 1, static_cast<int>(left));
  }
  return true;
}

bool TSerialPort::SetLine(int bit, bool on) {
  if (Fd < 0) return false;
  // Pseudo-terminals have no modem lines; that is not an error.
  if (::ioctl(Fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0) return errno == ENOTTY || errno == EINVAL;
  return true;
}

bool TSerialPort::SetDtr(bool on) {
  Dtr = on;
  return SetLine(TIOCM_DTR, on);
}

bool TSerialPort::SetRts(bool on) {
  Rts = on;
  return SetLine(TIOCM_RTS, on);
}

bool TSerialPort::CarrierDetect() const {
  if (Fd < 0) return false;
  int bits = 0;
  if (::ioctl(Fd, TIOCMGET, &bits) != 0) return true;
  return (bits & TIOCM_CAR) != 0;
}

void TSerialPort::FlushInput() {
  if (Fd >= 0) ::tcflush(Fd, TCIFLUSH);
}

void TSerialPort::FlushOutput() {
  if (Fd >= 0) ::tcflush(Fd, TCOFLUSH);
}

} // namespace vorn
