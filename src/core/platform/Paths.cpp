#include "core/platform/Paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {
namespace {

fs::path& ExeDirOverride() {
  static fs::path p;
  return p;
}

std::atomic<std::int64_t> g_failAfter{-1};

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, std::string* error) {
  std::int64_t limit = g_failAfter.load();
  std::size_t done = 0;
  while (done < size) {
    std::size_t chunk = size - done;
    if (limit >= 0) {
      if (static_cast<std::int64_t>(done) >= limit) {
        if (error) *error = std::strerror(ENOSPC);
        return false;
      }
      chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(limit) - done);
    }
    const ssize_t n = ::write(fd, data + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = std::strerror(errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace

fs::path ExecutableDir() {
  if (!ExeDirOverride().empty()) return ExeDirOverride();
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

void SetExecutableDirForTesting(const fs::path& dir) { ExeDirOverride() = dir; }

fs::path HomeDir() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

fs::path SettingsDir() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x && fs::path(x).is_absolute())
    return fs::path(x) / "vorn";
  return HomeDir() / ".config" / "vorn";
}

bool CreateSettingsDir() {
  std::error_code ec;
  fs::create_directories(SettingsDir(), ec);
  return DirectoryExists(SettingsDir());
}

fs::path DataFilePath(std::string_view name) {
  const fs::path beside = ExecutableDir() / name;
  std::error_code ec;
  if (fs::exists(beside, ec)) return beside;
  const fs::path shared = ExecutableDir().parent_path() / "share" / "vorn" / name;
  if (fs::exists(shared, ec)) return shared;
  return beside;
}

bool FileExists(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool DirectoryExists(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

bool IsWritableDirectory(const fs::path& p) {
  return DirectoryExists(p) && ::access(p.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const fs::path& p, int* error) {
  const auto fail = [&](int e) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = e;
    return std::nullopt;
  };
  if (error) *error = 0;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  std::vector<std::uint8_t> data;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      ::close(fd);
      return fail(EISDIR);
    }
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  }
  std::uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return fail(e);
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  ::close(fd);
  return data;
}

std::optional<std::string> ReadTextFile(const fs::path& p) {
  auto bytes = ReadWholeFile(p);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::int64_t> FileModTime(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtime);
}

void SetWriteFailureAfterBytesForTesting(std::int64_t bytes) { g_failAfter = bytes; }

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

constexpr std::size_t MaxNameBytes = 255;
// "." + name + "." + 8 hex digits + ".tmp" + 6 random characters.
constexpr std::size_t TemporaryExtraBytes = 1 + 1 + 8 + 4 + 6;

std::uint32_t NameHash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (const char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

// The descriptor that a name of this process's own descriptors stands for, or -1.
int DescriptorName(const std::string& p) {
  if (p == "/dev/stdout") return 1;
  if (p == "/dev/stderr") return 2;
  for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                    "/proc/" + std::to_string(::getpid()) + "/fd/"}) {
    if (p.size() <= prefix.size() || p.compare(0, prefix.size(), prefix) != 0) continue;
    int n = 0;
    for (std::size_t i = prefix.size(); i < p.size(); ++i) {
      if (p[i] < '0' || p[i] > '9' || n > 100000) return -1;
      n = n * 10 + (p[i] - '0');
    }
    return n;
  }
  return -1;
}

bool Fail(std::string* error, int e) {
  if (error) *error = std::strerror(e);
  return false;
}

// Where a write to target must go: a descriptor of this process, or the path at the end
// of its chain of symbolic links (which need not exist yet).
struct TWriteTarget {
  int Descriptor = -1;
  fs::path Path;
};

bool FollowLinks(const fs::path& target, TWriteTarget& out, std::string* error) {
  fs::path p = target;
  for (int hops = 0; hops < 40; ++hops) {
    if (const int fd = DescriptorName(p.string()); fd >= 0) {
      out.Descriptor = fd;
      return true;
    }
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out.Path = p;
      return true;
    }
    std::error_code ec;
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) return Fail(error, ec.value());
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return Fail(error, ELOOP);
}

// Writes to an open descriptor that is not a regular file being replaced.
bool WriteDirect(int fd, std::span<const std::uint8_t> bytes, std::string* error) {
  return WriteAll(fd, bytes.data(), bytes.size(), error);
}

// Removes the temporaries that interrupted saves to the same name left in dir: those
// whose lock can be taken (a save in progress holds its own).
void RemoveStaleTemporaries(const fs::path& dir, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.size() != prefix.size() + 6 || n.compare(0, prefix.size(), prefix) != 0) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(it->path().c_str());
    ::close(fd);
  }
}

bool ReplaceRegularFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                        std::string* error) {
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  const std::string prefix = TemporaryNamePrefix(target);
  RemoveStaleTemporaries(dir, prefix);
  std::string tmpl = (dir / (prefix + "XXXXXX")).string();
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  // Held until the file is renamed or removed, so no other save takes it for a leftover.
  ::flock(fd, LOCK_EX);
  // Keep the permissions (and, where allowed, the owner) of the file being replaced; new
  // files get the usual 0666 less umask.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
      (void)!::fchown(fd, st.st_uid, st.st_gid);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size(), error);
  if (ok && ::fsync(fd) != 0) ok = Fail(error, errno);
  if (ok && ::rename(tmpl.c_str(), target.c_str()) != 0) ok = Fail(error, errno);
  if (!ok) ::unlink(tmpl.c_str());
  ::close(fd);
  if (!ok) return false;
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

} // namespace

