#pragma once
// A pseudo-terminal pair made by socat, and a child process with its standard input and
// output on one end (lrzsz's sz and rz). Both are ended by their process ids.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vorn::test {

inline bool HaveProgram(const std::string& name) {
  const std::string cmd = "command -v " + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

inline pid_t Spawn(const std::vector<std::string>& argv, const std::string& stdio,
                   const std::filesystem::path& cwd, const std::string& errFile = "/dev/null") {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::setpgid(0, 0);
  if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
  if (!stdio.empty()) {
    const int fd = ::open(stdio.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) ::_exit(126);
    ::dup2(fd, 0);
    ::dup2(fd, 1);
    if (fd > 1) ::close(fd);
  }
  const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (err >= 0) ::dup2(err, 2);
  std::vector<char*> args;
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Waits up to timeoutMs for the child; kills its process group after that. Returns the
// exit status, or -1 when it had to be killed.
inline int WaitChild(pid_t pid, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() > end) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class TPtyPair {
public:
  explicit TPtyPair(const std::filesystem::path& dir)
      : A((dir / "ptyA").string()), B((dir / "ptyB").string()) {
    Pid = Spawn({"socat", "pty,raw,echo=0,link=" + A, "pty,raw,echo=0,link=" + B}, "", "");
    for (int i = 0; i < 200 && !(std::filesystem::exists(A) && std::filesystem::exists(B)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~TPtyPair() {
    if (Pid > 0) {
      ::kill(Pid, SIGTERM);
      WaitChild(Pid, 2000);
    }
  }
  bool Ready() const { return std::filesystem::exists(A) && std::filesystem::exists(B); }
  std::string A, B;
  pid_t Pid = -1;
};

} // namespace vorn::test
