#pragma once
// The page setup: company name, address lines and logo that the cover sheet and the page
// footer print, kept in section "Reports setup" of the settings file. One program-wide
// instance, loaded at start-up and saved when the page setup dialog is confirmed.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/ProgramWide.h"

namespace vorn {

class SettingsFile;

// Picture formats the image loader reads, recognised by their first bytes.
enum class TPictureFormat { None, Bmp, Ico, Png, Jpeg };
TPictureFormat PictureFormatOf(std::span<const std::uint8_t> head);
// The format of the file at path; None when it is missing, unreadable or of another kind.
TPictureFormat PictureFileFormat(const std::filesystem::path& path);

// The pixel size of a picture file from its header; false when it is no picture the
// loaders read, its header is cut short or the size it gives is impossible (negative,
// or beyond an int).
bool PictureFileSize(const std::filesystem::path& path, int& width, int& height);

class TPageSetup {
public:
  std::string CompanyName;
  std::vector<std::string> CompanyAddress;
  std::string CompanyLogo;  // full path of a picture file
  std::string ReportHeader; // carried along; nothing prints them
  std::string ReportFooter;
  // Whether the logo passed the picture check at the last Load or Apply.
  bool LogoLoaded = false;

  // Reads section "Reports setup". Address lines stop at the first key "CompanyAddress"
  // + n that is empty or absent. A logo that no longer loads as a picture is ignored
  // silently (LogoLoaded false); the path is kept.
  void Load(const SettingsFile& settings);
  void Load(); // the program's settings file

  // Sets the fields (address text split at its line breaks; blank lines are left out,
  // as reading stops at the first empty key), checks the logo when its file exists, then saves. A
  // logo file that exists but is no picture the loader reads (bmp, ico, png, jpeg): the fields keep
  // the new values, nothing is saved, *error gets the message and false is returned. A logo path to
  // a missing file is stored unchecked.
  bool Apply(const std::string& logo, const std::string& name, std::string_view addressText,
             const std::string& header, const std::string& footer, SettingsFile& settings,
             std::string* error = nullptr);

  // Clears the section, then writes "CompanyLogo", "CompanyName", "CompanyAddress1".. (none
  // for no lines), "ReportHeader", "ReportFooter", in one write. Raises EIniWriteError.
  void Save(SettingsFile& settings) const;

  // The address lines as one text joined by "\n" (for the dialog).
  std::string AddressText() const;
};

// What the page setup dialog's logo preview loads a file as, by its extension (any case):
// ".bmp" (and the ".png" and ".jpg" pictures the logo check accepts) as a bitmap, ".wmf"
// and ".emf" as a metafile, ".ico" as an icon; any other is not previewed.
enum class TLogoPreview { None, Bitmap, Metafile, Icon };
TLogoPreview LogoPreviewOf(const std::string& path);

// The page setup dialog's OK: Apply(logo, name, address text, the current header, the
// current footer) on the program-wide page setup and settings. A logo that is no picture,
// or a write the system refuses, is shown in a warning box and gives false; the page setup
// then keeps the new values for the rest of the run, and the settings file is unchanged.
bool ConfirmPageSetup(const std::string& logo, const std::string& name,
                      std::string_view addressText, SettingsFile& settings);

// The program-wide page setup.
TPageSetup& PageSetup();
// Installs object (the caller keeps it); nullptr restores the built-in one. Returns the
// previous one.
TPageSetup* SetPageSetup(TPageSetup* object);
// Installs an object for the lifetime of the guard (tests).
using TPageSetupGuard = TInstallGuard<TPageSetup, &SetPageSetup>;

} // namespace vorn
