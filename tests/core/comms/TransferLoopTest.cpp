// The transfer loop over a real pair of descriptors: each file a progress stage, and a
// cancelled progress aborting the session like an interrupt.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <thread>

#include "CommsTestUtil.h"
#include "core/comms/TransferLoop.h"
#include "core/comms/ZmodemReceiver.h"
#include "core/comms/ZmodemSender.h"

namespace vorn {
namespace {

using namespace test;

struct TTransferRun {
  int SendResult = -1, ReceiveResult = -1;
  std::vector<std::string> Received;
};

// Sends files from this thread (its loop watching progress) to a receiver in another.
TTransferRun SendOverSocket(const std::vector<fs::path>& files, const fs::path& dst,
                            TProgress& progress) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) throw std::runtime_error("socketpair");
  TTransferRun run;
  TZmodemEvents receiving;
  receiving.Accept = [](const std::string&) { return true; };
  receiving.FileDone = [&](const std::string& name) { run.Received.push_back(name); };
  TZmodemReceiver receiver(TZmodemSettings{}, receiving, dst);
  std::thread other([&] {
    TTransferLoopOptions lo;
    lo.ReadFd = lo.WriteFd = fds[1];
    run.ReceiveResult = RunTransferLoop(receiver, lo);
    ::close(fds[1]);
  });
  std::size_t next = 0;
  TZmodemEvents sending;
  sending.NextFile = [&] { return next < files.size() ? files[next++].string() : std::string(); };
  TZmodemSender sender(TZmodemSettings{}, ReportProgress(sending, progress, true));
  TTransferLoopOptions lo;
  lo.ReadFd = lo.WriteFd = fds[0];
  lo.Progress = &progress;
  run.SendResult = RunTransferLoop(sender, lo);
  ::close(fds[0]);
  other.join();
  return run;
}

TEST(TransferLoop, EachFileIsAStageThatReachesItsSize) {
  UseEnglishTexts();
  TTempDir src, dst;
  WriteBytes(src.Path() / "north.log", RandomBytes(70000, 1));
  WriteBytes(src.Path() / "south.log", RandomBytes(3000, 2));
  TRecordingProgress progress;
  const auto run =
      SendOverSocket({src.Path() / "north.log", src.Path() / "south.log"}, dst.Path(), progress);
  EXPECT_EQ(run.SendResult, zcOk);
  EXPECT_EQ(run.ReceiveResult, zcOk);
  EXPECT_EQ(run.Received, (std::vector<std::string>{"north.log", "south.log"}));
  // Per stage: its text, steps never going back, and the last one the file's size.
  std::vector<std::pair<std::string, std::int64_t>> stages;
  std::int64_t last = -1;
  for (const auto& call : progress.Calls) {
    if (!call.Text.empty()) {
      stages.emplace_back(call.Text, call.Total);
      last = -1;
      continue;
    }
    ASSERT_FALSE(stages.empty());
    EXPECT_GE(call.Done, last);
    EXPECT_LE(call.Done, stages.back().second);
    last = call.Done;
  }
  EXPECT_EQ(stages, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"Sending north.log", 70000}, {"Sending south.log", 3000}}));
  EXPECT_EQ(last, 3000);
}

TEST(TransferLoop, CancelledProgressAbortsAndLeavesNoPartialFile) {
  UseEnglishTexts();
  TTempDir src, dst;
  WriteBytes(src.Path() / "big.log", RandomBytes(4000000, 3));
  WriteBytes(dst.Path() / "big.log", {'o', 'l', 'd'});
  TRecordingProgress progress;
  progress.CancelAt = 1;
  progress.EveryStep = true;
  const auto run = SendOverSocket({src.Path() / "big.log"}, dst.Path(), progress);
  EXPECT_EQ(run.SendResult, zcLocalAbort);
  EXPECT_EQ(run.ReceiveResult, zcRemoteCancel);
  EXPECT_TRUE(run.Received.empty());
  EXPECT_EQ(ReadBytes(dst.Path() / "big.log"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(DirNames(dst.Path()), std::vector<std::string>{"big.log"});
}

} // namespace
} // namespace vorn
