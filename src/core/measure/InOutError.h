#pragma once
// The input/output error of section files and other files read or written byte by byte:
// the system refused the file, it ended too early, or it could not be written. what() is
// the message, a blank and the path, as the program shows it.
#include <stdexcept>
#include <string>

namespace vorn {

class EInOutError : public std::runtime_error {
public:
  // Codes of the kinds of failure (the numbers users of the old program may quote).
  static constexpr int FileNotFound = 2;
  static constexpr int AccessDenied = 5;
  static constexpr int ReadBeyondEnd = 100;
  static constexpr int DiskWriteError = 101;

  EInOutError(const std::string& message, std::string path, int errorCode)
      : std::runtime_error(message + " " + path), Message(message), Path(std::move(path)),
        ErrorCode(errorCode) {}

  std::string Message;
  std::string Path;
  int ErrorCode;
};

} // namespace vorn
