#pragma once
// TColumn: one of the twelve columns (A to L) of an analysis sheet. A column draws values
// from a data file (readings of one kind, or flow rates and volumes through a channel),
// computes them by a formula of other columns, carries the sheet's time base, or is empty.
// It also carries its corrections (scaling, offset, time offset), how it is drawn on the
// sheet graph, its heading, and its record inside the .aas sheet file.
//
// Values are in base units (mm, cm/s, l/s, litres, mm/hr) until the sheet converts them
// for display; MissingValue (22659) stands for a missing value everywhere.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files/ReadingFile.h"
#include "core/files/ReadingKind.h"
#include "core/measure/Channel.h"
#include "core/measure/DateTime.h"
#include "core/measure/Units.h"

namespace vorn {

class TColumnInspector;

// Column kinds (DataType).
enum TColumnKind : std::uint8_t {
  ckReading = 0,
  ckFlowRate = 1,
  ckFlowVolume = 2,
  ckFormula = 3,
  ckTimebase = 4,
  ckEmpty = 5,
};

// The colour value that means "no colour" (the platform's window colour).
constexpr std::uint32_t NoColour = 0x80000005u;
// The sixteen named graph colours, red in the lowest byte.
constexpr std::uint32_t ColumnColours[16] = {
    0x000000, 0xFF0000, 0x0000FF, 0x008000, 0x00FFFF, 0xFFFF00, 0x800000, 0x808080,
    0xFF00FF, 0x00FF00, 0x000080, 0x008080, 0x800080, 0xC0C0C0, 0x808000, 0xFFFFFF};

// A column record that cannot be written or read; what() is the looked-up text of
// "ASTR_ERR_WRITECOLSTR" or "ASTR_ERR_READCOLSTR" followed by the column's name.
class EColumnRecordError : public std::runtime_error {
public:
  EColumnRecordError(std::string key, const std::string& message)
      : std::runtime_error(message), Key(std::move(key)) {}
  std::string Key;
};

class TColumn {
public:
  // A column of the kind, numbered 1 to 12, owned by sheet (may be null); every other
  // field at its default.
  TColumn(TColumnInspector* sheet, std::uint8_t dataType, std::int32_t columnNumber);
  TColumn(const TColumn&) = delete;
  TColumn& operator=(const TColumn&) = delete;

  std::int32_t ColumnNumber = 1;
  TColumnInspector* Sheet = nullptr; // not owned
  TReadingFile* Source = nullptr;    // not owned (the sheet holds the file)
  std::int32_t SetIndex = 0, ReadingIndex = 0;
  double StartCache = 0, EndCache = 0;
  TUnitKind UnitKind = 0;
  std::string Reserved; // at most 254 bytes when encoded
  std::uint8_t DataType = ckEmpty;
  std::string Heading;
  std::uint8_t ReadingKind = rkNone; // a TReadingKind
  long double Scaling = 1;
  long double Offset = 0; // display units of the column
  double TimeOffset = 0;  // days
  std::string SourceFile; // the data file's path as given
  TChannel Channel;
  std::string Formula;
  std::uint8_t DecimalPlaces = 2;
  std::uint8_t ShowOnGraph = 2; // 0 no, 1 yes, 2 not set
  std::uint8_t GraphStyle = 3;
  std::uint32_t Colour = NoColour;
  std::string Reserved2;
  double MinCache = -1, MaxCache = -1, AvgCache = -1;
  std::int32_t ReadingCountCache = -1;
  double RunningVolume = 0;       // litres, kept by the sheet's periodic mode
  TColumn* DepthSource = nullptr; // columns of the same sheet, not owned
  TColumn* VelocitySource = nullptr;
  TColumn* RainSource = nullptr;
  std::uint8_t DepthSourceNumber = 0, VelocitySourceNumber = 0, RainSourceNumber = 0;

  // The letter "A".."L" of ColumnNumber.
  char Letter() const { return static_cast<char>(64 + ColumnNumber); }

  // Back to an empty column (ckEmpty, rkNone, defaults); the caches and the source
  // references keep their values.
  void Clear();
  // A source file name, a source and a defined channel.
  bool IsFlowReady() const;

  // ---- Sequential reading (the sheet's periodic timebase).
  void Rewind();
  // The next reading of the source: its time (the reading's time plus TimeOffset) and its
  // value by ReadingKind; MissingValue with time 0 once every reading has been read or
  // without a source. runningVolume carries the cumulative volume of kind 3 (litres).
  long double NextValue(double& runningVolume, TDateTime& time);
  // Moves back one reading, so that NextValue returns the last reading again (the
  // cumulative rain of kind 8 is restored to what it was before that reading).
  void StepBack();
  // True when NextValue has no reading left (or there is no source).
  bool AtEnd();

