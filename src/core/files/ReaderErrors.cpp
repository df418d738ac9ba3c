#include "core/files/ReaderErrors.h"

#include "core/app/StringTable.h"

namespace vorn {

std::string ReaderText(std::string_view key) {
  std::string text = Text(key);
  if (text.empty() || text == key) {
    const std::string_view builtIn = BuiltInEnglishText(key);
    if (!builtIn.empty()) return std::string(builtIn);
  }
  return text.empty() ? std::string(key) : text;
}

EReaderError::EReaderError(std::string key, std::string path, std::int64_t offset)
    : std::runtime_error(ReaderText(key) + " " + path), Key(std::move(key)), Path(std::move(path)),
      Offset(offset) {}

EReaderError::EReaderError(std::string key, std::string path, std::int64_t offset,
                           std::string message)
    : std::runtime_error(std::move(message)), Key(std::move(key)), Path(std::move(path)),
      Offset(offset) {}

EStreamError::EStreamError(int mode, std::string path, std::int64_t offset)
    : EReaderError("FL_STREAMERROR", std::move(path), offset,
                   ReaderText("FL_STREAMERROR") + " LM:" + std::to_string(mode)),
      LoggingMode(mode) {}

} // namespace vorn
