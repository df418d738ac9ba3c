// The transfer wizard's rules against a recording engine, and the whole road (wizard,
// serial engine, modem, ZMODEM) against a scripted fake modem on a pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

#include "CommsTestUtil.h"
#include "core/comms/FileTransfer.h"
#include "core/comms/SerialEngine.h"
#include "core/comms/TransferLoop.h"
#include "core/comms/ZmodemReceiver.h"
#include "core/comms/ZmodemSender.h"
#include "core/platform/Prompts.h"

namespace vorn {
namespace {

using namespace vorn::test;

struct TFakeEngine : TTransferEngine {
  std::vector<std::string> Calls;
  TPortResult PortResult = TPortResult::Ok;
  std::string PortError;
  TPortResult OpenPort(int device, std::string* error) override {
    Calls.push_back("open " + std::to_string(device));
    if (error) *error = PortError;
    return PortResult;
  }
  void SetAbortOnCarrierLoss(bool on) override {
    Calls.push_back(on ? "carrier abort on" : "carrier abort off");
  }
  void StartModem() override { Calls.push_back("start modem"); }
  void AutoAnswer(int rings) override { Calls.push_back("answer " + std::to_string(rings)); }
  void Dial(const std::string& n) override { Calls.push_back("dial " + n); }
  void HangUp() override { Calls.push_back("hang up"); }
  void StartTransmit() override { Calls.push_back("transmit"); }
  void StartReceive() override { Calls.push_back("receive"); }
  void ShowStatusWindow() override { Calls.push_back("status window"); }
  std::string ProtocolFileName() const override { return "last.dat"; }
};

class FileTransfer : public ::testing::Test {
protected:
  void SetUp() override { UseEnglishTexts(); }
  TTempDir Dir;
  SettingsFile Settings{Dir / "Vorn.ini"};
  TFakeEngine Engine;
  TScriptedPrompts Prompts;
};

TEST_F(FileTransfer, PagesAndTheirChecks) {
  Settings.SetText("PhoneBook", "Name2", "Office");
  Settings.SetText("PhoneBook", "Number2", "555 0101");
  Settings.SetText("PhoneBook", "Name3", "Nobody");
  TFileTransfer w(Engine, Settings);
  TPromptsGuard guard(Prompts);
  Prompts.Plain().Plain().Plain().Plain();
  EXPECT_FALSE(w.BackEnabled());
  EXPECT_EQ(w.HelpTopic(), 3610);
  w.Next();
  EXPECT_EQ(w.Page(), 0);
  w.Choice = TFileTransfer::TChoice::Receive;
  w.Next();
  EXPECT_EQ(w.Page(), 3);
  EXPECT_EQ(w.HelpTopic(), 3630);
  EXPECT_FALSE(w.NextEnabled());
  w.Back();
  EXPECT_EQ(w.Page(), 0);
  w.Choice = TFileTransfer::TChoice::Send;
  w.Next();
  EXPECT_EQ(w.Page(), 1);
  EXPECT_EQ(w.HelpTopic(), 3620);
  w.StartSendDown = true;
  w.Next(); // no files
  EXPECT_EQ(w.Page(), 1);
  EXPECT_FALSE(w.StartSendDown);
  w.AddFilesToSend({"/data/a.hed"});
  w.SelectPhoneCell(2); // a row with an empty number
  EXPECT_EQ(w.NumberToCall, "");
  w.Next();
  EXPECT_EQ(w.Page(), 1);
  w.SelectPhoneCell(1);
  EXPECT_EQ(w.NumberToCall, "555 0101");
  w.Next();
  EXPECT_EQ(w.Page(), 2);
  w.Back();
  EXPECT_EQ(w.Page(), 1);
  w.NumberToCall.clear();
  w.SetUseDirectLink(true);
  EXPECT_FALSE(w.PhoneBookEnabled());
  w.Next();
  EXPECT_EQ(w.Page(), 2) << "the direct link needs no number";
  EXPECT_EQ(Prompts.Log,
            (std::vector<std::string>{"plain Please choose whether to send or to receive files.",
                                      "plain Please select the files to send.",
                                      "plain Please enter or select a number to call."}));
}

TEST_F(FileTransfer, SendingThreeFilesOverTheDirectLink) {
  TFileTransfer w(Engine, Settings);
  TPromptsGuard guard(Prompts);
  Prompts.Plain();
  w.AddFilesToSend({"/d/one.log", "/d/two.flo", "/d/three.ads"});
  w.SetUseDirectLink(true);
  w.StartSendingNow();
  EXPECT_EQ(Engine.Calls, (std::vector<std::string>{"carrier abort off", "open 1", "transmit"}));
  EXPECT_EQ(w.Status, "Sending data...");
  std::vector<std::string> statuses;
  for (int i = 0; i < 3; ++i) {
    w.OnNextFile();
    statuses.push_back(w.Status);
    w.OnFinish(0); // finishes during the batch are not the end
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"Sending /d/one.log", "Sending /d/two.flo",
                                                "Sending /d/three.ads"}));
  EXPECT_EQ(w.OnNextFile(), "");
  EXPECT_FALSE(w.InTransfer);
  w.OnFinish(0);
  EXPECT_EQ(w.FilesSent, w.FilesToSend);
  EXPECT_EQ(w.Status, "File finished: last.dat");
  EXPECT_EQ(Prompts.Log, std::vector<std::string>{"plain Transfer is complete"});
}

