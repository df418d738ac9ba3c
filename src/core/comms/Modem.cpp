#include "core/comms/Modem.h"

#include <algorithm>

#include "core/comms/SerialPort.h"

namespace vorn {

TModem::TModem(TSerialPort& port, TModemEvents events) : Port(port), Events(std::move(events)) {}

void TModem::Send(const std::string& s) { Out.insert(Out.end(), s.begin(), s.end()); }

void TModem::ConsumeOutput(std::size_t n) {
  OutPos += n;
  if (OutPos >= Out.size()) {
    Out.clear();
    OutPos = 0;
  }
}

void TModem::Command(const std::string& text, int after) {
  const TState next = static_cast<TState>(after);
  if (St == TState::Command) {
    Queue.emplace_back(text, next);
    return;
  }
  Send(text);
  St = TState::Command;
  AfterCommand = next;
  Deadline = Now + CommandTimeoutMs;
}

void TModem::Initialise(std::int64_t nowMs) {
  Now = nowMs;
  Command("ATE0V1Q0\r", static_cast<int>(TState::Idle));
}

void TModem::AutoAnswer(int rings, std::int64_t nowMs) {
  Now = nowMs;
  AnswerRings = std::max(rings, 1);
  RingsSeen = 0;
  Command("ATS0=" + std::to_string(AnswerRings) + "\r", static_cast<int>(TState::Answering));
}

void TModem::Dial(const std::string& number, std::int64_t nowMs) {
  Now = nowMs;
  std::string clean;
  for (char c : number) // only dialling characters reach the modem
    if ((c >= '0' && c <= '9') || c == '*' || c == '#' || c == ',' || c == 'W' || c == 'w' ||
        c == 'P' || c == 'p')
      clean += c;
  Send("ATDT" + clean + "\r");
  St = TState::Dialing;
  CarrierReported = false;
  Deadline = Now + DialTimeoutMs;
}

void TModem::HangUp(std::int64_t nowMs) {
  Now = nowMs;
  if (St == TState::Dialing) Send("\r"); // any character stops the dialling
  Port.SetDtr(false);
  St = TState::HangDtr;
  Deadline = Now + GuardMs;
}

std::size_t TModem::Receive(const std::uint8_t* data, std::size_t n, std::int64_t nowMs) {
  Now = nowMs;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = static_cast<char>(data[i] & 0x7F);
    if (c == '\r' || c == '\n') {
      if (!Partial.empty()) {
        const std::string line = Partial;
        Partial.clear();
        Line(line);
        if (St == TState::Online) return i + 1;
      }
    } else if (Partial.size() < 256) {
      Partial += c;
    }
  }
  return n;
}

void TModem::Line(const std::string& line) {
  int code = -1, data = 0;
  if (line == "OK")
    code = mrOk;
  else if (line.rfind("CONNECT", 0) == 0) {
    code = mrConnect;
    for (char c : line.substr(7)) {
      if (c >= '0' && c <= '9')
        data = data * 10 + (c - '0');
      else if (data > 0)
        break;
      if (data > 100000000) break;
    }
  } else if (line == "RING")
    code = mrRing;
  else if (line == "NO CARRIER")
    code = mrNoCarrier;
  else if (line == "ERROR")
    code = mrError;
  else if (line == "NO DIALTONE" || line == "NO DIAL TONE")
    code = mrNoDialtone;
  else if (line == "BUSY")
    code = mrBusy;
  else if (line == "NO ANSWER")
    code = mrNoAnswer;
  if (code < 0) return; // echo and other chatter
  if (Events.GeneralEvent) Events.GeneralEvent(code, data);

  switch (code) {
  case mrOk:
    if (St == TState::Command && !Queue.empty()) {
      Send(Queue.front().first);
      AfterCommand = Queue.front().second;
      Queue.pop_front();
      Deadline = Now + CommandTimeoutMs;
    } else if (St == TState::Command) {
      St = AfterCommand;
      Deadline = 0;
    } else if (St == TState::HangCmd) {
      St = TState::Idle;
      Deadline = 0;
    }
    break;
  case mrRing:
    ++RingsSeen;
    if (Events.Ring) Events.Ring();
    if (St == TState::Answering && Events.AnswerCount)
      Events.AnswerCount(std::max(AnswerRings - RingsSeen, 0));
    break;
  case mrConnect:
    if (St == TState::Dialing || St == TState::Answering) {
      St = TState::Online;
      Deadline = 0;
      CarrierReported = false;
      if (Events.Connected) Events.Connected(data);
    }
    break;
  case mrError:
    if (St == TState::Command) {
      St = TState::Idle;
      Deadline = 0;
      Queue.clear();
      if (Events.ModemError) Events.ModemError();
    } else if (St == TState::Dialing) {
      St = TState::Idle;
      Deadline = 0;
      if (Events.ConnectFailed) Events.ConnectFailed();
    }
    break;
  default: // NO CARRIER, BUSY, NO DIALTONE, NO ANSWER
    if (St == TState::Dialing) {
      St = TState::Idle;
      Deadline = 0;
      if (Events.ConnectFailed) Events.ConnectFailed();
    } else if (St == TState::Online && code == mrNoCarrier) {
      St = TState::Idle;
      if (!CarrierReported && Events.NoCarrier) {
        CarrierReported = true;
        Events.NoCarrier();
      }
    }
    break;
  }
}

void TModem::Poll(std::int64_t nowMs) {
  Now = nowMs;
  if (Deadline == 0 || Now < Deadline) return;
  Deadline = 0;
  switch (St) {
  case TState::Command:
    St = TState::Idle;
    Queue.clear();
    if (Events.ModemError) Events.ModemError();
    break;
  case TState::Dialing:
    Send("\r");
    St = TState::Idle;
    if (Events.ConnectFailed) Events.ConnectFailed();
    break;
  case TState::HangDtr:
    Port.SetDtr(true);
    if (!Port.CarrierDetect()) {
      St = TState::Idle;
      break;
    }
    // A modem that ignores DTR is still on line: escape to command mode and hang up.
    St = TState::Guard1;
    Deadline = Now + GuardMs;
    break;
  case TState::Guard1:
    Send("+++");
    St = TState::Guard2;
    Deadline = Now + GuardMs;
    break;
  case TState::Guard2:
    Send("ATH\r");
    St = TState::HangCmd;
    Deadline = Now + CommandTimeoutMs;
    break;
  case TState::HangCmd:
    St = TState::Idle;
    break;
  default:
    break;
  }
}

void TModem::CheckCarrier(std::int64_t nowMs) {
  Now = nowMs;
  if (St != TState::Online || CarrierReported) return;
  if (!Port.CarrierDetect()) {
    CarrierReported = true;
    St = TState::Idle;
    if (Events.NoCarrier) Events.NoCarrier();
  }
}

void TModem::DataModeText(const std::uint8_t* data, std::size_t n, bool act) {
  if (St != TState::Online) return;
  if (n > 0) DataTail.append(reinterpret_cast<const char*>(data), n);
  if (act && DataTail.find("NO CARRIER") != std::string::npos) {
    DataTail.clear();
    Line("NO CARRIER");
    return;
  }
  if (DataTail.size() > 64) DataTail.erase(0, DataTail.size() - 32);
}

} // namespace vorn