std::string TemporaryNamePrefix(const fs::path& target) {
  const std::string name = target.filename().string();
  std::size_t keep = std::min(name.size(), MaxNameBytes - TemporaryExtraBytes);
  // Never cut a UTF-8 character in half.
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
    --keep;
  char tag[16];
  std::snprintf(tag, sizeof tag, "%08x", NameHash(name));
  return "." + name.substr(0, keep) + "." + tag + ".tmp";
}

bool WriteFileAtomic(const fs::path& target, std::span<const std::uint8_t> bytes,
                     std::string* error) {
  if (target.empty()) return Fail(error, ENOENT);
  TWriteTarget where;
  if (!FollowLinks(target, where, error)) return false;
  if (where.Descriptor >= 0) return WriteDirect(where.Descriptor, bytes, error);
  struct stat st {};
  if (::stat(where.Path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
    // A device, FIFO or socket: written as it is, never replaced by a regular file.
    const int fd = ::open(where.Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fail(error, errno);
    bool ok = WriteDirect(fd, bytes, error);
    if (::close(fd) != 0 && ok) ok = Fail(error, errno);
    return ok;
  }
  return ReplaceRegularFile(where.Path, bytes, error);
}

bool WriteFileAtomic(const fs::path& target, std::string_view text, std::string* error) {
  return WriteFileAtomic(target,
                         std::span<const std::uint8_t>(
                             reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                         error);
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    c = LowerChar(c);
  return r;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(LowerChar(a[i]));
    const auto cb = static_cast<unsigned char>(LowerChar(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

std::string WindowsNameToLocal(std::string_view name) {
  std::string s(name);
  if (s.size() >= 2 && s[1] == ':' &&
      ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
    s.erase(0, 2);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

std::optional<fs::path> FindInDirNoCase(const fs::path& dir, std::string_view name) {
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  std::error_code ec;
  const fs::path exact = dir / std::string(name);
  if (fs::exists(exact, ec)) return exact;
  std::optional<fs::path> found;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string n = it->path().filename().string();
    // Of several case variants, take the one that sorts first, so the answer is stable.
    if (EqualsNoCase(n, name) && (!found || n < found->filename().string())) found = dir / n;
  }
  return found;
}

namespace {

// Walks the components of rel from base, matching each without case.
std::optional<fs::path> ResolveComponentsNoCase(const fs::path& base, const fs::path& rel) {
  fs::path cur = rel.is_absolute() ? fs::path("/") : base;
  for (const auto& part : rel.relative_path()) {
    const std::string p = part.string();
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      cur = cur.parent_path();
      continue;
    }
    auto next = FindInDirNoCase(cur, p);
    if (!next) return std::nullopt;
    cur = *next;
  }
  return cur;
}

} // namespace

std::optional<fs::path> ResolveName(std::string_view stored, const fs::path& baseDir,
                                    const fs::path& fallbackDir) {
  if (stored.empty()) return std::nullopt;
  std::error_code ec;
  const auto existing = [&](const fs::path& p) -> std::optional<fs::path> {
    if (fs::exists(p, ec)) return p;
    return std::nullopt;
  };
  const fs::path asIs(std::string{stored});
  if (auto r = existing(asIs.is_absolute() ? asIs : baseDir / asIs)) return r;

  const bool windowsName =
      stored.find('\\') != std::string_view::npos || (stored.size() >= 2 && stored[1] == ':');
  const fs::path local(WindowsNameToLocal(stored));
  const fs::path localFull = local.is_absolute() ? local : baseDir / local;
  if (windowsName)
    if (auto r = existing(localFull)) return r;
  if (auto r = ResolveComponentsNoCase(baseDir, local); r && fs::exists(*r, ec)) return r;

  if (windowsName) {
    const std::string bare = local.filename().string();
    const fs::path dir = fallbackDir.empty() ? baseDir : fallbackDir;
    if (auto r = FindInDirNoCase(dir, bare)) return r;
  }
  return std::nullopt;
}

namespace {

bool MatchOne(std::string_view name, std::string_view mask) {
  // Iterative wildcard match with backtracking on the last "*".
  std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || LowerChar(mask[m]) == LowerChar(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*')
    ++m;
  // "*.*" matches names without a dot as it does on Windows.
  if (m < mask.size() && mask.substr(m) == ".*") m = mask.size();
  return m == mask.size();
}

} // namespace

bool MatchMask(std::string_view name, std::string_view masks) {
  std::size_t pos = 0;
  while (pos <= masks.size()) {
    std::size_t end = masks.find(';', pos);
    if (end == std::string_view::npos) end = masks.size();
    std::string_view m = masks.substr(pos, end - pos);
    while (!m.empty() && m.front() == ' ')
      m.remove_prefix(1);
    while (!m.empty() && m.back() == ' ')
      m.remove_suffix(1);
    if (!m.empty() && MatchOne(name, m)) return true;
    pos = end + 1;
  }
  return false;
}

std::vector<std::string> ListFiles(const fs::path& dir, std::string_view masks) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    if (!it->is_regular_file(ec2)) continue;
    std::string n = it->path().filename().string();
    if (MatchMask(n, masks)) names.push_back(std::move(n));
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  return names;
}

} // namespace vorn
