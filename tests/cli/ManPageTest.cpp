// The manual pages vorn(1) and VornA(1) against the program: every command that
// `vorn --help` lists has its section in vorn(1) and no other command has one, every
// option of `vorn COMMAND --help` is described in its command's section, the common
// options in theirs, both pages carry the version, and groff formats them without a
// warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

const fs::path ManDir = fs::path(VORN_SOURCE_DATA_DIR) / "man";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TProcessResult Vorn(const std::vector<std::string>& args) {
  static TTempDir config;
  return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", config.Path().string()}});
}

// The lines of a text from the line after the first one equal to `from` up to the next
// blank line.
std::vector<std::string> Block(const std::string& text, const std::string& from) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line == from;
      continue;
    }
    if (line.empty()) break;
    lines.push_back(line);
  }
  return lines;
}

// Option names (-o, --output) written in a text.
std::set<std::string> Options(const std::string& text) {
  static const std::regex option(R"((?:^|[\s\[|(,])(--?[a-z][a-z0-9-]*))");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it)
    found.insert((*it)[1].str());
  return found;
}

// A manual page as plain words: "\-" a dash, font changes and quotes dropped.
std::string Plain(std::string roff) {
  roff = std::regex_replace(roff, std::regex(R"(\\-)"), "-");
  roff = std::regex_replace(roff, std::regex(R"(\\f[BIRP])"), "");
  roff = std::regex_replace(roff, std::regex(R"(\\&)"), "");
  return roff;
}

// The sections of a manual page: ".SH NAME" or ".SS name" heading -> the plain text below
// it, up to the next heading of that level or above.
std::map<std::string, std::string> Sections(const std::string& roff, const std::string& macro,
                                            const std::string& within = "") {
  std::map<std::string, std::string> sections;
  std::istringstream in(Plain(roff));
  std::string line, current, chapter;
  while (std::getline(in, line)) {
    if (line.rfind(".SH ", 0) == 0) {
      chapter = line.substr(4);
      current.clear();
      if (macro == ".SH") current = chapter;
      continue;
    }
    if (macro == ".SS" && line.rfind(".SS ", 0) == 0) {
      current = chapter == within ? line.substr(4) : "";
      continue;
    }
    if (!current.empty()) sections[current] += line + "\n";
  }
  return sections;
}

TEST(ManPage, ListsEveryCommandWithItsOptions) {
  const TProcessResult help = Vorn({"--help"});
  ASSERT_EQ(help.Status, 0) << help.Err;
  std::set<std::string> commands;
  for (const std::string& line : Block(help.Out, "Commands:")) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    commands.insert(name);
  }
  ASSERT_GE(commands.size(), 10u) << help.Out;
  std::set<std::string> common;
  for (const std::string& line : Block(help.Out, "Options every command takes:"))
    for (const std::string& o : Options(line))
      common.insert(o);
  ASSERT_TRUE(common.contains("--units")) << help.Out;

  const std::string page = ReadAll(ManDir / "vorn.1");
  ASSERT_FALSE(page.empty());
  const auto chapters = Sections(page, ".SH");
  const auto described = Sections(page, ".SS", "COMMANDS");

  std::set<std::string> inPage;
  for (const auto& [name, text] : described)
    inPage.insert(name);
  EXPECT_EQ(inPage, commands) << "the commands of vorn(1) and of `vorn --help` differ";

  const std::set<std::string> commonInPage = Options(chapters.at("COMMON OPTIONS"));
  for (const std::string& o : common)
    EXPECT_TRUE(commonInPage.contains(o)) << o << " is not under COMMON OPTIONS";

  for (const std::string& command : commands) {
    const TProcessResult usage = Vorn({command, "--help"});
    ASSERT_EQ(usage.Status, 0) << command << ": " << usage.Err;
    const auto section = described.find(command);
    if (section == described.end()) continue; // reported above
    const std::set<std::string> inSection = Options(section->second);
    for (const std::string& o : Options(usage.Out)) {
      if (common.contains(o)) continue;
      EXPECT_TRUE(inSection.contains(o)) << "vorn(1) does not describe " << command << " " << o;
    }
  }
}

TEST(ManPage, CarriesTheVersionAndTheExitStatuses) {
  const TProcessResult version = Vorn({"--version"});
  ASSERT_EQ(version.Status, 0);
  std::string v = version.Out.substr(version.Out.find(' ') + 1);
  v.erase(v.find_last_not_of("\n") + 1);
  ASSERT_FALSE(v.empty());
  for (const char* name : {"vorn.1", "VornA.1"}) {
    const std::string page = ReadAll(ManDir / name);
    std::istringstream in(page);
    std::string line;
    while (std::getline(in, line) && line.rfind(".TH ", 0) != 0) {
    }
    EXPECT_NE(line.find(" " + v + "\""), std::string::npos) << name << ": " << line;
    const auto chapters = Sections(page, ".SH");
    for (const char* chapter : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "FILES"})
      EXPECT_TRUE(chapters.contains(chapter)) << name << " has no " << chapter;
  }
  // The statuses of `vorn --help`.
  const std::string statuses = Sections(ReadAll(ManDir / "vorn.1"), ".SH").at("EXIT STATUS");
  for (const char* status : {".B 0", ".B 1", ".B 2"})
    EXPECT_NE(statuses.find(status), std::string::npos) << status;
}

TEST(ManPage, FormatsWithoutWarnings) {
  for (const char* name : {"vorn.1", "VornA.1"}) {
    const TProcessResult groff =
        RunProcess("/usr/bin/groff", {"-man", "-ww", "-z", (ManDir / name).string()});
    EXPECT_EQ(groff.Status, 0) << name << ": " << groff.Err;
    EXPECT_EQ(groff.Err, "") << name;
  }
}

} // namespace
} // namespace vorn::test
