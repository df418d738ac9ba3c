#include "core/platform/IniFile.h"

#include <algorithm>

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

TIniDocument TIniDocument::Parse(std::string_view text) {
  TIniDocument doc;
  doc.Sections.push_back({});
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string_view t = Trim(raw);
    if (!t.empty() && t.front() == '[') {
      const auto close = t.find(']');
      if (close != std::string_view::npos) {
        TSection s;
        s.Name = std::string(Trim(t.substr(1, close - 1)));
        s.Header = std::string(raw);
        doc.Sections.push_back(std::move(s));
        continue;
      }
    }
    TLine line;
    line.Raw = std::string(raw);
    const auto eq = t.find('=');
    if (!t.empty() && t.front() != ';' && eq != std::string_view::npos && eq > 0) {
      line.IsKey = true;
      line.Key = std::string(Trim(t.substr(0, eq)));
      line.Value = std::string(Trim(t.substr(eq + 1)));
    }
    doc.Sections.back().Lines.push_back(std::move(line));
  }
  return doc;
}

std::string TIniDocument::Serialize() const {
  std::string out;
  for (const auto& s : Sections) {
    if (!s.Header.empty() || !s.Name.empty())
      out += (s.Header.empty() ? "[" + s.Name + "]" : s.Header) + "\r\n";
    for (const auto& l : s.Lines) {
      out += l.Raw;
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

TIniDocument TIniFile::Load() const {
  auto bytes = ReadTextFile(FilePath);
  if (!bytes) return {};
  // Files written by Windows editors are Windows-1252; ours are UTF-8 only when they hold
  // characters outside ASCII, which Windows-1252 reading would garble, so accept both.
  std::string text = IsValidUtf8(*bytes) ? std::move(*bytes) : Cp1252ToUtf8(*bytes);
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return TIniDocument::Parse(text);
}

void TIniFile::Store(const TIniDocument& doc) const {
  const std::string text = doc.Serialize();
  // Written as Windows-1252 when every character has a code there, so that the file
  // stays readable by Windows tools; otherwise as UTF-8.
  const auto cp = Utf8ToCp1252(text);
  std::string error;
  // The settings directory is created on the first write.
  if (FilePath.parent_path() == SettingsDir()) CreateSettingsDir();
  if (!WriteFileAtomic(FilePath, cp ? std::string_view(*cp) : std::string_view(text), &error))
    throw EIniWriteError("Cannot write the file " + FilePath.string() +
                             (error.empty() ? "" : ": " + error),
                         FilePath);
}

} // namespace vorn
