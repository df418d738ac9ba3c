// The ZMODEM engine: codec round trips, whole batches between our sender and receiver on
// an in-process line (clean and noisy), and the receiver's defences against a hostile
// sender speaking raw frames.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "CommsTestUtil.h"
#include "core/comms/Crc.h"
#include "core/comms/Zmodem.h"
#include "core/comms/ZmodemCodec.h"
#include "core/comms/ZmodemReceiver.h"
#include "core/comms/ZmodemSender.h"

namespace vorn {
namespace {

using namespace vorn::test;
using namespace vorn::zm;

TEST(ZmodemCrc, KnownCheckValues) {
  const std::string s = "123456789";
  auto p = reinterpret_cast<const std::uint8_t*>(s.data());
  EXPECT_EQ(Crc16Update(0, p, s.size()), 0x31C3);                 // CRC-16/XMODEM
  EXPECT_EQ(~Crc32Update(0xFFFFFFFFu, p, s.size()), 0xCBF43926u); // CRC-32
}

struct TCollect : TDecoderSink {
  std::vector<THeader> Headers;
  std::vector<std::vector<std::uint8_t>> Packets;
  std::vector<std::uint8_t> Ends;
  std::vector<TError> Errors;
  int Cancels = 0;
  void OnHeader(const THeader& h, TCrcKind) override { Headers.push_back(h); }
  void OnSubpacket(const std::uint8_t* d, std::size_t n, std::uint8_t end) override {
    Packets.emplace_back(d, d + n);
    Ends.push_back(end);
  }
  void OnFrameError(TError e) override { Errors.push_back(e); }
  void OnCancel() override { ++Cancels; }
};

TEST(ZmodemCodec, FramesRoundTripWithEveryByteValue) {
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i)
    all[i] = static_cast<std::uint8_t>(i);
  for (bool escAll : {false, true}) {
    for (TCrcKind crc : {TCrcKind::Crc16, TCrcKind::Crc32}) {
      TEncoder enc;
      enc.SetEscapeAll(escAll);
      std::vector<std::uint8_t> out;
      enc.HexHeader(out, THeader::At(ZRPOS, 0x12345678));
      enc.BinHeader(out, THeader::At(ZDATA, 0x18131190), crc);
      enc.Subpacket(out, all.data(), all.size(), ZCRCG, crc);
      enc.Subpacket(out, all.data(), 0, ZCRCE, crc);
      if (escAll) {
        for (std::size_t i = 4; i < out.size(); ++i) {
          if (out[i] != ZDLE && out[i] != 0x0D && out[i] != 0x8A && out[i] != XON) {
            EXPECT_NE(out[i] & 0x60, 0) << "control byte left unescaped at " << i;
          }
        }
      }
      TDecoder dec;
      TCollect c;
      dec.Feed(out.data(), out.size(), c);
      ASSERT_EQ(c.Headers.size(), 2u);
      EXPECT_EQ(c.Headers[0].Type, ZRPOS);
      EXPECT_EQ(c.Headers[0].Position(), 0x12345678);
      EXPECT_EQ(c.Headers[1].Position(), 0x18131190);
      ASSERT_EQ(c.Packets.size(), 2u);
      EXPECT_EQ(c.Packets[0], all);
      EXPECT_TRUE(c.Packets[1].empty());
      EXPECT_TRUE(c.Errors.empty());
    }
  }
}

TEST(ZmodemCodec, DamageIsReportedNeverDelivered) {
  TEncoder enc;
  std::vector<std::uint8_t> out;
  enc.BinHeader(out, THeader::At(ZDATA, 0), TCrcKind::Crc32);
  const std::size_t dataStart = out.size();
  auto data = RandomBytes(500, 3);
  enc.Subpacket(out, data.data(), data.size(), ZCRCW, TCrcKind::Crc32);
  for (std::size_t i = dataStart; i < out.size() - 1; i += 37) {
    auto bad = out;
    bad[i] ^= 0x01;
    TDecoder dec;
    TCollect c;
    dec.Feed(bad.data(), bad.size(), c);
    for (auto& p : c.Packets)
      EXPECT_EQ(p, data) << "damaged subpacket delivered, byte " << i;
  }
  // Five CANs in a row are the other side's abort.
  const std::uint8_t cans[] = {CAN, CAN, CAN, CAN, CAN};
  TDecoder dec;
  TCollect c;
  dec.Feed(cans, 5, c);
  EXPECT_EQ(c.Cancels, 1);
}

TEST(ZmodemCodec, OverlongSubpacketIsAnError) {
  TEncoder enc;
  std::vector<std::uint8_t> out;
  enc.BinHeader(out, THeader::At(ZDATA, 0), TCrcKind::Crc32);
  auto data = RandomBytes(MaxSubpacket + 10, 4);
  enc.Subpacket(out, data.data(), data.size(), ZCRCG, TCrcKind::Crc32);
  TDecoder dec;
  TCollect c;
  dec.Feed(out.data(), out.size(), c);
  EXPECT_TRUE(c.Packets.empty());
  ASSERT_FALSE(c.Errors.empty());
  EXPECT_EQ(c.Errors[0], TDecoderSink::TError::TooLong);
}

// ---------------------------------------------------------------- whole sessions

struct TBatch {
  std::vector<fs::path> Files;
  std::size_t Next = 0;
  std::vector<std::string> Received, Errors;
  int SendFinish = -1, RecvFinish = -1;

