// Honest failures and safe outputs of vorn: exit statuses and one-line messages from the
// results of reading and writing, no output from a failed input, outputs written where
// the user pointed, one working directory, settings that cannot be read left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/files/AdsFile.h"
#include "core/files/AdsTestSupport.h"
#include "core/platform/Paths.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::RunProcess;
using test::TProcessResult;

int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

class HonestFailures : public ::testing::Test {
protected:
  TProcessResult Vorn(const std::vector<std::string>& args, const std::string& cwd = "") {
    return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", Config.Path().string()}}, 120, "",
                      cwd.empty() ? Dir.Path().string() : cwd);
  }
  // A shell line with $VORN standing for the program (redirections of standard output).
  TProcessResult Shell(const std::string& line) {
    return RunProcess("/bin/sh", {"-c", line},
                      {{"XDG_CONFIG_HOME", Config.Path().string()}, {"VORN", VORN_EXE}}, 120, "",
                      Dir.Path().string());
  }
  // A depth-and-velocity dataset of one set, every 15 minutes from 10:00.
  std::string Dataset(const std::string& name, std::vector<std::uint16_t> depths,
                      const fs::path& dir = {}) {
    auto f = test::FlowFile(3);
    std::vector<double> velocities(depths.size(), 25.5);
    test::AddFlowSet(*f, 3, test::At(10, 0), test::Minutes(15), std::move(depths), velocities);
    f->UpdateSummary();
    const std::string path = ((dir.empty() ? Dir.Path() : dir) / name).string();
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(BuildAdsBytes(*f, path, bytes));
    WriteFileAtomic(path, bytes);
    return path;
  }
  // The dataset cut inside its set block.
  std::string CutDataset(const std::string& name) {
    const auto whole = *ReadWholeFile(Dataset("whole-" + name, {100, 200, 300, 400}));
    const std::string path = (Dir / name).string();
    WriteFileAtomic(path, std::span(whole.data(), whole.size() - 9));
    return path;
  }
  std::string Read(const std::string& path) {
    const auto b = ReadWholeFile(path);
    return b ? std::string(b->begin(), b->end()) : std::string("<missing>");
  }

  test::TTempDir Config, Dir;
};

TEST_F(HonestFailures, ACutDatasetWritesNothingOverAGoodTarget) {
  const std::string cut = CutDataset("cut.ads");
  const std::string good = Dataset("good.ads", {1, 2, 3});
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    std::string Target;
  } cases[] = {
      {"convert", {"convert", cut, "-o", "t.ads"}, "t.ads"},
      {"convert --append", {"convert", cut, "-o", "t.ads", "--append"}, "t.ads"},
      {"csv", {"csv", cut, "-o", "t.csv"}, "t.csv"},
      {"duv", {"duv", cut, "-o", "t.duv"}, "t.duv"},
      {"filter", {"filter", cut, "-o", "t.ads"}, "t.ads"},
      {"sheet --new", {"sheet", "--new", cut, "-o", "t.aas"}, "t.aas"},
      {"graph", {"graph", cut, "-o", "t.png"}, "t.png"},
      {"print", {"print", cut, "-o", "t.pdf"}, "t.pdf"},
  };
  for (const Case& c : cases) {
    const std::string target = (Dir / c.Target).string();
    fs::copy_file(good, target, fs::copy_options::overwrite_existing);
    const std::string before = Read(target);
    const TProcessResult r = Vorn(c.Args);
    EXPECT_EQ(r.Status, 1) << c.Name << "\n" << r.Err;
    EXPECT_EQ(Lines(r.Err), 1) << c.Name << "\n" << r.Err;
    EXPECT_NE(r.Err.find("cut.ads (at byte "), std::string::npos) << c.Name << "\n" << r.Err;
    EXPECT_EQ(Read(target), before) << c.Name;
  }
  // Nothing on standard output either, and no new file under the output's name.
  for (const char* command : {"dump", "stats", "csv", "duv"}) {
    const TProcessResult r = Vorn({command, cut});
    EXPECT_EQ(r.Status, 1) << command;
    EXPECT_EQ(r.Out, "") << command;
  }
  EXPECT_EQ(Vorn({"csv", cut, "-o", "new.csv"}).Status, 1);
  EXPECT_FALSE(fs::exists(Dir / "new.csv"));
}

