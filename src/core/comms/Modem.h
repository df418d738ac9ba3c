#pragma once
// A Hayes (AT) modem on a serial port, driven by events from one thread like the ZMODEM
// session: result lines from the port go to Receive(), commands are taken from
// PendingOutput(), Poll() runs the time-outs. Once connected the modem is in data mode
// and Receive() is no longer called for the protocol's bytes.
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vorn {

class TSerialPort;

// Result codes, numbered as the modems' numeric responses.
enum TModemResult : int {
  mrOk = 0,
  mrConnect = 1,
  mrRing = 2,
  mrNoCarrier = 3,
  mrError = 4,
  mrNoDialtone = 6,
  mrBusy = 7,
  mrNoAnswer = 8
};

struct TModemEvents {
  std::function<void()> Ring;
  std::function<void()> ConnectFailed;
  std::function<void(int ringsRemaining)> AnswerCount;
  std::function<void(int code, int data)> GeneralEvent; // every result line: code, speed
  std::function<void()> ModemError;
  std::function<void(int speed)> Connected; // speed 0 when not given
  std::function<void()> NoCarrier;
};

class TModem {
public:
  TModem(TSerialPort& port, TModemEvents events);

  int DialTimeoutMs = 30000;
  int CommandTimeoutMs = 5000;
  int GuardMs = 1000; // silence around "+++", and how long DTR stays down

  // Resets the modem to known settings (echo off, word results).
  void Initialise(std::int64_t nowMs);
  // Answers by itself after the given number of rings (ATS0=n).
  void AutoAnswer(int rings, std::int64_t nowMs);
  // Dials with tones; Connected or ConnectFailed follows (ConnectFailed after 30 s).
  void Dial(const std::string& number, std::int64_t nowMs);
  // Cancels a call in progress and hangs up: DTR dropped, then "+++" and ATH when the
  // modem stays on line.
  void HangUp(std::int64_t nowMs);

  // Returns the bytes taken: it stops after the line that connects, so that the bytes
  // behind it go to the protocol.
  std::size_t Receive(const std::uint8_t* data, std::size_t n, std::int64_t nowMs);
  void Poll(std::int64_t nowMs);
  std::int64_t NextDeadline() const { return Deadline; }
  std::span<const std::uint8_t> PendingOutput() const {
    return {Out.data() + OutPos, Out.size() - OutPos};
  }
  void ConsumeOutput(std::size_t n);

  bool InDataMode() const { return St == TState::Online; }
  bool Busy() const {
    return St != TState::Idle && St != TState::Answering && St != TState::Online;
  }
  // While in data mode: reports NoCarrier once when the carrier-detect line drops, or
  // when "NO CARRIER" arrives and nobody else reads the line.
  void CheckCarrier(std::int64_t nowMs);
  // Bytes seen in data mode: the last few are kept, and when act is set (no protocol is
  // reading the line) a "NO CARRIER" among them reports NoCarrier.
  void DataModeText(const std::uint8_t* data, std::size_t n, bool act);

private:
  enum class TState { Idle, Command, Dialing, Answering, Online, HangDtr, Guard1, Guard2, HangCmd };
  void Send(const std::string& s);
  // Sends a command now, or after the OK of the one under way.
  void Command(const std::string& text, int after);
  void Line(const std::string& line);
  TSerialPort& Port;
  TModemEvents Events;
  TState St = TState::Idle;
  TState AfterCommand = TState::Idle;
  std::vector<std::uint8_t> Out;
  std::size_t OutPos = 0;
  std::deque<std::pair<std::string, TState>> Queue;
  std::string Partial;
  std::string DataTail;
  std::int64_t Now = 0, Deadline = 0;
  int AnswerRings = 0, RingsSeen = 0;
  bool CarrierReported = false;
};

} // namespace vorn
