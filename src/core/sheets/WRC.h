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
#include <span>
#include <string>
#include <vector>

#include "core/platform/ProgramWide.h"
#include "core/platform/Progress.h"

#include "core/files/ReadingKind.h"
#include "core/measure/DateTime.h"

namespace vorn {

class TReadingFile;
class TColumn;
class TColumnInspector;

// The settings of one sheet column taking part in an export.
struct TWRCTypeRec {
  // The column's reading kind (a TReadingKind): depth, velocity, flow rate and rain tips
  // make fields; other kinds take no part.
  std::uint8_t ReadingKind = rkNone;
  // The column's scale factor.
  long double Scale = 1;
  // The column's data offset in base units (mm, cm/s, l/s, mm/hr).
  long double Offset = 0;
};

// What an export had to say beyond its text.
struct TDuvNotes {
  // Values too wide for their fields, written as the largest value the field holds.
  int Clamped = 0;
  // Readings that fell on a record already written (closer together than the interval of
  // the constants) and were left out.
  int Dropped = 0;
};

// What one export wrote.
enum class TDuvResult {
  Written,  // the file was written (and "Saved successfully" shown)
  NoFields, // no field was present: nothing written, a warning shown
  NoSource, // a sheet with no column drawing on a named data file: nothing done
};

class TWRC {
public:
  // The whole DUV text of file between start and end (inclusive), with the type records
  // of a sheet's columns, or without (typeRecords null: the fields follow the file's mode
  // and channel). nullopt when no field is present. Display units are switched and
  // restored around the work.
  //
  // A reader takes each value's width from the format statements and dates record k
  // START + k x INTERVAL, so: START and END are the times of the first and last records
  // written (the range itself when none is); records of a flow file sit on that grid, a
  // reading at the slot nearest its time, and a slot without a reading (a gap between
  // sets) is a record of the missing value 22659 in every field; rain is one intensity
  // in mm/hr per 2-minute interval from START, 0 for a dry interval and 22659 for one
  // that no set logged. A value too wide for its field is written as the largest value
  // the field holds (notes->Clamped counts them); a reading whose slot is already taken
  // is left out (notes->Dropped). The readings are reported to progress under the name of
  // the file to write (name, or the reading file's own when empty); raises ECancelled when
  // progress is cancelled.
  std::optional<std::string> DuvText(const TReadingFile& file,
                                     const std::vector<TWRCTypeRec>* typeRecords, TDateTime start,
                                     TDateTime end, TDuvNotes* notes = nullptr,
                                     TProgress& progress = NoProgress(),
                                     const std::string& name = {}) const;

  // Writes the DUV text to fileName crash-safely, then shows the information box
  // "Saved successfully", and once the warning Text("DUV_CLAMPED") when values had to be
  // held to their fields, Text("DUV_DROPPED") when readings had no record of their own. With no
  // field present nothing is written and the warning Text("ASTR_DUVNOFIELDS") is shown instead.
  // Raises EInOutError when the file cannot be written (an old file at fileName stays whole); the
  // display units are restored. Raises ECancelled when progress is cancelled: nothing is
  // written and nothing shown.
  TDuvResult Export(const std::string& fileName, const TReadingFile& file,
                    const std::vector<TWRCTypeRec>* typeRecords, TDateTime start, TDateTime end,
                    TProgress& progress = NoProgress()) const;

  // The type records of a sheet's columns (slots in order; null entries are skipped) that
  // draw on the reading file named sourceName (compared exactly): reading kind, scaling
  // and the data offset converted from the current display units to base units.
  static std::vector<TWRCTypeRec> TypeRecords(std::span<const TColumn* const> columns,
                                              const std::string& sourceName);
  // The FileName of the first column's source reading file that has one; empty when none.
  static std::string SourceName(std::span<const TColumn* const> columns);

  // The DUV text of a sheet's columns as ExportColumns writes it: Written with text
  // filled, NoFields or NoSource (text untouched). Shows nothing; raises what the file
  // reader raises. The load and the readings are reported to progress (name: the file to
  // write); ECancelled when it is cancelled.
  TDuvResult ColumnsDuvText(std::span<const TColumn* const> columns, TDateTime start, TDateTime end,
                            std::string& text, TDuvNotes* notes = nullptr,
                            TProgress& progress = NoProgress(), const std::string& name = {}) const;
  TDuvResult SheetDuvText(const TColumnInspector& sheet, TDateTime start, TDateTime end,
                          std::string& text, TDuvNotes* notes = nullptr,
                          TProgress& progress = NoProgress(), const std::string& name = {}) const;

  // The export of an analysis sheet's columns: the source is the first column's data file
  // (SourceName); it is loaded afresh through the recogniser, given the channel (when
  // defined) and bucket size of the sheet's copy, exported with the columns' type records
  // and released afterwards, also on failure. NoSource when no column draws on a named
  // data file. Raises what the file reader raises (EInvalidFileFormat for a file of no
  // known kind) and what Export raises, ECancelled included (nothing written).
  TDuvResult ExportColumns(const std::string& fileName, std::span<const TColumn* const> columns,
                           TDateTime start, TDateTime end,
                           TProgress& progress = NoProgress()) const;
  // The same over the twelve columns of a sheet document.
  TDuvResult ExportSheet(const std::string& fileName, const TColumnInspector& sheet,
                         TDateTime start, TDateTime end, TProgress& progress = NoProgress()) const;

private:
  // Writes text crash-safely and shows "Saved successfully"; raises EInOutError.
  static void WriteDuvFile(const std::string& fileName, const std::string& text);
};

// The program-wide exporter.
TWRC& WRC();
// Installs object (the caller keeps it); nullptr restores the built-in one. Returns the
// previous one.
TWRC* SetWRC(TWRC* object);
// Installs an object for the lifetime of the guard (tests).
using TWRCGuard = TInstallGuard<TWRC, &SetWRC>;

} // namespace vorn
