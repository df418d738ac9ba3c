#pragma once
// The logic of the time offset dialog (a column shifted in time by days, hours, minutes
// and seconds, forwards or backwards) and of the date and time dialog of the sheet's
// start and end (six fields and "Set to automatic"). The dialogs show these fields and
// call Apply on OK; a false result keeps the dialog open after the "ASTR_INVALIDENTRY"
// message.
#include <string>

#include "core/measure/DateTime.h"

namespace vorn {

class TTimeOffsetFields {
public:
  bool Forwards = true;
  std::string Day = "0"; // whole days, 0 to 99 offered
  std::string Hour = "00";
  std::string Minute = "00";
  std::string Second = "00";

  // The fields of an offset (days): the direction by its sign, the magnitude's whole days
  // and its time of day as two-digit hours, minutes and seconds.
  static TTimeOffsetFields FromOffset(double offset);
  // Days plus the time of day, negated when backwards. False (offset unchanged) when the
  // day is not a whole number from 0, or the hour, minute or second is not a whole number
  // with hour below 24 and minute and second below 60.
  bool ToOffset(double& offset) const;
};

// The dialog as one call. editor is shown the fields and returns false for Cancel; when
// its fields do not convert, the text of "ASTR_INVALIDENTRY" is shown (a message box) and
// the editor is asked again with the fields as typed. True with the new offset on OK.
template <typename Editor> bool EditTimeOffset(double& offset, Editor&& editor);

class TDateTimeEntry {
public:
  bool Automatic = true;
  // Number fields; each is cut to a whole number on OK.
  double Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;

  static TDateTimeEntry From(bool automatic, TDateTime dateTime);
  // Whether the six fields (and their labels) can be edited.
  bool FieldsEnabled() const { return !Automatic; }
  // On OK: automatic is taken as it stands; when not automatic, dateTime becomes the date
  // and time of the fields. False (nothing changed) for an impossible date or time.
  bool Apply(bool& automatic, TDateTime& dateTime) const;
};

template <typename Editor> bool EditDateTime(bool& automatic, TDateTime& dateTime, Editor&& editor);

// Shows "ASTR_INVALIDENTRY" in a message box.
void ShowInvalidEntry();

template <typename Editor> bool EditTimeOffset(double& offset, Editor&& editor) {
  TTimeOffsetFields fields = TTimeOffsetFields::FromOffset(offset);
  for (;;) {
    if (!editor(fields)) return false;
    double result = 0;
    if (fields.ToOffset(result)) {
      offset = result;
      return true;
    }
    ShowInvalidEntry();
  }
}

template <typename Editor>
bool EditDateTime(bool& automatic, TDateTime& dateTime, Editor&& editor) {
  TDateTimeEntry entry = TDateTimeEntry::From(automatic, dateTime);
  for (;;) {
    if (!editor(entry)) return false;
    if (entry.Apply(automatic, dateTime)) return true;
    ShowInvalidEntry();
  }
}

} // namespace vorn
