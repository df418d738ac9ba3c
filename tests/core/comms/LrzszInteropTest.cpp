// Our engine against lrzsz (sz and rz) over a pseudo-terminal pair made by socat. Skipped
// when the programs are not installed.
#include <gtest/gtest.h>

#include "CommsTestUtil.h"
#include "PtyPair.h"
#include "core/comms/SerialPort.h"
#include "core/comms/TransferLoop.h"
#include "core/comms/ZmodemReceiver.h"
#include "core/comms/ZmodemSender.h"

namespace vorn {
namespace {

using namespace vorn::test;

bool HaveTools() { return HaveProgram("socat") && HaveProgram("sz") && HaveProgram("rz"); }

const std::size_t Sizes[] = {0, 1, 1023, 1024, 1025, 65536, 1 << 20};

std::vector<fs::path> MakeBatch(const fs::path& dir) {
  std::vector<fs::path> files;
  for (std::size_t i = 0; i < std::size(Sizes); ++i) {
    auto p = dir / ("f" + std::to_string(Sizes[i]) + ".dat");
    WriteBytes(p, RandomBytes(Sizes[i], static_cast<unsigned>(100 + i)));
    files.push_back(p);
  }
  return files;
}

void ExpectSame(const fs::path& from, const fs::path& to, const std::string& what) {
  for (std::size_t i = 0; i < std::size(Sizes); ++i) {
    const auto name = "f" + std::to_string(Sizes[i]) + ".dat";
    ASSERT_TRUE(fs::exists(to / name)) << what << ": " << name << " missing";
    EXPECT_EQ(ReadBytes(to / name), ReadBytes(from / name)) << what << ": " << name;
  }
}

TEST(LrzszInterop, SzToOurReceiver) {
  if (!HaveTools()) GTEST_SKIP() << "SKIP: lrzsz or socat not installed";
  for (const auto& opts : {std::vector<std::string>{}, {"-e"}, {"-o"}}) {
    const std::string what = opts.empty() ? "sz default" : "sz " + opts[0];
    TTempDir work;
    fs::create_directory(work.Path() / "src");
    fs::create_directory(work.Path() / "dst");
    auto files = MakeBatch(work.Path() / "src");
    TPtyPair pty(work.Path());
    ASSERT_TRUE(pty.Ready());
    TSerialPort port;
    port.Device = pty.B;
    port.Baud = 115200;
    ASSERT_EQ(port.Open(), TPortResult::Ok);
    std::vector<std::string> argv = {"sz", "-q"};
    argv.insert(argv.end(), opts.begin(), opts.end());
    for (auto& f : files)
      argv.push_back(f.filename().string());
    const pid_t sz = Spawn(argv, pty.A, work.Path() / "src");
    int finish = -1;
    TZmodemEvents ev;
    ev.Finish = [&](int c) { finish = c; };
    TZmodemReceiver r(TZmodemSettings{}, ev, work.Path() / "dst");
    TTransferLoopOptions lo;
    lo.ReadFd = lo.WriteFd = port.Descriptor();
    RunTransferLoop(r, lo);
    EXPECT_EQ(WaitChild(sz, 20000), 0) << what;
    EXPECT_EQ(finish, 0) << what;
    ExpectSame(work.Path() / "src", work.Path() / "dst", what);
  }
}

TEST(LrzszInterop, OurSenderToRz) {
  if (!HaveTools()) GTEST_SKIP() << "SKIP: lrzsz or socat not installed";
  for (bool escAll : {false, true}) {
    const std::string what = escAll ? "escape all" : "default";
    TTempDir work;
    fs::create_directory(work.Path() / "src");
    fs::create_directory(work.Path() / "dst");
    auto files = MakeBatch(work.Path() / "src");
    TPtyPair pty(work.Path());
    ASSERT_TRUE(pty.Ready());
    TSerialPort port;
    port.Device = pty.B;
    ASSERT_EQ(port.Open(), TPortResult::Ok);
    const pid_t rz = Spawn({"rz", "-q"}, pty.A, work.Path() / "dst");
    std::size_t next = 0;
    int finish = -1;
    TZmodemEvents ev;
    ev.NextFile = [&] { return next < files.size() ? files[next++].string() : std::string(); };
    ev.Finish = [&](int c) { finish = c; };
    TZmodemSettings s;
    s.EscapeAllControls = escAll;
    TZmodemSender snd(s, ev);
    TTransferLoopOptions lo;
    lo.ReadFd = lo.WriteFd = port.Descriptor();
    RunTransferLoop(snd, lo);
    EXPECT_EQ(WaitChild(rz, 20000), 0) << what;
    EXPECT_EQ(finish, 0) << what;
    ExpectSame(work.Path() / "src", work.Path() / "dst", what);
  }
}

} // namespace
} // namespace vorn
