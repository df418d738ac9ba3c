#pragma once
// Which window opens a file. Files reach the main window from the command line, from drag
// and drop, from the recent-files list and from a second start of the program; each is
// handed by its kind to the opener that the window of that kind registered (data files
// to the data table window, analysis sheets to the sheet window, reports to the report
// builder, section files to the custom section editor). A kind whose window is not built
// has no opener, and its files are refused with a message.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class TDocumentKind : std::uint8_t {
  Unknown,
  DataFile, // .ads, .hed, .log, .flo
  Sheet,    // .aas
  Report,   // .rpt
  Section,  // .pip
};
inline constexpr int DocumentKindCount = 5;

// The kind of a file by its extension, compared without regard to case.
TDocumentKind DocumentKindOf(std::string_view path);

// Opens one file in its window; raises what the reading raises (EFileNotExists,
// EInvalidFileFormat, EInOutError...): the caller reports it.
using TOpener = std::function<void(const std::string& path)>;

// Result of handing one file to its opener.
enum class TOpenResult : std::uint8_t {
  Opened,
  Missing,  // no such file
  Unknown,  // no window opens files of this kind
  NoWindow, // the kind's window is not part of this program (yet)
  Failed,   // the opener raised; the message was shown
};

class TDocumentOpeners {
public:
  // A later opener of the same kind replaces the earlier one; an empty one removes it.
  void Register(TDocumentKind kind, TOpener opener);
  bool Has(TDocumentKind kind) const;
  // Whether a file of this name would find an opener (the recent-files list greys the
  // others).
  bool CanOpen(std::string_view path) const;

  // Opens one file: a name without directory is looked for in the working directory.
  // Every result but Opened shows its message box (Warn) naming the file; the next file
  // of a list is still opened.
  TOpenResult Open(const std::string& path) const;
  // Opens each file in turn; returns the results in the same order.
  std::vector<TOpenResult> OpenFiles(const std::vector<std::string>& paths) const;

private:
  std::array<TOpener, DocumentKindCount> Openers{};
};

} // namespace vorn
