#pragma once
// Exceptions of the logger file readers. Each carries the message key, the path concerned
// and, for format errors, the byte offset where the reader stopped (-1 when none applies);
// what() is the looked-up text of the key, a blank and the path, as the program shows it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn {

class EReaderError : public std::runtime_error {
public:
  EReaderError(std::string key, std::string path, std::int64_t offset = -1);
  // A message not built from key and path (EStreamError).
  EReaderError(std::string key, std::string path, std::int64_t offset, std::string message);
  std::string Key;
  std::string Path;
  std::int64_t Offset;
};

// The file to be read does not exist ("FL_FILENOTFOUND").
class EFileNotExists : public EReaderError {
public:
  using EReaderError::EReaderError;
};
// A magic byte or identification does not match, or a set's data does not end where the
// next set must start ("FL_INVALIDFILE", "FL_MISSINGSTART").
class EInvalidFileFormat : public EReaderError {
public:
  using EReaderError::EReaderError;
};
// The data file named in a HED header does not exist ("FL_NODATAFILE").
class EMissingDataFile : public EReaderError {
public:
  using EReaderError::EReaderError;
};
// A LOG or FLO flow set of a logging mode other than 1, 2 or 3: the text of
// "FL_STREAMERROR", " LM:" and the mode ("Stream error at: LM:5").
class EStreamError : public EReaderError {
public:
  EStreamError(int mode, std::string path, std::int64_t offset);
  int LoggingMode;
};

// The text of key in the current language; the built-in English text while the string
// tables do not exist yet, so a message is never empty.
std::string ReaderText(std::string_view key);

} // namespace vorn