  TZmodemEvents SenderEvents() {
    TZmodemEvents e;
    e.NextFile = [this] { return Next < Files.size() ? Files[Next++].string() : std::string(); };
    e.Finish = [this](int code) { SendFinish = code; };
    e.Error = [this](int code, const std::string& d) {
      Errors.push_back("send " + std::to_string(code) + " " + d);
    };
    return e;
  }
  TZmodemEvents ReceiverEvents() {
    TZmodemEvents e;
    e.Accept = [this](const std::string& n) {
      Received.push_back(n);
      return true;
    };
    e.Finish = [this](int code) { RecvFinish = code; };
    e.Error = [this](int code, const std::string& d) {
      Errors.push_back("recv " + std::to_string(code) + " " + d);
    };
    return e;
  }
};

struct TSessionCase {
  const char* Name;
  bool Crc32, EscapeAll;
};

TEST(ZmodemSession, BatchArrivesByteIdenticalWithTimes) {
  const std::size_t sizes[] = {0, 1, 1023, 1024, 1025, 65536, 300001};
  const TSessionCase cases[] = {
      {"crc32", true, false}, {"crc16", false, false}, {"escape all", true, true}};
  for (const auto& tc : cases) {
    TTempDir src, dst;
    TBatch batch;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      auto p = src.Path() / ("file" + std::to_string(i) + ".bin");
      WriteBytes(p, RandomBytes(sizes[i], static_cast<unsigned>(i)));
      struct timespec t[2] = {{0, UTIME_NOW}, {946684800 + static_cast<time_t>(i) * 86400, 0}};
      ::utimensat(AT_FDCWD, p.c_str(), t, 0);
      batch.Files.push_back(p);
    }
    TZmodemSettings ss;
    ss.Crc32 = tc.Crc32;
    ss.EscapeAllControls = tc.EscapeAll;
    TZmodemSender s(ss, batch.SenderEvents());
    TZmodemReceiver r(TZmodemSettings{}, batch.ReceiverEvents(), dst.Path());
    TLoopbackLine line;
    ASSERT_TRUE(line.Run(s, r)) << tc.Name;
    EXPECT_EQ(batch.SendFinish, 0) << tc.Name;
    EXPECT_EQ(batch.RecvFinish, 0) << tc.Name;
    EXPECT_TRUE(batch.Errors.empty())
        << tc.Name << ": " << (batch.Errors.empty() ? "" : batch.Errors[0]);
    ASSERT_EQ(batch.Received.size(), std::size(sizes)) << tc.Name;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      auto name = "file" + std::to_string(i) + ".bin";
      EXPECT_EQ(ReadBytes(dst.Path() / name), RandomBytes(sizes[i], static_cast<unsigned>(i)))
          << tc.Name << " " << name;
      struct stat st {};
      ASSERT_EQ(::stat((dst.Path() / name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mtime, 946684800 + static_cast<time_t>(i) * 86400) << tc.Name << " " << name;
    }
    EXPECT_EQ(DirNames(dst.Path()).size(), std::size(sizes))
        << tc.Name << ": no temporary files left";
  }
}

// Without overwriting, a file whose name exists goes where the Existing answer says:
// replace it, another name, or nowhere; the file that was there is kept unless replacing
// was chosen.
TEST(ZmodemSession, ExistingFilesGoWhereTheAnswerSays) {
  struct {
    const char* Name;
    std::string Answer;
    std::vector<std::string> Files; // in dst afterwards
    bool OldKept;
  } cases[] = {{"replace", "same.dat", {"same.dat"}, false},
               {"keep both", "same (1).dat", {"same (1).dat", "same.dat"}, true},
               {"skip", "", {"same.dat"}, true},
               {"unsafe name", "../same.dat", {"same.dat"}, true},
               {"no answer hook", "-", {"same.dat"}, true}};
  for (const auto& c : cases) {
    TTempDir src, dst;
    TBatch batch;
    batch.Files.push_back(src.Path() / "same.dat");
    WriteBytes(batch.Files[0], RandomBytes(5000, 7));
    WriteBytes(dst.Path() / "same.dat", RandomBytes(100, 8));
    TZmodemSettings rs;
    rs.Overwrite = false;
    TZmodemEvents re = batch.ReceiverEvents();
    std::vector<std::string> asked;
    if (c.Answer != "-")
      re.Existing = [&](const std::string& name) {
        asked.push_back(name);
        return c.Answer;
      };
    TZmodemSender s(TZmodemSettings{}, batch.SenderEvents());
    TZmodemReceiver r(rs, re, dst.Path());
    TLoopbackLine line;
    ASSERT_TRUE(line.Run(s, r)) << c.Name;
    EXPECT_EQ(DirNames(dst.Path()), c.Files) << c.Name;
    EXPECT_EQ(ReadBytes(dst.Path() / "same.dat"),
              RandomBytes(c.OldKept ? 100 : 5000, c.OldKept ? 8 : 7))
        << c.Name;
    if (c.Answer == "same (1).dat") {
      EXPECT_EQ(ReadBytes(dst.Path() / c.Answer), RandomBytes(5000, 7)) << c.Name;
    }
    EXPECT_EQ(asked.size(), c.Answer == "-" ? 0u : 1u) << c.Name;
  }
}

TEST(ZmodemSession, NoisyLineCompletesOrFailsCleanly) {
  int completed = 0;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    TTempDir src, dst;
    TBatch batch;
    for (int i = 0; i < 3; ++i) {
      auto p = src.Path() / ("n" + std::to_string(i));
      WriteBytes(p, RandomBytes(40000 + 777 * i, seed * 10 + i));
      batch.Files.push_back(p);
    }
    // A file of the same name already there must survive a failed transfer.
    WriteBytes(dst.Path() / "n1", {'o', 'l', 'd'});
    TZmodemSender s(TZmodemSettings{}, batch.SenderEvents());
    TZmodemReceiver r(TZmodemSettings{}, batch.ReceiverEvents(), dst.Path());
    TLoopbackLine line;
    line.ErrorRate = 1e-3;
    line.Seed = seed;
    ASSERT_TRUE(line.Run(s, r)) << "seed " << seed << " hung";
    EXPECT_GT(line.Corrupted, 0u);
    if (batch.SendFinish == 0 && batch.RecvFinish == 0) ++completed;
    for (int i = 0; i < 3; ++i) {
      auto p = dst.Path() / ("n" + std::to_string(i));
      if (!fs::exists(p)) continue;
      auto got = ReadBytes(p);
      const bool whole = got == RandomBytes(40000 + 777 * i, seed * 10 + i);
      const bool old = i == 1 && got == std::vector<std::uint8_t>{'o', 'l', 'd'};
      EXPECT_TRUE(whole || old) << "damaged file under its final name, seed " << seed;
    }
    for (auto& n : DirNames(dst.Path()))
      EXPECT_EQ(n.find(".part"), std::string::npos) << n;
  }
  EXPECT_GE(completed, 6);
}

