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

class TIniDocument {
public:
  static constexpr std::size_t MaxValueLength = 1023;
  static constexpr std::size_t MaxKeyListChars = 8192;

  TIniDocument() = default;
  // Parses UTF-8 text (LF or CR LF line ends).
  static TIniDocument Parse(std::string_view text);
  // Text with CR LF line ends, in UTF-8.
  std::string Serialize() const;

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
    std::string Raw;   // the line as read (kept for comments and other lines)
    std::string Key;   // trimmed key when the line is "key=value", else empty
    std::string Value; // trimmed value
    bool IsKey = false;
  };
  struct TSection {
    std::string Name;   // empty for the lines before the first section header
    std::string Header; // the header line as read
    std::vector<TLine> Lines;
  };
  std::vector<TSection> Sections;

  TSection* FindSection(std::string_view name);
  const TSection* FindSection(std::string_view name) const;
};

// File access in the Windows manner: every operation reads the file (a missing file reads
// as empty) and every change writes it back at once, atomically.
class TIniFile {
public:
  explicit TIniFile(std::filesystem::path path) : FilePath(std::move(path)) {}
  const std::filesystem::path& Path() const { return FilePath; }

  // Reads the file; a missing or unreadable file gives an empty document.
  TIniDocument Load() const;
  // Writes the document crash-safely; raises EIniWriteError naming the file on refusal.
  void Store(const TIniDocument& doc) const;

private:
  std::filesystem::path FilePath;
};

} // namespace vorn
