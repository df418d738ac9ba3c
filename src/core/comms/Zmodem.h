#pragma once
// Our ZMODEM engine: a session driven by events from one thread, with its two sides in
// ZmodemSender.h and ZmodemReceiver.h. The line is not touched here: bytes from the line
// are handed to Receive(), the bytes to send are taken from PendingOutput()/
// ConsumeOutput(), and Poll() runs the timers and produces more data while a file is
// streaming. TransferLoop.h drives a session over a descriptor.
//
// The receiver is safe against a hostile sender: it keeps only the last component of an
// offered name, refuses empty, ".", "..", control characters and names over 255 bytes,
// writes only inside its destination directory (never through a symbolic link), writes
// each file under a temporary name and renames it over the target only when the file
// arrived whole, and ends a file with an error event when it grows past its announced
// size, a subpacket is too long or the disk refuses the data.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/comms/ZmodemCodec.h"

namespace vorn {

// Error and finish codes of the protocol events (0 is success).
enum TZmodemCode : int {
  zcOk = 0,
  zcTimeout = 1,          // no answer within the handshake wait or the retries
  zcRemoteCancel = 2,     // the other side sent the abort sequence
  zcLocalAbort = 3,       // Abort() was called
  zcTooManyErrors = 4,    // the line kept failing at the same place
  zcFileOpen = 5,         // a file could not be opened or created
  zcFileWrite = 6,        // writing a received file failed (disk full...)
  zcBadName = 7,          // an offered name was refused
  zcTooLarge = 8,         // more data than the announced size
  zcSubpacketTooLong = 9, // a subpacket longer than the protocol allows
  zcProtocol = 10,        // the other side broke the protocol (ZABORT, ZFERR...)
  zcSkipped = 11,         // the receiver skipped a file we offered
  zcFileRead = 12,        // reading a file to send failed
  zcLineLost = 13,        // the line went away (carrier lost, device closed)
};
// A short description of a code in the current language (English when the language
// file has none).
std::string ZmodemCodeText(int code);

struct TZmodemSettings {
  bool Crc32 = true;              // send CRC-32 when the receiver can check it
  bool EscapeAllControls = false; // escape every control character, and ask the peer to
  int HandshakeWaitMs = 60000;    // 1092 clock ticks: the longest silence tolerated
  int TimeoutMs = 10000;          // wait for one answer before asking again
  int MaxErrors = 20;             // errors in a row without progress before giving up
  std::size_t BlockSize = 1024;   // data bytes per subpacket sent
  std::size_t MaxSubpacket = zm::MaxSubpacket; // longest subpacket accepted
  // Sender: ask the receiver to resume files. Receiver: keep the data of an interrupted
  // file under its temporary name and continue it when the same name is offered again.
  bool Resume = false;
  bool Overwrite = true; // received files overwrite existing files
  // Receiver: the buffer size announced in ZRINIT (the sender then waits for an ACK every
  // so many bytes); 0 lets the sender stream.
  std::uint16_t ReceiveBuffer = 0;
};

struct TZmodemEvents {
  // Sender: the next file to send (a path), or an empty text to end the batch.
  std::function<std::string()> NextFile;
  // Receiver: a file is offered under this (already made safe) name; false skips it.
  std::function<bool(const std::string& name)> Accept;
  // A problem with one file or the session; the session may go on.
  std::function<void(int code, const std::string& detail)> Error;
  // The session ended; code 0 is success.
  std::function<void(int code)> Finish;
  std::function<void(const std::string& name, std::int64_t pos, std::int64_t size)> Progress;
  // One file finished whole (sent and acknowledged / received and renamed into place).
  std::function<void(const std::string& name)> FileDone;
  // Receiver, when Overwrite is off and a file of the offered name exists: the name to
  // store it under (the same name replaces the file, another keeps both; it is made safe
  // as an offered name is), or an empty text to skip the file. Without it such a file is
  // refused.
  std::function<std::string(const std::string& name)> Existing;
};

// The safe local name for a name offered by a sender, or nullopt when it is refused.
std::optional<std::string> SafeReceivedName(std::string_view offered);
// The name a file is offered under: the last component of path, cut to 255 bytes (at a
// whole UTF-8 character) as a receiver accepts names; the path itself is opened whole.
std::string SentName(std::string_view path);

class TZmodemSession : protected zm::TDecoderSink {
public:
  TZmodemSession(TZmodemSettings settings, TZmodemEvents events);
  ~TZmodemSession() override;
  TZmodemSession(const TZmodemSession&) = delete;
  TZmodemSession& operator=(const TZmodemSession&) = delete;

  // Begins the handshake; nowMs is a steady clock in milliseconds.
  virtual void Start(std::int64_t nowMs) = 0;
  // Bytes that arrived from the line.
  void Receive(const std::uint8_t* data, std::size_t n, std::int64_t nowMs);
  // Runs the timers and, while streaming, queues more output.
  void Poll(std::int64_t nowMs);
  // The next time Poll() has something to do (for a poll() time-out).
  std::int64_t NextDeadline() const;

  std::span<const std::uint8_t> PendingOutput() const {
    return {Out.data() + OutPos, Out.size() - OutPos};
  }
  void ConsumeOutput(std::size_t n);

  // Ends the session from this side: sends CAN x 8 and BS x 10, removes a partial file,
  // finishes with zcLocalAbort.
  void Abort();
  // The line is gone (carrier lost, device closed): ends the session with zcLineLost.
  void LineLost();

  bool Done() const { return IsDone; }
  int Result() const { return ResultCode; }
  // The name of the file being (or last) transferred.
  const std::string& CurrentFileName() const { return FileName; }
  int FileCount() const { return Files; }
  std::uint64_t Errors() const { return ErrorTotal; }

protected:
  void OnCancel() override;
  virtual void OnRaw(const std::uint8_t*, std::size_t) {}
  virtual void OnTimeout() = 0;
  virtual void Fill() {}
  virtual void Cleanup() {}
  void Finish(int code);
  void Fail(int code, const std::string& detail); // error event, abort sequence, finish
  void ErrorEvent(int code, const std::string& detail);
  void SendHex(const zm::THeader& h) { Enc.HexHeader(Out, h); }
  void SendBin(const zm::THeader& h) { Enc.BinHeader(Out, h, Crc); }
  void DropPendingOutput();
  void SetTimer(std::int64_t ms) { Deadline = Now + ms; }
  void Heard() { LastHeard = Now; }

  TZmodemSettings Settings;
  TZmodemEvents Events;
  zm::TEncoder Enc;
  zm::TDecoder Dec;
  zm::TCrcKind Crc = zm::TCrcKind::Crc32;
  std::vector<std::uint8_t> Out;
  std::size_t OutPos = 0;
  std::int64_t Now = 0;
  std::int64_t Deadline = 0;
  std::int64_t LastHeard = 0;
  std::int64_t LastDrained = 0; // the last time the line took output
  bool IsDone = false;
  int ResultCode = -1;
  std::string FileName;
  int Files = 0;
  int ErrorRun = 0;
  std::uint64_t ErrorTotal = 0;
};

} // namespace vorn
