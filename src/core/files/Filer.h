#pragma once
// Recognising data files and creating the reading file that reads each kind. TFiler is
// the only way the program opens a data file.
#include <cstdint>
#include <span>
#include <string>

#include "core/files/ReadResult.h"
#include "core/files/ReadingFile.h"
#include "core/platform/ProgramWide.h"

namespace vorn {

// Kind codes of FileKind.
enum TDataFileKind : int {
  fkNone = 0,
  fkHedFlow = 1,
  fkHedRain = 2,
  fkFloFlow = 3,
  fkLogFlow = 4,
  fkFloRain = 5,
  fkLogRain = 6,
  fkAdsFlow = 9,
  fkAdsVelocityAndFlow = 10,
  fkAdsRain = 11,
  fkAdsSpot = 12,
};

// What the first records of an .ads file tell: the kind code (9 to 12, 0 when the file has
// no logging-mode record) and whether a channel-shape record names a shape.
struct TAdsKind {
  int Kind = fkNone;
  bool HasChannel = false;
};

class TFiler {
public:
  // Opens the data file at path: a bare name is looked for in the working directory; the
  // kind chooses the reading file, which then loads the file, reporting to progress.
  // Returns an empty reference for a file of no known kind. Raises what the reader raises,
  // ECancelled included (the half-built file is destroyed).
  TReadingFileRef CreateReadingFile(const std::string& path, TProgress& progress = NoProgress());
  // Opens the data file at path as CreateReadingFile does, but raises nothing but
  // ECancelled and shows nothing: result says how reading went (NotFound, NoAccess,
  // NotAFile, ReadError, UnknownKind, Invalid with the reader's key and offset, Damaged,
  // Read). The file comes back when it was read whole, and for a damaged dataset with what
  // was read before the damage; otherwise the reference is empty.
  TReadingFileRef OpenReadingFile(const std::string& path, TReadResult& result,
                                  TProgress& progress = NoProgress());
  // The kind code (0 to 12) from the extension and the first 144 bytes; 0 for a missing
  // or unreadable file and for any extension other than .ads, .hed, .log and .flo.
  int FileKind(const std::string& path);
  // The kind from the first logging-mode record of an .ads file, and whether a
  // channel-shape record met on the way names a shape; nothing of it stays behind.
  static TAdsKind AdsKind(const std::string& path);
  // The same over the bytes of a whole .ads file.
  static TAdsKind AdsKindOfBytes(std::span<const std::uint8_t> bytes);

  // A new, empty reading file of the class for kind (an empty handle for 0 and unknown
  // codes).
  static TReadingFileRef NewReadingFile(int kind);
};

// The program-wide recogniser.
TFiler& Filer();
// Installs object (the caller keeps it); nullptr restores the built-in one. Returns the
// previous one.
TFiler* SetFiler(TFiler* object);
// Installs an object for the lifetime of the guard (tests).
using TFilerGuard = TInstallGuard<TFiler, &SetFiler>;

} // namespace vorn
