#pragma once
// A serial port over POSIX termios: the port object that ApplyPortSettings configures and
// the modem and ZMODEM sessions talk through. The descriptor is non-blocking; reading is
// driven by the caller (a notifier in VornA, a poll loop in vorn).
#include <cstddef>
#include <string>
#include <sys/types.h>
#include <termios.h>

namespace vorn {

enum class TParity { None, Odd, Even, Mark, Space };

enum class TPortResult {
  Ok,
  InvalidPort,  // no such device, not a terminal, or locked by another program
  NoPermission, // the device exists but this user may not open it (see PortPermissionHelp)
  BadSettings,  // a baud rate or data-bits value the device does not take
  Failed,       // any other failure of the system
};

class TSerialPort {
public:
  TSerialPort() = default;
  ~TSerialPort();
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // Settings; changes take effect at Open() or Apply().
  int Baud = 1200;
  int DataBits = 8; // 5 to 8
  TParity Parity = TParity::None;
  int StopBits = 0;             // the stored code: 0 and 1 give one stop bit, higher two
  int PortNumber = 1;           // 1 maps to /dev/ttyS0
  std::string Device;           // when set, the device used instead of the port number
  bool SoftwareFlowIn = false;  // XON/XOFF sent by us when our input fills
  bool SoftwareFlowOut = false; // XON/XOFF from the other side obeyed
  // Hardware flow control. termios offers RTS/CTS only (there is no DTR flow control).
  bool HardwareFlow = false;
  bool Rts = true; // levels set at open
  bool Dtr = true;
  int InputBufferSize = 4096;
  int FlowStop = 0; // thresholds kept for the settings dialog; the driver decides
  int FlowResume = 0;

  // "/dev/ttyS{n-1}", or Device when set.
  std::string DevicePath() const;

  // Opens with O_RDWR|O_NOCTTY|O_NONBLOCK, takes an advisory lock, applies the settings
  // (raw mode, HUPCL cleared so closing keeps DTR) and sets RTS and DTR. On failure the
  // port stays closed and *error (when given) says why.
  TPortResult Open(std::string* error = nullptr);
  void Close();
  bool IsOpen() const { return Fd >= 0; }
  int Descriptor() const { return Fd; }
  // Applies the settings to the open port.
  TPortResult Apply(std::string* error = nullptr);

  // Non-blocking transfers: the count moved, 0 when nothing can move now, -1 on error or
  // when the line hung up.
  ssize_t Read(void* buf, std::size_t n);
  ssize_t Write(const void* buf, std::size_t n);
  // Writes everything, waiting up to timeoutMs; false when it could not.
  bool WriteAll(const void* buf, std::size_t n, int timeoutMs);

  bool SetDtr(bool on);
  bool SetRts(bool on);
  // Carrier detect; true when the device has no modem lines (a pseudo-terminal).
  bool CarrierDetect() const;
  void FlushInput();
  void FlushOutput();

  // Puts the settings into t (raw mode, speed, size, parity, stop bits, flow control,
  // HUPCL and modem-control lines ignored cleared); BadSettings names what is wrong.
  TPortResult FillTermios(termios& t, std::string* error = nullptr) const;

  // The termios speed constant of a baud rate, or 0 when there is none.
  static unsigned SpeedCode(int baud);

private:
  bool SetLine(int bit, bool on);
  int Fd = -1;
};

} // namespace vorn