TEST_F(HonestFailures, ADamagedHeaderStillShowsWhatWasRead) {
  const auto whole = *ReadWholeFile(Dataset("h.ads", {100, 200}));
  // Cut inside the header, in the record after the mode (tag 310, 4 bytes of data), which
  // comes after the site and logger records.
  const std::uint8_t mode[] = {0x36, 0x01, 4, 0, 0, 0};
  const auto at = std::search(whole.begin(), whole.end(), std::begin(mode), std::end(mode));
  ASSERT_NE(at, whole.end());
  const auto cutAt = static_cast<std::size_t>(at - whole.begin()) + 6 + 4 + 3;
  WriteFileAtomic(Dir / "h.ads", std::span(whole.data(), cutAt));
  const TProcessResult r = Vorn({"info", "h.ads"});
  EXPECT_EQ(r.Status, 1);
  for (const char* line : {"Site\t101\n", "Logger\tLG1\n", "Sets\t0\n"})
    EXPECT_NE(r.Out.find(line), std::string::npos) << line << r.Out;
  EXPECT_EQ(r.Out.find("Mode\t\n"), std::string::npos) << r.Out;
  EXPECT_EQ(Lines(r.Err), 1) << r.Err;
}

TEST_F(HonestFailures, EveryCommandSaysWhichFileFailedAndHow) {
  const std::string good = Dataset("good.ads", {100, 200});
  fs::create_directory(Dir / "folder.ads");
  Dir.Write("random.aas", std::string(40, '\x5a'));
  Dir.Write("random.ads", "ADS\x7f\xff\xff\xff\xff garbage");
  Dir.Write("notes.txt", "text");
  Dir.Write("missing-source.rpt",
            "[Item0001]\r\nItem=Data file summary\r\nSource=gone.ads\r\nCaption=Gone\r\n");
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    int Status;
    std::string Says;
  } cases[] = {
      {"info of a missing file", {"info", "none.ads"}, 1, "File not found:"},
      {"info of a directory", {"info", "folder.ads"}, 1, "Not a file:"},
      {"dump of a random dataset", {"dump", "random.ads"}, 1, "random.ads"},
      {"csv of a text file", {"csv", "notes.txt"}, 1, "Invalid file format:"},
      {"graph of a missing file", {"graph", "none.ads", "-o", "g.png"}, 1, "none.ads"},
      {"sheet of a random sheet", {"sheet", "random.aas", "--table"}, 1, "random.aas"},
      {"sheet of a directory", {"sheet", "folder.ads"}, 1, "Not a file:"},
      {"report whose source is missing",
       {"report", "missing-source.rpt", "-o", "r.pdf"},
       1,
       "gone.ads"},
      {"report that is missing", {"report", "none.rpt", "-o", "r.pdf"}, 1, "none.rpt"},
      {"ls of a file", {"ls", "good.ads"}, 1, "good.ads"},
      {"send to port 0", {"send", "--port", "0", good}, 2, "1 to 20"},
      {"send to port 25", {"send", "--port", "25", good}, 2, "1 to 20"},
      {"receive on port 21", {"receive", "--port", "21"}, 2, "1 to 20"},
      {"unknown project", {"ls", "--project", "Nowhere"}, 2, "Nowhere"},
  };
  for (const Case& c : cases) {
    const TProcessResult r = Vorn(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Name << "\n" << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << c.Name << "\n" << r.Err;
    EXPECT_NE(r.Err.find("vorn " + c.Args[0] + ": "), std::string::npos) << c.Name << "\n" << r.Err;
  }
  EXPECT_FALSE(fs::exists(Dir / "r.pdf"));
  EXPECT_FALSE(fs::exists(Dir / "g.png"));
}

TEST_F(HonestFailures, OutputsGoWhereTheUserPointed) {
  const std::string in = Dataset("in.ads", {100, 200, 300});
  const TProcessResult expected = Vorn({"csv", in});
  ASSERT_EQ(expected.Status, 0) << expected.Err;
  ASSERT_GT(expected.Out.size(), 100u);

  // "-" is standard output.
  EXPECT_EQ(Vorn({"csv", in, "-o", "-"}).Out, expected.Out);

  // A symbolic link: its target is replaced, the link stays a link.
  Dir.Write("target.csv", "old");
  fs::create_symlink("target.csv", Dir / "link.csv");
  EXPECT_EQ(Vorn({"csv", in, "-o", "link.csv"}).Status, 0);
  EXPECT_TRUE(fs::is_symlink(Dir / "link.csv"));
  EXPECT_EQ(Read((Dir / "target.csv").string()), expected.Out);

  // A FIFO is written, not replaced.
  const fs::path fifo = Dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string fromPipe;
  std::thread reader([&] {
    std::ifstream f(fifo, std::ios::binary);
    fromPipe.assign(std::istreambuf_iterator<char>(f), {});
  });
  const TProcessResult toPipe = Vorn({"csv", in, "-o", fifo.string()});
  reader.join();
  EXPECT_EQ(toPipe.Status, 0) << toPipe.Err;
  EXPECT_EQ(fromPipe, expected.Out);
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A device stays a device.
  EXPECT_EQ(Vorn({"duv", in, "-o", "/dev/null"}).Status, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // An output that is an input is refused, under any name.
  const std::string before = Read(in);
  fs::create_symlink("in.ads", Dir / "alias.ads");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"csv", in, "-o", in},
        std::vector<std::string>{"convert", in, "-o", "alias.ads"},
        std::vector<std::string>{"filter", "alias.ads", "-o", in}}) {
    const TProcessResult r = Vorn(args);
    EXPECT_EQ(r.Status, 1) << args[0];
    EXPECT_NE(r.Err.find("same file"), std::string::npos) << r.Err;
  }
  EXPECT_EQ(Read(in), before);
}

