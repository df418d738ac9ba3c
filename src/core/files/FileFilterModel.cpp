#include "core/files/FileFilterModel.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/files/AdsFile.h"
#include "core/files/DataFileCommands.h"
#include "core/files/ReadingFile.h"
#include "core/measure/Units.h"
#include "core/platform/Locale.h"
#include "core/platform/Prompts.h"

namespace vorn {

namespace {

std::string Trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// count whole numbers separated by sep, each of 1 to 4 digits.
std::optional<std::vector<int>> Fields(const std::string& text, char sep, std::size_t count) {
  std::vector<int> out;
  std::size_t at = 0;
  const std::string t = Trimmed(text);
  while (at <= t.size()) {
    std::size_t end = t.find(sep, at);
    if (end == std::string::npos) end = t.size();
    int v = 0;
    const char* first = t.data() + at;
    const char* last = t.data() + end;
    if (first == last || last - first > 4) return std::nullopt;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
    out.push_back(v);
    at = end + 1;
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

// A limit typed in a number field: empty, or a decimal number with the locale's
// separator (or ".").
bool IsNumberText(const std::string& text) {
  std::string t = Trimmed(text);
  if (t.empty()) return true;
  for (char& c : t)
    if (c == CurrentLocale().DecimalSeparator) c = '.';
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

} // namespace

TFileFilterModel::TFileFilterModel(TReadingFile& file) : File(file) {
  StartDate = DateFieldText(file.Start());
  StartTime = TimeFieldText(file.Start());
  StopDate = DateFieldText(file.End());
  StopTime = TimeFieldText(file.End());
  NewName = NameWithExtension(file.FileName, ".ADS");
  const TUnits& u = CurrentUnits();
  LengthUnit = u.Length;
  VelocityUnit = u.Velocity;
  FlowVolumeUnit = u.FlowVol;
  FlowTimeUnit = u.FlowPer;
}

bool TFileFilterModel::DepthEnabled() const { return File.Mode == 2 || File.Mode == 3; }
bool TFileFilterModel::VelocityEnabled() const {
  return File.Mode == 1 || File.Mode == 3 || File.Mode == 7;
}
bool TFileFilterModel::FlowEnabled() const { return File.Mode == 7; }
bool TFileFilterModel::TipsEnabled() const { return File.Mode == 4; }

int TFileFilterModel::DecimalsWith(int kind) const {
  // The unit choices of the dialog, not the program's, decide the decimals.
  TUnits units = CurrentUnits();
  units.Length = static_cast<std::uint8_t>(LengthUnit);
  units.Velocity = static_cast<std::uint8_t>(VelocityUnit);
  units.FlowVol = static_cast<std::uint8_t>(FlowVolumeUnit);
  units.FlowPer = static_cast<std::uint8_t>(FlowTimeUnit);
  return units.Decimals(static_cast<TUnitKind>(kind));
}

int TFileFilterModel::DepthDecimals() const { return DecimalsWith(ukLength); }
int TFileFilterModel::VelocityDecimals() const { return DecimalsWith(ukVelocity); }
int TFileFilterModel::FlowDecimals() const { return DecimalsWith(ukFlow); }

std::string TFileFilterModel::DateFieldText(TDateTime date) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(date, f)) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", f.Day, f.Month, f.Year);
  return buf;
}

std::string TFileFilterModel::TimeFieldText(TDateTime time) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(time, f)) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", f.Hour, f.Minute, f.Second);
  return buf;
}

std::optional<TDateTime> TFileFilterModel::ParseDateField(const std::string& text) {
  const auto f = Fields(text, '/', 3);
  TDateTime d = 0;
  if (!f || (*f)[2] < 1 || (*f)[2] > 2099 || !TryEncodeDate((*f)[2], (*f)[1], (*f)[0], d))
    return std::nullopt;
  return d;
}

std::optional<TDateTime> TFileFilterModel::ParseTimeField(const std::string& text) {
  auto f = Fields(text, ':', 3);
  if (!f) f = Fields(text, ':', 2);
  if (!f) return std::nullopt;
  if (f->size() == 2) f->push_back(0);
  TDateTime t = 0;
  if (!TryEncodeTime((*f)[0], (*f)[1], (*f)[2], 0, t)) return std::nullopt;
  return t;
}

bool TFileFilterModel::ChooseNewName() {
  std::string name = NewName;
  if (!Prompts().ChooseSaveFile(name, TFileKind::Ads)) return false;
  NewName = name;
  return true;
}

bool TFileFilterModel::Save() {
  const auto startDate = ParseDateField(StartDate), stopDate = ParseDateField(StopDate);
  if (!startDate || !stopDate) {
    Warn(Text("_VDINVALIDDATE"));
    return false;
  }
  const auto startTime = ParseTimeField(StartTime), stopTime = ParseTimeField(StopTime);
  if (!startTime || !stopTime) {
    Warn(Text("_VDINVALIDTIME"));
    return false;
  }
  // Only the limits of enabled inputs count; the others are left empty.
  TFilterParams p;
  const auto take = [](bool enabled, const std::string& text) {
    return enabled ? Trimmed(text) : std::string();
  };
  p.DepthMin = take(DepthEnabled(), DepthMin);
  p.DepthMax = take(DepthEnabled(), DepthMax);
  p.VelocityMin = take(VelocityEnabled(), VelocityMin);
  p.VelocityMax = take(VelocityEnabled(), VelocityMax);
  p.FlowMin = take(FlowEnabled(), FlowMin);
  p.FlowMax = take(FlowEnabled(), FlowMax);
  p.TipsMin = take(TipsEnabled(), TipsMin);
  p.TipsMax = take(TipsEnabled(), TipsMax);
  for (const std::string* t : {&p.DepthMin, &p.DepthMax, &p.VelocityMin, &p.VelocityMax, &p.FlowMin,
                               &p.FlowMax, &p.TipsMin, &p.TipsMax})
    if (!IsNumberText(*t)) {
      Warn(Text("_VDINVALIDNUMBER") + ": " + *t);
      return false;
    }
  p.LengthUnit = LengthUnit;
  p.VelocityUnit = VelocityUnit;
  p.FlowVolumeUnit = FlowVolumeUnit;
  p.FlowTimeUnit = FlowTimeUnit;
  p.Start = *startDate + *startTime;
  p.Stop = *stopDate + *stopTime;
  if (Trimmed(NewName).empty() && !ChooseNewName()) return false;
  // A copy written without the sets that could not be encoded is written all the same.
  const TSaveResult r = SaveFilteredCopy(File, p, NewName);
  return r.Saved() || r.Status == TSaveStatus::Partial;
}

} // namespace vorn
