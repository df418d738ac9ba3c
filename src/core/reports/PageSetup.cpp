#include "core/reports/PageSetup.h"

#include <array>
#include <fstream>

#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"

namespace vorn {

namespace {

constexpr std::string_view Section = "Reports setup";

std::string OneLine(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

bool StartsWith(std::span<const std::uint8_t> head, std::initializer_list<int> sig) {
  if (head.size() < sig.size()) return false;
  std::size_t i = 0;
  for (int b : sig)
    if (head[i++] != static_cast<std::uint8_t>(b)) return false;
  return true;
}

} // namespace

TPictureFormat PictureFormatOf(std::span<const std::uint8_t> head) {
  if (StartsWith(head, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return TPictureFormat::Png;
  if (StartsWith(head, {0xFF, 0xD8, 0xFF})) return TPictureFormat::Jpeg;
  // A bitmap file header: "BM", then the DIB header size at offset 14 is one of the
  // known sizes (12, 40, 52, 56, 64, 108, 124).
  if (StartsWith(head, {'B', 'M'}) && head.size() >= 18) {
    const std::uint32_t dib = head[14] | (head[15] << 8) | (head[16] << 16) |
                              (static_cast<std::uint32_t>(head[17]) << 24);
    for (std::uint32_t s : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
      if (dib == s) return TPictureFormat::Bmp;
    return TPictureFormat::None;
  }
  // An icon directory: reserved 0, type 1, at least one image.
  if (StartsWith(head, {0x00, 0x00, 0x01, 0x00}) && head.size() >= 6 &&
      (head[4] | (head[5] << 8)) > 0)
    return TPictureFormat::Ico;
  return TPictureFormat::None;
}

TPictureFormat PictureFileFormat(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return TPictureFormat::None;
  std::array<std::uint8_t, 32> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  const auto got = static_cast<std::size_t>(in.gcount());
  return PictureFormatOf(std::span<const std::uint8_t>(head.data(), got));
}

void TPageSetup::Load(const SettingsFile& settings) {
  const TIniDocument doc = settings.Load();
  ReportHeader = doc.Get(Section, "ReportHeader").value_or("");
  ReportFooter = doc.Get(Section, "ReportFooter").value_or("");
  CompanyLogo = doc.Get(Section, "CompanyLogo").value_or("");
  CompanyName = doc.Get(Section, "CompanyName").value_or("");
  CompanyAddress.clear();
  for (int n = 1;; ++n) {
    const std::string line = doc.Get(Section, "CompanyAddress" + std::to_string(n)).value_or("");
    if (line.empty()) break;
    CompanyAddress.push_back(line);
  }
  // A logo that no longer loads is ignored here: the cover prints without it.
  LogoLoaded = !CompanyLogo.empty() && FileExists(CompanyLogo) &&
               PictureFileFormat(CompanyLogo) != TPictureFormat::None;
}

void TPageSetup::Load() { Load(SettingsFile()); }

bool TPageSetup::Apply(const std::string& logo, const std::string& name,
                       std::string_view addressText, const std::string& header,
                       const std::string& footer, SettingsFile& settings, std::string* error) {
  CompanyLogo = logo;
  CompanyName = name;
  ReportHeader = header;
  ReportFooter = footer;
  CompanyAddress.clear();
  std::string line;
  for (std::size_t i = 0; i <= addressText.size(); ++i) {
    const bool end = i == addressText.size();
    const char c = end ? '\n' : addressText[i];
    if (c == '\r') continue;
    if (c == '\n') {
      // A blank line would end the address when it is read back; leave it out.
      if (line.find_first_not_of(" \t") != std::string::npos) CompanyAddress.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  LogoLoaded = false;
  if (!CompanyLogo.empty() && FileExists(CompanyLogo)) {
    if (PictureFileFormat(CompanyLogo) == TPictureFormat::None) {
      if (error) *error = Format(SheetText("RS_BADPICTURE"), CompanyLogo);
      return false;
    }
    LogoLoaded = true;
  }
  Save(settings);
  return true;
}

void TPageSetup::Save(SettingsFile& settings) const {
  TIniDocument doc = settings.Load();
  doc.ClearSection(Section);
  doc.Set(Section, "CompanyLogo", OneLine(CompanyLogo));
  doc.Set(Section, "CompanyName", OneLine(CompanyName));
  for (std::size_t i = 0; i < CompanyAddress.size(); ++i)
    doc.Set(Section, "CompanyAddress" + std::to_string(i + 1), OneLine(CompanyAddress[i]));
  doc.Set(Section, "ReportHeader", OneLine(ReportHeader));
  doc.Set(Section, "ReportFooter", OneLine(ReportFooter));
  settings.Store(doc);
}

std::string TPageSetup::AddressText() const {
  std::string out;
  for (std::size_t i = 0; i < CompanyAddress.size(); ++i) {
    if (i) out += '\n';
    out += CompanyAddress[i];
  }
  return out;
}

TPageSetup& PageSetup() {
  static TPageSetup setup;
  return setup;
}

} // namespace vorn
