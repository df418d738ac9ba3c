#include "core/platform/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/platform/Cp1252.h"
#include "core/platform/Paths.h"

namespace vorn {
namespace {

std::string_view Trim(std::string_view s) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && isBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Cuts a UTF-8 text to at most n characters.
std::string CutChars(std::string_view s, std::size_t n) {
  std::size_t chars = 0, i = 0;
  while (i < s.size()) {
    if (chars == n) return std::string(s.substr(0, i));
    const auto c = static_cast<unsigned char>(s[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  return std::string(s);
}

} // namespace

void TIniDocument::AddLine(std::string_view raw, std::optional<std::string> bytes) {
  if (Sections.empty()) Sections.push_back({});
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  if (bytes && !bytes->empty() && bytes->back() == '\r') bytes->pop_back();
  const std::string_view t = Trim(raw);
  if (!t.empty() && t.front() == '[') {
    const auto close = t.find(']');
    if (close != std::string_view::npos) {
      TSection s;
      s.Name = std::string(Trim(t.substr(1, close - 1)));
      s.Header = std::string(raw);
      s.HeaderBytes = std::move(bytes);
      Sections.push_back(std::move(s));
      return;
    }
  }
  TLine line;
  line.Raw = std::string(raw);
  line.Bytes = std::move(bytes);
  const auto eq = t.find('=');
  if (!t.empty() && t.front() != ';' && eq != std::string_view::npos && eq > 0) {
    line.IsKey = true;
    line.Key = std::string(Trim(t.substr(0, eq)));
    line.Value = std::string(Trim(t.substr(eq + 1)));
  }
  Sections.back().Lines.push_back(std::move(line));
}

TIniDocument TIniDocument::Parse(std::string_view text) {
  TIniDocument doc;
  doc.Sections.push_back({});
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    doc.AddLine(text.substr(pos, end - pos), std::nullopt);
    pos = end + 1;
  }
  return doc;
}

TIniDocument TIniDocument::ParseFile(std::string_view bytes) {
  TIniDocument doc;
  doc.Sections.push_back({});
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    doc.Bom = true;
    bytes.remove_prefix(3);
  }
  // Files written by Windows editors are Windows-1252; ours are UTF-8 only when they hold
  // characters outside ASCII, which Windows-1252 reading would garble, so accept both.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  doc.Encoding = ascii                ? TEncoding::Ascii
                 : IsValidUtf8(bytes) ? TEncoding::Utf8
                                      : TEncoding::Cp1252;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(pos, end - pos);
    doc.AddLine(doc.Encoding == TEncoding::Cp1252 ? Cp1252ToUtf8(line) : std::string(line),
                std::string(line));
    pos = end + 1;
  }
  return doc;
}

std::string TIniDocument::SerializeFile() const {
  // The encoding of changed and new lines.
  bool allCp1252 = true;
  const auto fits = [&](const std::optional<std::string>& bytes, const std::string& text) {
    if (!bytes && !Utf8ToCp1252(text)) allCp1252 = false;
  };
  for (const auto& s : Sections) {
    fits(s.HeaderBytes, s.Header.empty() ? "[" + s.Name + "]" : s.Header);
    for (const auto& l : s.Lines)
      fits(l.Bytes, l.Raw);
  }
  const bool preferCp1252 =
      Encoding == TEncoding::Cp1252 || (Encoding == TEncoding::Ascii && allCp1252);
  const auto encode = [&](const std::string& text) {
    if (preferCp1252)
      if (auto cp = Utf8ToCp1252(text)) return *cp;
    return text;
  };
  std::string out = Bom ? "\xEF\xBB\xBF" : "";
  for (const auto& s : Sections) {
    if (s.HeaderBytes)
      out += *s.HeaderBytes + "\r\n";
    else if (!s.Header.empty() || !s.Name.empty())
      out += encode(s.Header.empty() ? "[" + s.Name + "]" : s.Header) + "\r\n";
    for (const auto& l : s.Lines) {
      out += l.Bytes ? *l.Bytes : encode(l.Raw);
      out += "\r\n";
    }
  }
  return out;
}

TIniDocument::TSection* TIniDocument::FindSection(std::string_view name) {
  for (std::size_t i = 1; i < Sections.size(); ++i)
    if (EqualsNoCase(Sections[i].Name, name)) return &Sections[i];
  return nullptr;
}

const TIniDocument::TSection* TIniDocument::FindSection(std::string_view name) const {
  return const_cast<TIniDocument*>(this)->FindSection(name);
}

std::optional<std::string> TIniDocument::Get(std::string_view section, std::string_view key) const {
  const TSection* s = FindSection(section);
  if (!s) return std::nullopt;
  for (const auto& l : s->Lines)
    if (l.IsKey && EqualsNoCase(l.Key, key)) return CutChars(l.Value, MaxValueLength);
  return std::nullopt;
}

void TIniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  TSection* s = FindSection(section);
  if (!s) {
    if (Sections.empty()) Sections.push_back({});
    TSection ns;
    ns.Name = std::string(section);
    ns.Header = "[" + ns.Name + "]";
    Sections.push_back(std::move(ns));
    s = &Sections.back();
  }
  std::string oneLine(value);
  for (char& c : oneLine)
    if (c == '\r' || c == '\n') c = ' ';
  const std::string v(Trim(oneLine));
  for (auto& l : s->Lines) {
    if (l.IsKey && EqualsNoCase(l.Key, key)) {
      l.Value = v;
      l.Raw = l.Key + "=" + v;
      l.Bytes.reset();
      return;
    }
  }
  TLine line;
  line.IsKey = true;
  line.Key = std::string(key);
  line.Value = v;
  line.Raw = line.Key + "=" + v;
  // New keys go after the last key line, so blank lines that separate sections stay last.
  auto it = s->Lines.end();
  while (it != s->Lines.begin() && Trim((it - 1)->Raw).empty())
    --it;
  s->Lines.insert(it, std::move(line));
}