TEST_F(HonestFailures, WriteErrorsOnStandardOutputFail) {
  Dataset("in.ads", {100, 200, 300});
  for (const char* command : {"dump", "csv", "info", "stats"}) {
    const TProcessResult r = Shell(std::string("\"$VORN\" ") + command + " in.ads > /dev/full");
    EXPECT_EQ(r.Status, 1) << command;
    EXPECT_NE(r.Err.find("No space left on device"), std::string::npos) << command << r.Err;
  }
  EXPECT_EQ(Shell("\"$VORN\" --help > /dev/full").Status, 1);
}

TEST_F(HonestFailures, AFullFileSystemFailsAndKeepsTheOldFile) {
  const fs::path mnt = Dir / "small";
  fs::create_directory(mnt);
  if (::geteuid() != 0 || ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  struct TUnmount {
    fs::path P;
    ~TUnmount() { ::umount(P.c_str()); }
  } unmount{mnt};
  std::vector<std::uint16_t> depths(3000);
  for (std::size_t i = 0; i < depths.size(); ++i)
    depths[i] = static_cast<std::uint16_t>(i);
  Dataset("big.ads", depths);
  const std::string old = "kept\n";
  std::ofstream(mnt / "x.csv") << old;
  TProcessResult r = Vorn({"csv", "big.ads", "-o", (mnt / "x.csv").string()});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("No space left on device"), std::string::npos) << r.Err;
  EXPECT_EQ(Read((mnt / "x.csv").string()), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(mnt), {}), 1) << "a temporary file was left";
  r = Shell("\"$VORN\" csv big.ads > " + (mnt / "y.csv").string());
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("No space left on device"), std::string::npos) << r.Err;
}

TEST_F(HonestFailures, LongNamesAndLeftoverTemporaries) {
  const std::string in = Dataset("in.ads", {100, 200});
  for (std::size_t length = 248; length <= 255; ++length) {
    const std::string name = std::string(length - 4, 'n') + ".csv";
    const TProcessResult r = Vorn({"csv", in, "-o", name});
    EXPECT_EQ(r.Status, 0) << length << r.Err;
    EXPECT_TRUE(fs::exists(Dir / name)) << length;
  }
  // The temporary file of an interrupted save is removed by the next save of that name.
  const std::string leftover = TemporaryNamePrefix(Dir / "out.csv") + "Ab12Cd";
  Dir.Write(leftover, "half a file");
  EXPECT_EQ(Vorn({"csv", in, "-o", "out.csv"}).Status, 0);
  EXPECT_FALSE(fs::exists(Dir / leftover));
}

TEST_F(HonestFailures, JsonDumpIsValidJson) {
  if (RunProcess("/bin/sh", {"-c", "command -v python3"}).Status != 0)
    GTEST_SKIP() << "python3 is needed to check the JSON";
  auto f = test::FlowFile(1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  test::AddFlowSet(*f, 1, test::At(10, 0), test::Minutes(15), {}, {nan, inf, -inf, 12.5});
  f->UpdateSummary();
  const std::string name = "caf\xE9 \"q\".ads"; // not UTF-8, and a quote
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(BuildAdsBytes(*f, "plain.ads", bytes));
  WriteFileAtomic(Dir / name, bytes);
  const TProcessResult r = Vorn({"dump", name, "--json"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const TProcessResult check = RunProcess(
      "/bin/sh",
      {"-c", "python3 -c 'import json,sys; d=json.load(sys.stdin); "
             "v=[x[\"velocity\"] for x in d[\"readings\"]]; print(v); print(d[\"file\"][-12:])'"},
      {}, 60, r.Out);
  EXPECT_EQ(check.Status, 0) << r.Out << check.Err;
  EXPECT_EQ(check.Out, "[None, None, None, 12.5]\ncaf\u00e9 \"q\".ads\n") << r.Out;
}

TEST_F(HonestFailures, ProjectIsTheWorkingDirectory) {
  const fs::path site = Dir / "site";
  fs::create_directory(site);
  Dataset("NORTH.ADS", {100, 200}, site);
  fs::create_directories(Config / "vorn");
  // The first project holds the program's own working directory; the survey is the second.
  std::ofstream(Config / "vorn" / "Vorn.prj")
      << "Default\r\n/\r\n\r\n~\r\n"
      << "Survey North\r\n"
      << site.string() << "\r\nHigh Street\r\nnote\r\n~\r\n";
  const fs::path elsewhere = Dir / "elsewhere";
  fs::create_directory(elsewhere);
  // Relative names are taken in the project's directory, outputs included.
  TProcessResult r = Vorn({"ls", "--project", "Survey North"}, elsewhere.string());
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.rfind("NORTH\t.ads\t101\t", 0), 0u) << r.Out;
  r = Vorn({"csv", "NORTH.ADS", "-o", "north.csv", "--project", "Survey North"},
           elsewhere.string());
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(fs::exists(site / "north.csv"));
  // Without it, the shell's directory.
  r = Vorn({"ls"}, elsewhere.string());
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, "");
  r = Vorn({"info", "NORTH.ADS"}, site.string());
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("File\t" + (site / "NORTH.ADS").string()), std::string::npos) << r.Out;
}