  // ---- Window values (the sheet's averaged timebase), windows from start to end.
  // Time-weighted average of the reading kind over the window; 0 where the file has no
  // data there; MissingValue for kinds without statistics or without a source.
  long double ReadingWindowValue(TDateTime end, TDateTime start) const;
  // Time-weighted average of the file's stored flow rates (kind 2 columns, or a defined
  // channel); MissingValue otherwise.
  long double FlowWindowValue(TDateTime end, TDateTime start) const;
  // Litres flowed in the readings whose time lies in [start, end], both ends included,
  // from corrected depths and velocities; MissingValue without a source.
  long double VolumeWindowValue(TDateTime end, TDateTime start) const;

  // ---- Whole-file figures (cached; 0 without a source).
  TDateTime StartTime();
  TDateTime EndTime();
  double MinValue();
  double MaxValue();
  double AvgValue();
  std::int32_t ReadingCount();

  // ---- Corrections of raw readings through the referenced columns.
  // Depth in whole mm, clamped to 0..65535.
  std::uint16_t CorrectedDepth(long double raw) const;
  // Velocity in whole cm/s.
  long double CorrectedVelocity(long double raw) const;
  // (raw + Offset) x Scaling of the rain source.
  long double CorrectedRain(long double raw) const;

  // ---- Texts.
  std::string DataTypeName() const;
  std::string ReadingKindName() const;
  // SourceFile without its directory when it lies in the working directory.
  std::string SourceText() const;
  std::string ScalingText() const;
  std::string OffsetText() const;
  // "+00::01:30:00": sign, whole days (two digits at least), "::", the time of day in the
  // locale's long time format.
  std::string TimeOffsetText() const;
  std::string ShowOnGraphText() const;
  void SetShowOnGraphByName(const std::string& text);
  std::string ColourName() const;
  void SetColourByName(const std::string& text);
  int ColourIndex() const;
  void SetOnGraph(bool on);
  // The unit label between "(" and ")" of the heading follows the display units
  // (depth, velocity and flow-rate readings).
  void RefreshUnitsInHeading();
  // "Column :A, Filename :..., Site ID :..., ..." for report tables.
  std::string PrintDescription() const;
  // The column's line of the sheet CSV (without a line end); empty for an empty column.
  std::string CsvDescription() const;
  // Appends CsvDescription and CR LF to text (nothing for an empty column).
  void WriteCsvDescription(std::string& text) const;
  // The unit kind the column's kinds give: the one assignment, made when a column is
  // given its data and again when a record is read, so a sheet shows the same units
  // before and after a save. Rain tips and depths are ukNone (millimetres unconverted,
  // as the statistics table shows rain), rain intensity ukRainIntensity.
  TUnitKind KindUnit() const;

  // ---- Record in the sheet file.
  // Appends the record. Raises EColumnRecordError ("ASTR_ERR_WRITECOLSTR") for a text
  // longer than 255 bytes or one without a Windows-1252 code; nothing is appended then.
  void WriteRecord(std::vector<std::uint8_t>& out) const;
  // Reads a record at cursor (advanced past it). Raises EColumnRecordError
  // ("ASTR_ERR_READCOLSTR") at the end of the bytes or for a text length outside 0..255;
  // the fields read so far keep their new values.
  void ReadRecord(std::span<const std::uint8_t> bytes, std::size_t& cursor);

private:
  long double FlowAt(const TReadingSet& set, std::int64_t i) const;
  long double RainSumBefore(std::int32_t setIndex, std::int32_t readingIndex) const;
  void SkipEmptySets();
  // Running sum of corrected rain before the current position (kind 8).
  long double RainSum = 0;
  long double RainSumBeforeLast = 0;
  bool RainSumValid = true;
  bool CanRestoreRain = false;
};

// Column-kind, yes/no and colour names in the current language.
std::vector<std::string> ColumnKindNames();
std::vector<std::string> YesNoNames();
std::vector<std::string> ColourNames();

// Fixed text with the decimals after rounding to 12 significant digits, the locale's
// separator (ScalingText, OffsetText).
std::string FixedText12(long double value, int decimals);
// General text with up to 15 significant digits ("1.5", "1E-5").
std::string GeneralText15(long double value);

} // namespace vorn
