#pragma once
// Display units. Every value is held in a base unit (millimetres, cm/s, litres, l/s,
// mm/hr); TUnits converts to and from the units the user chose for showing and typing,
// formats values with the decimals of their kind and supplies the unit labels.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/ProgramWide.h"

namespace vorn {

class SettingsFile;

// Unit kind codes passed to the conversion, label and decimals operations. Code 4 has no
// unit either; any code not listed behaves like ukNone.
using TUnitKind = std::uint8_t;
constexpr TUnitKind ukLength = 0;
constexpr TUnitKind ukVelocity = 1;
constexpr TUnitKind ukFlow = 2;
constexpr TUnitKind ukVolume = 3;
constexpr TUnitKind ukNone = 5;
constexpr TUnitKind ukRainIntensity = 6;

// Selectors of ListLabels (the tables behind the five choices).
constexpr int ulsLength = 0;
constexpr int ulsVelocity = 1;
constexpr int ulsVolume = 3;
constexpr int ulsTime = 4;

class TUnits {
public:
  // The five choices, each an index into its table: Length 0..4, Velocity 0..4,
  // FlowVol 0..6 and Volume 0..6 (volume table), FlowPer 0..3 (time table). An index
  // beyond its table is read as 0.
  std::uint8_t Length = 0;
  std::uint8_t Velocity = 0;
  std::uint8_t FlowVol = 0;
  std::uint8_t FlowPer = 0;
  std::uint8_t Volume = 0;

  TUnits() = default;
  TUnits(const TUnits& other) = default;
  TUnits& operator=(const TUnits& other) = default;

  // Section "Units", keys "Length", "Velocity", "FlowVol", "FlowPer", "Volume": each
  // stored label (cut to 16 characters) is matched exactly, case included, against its
  // table from the last entry down to entry 1; no match gives index 0. Without an
  // argument the program's settings file is used.
  void LoadFromSettings();
  void LoadFromSettings(const SettingsFile& settings);
  // Writes the five labels under the same keys. Raises EIniWriteError when the file
  // cannot be written.
  void SaveToSettings() const;
  void SaveToSettings(SettingsFile& settings) const;

  // "m", "m/s", "m3/sec" (volume + "/" + time), "m3", "mm/hr" for rain intensity, empty
  // for the kinds without a unit.
  std::string UnitLabel(TUnitKind kind) const;
  // Display decimals: length and velocity from their tables, flow from the time table,
  // volume from the volume table, rain intensity 1, anything else 0.
  int Decimals(TUnitKind kind) const;

  void SetAll(std::uint8_t length, std::uint8_t velocity, std::uint8_t flowVol,
              std::uint8_t flowPer, std::uint8_t volume);
  // {Length, Velocity, FlowVol, FlowPer, Volume}.
  std::array<std::uint8_t, 5> GetAll() const;

  // Empties list, then adds one table's labels in index order (selectors ulsLength,
  // ulsVelocity, ulsVolume, ulsTime); any other selector leaves it empty.
  static void ListLabels(std::vector<std::string>& list, int selector);
  // Index of label in the table of selector, searched exactly from the last entry down
  // to entry 1 after cutting label to 16 characters; 0 when none is equal.
  static int IndexOfLabel(std::string_view label, int selector);

  // Base unit to display unit and back, in 80-bit arithmetic. For ukFlow the value is
  // multiplied by the volume factor of FlowVol and the time factor of FlowPer (and
  // divided by both on the way back). Kinds without a conversion return the value.
  long double ToDisplay(TUnitKind kind, long double value) const;
  long double FromDisplay(TUnitKind kind, long double value) const;

  // The display text of a base-unit value: fixed notation with Decimals(kind) decimals
  // (3 for the kinds 4 and above); when that text is longer than 8 characters, scientific
  // notation with 4 significant digits and at least 2 exponent digits ("1.235E+05"). The
  // display value is taken at double precision and rounded once, correctly: a value
  // exactly halfway between two texts goes to the even last digit (2.5 -> "2",
  // 0.125 -> "0.12"). The decimal separator is the current locale's; a value that rounds
  // to zero shows without a minus sign.
  std::string FormatValue(TUnitKind kind, long double value) const;
  // The number FormatValue's text stands for, in display units: the display value
  // rounded as that text rounds it (0 for a text that is not a finite number). Graphs of
  // table columns take their points this way.
  double ShownValue(TUnitKind kind, long double value) const;
  // FormatValue written into out (DisplayNumberMaxLength characters at least), with the
  // given decimal separator; returns the length. For long exports.
  std::size_t FormatValueTo(char* out, TUnitKind kind, long double value,
                            char decimalSeparator) const;
  // The number in text (blanks around it allowed, the locale's decimal separator, an
  // optional exponent) converted from display to base units; 0 when the text is not a
  // finite number. Never fails.
  long double ParseValue(std::string_view text, TUnitKind kind) const;

  // Length of the FlowPer time unit in days (1/86400 for "sec" ... 1 for "day").
  long double FlowPeriodDays() const;

  // Posts UM_UNITSCHANGED to every window on the message bus, without waiting.
  void NotifyUnitsChanged() const;
};

// Formats a display value as FormatValue does after its conversion (tests, exports that
// convert themselves).
std::string FormatDisplayNumber(double value, int decimals, char decimalSeparator);
// The longest text FormatDisplayNumber makes is 11 characters ("-1.235E+308"); a buffer
// of this size holds any.
constexpr std::size_t DisplayNumberMaxLength = 32;
// The number the text of FormatDisplayNumber(value, decimals, ...) reads as; 0 when that
// text is not a finite number ("NAN", "INF").
double ShownDisplayNumber(double value, int decimals);
// FormatDisplayNumber written into out (DisplayNumberMaxLength characters at least);
// returns the length.
std::size_t FormatDisplayNumberTo(char* out, double value, int decimals, char decimalSeparator);

// The program-wide display units. Start-up loads them from the settings file; the exit
// sequence saves them. Tests install their own with SetCurrentUnits.
TUnits& CurrentUnits();
// Makes units the program-wide instance (the caller keeps ownership); nullptr restores
// the built-in instance. Returns the previous one.
TUnits* SetCurrentUnits(TUnits* units);

// Installs units as CurrentUnits for the lifetime of the guard (tests).
using TUnitsGuard = TInstallGuard<TUnits, &SetCurrentUnits>;

} // namespace vorn
