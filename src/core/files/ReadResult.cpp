#include "core/files/ReadResult.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/app/StringTable.h"
#include "core/files/ReaderErrors.h"
#include "core/measure/InOutError.h"

namespace vorn {
namespace {

// English texts of the keys that the built-in table does not hold.
struct TFallback {
  const char* Key;
  const char* English;
};
constexpr TFallback Fallbacks[] = {
    {"FL_NOACCESS", "Permission denied:"},
    {"FL_NOTAFILE", "Not a file:"},
    {"FL_READERROR", "Cannot read the file:"},
    {"FL_WRITEERROR", "Cannot write the file:"},
    {"FL_SAMEFILE", "The output is the same file as the input:"},
    {"FL_SETTINGSUNREADABLE", "The settings file %s cannot be read (%s). The program runs on "
                              "its default settings and leaves the file as it is."},
};

std::string PlusPath(const std::string& key, const std::string& path) {
  return ResultText(key) + " " + path;
}

} // namespace

std::string ResultText(const std::string& key) {
  const std::string text = ReaderText(key);
  if (text != key) return text;
  for (const auto& f : Fallbacks)
    if (key == f.Key) return f.English;
  return text;
}

std::string TReadResult::Message() const { return Ok() ? std::string() : Text; }

std::string TReadResult::Description() const {
  if (Ok()) return {};
  std::string details;
  const auto add = [&](const std::string& d) { details += (details.empty() ? "" : "; ") + d; };
  if (!Reason.empty() && Text.find(Reason) == std::string::npos) add(Reason);
  if (Offset >= 0) add("at byte " + std::to_string(Offset));
  if (Status == TReadStatus::Damaged)
    add(std::to_string(SetsKept) + (SetsKept == 1 ? " set kept" : " sets kept"));
  std::string line = Text.empty() ? PlusPath("FL_READERROR", Path) : Text;
  if (!details.empty()) line += " (" + details + ")";
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

TReadResult TReadResult::Success(std::string path) {
  TReadResult r;
  r.Status = TReadStatus::Read;
  r.Path = std::move(path);
  return r;
}

TReadResult TReadResult::Damage(std::string key, std::string path, std::int64_t offset,
                                std::int32_t setsKept) {
  TReadResult r = Failure(TReadStatus::Damaged, std::move(key), std::move(path));
  r.Offset = offset;
  r.SetsKept = setsKept;
  return r;
}

TReadResult TReadResult::Failure(TReadStatus status, std::string key, std::string path) {
  TReadResult r;
  r.Status = status;
  r.Key = std::move(key);
  r.Path = std::move(path);
  r.Text = PlusPath(r.Key, r.Path);
  return r;
}

TReadResult TReadResult::SystemError(std::string path, int error) {
  TReadResult r;
  switch (error) {
  case ENOENT:
  case ENOTDIR:
    r = Failure(TReadStatus::NotFound, "FL_FILENOTFOUND", std::move(path));
    break;
  case EACCES:
  case EPERM:
    r = Failure(TReadStatus::NoAccess, "FL_NOACCESS", std::move(path));
    break;
  case EISDIR:
    r = Failure(TReadStatus::NotAFile, "FL_NOTAFILE", std::move(path));
    break;
  default:
    r = Failure(TReadStatus::ReadError, "FL_READERROR", std::move(path));
    break;
  }
  r.Reason = std::strerror(error);
  return r;
}

TReadResult TReadResult::FromException(const std::exception& e, const std::string& path) {
  if (const auto* inOut = dynamic_cast<const EInOutError*>(&e)) {
    const std::string p = inOut->Path.empty() ? path : inOut->Path;
    if (inOut->ErrorCode == EInOutError::AccessDenied) {
      // The reader could not read a file that exists: find out why from the system.
      TReadResult r = CheckReadable(p);
      if (r.Ok()) r = SystemError(p, EIO);
      return r;
    }
    if (inOut->ErrorCode == EInOutError::FileNotFound)
      return Failure(TReadStatus::NotFound, "FL_FILENOTFOUND", p);
    TReadResult r;
    r.Status = TReadStatus::Invalid;
    r.Path = p;
    r.Text = e.what();
    return r;
  }
  TReadResult r;
  r.Status = TReadStatus::Invalid;
  r.Path = path;
  r.Text = e.what();
  if (const auto* reader = dynamic_cast<const EReaderError*>(&e)) {
    r.Key = reader->Key;
    if (!reader->Path.empty()) r.Path = reader->Path;
    r.Offset = reader->Offset;
    if (dynamic_cast<const EFileNotExists*>(&e) || dynamic_cast<const EMissingDataFile*>(&e))
      r.Status = TReadStatus::NotFound;
  } else if (r.Text.find(path) == std::string::npos) {
    // A message that does not name the file (an impossible date): say which file.
    r.Text += ": " + path;
  }
  return r;
}

void RaiseReadResult(const TReadResult& r) {
  const std::string text = r.Text.empty() ? PlusPath("FL_READERROR", r.Path) : r.Text;
  switch (r.Status) {
  case TReadStatus::NotFound:
    throw EFileNotExists(r.Key, r.Path, r.Offset, text);
  case TReadStatus::UnknownKind:
  case TReadStatus::Invalid:
  case TReadStatus::Damaged:
    throw EInvalidFileFormat(r.Key, r.Path, r.Offset, text);
  default:
    throw EReaderError(r.Key, r.Path, r.Offset,
                       r.Reason.empty() ? text : text + " (" + r.Reason + ")");
  }
}

TReadResult CheckReadable(const std::string& path) {
  struct stat st {};
  if (path.empty()) return TReadResult::SystemError(path, ENOENT);
  if (::stat(path.c_str(), &st) != 0) return TReadResult::SystemError(path, errno);
  if (S_ISDIR(st.st_mode)) return TReadResult::SystemError(path, EISDIR);
  if (!S_ISREG(st.st_mode)) return TReadResult::Failure(TReadStatus::NotAFile, "FL_NOTAFILE", path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return TReadResult::SystemError(path, errno);
  ::close(fd);
  return TReadResult::Success(path);
}

} // namespace vorn