// A path longer than 255 bytes goes to the sender whole: only the name it offers is
// bounded (ZmodemTest, SentName).
TEST_F(FileTransfer, LongPathsAreHandedOnWhole) {
  TFileTransfer w(Engine, Settings);
  const std::string path = "/" + std::string(300, 'd') + "/north.log";
  w.AddFilesToSend({path});
  EXPECT_EQ(w.OnNextFile(), path);
  EXPECT_EQ(w.FilesSent, (std::vector<std::string>{path}));
}

TEST_F(FileTransfer, FailedFinishIsNotReportedAsComplete) {
  TFileTransfer w(Engine, Settings);
  TPromptsGuard guard(Prompts);
  Prompts.Plain();
  w.ReceiveDirect = true;
  w.StartReceivingNow();
  EXPECT_EQ(Engine.Calls,
            (std::vector<std::string>{"carrier abort off", "open 1", "status window", "receive"}));
  w.OnAccept("in.log");
  w.OnProtocolError(2);
  EXPECT_EQ(w.Status, "Protocol error 2");
  w.OnFinish(2);
  EXPECT_EQ(w.FilesReceived, std::vector<std::string>{"in.log"});
  EXPECT_EQ(Prompts.Log, std::vector<std::string>{"plain Protocol error 2"});
}

TEST_F(FileTransfer, SeveralFilesAtOnceAndRemovingOne) {
  TFileTransfer w(Engine, Settings);
  TPromptsGuard guard(Prompts);
  Prompts.Files("/d/a.log\n/d/b.flo").Files("/d/c.ads", false).Files("/d/c.ads");
  w.SelectFiles();
  w.SelectFiles(); // cancelled
  w.SelectFiles();
  EXPECT_EQ(w.FilesToSend, (std::vector<std::string>{"/d/a.log", "/d/b.flo", "/d/c.ads"}));
  EXPECT_EQ(Prompts.Log.front(), "open files All files|*.*");
  w.RemoveFileToSend(1);
  w.RemoveFileToSend(5);
  EXPECT_EQ(w.FilesToSend, (std::vector<std::string>{"/d/a.log", "/d/c.ads"}));
}

// A received name that exists: a free name, or the user's answer; the setting is kept.
TEST_F(FileTransfer, ExistingReceivedFilesAreNeverReplacedSilently) {
  WriteBytes(Dir / "rain.log", {1});
  WriteBytes(Dir / "rain (1).log", {2});
  struct {
    const char* Name;
    TFileTransfer::TExisting How;
    int Button; // the answer when asked
    std::string Expected;
  } cases[] = {{"rename", TFileTransfer::TExisting::Rename, -2, "rain (2).log"},
               {"ask: replace", TFileTransfer::TExisting::Ask, 0, "rain.log"},
               {"ask: keep both", TFileTransfer::TExisting::Ask, 1, "rain (2).log"},
               {"ask: skip", TFileTransfer::TExisting::Ask, 2, ""},
               {"ask: escape", TFileTransfer::TExisting::Ask, -1, ""}};
  for (const auto& c : cases) {
    TFileTransfer w(Engine, Settings);
    w.SetExistingFiles(c.How);
    TScriptedPrompts prompts;
    if (c.Button != -2) prompts.Box(c.Button);
    TPromptsGuard guard(prompts);
    w.OnAccept("rain.log");
    EXPECT_EQ(w.OnExisting("rain.log", Dir.Path()), c.Expected) << c.Name;
    EXPECT_EQ(w.FilesReceived, c.Expected.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{c.Expected})
        << c.Name;
    EXPECT_EQ(prompts.Script.size(), 0u) << c.Name;
    EXPECT_EQ(TFileTransfer(Engine, Settings).ExistingFiles(), c.How) << c.Name << ": kept";
  }
  EXPECT_EQ(FreeFileName(Dir.Path(), ".profile"), ".profile (1)");
}

