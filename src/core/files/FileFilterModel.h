#pragma once
// The file filter dialog ("File Filter") as a model: the new name, the start and stop
// dates and times, the limits of each quantity in display units with the unit choices,
// which inputs the file's logging mode enables, the decimals of each limit, and Save,
// which writes the filtered copy.
#include <optional>
#include <string>
#include <vector>

#include "core/measure/DateTime.h"

namespace vorn {

class TReadingFile;

class TFileFilterModel {
public:
  // Defaults from the file: start and stop at its Start() and End(), the new name its
  // FileName with the extension ".ADS", the unit choices the current display units, the
  // limits empty.
  explicit TFileFilterModel(TReadingFile& file);

  std::string NewName;
  std::string StartDate, StartTime, StopDate, StopTime; // "dd/mm/yyyy", "HH:MM:SS"
  std::string DepthMin, DepthMax, VelocityMin, VelocityMax, FlowMin, FlowMax, TipsMin, TipsMax;
  // Indexes into the unit lists (TUnits::ListLabels): length, velocity, flow volume, flow
  // time.
  int LengthUnit = 0, VelocityUnit = 0, FlowVolumeUnit = 0, FlowTimeUnit = 0;

  // Inputs enabled by the logging mode: depth limits and length unit for modes 2 and 3;
  // velocity for 1, 3 and 7; flow for 7; tips for 4.
  bool DepthEnabled() const;
  bool VelocityEnabled() const;
  bool FlowEnabled() const;
  bool TipsEnabled() const;
  // Decimals of each limit field under the chosen units; tips are typed in millimetres of
  // rain, to a tenth.
  int DepthDecimals() const;
  int VelocityDecimals() const;
  int FlowDecimals() const;
  int TipsDecimals() const { return 1; }

  // The date picker's choice written into a date field.
  static std::string DateFieldText(TDateTime date);
  static std::string TimeFieldText(TDateTime time);
  // A date field's date ("dd/mm/yyyy", one-digit day and month allowed, years 1 to
  // 2099) and a time field's time of day ("HH:MM" or "HH:MM:SS"); nullopt when the text is
  // no valid date or time.
  static std::optional<TDateTime> ParseDateField(const std::string& text);
  static std::optional<TDateTime> ParseTimeField(const std::string& text);

  // The name button: the ".ads" save dialog starting at NewName.
  bool ChooseNewName();
  // "Save": checks the fields (a date, time or number that cannot be read is named in a
  // message and nothing is written), then writes the filtered copy. True when written:
  // the dialog closes.
  bool Save();

private:
  int DecimalsWith(int kind) const;
  TReadingFile& File;
};

} // namespace vorn