bool TIniDocument::RemoveKey(std::string_view section, std::string_view key) {
  TSection* s = FindSection(section);
  if (!s) return false;
  for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it)
    if (it->IsKey && EqualsNoCase(it->Key, key)) {
      s->Lines.erase(it);
      return true;
    }
  return false;
}

void TIniDocument::ClearSection(std::string_view section) {
  if (Sections.empty()) return;
  Sections.erase(std::remove_if(Sections.begin() + 1, Sections.end(),
                                [&](const TSection& s) { return EqualsNoCase(s.Name, section); }),
                 Sections.end());
}

bool TIniDocument::HasSection(std::string_view section) const {
  return FindSection(section) != nullptr;
}

std::vector<std::string> TIniDocument::ListKeys(std::string_view section) const {
  std::vector<std::string> keys;
  const TSection* s = FindSection(section);
  if (!s) return keys;
  std::size_t chars = 0;
  for (const auto& l : s->Lines) {
    if (!l.IsKey) continue;
    // Names are returned NUL-separated by the Windows call into an 8192-byte buffer.
    chars += l.Key.size() + 1;
    if (chars > MaxKeyListChars) break;
    keys.push_back(l.Key);
  }
  return keys;
}

std::vector<std::string> TIniDocument::ListSections() const {
  std::vector<std::string> names;
  for (std::size_t i = 1; i < Sections.size(); ++i) {
    bool seen = false;
    for (const auto& n : names)
      seen = seen || EqualsNoCase(n, Sections[i].Name);
    if (!seen) names.push_back(Sections[i].Name);
  }
  return names;
}

namespace {

std::vector<TUnreadableFile>& UnreadableFiles() {
  static std::vector<TUnreadableFile> files;
  return files;
}
std::size_t& UnreadableTaken() {
  static std::size_t taken = 0;
  return taken;
}

// Whether the file exists but cannot be read; the reason in *reason.
bool ExistsUnreadable(const std::filesystem::path& path, std::string* reason) {
  int error = 0;
  if (ReadWholeFile(path, &error) || error == ENOENT || error == ENOTDIR) return false;
  if (reason) *reason = std::strerror(error);
  return true;
}

} // namespace

void NoteUnreadableFile(const std::filesystem::path& path, const std::string& reason) {
  for (const auto& f : UnreadableFiles())
    if (f.Path == path) return;
  UnreadableFiles().push_back({path, reason});
}

std::vector<TUnreadableFile> TakeUnreadableFiles() {
  const auto& all = UnreadableFiles();
  std::vector<TUnreadableFile> fresh(all.begin() + static_cast<std::ptrdiff_t>(UnreadableTaken()),
                                     all.end());
  UnreadableTaken() = all.size();
  return fresh;
}

TIniDocument TIniFile::Load() const {
  int error = 0;
  const auto bytes = ReadWholeFile(FilePath, &error);
  if (!bytes) {
    TIniDocument doc;
    if (error != ENOENT && error != ENOTDIR) {
      doc.Unreadable = true;
      doc.UnreadableReason = std::strerror(error);
    }
    return doc;
  }
  return TIniDocument::ParseFile(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void TIniFile::Store(const TIniDocument& doc) const {
  std::string reason = doc.UnreadableReason;
  if (doc.Unreadable || ExistsUnreadable(FilePath, &reason)) {
    throw EIniUnreadable("The file " + FilePath.string() + " cannot be read; it is left as it is" +
                             (reason.empty() ? "" : " (" + reason + ")"),
                         FilePath);
  }
  std::string error;
  // The settings directory is created on the first write.
  if (FilePath.parent_path() == SettingsDir()) CreateSettingsDir();
  if (!WriteFileAtomic(FilePath, doc.SerializeFile(), &error))
    throw EIniWriteError("Cannot write the file " + FilePath.string() +
                             (error.empty() ? "" : ": " + error),
                         FilePath);
}

} // namespace vorn