TEST_F(FileTransfer, CancelEndsWithoutCompletionAndFreesTheButtons) {
  TFileTransfer w(Engine, Settings);
  TPromptsGuard guard(Prompts);
  w.AddFilesToSend({"/d/one.log", "/d/two.log"});
  w.SetUseDirectLink(true);
  w.StartSendingNow();
  EXPECT_TRUE(w.StartSendDown);
  w.OnNextFile();
  w.CancelTransfer();
  EXPECT_EQ(Engine.Calls.back(), "hang up");
  w.OnFinish(3);
  EXPECT_EQ(w.Status, "cancelled");
  EXPECT_FALSE(w.StartSendDown || w.InTransfer);
  EXPECT_TRUE(Prompts.Log.empty()) << "no completion message";
}

TEST_F(FileTransfer, BadPortWarnsAndStartsNothing) {
  Engine.PortResult = TPortResult::InvalidPort;
  TFileTransfer w(Engine, Settings);
  TPromptsGuard guard(Prompts);
  Prompts.Box(0);
  w.StartReceivingNow();
  EXPECT_EQ(Engine.Calls, (std::vector<std::string>{"carrier abort on", "open 0"}));
  ASSERT_EQ(Prompts.Log.size(), 1u);
  EXPECT_NE(Prompts.Log[0].find("Unable to connect to the comms port"), std::string::npos);
  // A refused device: the warning says what to do about it.
  Engine.PortResult = TPortResult::NoPermission;
  Engine.PortError = "join the group";
  Prompts.Box(0);
  w.StartReceivingNow();
  EXPECT_EQ(Prompts.Log.back(),
            "box Warning !: Unable to connect to the comms port, please check the comms setup "
            "with Settings | Comms\n\njoin the group");
  Engine.PortResult = TPortResult::Failed;
  EXPECT_THROW(w.StartReceivingNow(), ECommsError);
}

TEST_F(FileTransfer, ModemEventsAndStatusTexts) {
  TFileTransfer w(Engine, Settings);
  TPromptsGuard guard(Prompts);
  w.StartReceivingNow();
  EXPECT_EQ(Engine.Calls,
            (std::vector<std::string>{"carrier abort on", "open 0", "start modem", "answer 1"}));
  w.OnRing();
  EXPECT_EQ(w.Status, "Ringing..");
  w.OnAnswerCount(0);
  EXPECT_EQ(w.Status, "Rings before answer: 0");
  w.OnModemEvent(1, 9600);
  EXPECT_EQ(w.Status, "Modem event 1 : 9600");
  w.OnConnectFailed();
  EXPECT_EQ(w.Status, "Connection failed");
  w.OnConnected();
  EXPECT_EQ(w.Status, "Connected");
  EXPECT_TRUE(w.InTransfer);
  w.OnFinish(0); // a modem receive ends when the other side hangs up
  EXPECT_TRUE(Prompts.Log.empty());
  w.OnNoCarrier();
  EXPECT_EQ(w.Status, "Disconnected");
  EXPECT_EQ(Engine.Calls.back(), "hang up");
  w.StartReceiveDown = w.StartSendDown = true;
  w.OnModemError();
  EXPECT_FALSE(w.StartReceiveDown || w.StartSendDown);
}

// ---------------------------------------------------------------- fake modem

// A scripted modem on the master side of a pseudo-terminal: answers AT commands with OK,
// dials with CONNECT 9600, rings and connects on request, and once connected speaks
// ZMODEM itself (the remote computer), then reports NO CARRIER.
struct TFakeModem {
  int Master = -1;
  std::string Slave;
  std::string Line;
  std::vector<std::string> Commands;
  std::unique_ptr<TZmodemSession> Remote;
  bool Online = false;
  bool SayNoCarrier = true;
  std::vector<std::uint8_t> Out;
  std::function<std::unique_ptr<TZmodemSession>()> MakeRemote;