TEST_F(HonestFailures, ASheetReadsTheSameFilesWhereverItIsOpened) {
  const fs::path a = Dir / "a", b = Dir / "b";
  fs::create_directory(a);
  fs::create_directory(b);
  Dataset("flow.ads", {100, 200}, a);
  Dataset("flow.ads", {900, 900}, b); // same relative name, other readings
  ASSERT_EQ(Vorn({"sheet", "--new", "flow.ads", "-o", "s.aas", "--units", "mm,m/s,ltr,sec,m3"},
                 a.string())
                .Status,
            0);
  fs::copy_file(a / "s.aas", b / "s.aas");
  TProcessResult r =
      Vorn({"sheet", "s.aas", "--table", "--units", "mm,m/s,ltr,sec,m3"}, b.string());
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("\t100\t"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("\t900\t"), std::string::npos) << r.Out;
  // Its file gone: said once, however many columns name it, and no table.
  fs::remove(a / "flow.ads");
  r = Vorn({"sheet", "s.aas", "--table"}, b.string());
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(Lines(r.Err), 1) << r.Err;
  EXPECT_NE(r.Err.find((a / "flow.ads").string() + " does not exist"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
}

// Runs vorn as a user who is refused what root is not (root reads everything): directly
// when not root, else through setpriv as nobody; empty when neither can be done.
class AsUser : public HonestFailures {
protected:
  void SetUp() override {
    if (::geteuid() == 0 && !fs::exists("/usr/bin/setpriv"))
      GTEST_SKIP() << "running as root without setpriv: root cannot be refused a read";
    // nobody must reach the test's files.
    for (const fs::path& d : {Dir.Path(), Config.Path()})
      fs::permissions(d, fs::perms::all, fs::perm_options::add);
  }
  TProcessResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups", VORN_EXE};
    all.insert(all.end(), args.begin(), args.end());
    const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", Config.Path().string()}};
    if (::geteuid() != 0) return RunProcess(VORN_EXE, args, env, 120, "", Dir.Path().string());
    return RunProcess("/usr/bin/setpriv", all, env, 120, "", Dir.Path().string());
  }
};

TEST_F(AsUser, AnUnreadableSettingsFileIsLeftAlone) {
  const std::string in = Dataset("in.ads", {100, 200});
  fs::permissions(in, fs::perms::all, fs::perm_options::add);
  fs::create_directories(Config / "vorn");
  fs::permissions(Config / "vorn", fs::perms::all, fs::perm_options::add);
  const fs::path ini = Config / "vorn" / "Vorn.ini";
  const std::string settings = "[PhoneBook]\r\nName1=Depot\r\nNumber1=0123\r\n";
  std::ofstream(ini) << settings;
  fs::permissions(ini, fs::perms::none);
  const TProcessResult r = Run({"info", "in.ads"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Lines(r.Err), 1) << r.Err;
  EXPECT_NE(r.Err.find(ini.string() + " cannot be read (Permission denied)"), std::string::npos)
      << r.Err;
  fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Read(ini.string()), settings);
}

TEST_F(AsUser, PermissionProblemsSaySo) {
  const std::string in = Dataset("in.ads", {100, 200});
  fs::permissions(in, fs::perms::none);
  const TProcessResult r = Run({"info", "in.ads"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("Permission denied: " + in), std::string::npos) << r.Err;
}

} // namespace
} // namespace vorn
