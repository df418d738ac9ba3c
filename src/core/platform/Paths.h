#pragma once
// File-system services of the platform: the executable's directory, the settings
// directory, whole-file reads, crash-safe writes, the name resolver for names stored in
// files written on Windows, directory listings by mask.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

namespace fs = std::filesystem;

// Directory of the running executable (from /proc/self/exe), without a trailing "/".
fs::path ExecutableDir();
// Overrides ExecutableDir() (tests); an empty path restores the real one.
void SetExecutableDirForTesting(const fs::path& dir);

// $XDG_CONFIG_HOME/vorn, or ~/.config/vorn. Not created here; CreateSettingsDir does.
fs::path SettingsDir();
// Creates SettingsDir() with its parents; returns false when that fails.
bool CreateSettingsDir();

// Installed data ("vorn.lan", "help"): beside the executable, then ../share/vorn/.
// Returns the first existing candidate, or the one beside the executable.
fs::path DataFilePath(std::string_view name);

// The user's home directory ($HOME, else the password database, else "/").
fs::path HomeDir();

bool FileExists(const fs::path& p);      // a regular file (symlinks followed)
bool DirectoryExists(const fs::path& p); // a directory (symlinks followed)
bool IsWritableDirectory(const fs::path& p);

// Whole-file read. Returns nullopt when the file cannot be opened or read; *error (when
// given) then holds the system's reason (ENOENT, EACCES, EISDIR, EIO ...), else 0.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const fs::path& p, int* error = nullptr);
std::optional<std::string> ReadTextFile(const fs::path& p);

// Modification time as seconds since the epoch; nullopt when the file is missing.
std::optional<std::int64_t> FileModTime(const fs::path& p);

// True when both names reach the same existing file (device and inode, links followed).
bool SameFile(const fs::path& a, const fs::path& b);

// Writes a file where its name points. A regular file (or a new name) is written
// crash-safely: the bytes go to a temporary file in the target's directory, are flushed
// to disk, then renamed over the target, keeping its permissions; the directory is
// synced. A symbolic link is followed and its target written so, in the target's own
// directory; the link stays. A device, FIFO or socket is opened and written directly
// (/dev/null stays a device), and "/dev/stdout", "/dev/stderr", "/dev/fd/N" and
// "/proc/self/fd/N" write to that descriptor of this process. On any failure the old
// target is left exactly as it was, no temporary file stays, and the function returns
// false with the system's reason in *error (when given).
//
// Temporary names are the target's name (cut so that the whole stays within 255 bytes)
// with a tag of the full name and six random characters; a save removes the temporaries
// that an interrupted save of the same name left behind (a live save holds a lock on its
// own, which keeps it).
bool WriteFileAtomic(const fs::path& target, std::span<const std::uint8_t> bytes,
                     std::string* error = nullptr);
bool WriteFileAtomic(const fs::path& target, std::string_view text, std::string* error = nullptr);
// The prefix every temporary file of a save to target starts with ("." and the name, cut,
// then the tag); six random characters follow it.
std::string TemporaryNamePrefix(const fs::path& target);

// Test seam: when set, WriteFileAtomic writes at most this many bytes to the temporary
// file and then fails as a full disk would. Negative disables it.
void SetWriteFailureAfterBytesForTesting(std::int64_t bytes);

// Turns a name stored by the Windows program into a local path: "\" become "/", a drive
// letter ("C:") is dropped. Relative names stay relative.
std::string WindowsNameToLocal(std::string_view name);

// Finds the file a stored or derived name refers to:
//   1. the name as it is (relative names against baseDir);
//   2. "\" turned into "/" and a drive letter dropped;
//   3. each component matched without regard to case;
//   4. for a name holding "\" or a drive letter, its bare file name in fallbackDir
//      (the project directory), then matched without case there.
// Returns the existing path, or nullopt.
std::optional<fs::path> ResolveName(std::string_view stored, const fs::path& baseDir,
                                    const fs::path& fallbackDir = {});
// The entry of dir whose name equals name without regard to case (exact match first).
std::optional<fs::path> FindInDirNoCase(const fs::path& dir, std::string_view name);

// True when name matches a mask with "*" and "?" wildcards, compared without case
// (ASCII letters). A mask list separated by ";" matches when any mask does.
bool MatchMask(std::string_view name, std::string_view masks);

// Names of the regular files in dir that match masks, sorted by name without regard to
// case (then by exact name). Missing directories list as empty.
std::vector<std::string> ListFiles(const fs::path& dir, std::string_view masks);

// ASCII case helpers used for file names and keys.
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
// <0, 0, >0 comparing without case, ties broken by exact comparison.
int CompareNoCase(std::string_view a, std::string_view b);

} // namespace vorn