  TFakeModem() {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ::grantpt(Master);
    ::unlockpt(Master);
    Slave = ::ptsname(Master);
  }
  ~TFakeModem() {
    if (Master >= 0) ::close(Master);
  }
  void Say(const std::string& s) { Out.insert(Out.end(), s.begin(), s.end()); }
  void Connect() {
    Say("\r\nCONNECT 9600\r\n");
    Online = true;
    Remote = MakeRemote();
    Remote->Start(SteadyMs());
  }
  void Service() {
    std::uint8_t buf[16384];
    const std::int64_t now = SteadyMs();
    ssize_t n;
    while ((n = ::read(Master, buf, sizeof buf)) > 0) {
      if (Online && Remote && !Remote->Done()) {
        Remote->Receive(buf, static_cast<std::size_t>(n), now);
        continue;
      }
      for (ssize_t i = 0; i < n; ++i) {
        const char c = static_cast<char>(buf[i]);
        if (c == '\r') {
          if (!Line.empty()) Command(Line);
          Line.clear();
        } else if (c != '\n') {
          Line += c;
          if (Line == "+++") {
            Commands.push_back("+++");
            Line.clear();
            Online = false;
            Say("\r\nOK\r\n");
          }
        }
      }
    }
    if (Remote && !Remote->Done()) Remote->Poll(now);
    if (Remote) {
      auto out = Remote->PendingOutput();
      Out.insert(Out.end(), out.begin(), out.end());
      Remote->ConsumeOutput(out.size());
      if (Remote->Done() && Online && SayNoCarrier) {
        Say("\r\nNO CARRIER\r\n");
        Online = false;
      }
    }
    if (!Out.empty()) {
      const ssize_t w = ::write(Master, Out.data(), Out.size());
      if (w > 0) Out.erase(Out.begin(), Out.begin() + w);
    }
  }
  void Command(const std::string& c) {
    Commands.push_back(c);
    if (c.rfind("ATDT", 0) == 0)
      Connect();
    else if (c.rfind("AT", 0) == 0)
      Say("\r\nOK\r\n");
  }
};

TEST_F(FileTransfer, SendOverTheModemToAFakeModem) {
  TFakeModem modem;
  TTempDir src, dst;
  WriteBytes(src / "a.log", RandomBytes(70000, 1));
  WriteBytes(src / "b.flo", RandomBytes(5, 2));
  Settings.SetText("Comms0", "PortDevice", modem.Slave);
  int remoteFinish = -1;
  modem.MakeRemote = [&] {
    TZmodemEvents e;
    e.Finish = [&](int c) { remoteFinish = c; };
    return std::make_unique<TZmodemReceiver>(TZmodemSettings{}, e, dst.Path());
  };
  TSerialEngine engine(Settings, Dir.Path());
  engine.ModemGuardMs = 50;
  TFileTransfer w(engine, Settings);
  engine.Attach(w);
  TPromptsGuard guard(Prompts);
  Prompts.Plain();
  w.AddFilesToSend({(src / "a.log").string(), (src / "b.flo").string()});
  w.NumberToCall = "555-0101";
  w.StartSendingNow();
  EXPECT_EQ(w.Status, "Dialling 555-0101");
  std::vector<std::string> statuses;
  const bool done = RunEngineUntil(
      engine, [&] { return !Prompts.Log.empty() && modem.Commands.size() >= 3; }, 20000,
      [&] {
        modem.Service();
        if (statuses.empty() || statuses.back() != w.Status) statuses.push_back(w.Status);
      });
  ASSERT_TRUE(done) << "timed out; status " << w.Status;
  EXPECT_EQ(remoteFinish, 0);
  EXPECT_EQ(ReadBytes(dst / "a.log"), RandomBytes(70000, 1));
  EXPECT_EQ(ReadBytes(dst / "b.flo"), RandomBytes(5, 2));
  EXPECT_EQ(Prompts.Log, std::vector<std::string>{"plain Transfer is complete"});
  EXPECT_EQ(modem.Commands[0], "ATDT5550101");
  EXPECT_EQ(modem.Commands[1], "+++") << "hung up after the batch";
  EXPECT_EQ(modem.Commands[2], "ATH");
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Sending " + (src / "b.flo").string()),
            statuses.end());
}