TEST(ZmodemSession, ReceiverBufferMakesTheSenderWaitForAcks) {
  TTempDir src, dst;
  TBatch batch;
  auto p = src.Path() / "windowed";
  WriteBytes(p, RandomBytes(100000, 21));
  batch.Files.push_back(p);
  TZmodemSettings rs;
  rs.ReceiveBuffer = 4096;
  TZmodemSender s(TZmodemSettings{}, batch.SenderEvents());
  TZmodemReceiver r(rs, batch.ReceiverEvents(), dst.Path());
  // The receiver answers each ZCRCW with a ZACK: count them on the wire.
  TLoopbackLine line;
  TDecoder tap;
  TCollect acks;
  line.TapBToA = [&](const std::uint8_t* d, std::size_t n) { tap.Feed(d, n, acks); };
  ASSERT_TRUE(line.Run(s, r));
  const auto zack = std::count_if(acks.Headers.begin(), acks.Headers.end(),
                                  [](const THeader& h) { return h.Type == ZACK; });
  EXPECT_GE(zack, 100000 / 4096);
  EXPECT_EQ(batch.RecvFinish, 0);
  EXPECT_EQ(ReadBytes(dst.Path() / "windowed"), RandomBytes(100000, 21));
}

TEST(ZmodemSession, SenderWithoutReceiverTimesOut) {
  TBatch batch;
  TZmodemSender s(TZmodemSettings{}, batch.SenderEvents());
  s.Start(0);
  for (std::int64_t t = 0; t <= 61000 && !s.Done(); t += 500) {
    s.Poll(t);
    s.ConsumeOutput(s.PendingOutput().size());
  }
  EXPECT_TRUE(s.Done());
  EXPECT_EQ(batch.SendFinish, zcTimeout);
}

