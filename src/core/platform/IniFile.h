#pragma once
// Initialization files ("*.ini", report definitions) with the semantics users of the
// Windows program rely on: sections and keys are matched without regard to case, the
// first occurrence of a section or key wins, values are trimmed and at most 1023
// characters long, lines without "=" and comments are kept in place, CR LF is written,
// LF and CR LF are read, and the bytes on disk are Windows-1252.
//
// TIniDocument is the parsed file held in memory for one batch of operations; nothing is
// cached between batches (TIniFile re-reads the file for every operation).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Raised when the system refuses to read or write an initialization file; what() names
// the file.
class EIniWriteError : public std::runtime_error {
public:
  EIniWriteError(const std::string& message, std::filesystem::path path)
      : std::runtime_error(message), Path(std::move(path)) {}
  std::filesystem::path Path;
};

// Raised instead of writing a file that exists but cannot be read: written over, it would
// lose everything it holds.
class EIniUnreadable : public EIniWriteError {
public:
  using EIniWriteError::EIniWriteError;
};

// Settings files that exist but could not be read (no permission, an input/output error).
// They are never written. Each is noted once per run, so that the program can say so once.
struct TUnreadableFile {
  std::filesystem::path Path;
  std::string Reason; // the system's text
};
void NoteUnreadableFile(const std::filesystem::path& path, const std::string& reason);
// The files noted since the last call.
std::vector<TUnreadableFile> TakeUnreadableFiles();

class TIniDocument {
public:
  static constexpr std::size_t MaxValueLength = 1023;
  static constexpr std::size_t MaxKeyListChars = 8192;

  TIniDocument() = default;
  // Parses UTF-8 text (LF or CR LF line ends).
  static TIniDocument Parse(std::string_view text);
  // Text with CR LF line ends, in UTF-8.
  std::string Serialize() const;
  // Parses the bytes of a file: UTF-8 when they are valid UTF-8, else Windows-1252. Every
  // line keeps its bytes, so that lines no operation changed are written back as they
  // were, whatever they hold.
  static TIniDocument ParseFile(std::string_view bytes);
  // The bytes to write, CR LF line ends: unchanged lines as they were read; changed and
  // new lines in the file's encoding (Windows-1252 for a file read so, UTF-8 for a UTF-8
  // file with characters outside ASCII; for an ASCII or new file Windows-1252 when every
  // new character has a code there, else UTF-8).
  std::string SerializeFile() const;

  // The file exists but could not be read: this document stands for nothing and must
  // never be written over it. UnreadableReason is the system's text.
  bool Unreadable = false;
  std::string UnreadableReason;

  // The value of the first matching key in the first matching section, trimmed and cut to
  // MaxValueLength characters; nullopt when absent.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Replaces the first matching key's value, or appends the key to the first matching
  // section, or appends a new section holding it. A value is one line: line breaks in it
  // are stored as blanks, so that no value can start a key or section of its own.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the first matching key; true when one was removed.
  bool RemoveKey(std::string_view section, std::string_view key);
  // Removes every section of that name with all its lines.
  void ClearSection(std::string_view section);
  bool HasSection(std::string_view section) const;
  // Key names of the first matching section in file order, at most MaxKeyListChars
  // characters of names in all.
  std::vector<std::string> ListKeys(std::string_view section) const;
  // Names of all sections in file order (first occurrences only).
  std::vector<std::string> ListSections() const;

private:
  struct TLine {
    std::string Raw;   // the line as read (kept for comments and other lines), UTF-8
    std::string Key;   // trimmed key when the line is "key=value", else empty
    std::string Value; // trimmed value
    bool IsKey = false;
    std::optional<std::string> Bytes; // the line's bytes in the file while unchanged
  };
  struct TSection {
    std::string Name;   // empty for the lines before the first section header
    std::string Header; // the header line as read
    std::optional<std::string> HeaderBytes;
    std::vector<TLine> Lines;
  };
  std::vector<TSection> Sections;
  enum class TEncoding { Ascii, Utf8, Cp1252 };
  TEncoding Encoding = TEncoding::Ascii; // of the file read
  bool Bom = false;                      // the file began with a UTF-8 byte-order mark

  void AddLine(std::string_view raw, std::optional<std::string> bytes);

  TSection* FindSection(std::string_view name);
  const TSection* FindSection(std::string_view name) const;
};

// File access in the Windows manner: every operation reads the file (a missing file reads
// as empty) and every change writes it back at once, atomically.
class TIniFile {
public:
  explicit TIniFile(std::filesystem::path path) : FilePath(std::move(path)) {}
  const std::filesystem::path& Path() const { return FilePath; }

  // Reads the file; a missing file gives an empty document. A file that exists but cannot
  // be read gives an empty document marked Unreadable.
  TIniDocument Load() const;
  // Writes the document crash-safely; raises EIniWriteError naming the file on refusal,
  // and EIniUnreadable (writing nothing) when the document is Unreadable or the file
  // exists but cannot be read.
  void Store(const TIniDocument& doc) const;

private:
  std::filesystem::path FilePath;
};

} // namespace vorn
