#pragma once
// The DUV export: the readings of one reading file between a start and an end time as a
// DUV exchange file ("**" header lines naming fields, units and formats, constants between
// "*CSTART" and "*CEND", fixed-width data lines, "*END"). Flow files give FLOW, DEPTH and
// VELOCITY records; rain files give intensities over 2-minute intervals. Lines end with
// CR LF and numbers always use "." as the decimal separator, whatever the locale.
//
// During an export the program-wide display units are switched to mm, m/s, l/s and litres
// (every conversion below goes through them) and put back afterwards, also on failure.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/measure/DateTime.h"

namespace vorn {

class TReadingFile;

// The settings of one sheet column taking part in an export.
struct TWRCTypeRec {
  // The column's reading kind: 0 depth, 1 velocity, 2 flow rate, 4 rain tips; other kinds
  // take no part.
  std::uint8_t ReadingKind = 6;
  // The column's scale factor.
  long double Scale = 1;
  // The column's data offset in base units (mm, cm/s, l/s, mm/hr).
  long double Offset = 0;
};

// What one export wrote.
enum class TDuvResult {
  Written,   // the file was written (and "Saved successfully" shown)
  NoFields,  // no field was present: nothing written, a warning shown
  NoSource,  // a sheet with no column drawing on a named data file: nothing done
};

class TWRC {
public:
  // The whole DUV text of file between start and end (inclusive), with the type records
  // of a sheet's columns, or without (typeRecords null: the fields follow the file's mode
  // and channel). nullopt when no field is present. Display units are switched and
  // restored around the work.
  std::optional<std::string> DuvText(const TReadingFile& file,
                                     const std::vector<TWRCTypeRec>* typeRecords,
                                     TDateTime start, TDateTime end) const;

  // Writes the DUV text to fileName crash-safely, then shows the information box
  // "Saved successfully". With no field present nothing is written and the warning
  // Text("ASTR_DUVNOFIELDS") is shown instead. Raises EInOutError when the file cannot be
  // written (an old file at fileName stays whole); the display units are restored.
  TDuvResult Export(const std::string& fileName, const TReadingFile& file,
                    const std::vector<TWRCTypeRec>* typeRecords, TDateTime start,
                    TDateTime end) const;
};

// The program-wide exporter.
TWRC& WRC();

} // namespace vorn