TEST(ZmodemSession, LocalAbortLeavesEarlierFileAndNoPartial) {
  TTempDir src, dst;
  TBatch batch;
  auto p = src.Path() / "big";
  WriteBytes(p, RandomBytes(500000, 9));
  batch.Files.push_back(p);
  WriteBytes(dst.Path() / "big", {'k', 'e', 'e', 'p'});
  TZmodemSender s(TZmodemSettings{}, batch.SenderEvents());
  TZmodemReceiver r(TZmodemSettings{}, batch.ReceiverEvents(), dst.Path());
  TLoopbackLine line;
  line.BytesPerMs = 2000;
  bool aborted = false;
  line.Run(s, r, [&](std::int64_t now) {
    if (!aborted && now > 1100) {
      s.Abort();
      aborted = true;
    }
  });
  EXPECT_EQ(batch.SendFinish, zcLocalAbort);
  EXPECT_EQ(batch.RecvFinish, zcRemoteCancel);
  EXPECT_EQ(ReadBytes(dst.Path() / "big"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(DirNames(dst.Path()), std::vector<std::string>{"big"});
}

TEST(ZmodemSession, InterruptedFileResumes) {
  TTempDir src, dst;
  auto p = src.Path() / "resume.dat";
  const auto bytes = RandomBytes(400000, 11);
  WriteBytes(p, bytes);
  TZmodemSettings rs;
  rs.Resume = true;
  {
    TBatch batch;
    batch.Files.push_back(p);
    TZmodemSender s(TZmodemSettings{}, batch.SenderEvents());
    TZmodemReceiver r(rs, batch.ReceiverEvents(), dst.Path());
    TLoopbackLine line;
    line.BytesPerMs = 2000;
    bool aborted = false;
    line.Run(s, r, [&](std::int64_t now) {
      if (!aborted && now > 1100) {
        s.Abort();
        aborted = true;
      }
    });
    ASSERT_EQ(batch.RecvFinish, zcRemoteCancel);
  }
  const auto part = dst.Path() / TZmodemReceiver::TempNameFor("resume.dat");
  ASSERT_TRUE(fs::exists(part));
  const auto partSize = fs::file_size(part);
  EXPECT_GT(partSize, 0u);
  EXPECT_FALSE(fs::exists(dst.Path() / "resume.dat"));
  TBatch batch;
  batch.Files.push_back(p);
  std::int64_t firstPos = -1;
  TZmodemEvents se = batch.SenderEvents();
  se.Progress = [&](const std::string&, std::int64_t pos, std::int64_t) {
    if (firstPos < 0) firstPos = pos;
  };
  TZmodemSettings ss;
  ss.Resume = true;
  TZmodemSender s(ss, se);
  TZmodemReceiver r(rs, batch.ReceiverEvents(), dst.Path());
  TLoopbackLine line;
  ASSERT_TRUE(line.Run(s, r));
  EXPECT_EQ(batch.RecvFinish, 0);
  EXPECT_EQ(firstPos, static_cast<std::int64_t>(partSize));
  EXPECT_EQ(ReadBytes(dst.Path() / "resume.dat"), bytes);
  EXPECT_EQ(DirNames(dst.Path()), std::vector<std::string>{"resume.dat"});
}

// A file deep in directories (a path of more than 255 bytes) is opened by its whole path
// and arrives under its own name.
TEST(ZmodemSession, LongPathsAreSentUnderTheirNames) {
  TTempDir src, dst;
  fs::path dir = src.Path();
  while (dir.string().size() < 300)
    dir /= std::string(60, 'd');
  fs::create_directories(dir);
  TBatch batch;
  batch.Files.push_back(dir / "north.log");
  WriteBytes(batch.Files[0], RandomBytes(5000, 3));
  TZmodemSender s(TZmodemSettings{}, batch.SenderEvents());
  TZmodemReceiver r(TZmodemSettings{}, batch.ReceiverEvents(), dst.Path());
  TLoopbackLine line;
  ASSERT_TRUE(line.Run(s, r));
  EXPECT_TRUE(batch.Errors.empty()) << (batch.Errors.empty() ? "" : batch.Errors[0]);
  EXPECT_EQ(batch.Received, std::vector<std::string>{"north.log"});
  EXPECT_EQ(ReadBytes(dst.Path() / "north.log"), RandomBytes(5000, 3));
}

TEST(ZmodemSession, SentNamesAreBoundedNotThePaths) {
  const std::string e = "\xC3\xA9"; // é, two bytes
  struct {
    std::string Path, Name;
  } cases[] = {
      {"/survey/north.log", "north.log"},
      {"/" + std::string(300, 'd') + "/north.log", "north.log"},
      {"/d/" + std::string(300, 'n'), std::string(255, 'n')},
      {"/d/" + std::string(254, 'n') + e + "x", std::string(254, 'n')}, // not half a character
      {"/d/" + std::string(253, 'n') + e + "x", std::string(253, 'n') + e},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SentName(c.Path), c.Name) << c.Path.size();
}

// ---------------------------------------------------------------- hostile sender

TEST(ZmodemReceiverSafety, OfferedNames) {
  struct {
    const char* Offered;
    const char* Expected;
  } cases[] = {
      {"plain.log", "plain.log"},
      {"../../etc/passwd", "passwd"},
      {"/etc/shadow", "shadow"},
      {"C:\\x", "x"},
      {"C:x", "x"},
      {"dir\\sub\\name.flo", "name.flo"},
      {"..", nullptr},
      {".", nullptr},
      {"", nullptr},
      {"a/", nullptr},
      {"bad\x01name", nullptr},
      {"bad\x7fname", nullptr},
      {"C:", nullptr},
  };
  for (const auto& c : cases) {
    auto got = SafeReceivedName(c.Offered);
    if (c.Expected) {
      ASSERT_TRUE(got.has_value()) << c.Offered;
      EXPECT_EQ(*got, c.Expected) << c.Offered;
    } else {
      EXPECT_FALSE(got.has_value()) << c.Offered;
    }
  }
  EXPECT_TRUE(SafeReceivedName(std::string(255, 'a')).has_value());
  EXPECT_FALSE(SafeReceivedName(std::string(256, 'a')).has_value());
}

// A test driver that speaks raw frames to our receiver.
struct THostile {
  TEncoder Enc;
  std::vector<std::uint8_t> Wire;
  void File(const std::string& name, const std::string& info, const std::string& data,
            std::size_t claimedSize, bool eof = true) {
    Enc.BinHeader(Wire, THeader::Flags(ZFILE, ZCBIN), TCrcKind::Crc32);
    std::string sub = name;
    sub.push_back('\0');
    sub += info.empty() ? std::to_string(claimedSize) + " 0 0" : info;
    sub.push_back('\0');
    Enc.Subpacket(Wire, reinterpret_cast<const std::uint8_t*>(sub.data()), sub.size(), ZCRCW,
                  TCrcKind::Crc32);
    Enc.BinHeader(Wire, THeader::At(ZDATA, 0), TCrcKind::Crc32);
    for (std::size_t at = 0; at < data.size() || at == 0; at += 1024) {
      const std::size_t n = std::min<std::size_t>(1024, data.size() - at);
      Enc.Subpacket(Wire, reinterpret_cast<const std::uint8_t*>(data.data() + at), n,
                    at + n >= data.size() ? ZCRCE : ZCRCG, TCrcKind::Crc32);
      if (data.empty()) break;
    }
    if (eof)
      Enc.BinHeader(Wire, THeader::At(ZEOF, static_cast<std::int64_t>(data.size())),
                    TCrcKind::Crc32);
  }
  void Fin() {
    Enc.HexHeader(Wire, THeader::At(ZFIN, 0));
    Wire.push_back('O');
    Wire.push_back('O');
  }
};

TEST(ZmodemReceiverSafety, HostileFramesStayInsideTheDirectory) {
  TTempDir root;
  const fs::path dst = root.Path() / "dest";
  fs::create_directory(dst);
  WriteBytes(root.Path() / "outside", {'s', 'a', 'f', 'e'});
  fs::create_symlink(root.Path() / "outside", dst / "link");

  THostile h;
  h.File("../escape1", "", "one", 3);
  h.File("/tmp/../" + root.Path().filename().string() + "/outside", "", "two", 3);
  h.File("C:\\x", "", "three", 5);
  h.File("ctl\x1b[2Jname", "", "four", 4);
  h.File(std::string(8192, 'n'), "", "five", 4);
  h.File("link", "", "six", 3);
  h.File("toolarge", "", std::string(3000, 'x'), 10);
  h.File("..", "", "seven", 5);
  h.File("ok.txt", "", "fine", 4);
  h.Fin();

  TBatch batch;
  TZmodemReceiver r(TZmodemSettings{}, batch.ReceiverEvents(), dst);
  r.Start(0);
  // Feed in small pieces, and answer nothing: the receiver must keep its own state.
  for (std::size_t at = 0; at < h.Wire.size(); at += 97)
    r.Receive(h.Wire.data() + at, std::min<std::size_t>(97, h.Wire.size() - at), 1);
  r.Poll(5000);
  EXPECT_EQ(ReadBytes(root.Path() / "outside"), (std::vector<std::uint8_t>{'s', 'a', 'f', 'e'}));
  EXPECT_EQ(DirNames(root.Path()), (std::vector<std::string>{"dest", "outside"}));
  EXPECT_EQ(DirNames(dst), (std::vector<std::string>{"escape1", "link", "ok.txt", "outside", "x"}));
  EXPECT_FALSE(fs::is_symlink(dst / "link")) << "the link was replaced, not followed";
  EXPECT_EQ(ReadBytes(dst / "link"), (std::vector<std::uint8_t>{'s', 'i', 'x'}));
  EXPECT_EQ(ReadBytes(dst / "ok.txt"), (std::vector<std::uint8_t>{'f', 'i', 'n', 'e'}));
  int tooLarge = 0, badName = 0, tooLong = 0;
  for (auto& e : batch.Errors) {
    if (e.rfind("recv 8 ", 0) == 0) ++tooLarge;
    if (e.rfind("recv 7 ", 0) == 0) ++badName;
    if (e.rfind("recv 9 ", 0) == 0) ++tooLong;
  }
  EXPECT_EQ(tooLarge, 1);
  EXPECT_EQ(badName, 2); // the control characters and ".."
  EXPECT_EQ(tooLong, 1); // the 8192-byte name does not fit a subpacket
  EXPECT_EQ(batch.RecvFinish, 0);
}

TEST(ZmodemReceiverSafety, FullDiskEndsTheFileWithAnError) {
  TTempDir root;
  THostile h;
  h.File("full.bin", "", std::string(5000, 'z'), 5000);
  h.Fin();
  TBatch batch;
  TZmodemReceiver r(TZmodemSettings{}, batch.ReceiverEvents(), root.Path());
  r.Start(0);
  // A file-size limit refuses writes past 2000 bytes the way a full disk does.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old;
  lim.rlim_cur = 2000;
  ::setrlimit(RLIMIT_FSIZE, &lim);
  r.Receive(h.Wire.data(), h.Wire.size(), 1);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  r.Poll(5000);
  EXPECT_FALSE(fs::exists(root.Path() / "full.bin"));
  ASSERT_FALSE(batch.Errors.empty());
  EXPECT_EQ(batch.Errors[0].rfind("recv 6 ", 0), 0u) << batch.Errors[0];
  EXPECT_TRUE(DirNames(root.Path()).empty());
}

} // namespace
} // namespace vorn
