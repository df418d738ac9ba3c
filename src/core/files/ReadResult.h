#pragma once
// The result of reading a file: whether it was read whole, read up to a damage (what came
// before the damage is kept) or not read at all, with the message key, the path, the byte
// offset where reading stopped and how many reading sets were kept. Readers return it
// instead of showing a message: the command-line tool takes its exit status and its
// one-line message from it, the windows show their message box from it. The default value
// counts as failed.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace vorn {

enum class TReadStatus {
  NotRead,     // nothing was read (the default)
  Read,        // read whole
  Damaged,     // read up to a damage at Offset; what came before it is kept
  NotFound,    // the file (or a HED pair's data file) does not exist
  NoAccess,    // the system refused access to it ("Permission denied")
  NotAFile,    // a directory or another thing that is not a file
  ReadError,   // the system failed while reading it (Reason holds its text)
  UnknownKind, // not a data file of a known kind ("Invalid file format")
  Invalid,     // the reader refused the contents; nothing was kept
};

struct TReadResult {
  TReadStatus Status = TReadStatus::NotRead;
  std::string Key;          // message key of the text shown ("FL_FILENOTFOUND" ...)
  std::string Path;         // the file concerned
  std::int64_t Offset = -1; // byte offset where reading stopped; -1 when none applies
  std::int32_t SetsKept = 0;
  std::string Reason; // the system's text of the failure, when it gave one
  std::string Text;   // the message as the program shows it (see Message)

  bool Ok() const { return Status == TReadStatus::Read; }
  explicit operator bool() const { return Ok(); }
  // The message the program shows: the looked-up text of Key, a blank and Path (a
  // reader's own message as it stands). Empty when the file was read whole.
  std::string Message() const;
  // Message() followed by what the user needs to judge it: the system's reason, the
  // byte offset and the sets kept, e.g. "... (at byte 120; 1 set kept)". One line.
  std::string Description() const;

  static TReadResult Success(std::string path);
  // The file was read up to a damage: key of the message ("FL_READSTREAMPROBLEM"),
  // where reading stopped and the sets kept.
  static TReadResult Damage(std::string key, std::string path, std::int64_t offset,
                            std::int32_t setsKept);
  // A failure the system reported while opening or reading (errno): ENOENT gives
  // NotFound, EACCES and EPERM NoAccess, EISDIR NotAFile, others ReadError.
  static TReadResult SystemError(std::string path, int error);
  // A failure of another status with the key's text.
  static TReadResult Failure(TReadStatus status, std::string key, std::string path);
  // The result that a reader's exception stands for (EFileNotExists, EInvalidFileFormat,
  // EMissingDataFile, EStreamError, EInOutError, EConvertError ...); path names the file
  // being read when the exception names none.
  static TReadResult FromException(const std::exception& e, const std::string& path);
};

// Raises the reader exception that a failed result stands for: EFileNotExists for
// NotFound, EInvalidFileFormat for UnknownKind, Invalid and Damaged, EReaderError for the
// others; what() is the result's message, Key, Path and Offset are the result's.
[[noreturn]] void RaiseReadResult(const TReadResult& result);

// Whether path names a regular file that this process may open for reading: Read, or
// the failure (NotFound, NoAccess, NotAFile, ReadError). Reads nothing.
TReadResult CheckReadable(const std::string& path);

// The texts of the keys of reading and saving results in the current language, with the
// English text while the string tables do not exist.
std::string ResultText(const std::string& key);

} // namespace vorn
