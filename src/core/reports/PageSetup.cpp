#include "core/reports/PageSetup.h"

#include <array>
#include <cctype>
#include <fstream>
#include <limits>

#include "core/app/MessageBoxes.h"
#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/platform/Format.h"
#include "core/platform/IniFile.h"
#include "core/platform/LittleEndian.h"
#include "core/platform/Paths.h"

namespace vorn {

namespace {

constexpr std::string_view Section = "Reports setup";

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
    const std::uint32_t dib = GetLE32(head.data() + 14);
    for (std::uint32_t s : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
      if (dib == s) return TPictureFormat::Bmp;
    return TPictureFormat::None;
  }
  // An icon directory: reserved 0, type 1, at least one image.
  if (StartsWith(head, {0x00, 0x00, 0x01, 0x00}) && head.size() >= 6 &&
      GetLE16(head.data() + 4) > 0)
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

bool PictureFileSize(const std::filesystem::path& path, int& width, int& height) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return false;
  const std::vector<std::uint8_t>& b = *bytes;
  auto be16 = [&](std::size_t i) { return (b[i] << 8) | b[i + 1]; };
  auto le16 = [&](std::size_t i) { return static_cast<int>(GetLE16(b.data() + i)); };
  auto le32 = [&](std::size_t i) { return static_cast<std::int32_t>(GetLE32(b.data() + i)); };
  switch (PictureFormatOf(b)) {
  case TPictureFormat::Png:
    if (b.size() < 24) return false;
    width = (be16(16) << 16) | be16(18);
    height = (be16(20) << 16) | be16(22);
    if (width < 0 || height < 0) return false; // beyond what a picture can hold
    break;
  case TPictureFormat::Bmp:
    if (le32(14) == 12) {
      if (b.size() < 22) return false;
      width = le16(18);
      height = le16(20);
    } else {
      if (b.size() < 26) return false;
      width = le32(18);
      height = le32(22);
      // A negative height is a picture stored top row first; the lowest number has no
      // positive counterpart.
      if (width < 0 || height == std::numeric_limits<std::int32_t>::min()) return false;
      if (height < 0) height = -height;
    }
    break;
  case TPictureFormat::Ico:
    if (b.size() < 8) return false;
    width = b[6] ? b[6] : 256;
    height = b[7] ? b[7] : 256;
    break;
  case TPictureFormat::Jpeg: {
    std::size_t i = 2;
    for (;;) {
      if (i + 9 > b.size() || b[i] != 0xFF) return false;
      const int marker = b[i + 1];
      const bool sof =
          marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        height = be16(i + 5);
        width = be16(i + 7);
        break;
      }
      i += 2 + static_cast<std::size_t>(be16(i + 2));
    }
    break;
  }
  case TPictureFormat::None:
    return false;
  }
  return width > 0 && height > 0 && width < 100000 && height < 100000;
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
      if (error) *error = Format(LanguageFileText("RS_BADPICTURE"), CompanyLogo);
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
  doc.Set(Section, "CompanyLogo", CompanyLogo);
  doc.Set(Section, "CompanyName", CompanyName);
  for (std::size_t i = 0; i < CompanyAddress.size(); ++i)
    doc.Set(Section, "CompanyAddress" + std::to_string(i + 1), CompanyAddress[i]);
  doc.Set(Section, "ReportHeader", ReportHeader);
  doc.Set(Section, "ReportFooter", ReportFooter);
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

TLogoPreview LogoPreviewOf(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".bmp" || ext == ".png" || ext == ".jpg" || ext == ".jpeg")
    return TLogoPreview::Bitmap;
  if (ext == ".wmf" || ext == ".emf") return TLogoPreview::Metafile;
  if (ext == ".ico") return TLogoPreview::Icon;
  return TLogoPreview::None;
}

bool ConfirmPageSetup(const std::string& logo, const std::string& name,
                      std::string_view addressText, SettingsFile& settings) {
  TPageSetup& ps = PageSetup();
  std::string error;
  try {
    // The header and footer are copied: Apply assigns its arguments in turn.
    const std::string header = ps.ReportHeader, footer = ps.ReportFooter;
    if (ps.Apply(logo, name, addressText, header, footer, settings, &error)) return true;
  } catch (const std::exception& e) {
    error = e.what();
  }
  Warn(error);
  return false;
}

namespace {
constinit TProgramWide<TPageSetup> PageSetupSlot;
} // namespace

TPageSetup& PageSetup() { return PageSetupSlot.Get(); }

TPageSetup* SetPageSetup(TPageSetup* object) { return PageSetupSlot.Install(object); }

} // namespace vorn