TEST_F(FileTransfer, ReceiveOverTheModemAnswersAfterOneRing) {
  TFakeModem modem;
  TTempDir src;
  WriteBytes(src / "rain.log", RandomBytes(30000, 5));
  Settings.SetText("Comms0", "PortDevice", modem.Slave);
  modem.MakeRemote = [&] {
    auto files = std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{(src / "rain.log").string()});
    TZmodemEvents e;
    e.NextFile = [files] {
      if (files->empty()) return std::string();
      auto f = files->front();
      files->erase(files->begin());
      return f;
    };
    return std::make_unique<TZmodemSender>(TZmodemSettings{}, e);
  };
  TSerialEngine engine(Settings, Dir.Path());
  engine.ModemGuardMs = 50;
  TFileTransfer w(engine, Settings);
  engine.Attach(w);
  TPromptsGuard guard(Prompts);
  std::vector<std::string> statuses;
  w.StatusChanged = [&](const std::string& t) { statuses.push_back(t); };
  w.StartReceivingNow();
  int step = 0;
  const bool done = RunEngineUntil(
      engine, [&] { return w.Status == "Disconnected"; }, 20000,
      [&] {
        modem.Service();
        // After the two set-up commands are answered, the phone rings and the modem answers.
        if (step == 0 && modem.Commands.size() >= 2) {
          modem.Say("\r\nRING\r\n");
          step = 1;
        } else if (step == 1 && w.Status.rfind("Rings before answer", 0) == 0) {
          modem.Connect();
          step = 2;
        }
      });
  ASSERT_TRUE(done) << "timed out; status " << w.Status;
  EXPECT_EQ(modem.Commands[0], "ATE0V1Q0");
  EXPECT_EQ(modem.Commands[1], "ATS0=1");
  EXPECT_EQ(w.FilesReceived, std::vector<std::string>{"rain.log"});
  EXPECT_EQ(ReadBytes(Dir / "rain.log"), RandomBytes(30000, 5));
  EXPECT_TRUE(Prompts.Log.empty()) << "a modem receive ends without a message";
  for (const char* s :
       {"Ringing..", "Rings before answer: 0", "Modem event 1 : 9600", "Connected", "Disconnected"})
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), s), statuses.end()) << s;
}

TEST_F(FileTransfer, LostDirectLinkEndsWithAnErrorAndNoPartialFile) {
  TFakeModem line; // only its pseudo-terminal: the remote computer speaks at once
  TTempDir src;
  WriteBytes(src / "big.dat", RandomBytes(3000000, 8));
  WriteBytes(Dir / "big.dat", {'o', 'l', 'd'});
  Settings.SetText("Comms1", "PortDevice", line.Slave);
  bool sent = false;
  line.MakeRemote = [&] {
    TZmodemEvents e;
    e.NextFile = [&] {
      if (sent) return std::string();
      sent = true;
      return (src / "big.dat").string();
    };
    return std::make_unique<TZmodemSender>(TZmodemSettings{}, e);
  };
  TSerialEngine engine(Settings, Dir.Path());
  TFileTransfer w(engine, Settings);
  engine.Attach(w);
  TPromptsGuard guard(Prompts);
  Prompts.Plain();
  w.ReceiveDirect = true;
  w.StartReceivingNow();
  line.Online = true;
  line.Remote = line.MakeRemote();
  line.Remote->Start(SteadyMs());
  std::int64_t got = 0;
  engine.Progress = [&](const std::string&, std::int64_t pos, std::int64_t) { got = pos; };
  const bool done = RunEngineUntil(
      engine, [&] { return !Prompts.Log.empty(); }, 20000,
      [&] {
        if (line.Master >= 0) line.Service();
        if (got > 100000 && line.Master >= 0) { // the cable is pulled
          ::close(line.Master);
          line.Master = -1;
        }
      });
  ASSERT_TRUE(done);
  EXPECT_EQ(Prompts.Log, std::vector<std::string>{"plain Protocol error 13"});
  EXPECT_EQ(ReadBytes(Dir / "big.dat"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  for (auto& n : DirNames(Dir.Path()))
    EXPECT_EQ(n.find(".part"), std::string::npos) << n;
}

TEST_F(FileTransfer, DialFailuresAndSilence) {
  struct {
    const char* Answer;
  } cases[] = {{"BUSY"}, {"NO DIALTONE"}, {"NO ANSWER"}, {"NO CARRIER"}, {"ERROR"}, {nullptr}};
  for (auto& c : cases) {
    TFakeModem modem;
    Settings.SetText("Comms0", "PortDevice", modem.Slave);
    TSerialEngine engine(Settings, Dir.Path());
    TFileTransfer w(engine, Settings);
    engine.Attach(w);
    engine.ModemDialTimeoutMs = 300; // stands for the 30 seconds
    w.NumberToCall = "1";
    w.StartSendingNow();
    bool answered = false;
    const bool done = RunEngineUntil(
        engine, [&] { return w.Status == "Connection failed"; }, 5000,
        [&] {
          std::uint8_t buf[256];
          while (::read(modem.Master, buf, sizeof buf) > 0) {
          }
          if (c.Answer && !answered) {
            const std::string s = std::string("\r\n") + c.Answer + "\r\n";
            answered = ::write(modem.Master, s.data(), s.size()) > 0;
          }
        });
    EXPECT_TRUE(done) << (c.Answer ? c.Answer : "silence");
  }
}

} // namespace
} // namespace vorn
