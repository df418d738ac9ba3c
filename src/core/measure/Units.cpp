#include "core/measure/Units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/app/SettingsFile.h"
#include "core/platform/Locale.h"
#include "core/platform/MessageBus.h"

namespace vorn {
namespace {

struct TUnitEntry {
  const char* Label;
  long double Factor;
  int Decimals;
};

// Factors convert a base-unit value to the display unit by multiplication.
constexpr TUnitEntry LengthTable[] = {
    {"m", 0.001L, 3}, {"cm", 0.1L, 1}, {"mm", 1.0L, 0}, {"ft", 0.0032808L, 3}, {"in", 0.03937L, 2}};
constexpr TUnitEntry VelocityTable[] = {{"m/s", 0.01L, 3},
                                        {"cm/s", 1.0L, 0},
                                        {"mm/s", 10.0L, 0},
                                        {"ft/s", 0.032808L, 2},
                                        {"ft/min", 1.96848L, 1}};
constexpr TUnitEntry VolumeTable[] = {{"m3", 0.001L, 3},
                                      {"ltr", 1.0L, 0},
                                      {"cm3", 1000.0L, 0},
                                      {"gal", 0.219969L, 1},
                                      {"MGal", 0.000000219969L, 3},
                                      {"Gal(US)", 0.264172L, 1},
                                      {"MGal(US)", 0.000000264172L, 3}};
// The "per" part of a flow rate; Decimals are those of a flow rate.
constexpr TUnitEntry TimeTable[] = {
    {"sec", 1.0L, 3}, {"min", 60.0L, 2}, {"hr", 3600.0L, 1}, {"day", 86400.0L, 0}};
constexpr long double TimeDays[] = {1.0L / 86400.0L, 1.0L / 1440.0L, 1.0L / 24.0L, 1.0L};

template <std::size_t N> const TUnitEntry& Entry(const TUnitEntry (&table)[N], std::uint8_t index) {
  return table[index < N ? index : 0];
}

struct TTableRef {
  const TUnitEntry* Items;
  std::size_t Count;
};

TTableRef TableOf(int selector) {
  switch (selector) {
  case ulsLength:
    return {LengthTable, std::size(LengthTable)};
  case ulsVelocity:
    return {VelocityTable, std::size(VelocityTable)};
  case ulsVolume:
    return {VolumeTable, std::size(VolumeTable)};
  case ulsTime:
    return {TimeTable, std::size(TimeTable)};
  default:
    return {nullptr, 0};
  }
}

constexpr const char* SectionUnits = "Units";
constexpr const char* KeyLength = "Length";
constexpr const char* KeyVelocity = "Velocity";
constexpr const char* KeyFlowVol = "FlowVol";
constexpr const char* KeyFlowPer = "FlowPer";
constexpr const char* KeyVolume = "Volume";

constinit TProgramWide<TUnits> UnitsSlot;

} // namespace

void TUnits::LoadFromSettings() { LoadFromSettings(SettingsFile()); }

void TUnits::LoadFromSettings(const SettingsFile& settings) {
  auto index = [&](const char* key, int selector) {
    return static_cast<std::uint8_t>(
        IndexOfLabel(settings.GetText(SectionUnits, key, ""), selector));
  };
  Length = index(KeyLength, ulsLength);
  Velocity = index(KeyVelocity, ulsVelocity);
  FlowVol = index(KeyFlowVol, ulsVolume);
  FlowPer = index(KeyFlowPer, ulsTime);
  Volume = index(KeyVolume, ulsVolume);
}

void TUnits::SaveToSettings() const {
  SettingsFile settings;
  SaveToSettings(settings);
}

void TUnits::SaveToSettings(SettingsFile& settings) const {
  settings.SetText(SectionUnits, KeyLength, Entry(LengthTable, Length).Label);
  settings.SetText(SectionUnits, KeyVelocity, Entry(VelocityTable, Velocity).Label);
  settings.SetText(SectionUnits, KeyFlowVol, Entry(VolumeTable, FlowVol).Label);
  settings.SetText(SectionUnits, KeyFlowPer, Entry(TimeTable, FlowPer).Label);
  settings.SetText(SectionUnits, KeyVolume, Entry(VolumeTable, Volume).Label);
}

std::string TUnits::UnitLabel(TUnitKind kind) const {
  switch (kind) {
  case ukLength:
    return Entry(LengthTable, Length).Label;
  case ukVelocity:
    return Entry(VelocityTable, Velocity).Label;
  case ukFlow:
    return std::string(Entry(VolumeTable, FlowVol).Label) + "/" + Entry(TimeTable, FlowPer).Label;
  case ukVolume:
    return Entry(VolumeTable, Volume).Label;
  case ukRainIntensity:
    return "mm/hr";
  default:
    return {};
  }
}

int TUnits::Decimals(TUnitKind kind) const {
  switch (kind) {
  case ukLength:
    return Entry(LengthTable, Length).Decimals;
  case ukVelocity:
    return Entry(VelocityTable, Velocity).Decimals;
  case ukFlow:
    return Entry(TimeTable, FlowPer).Decimals;
  case ukVolume:
    return Entry(VolumeTable, Volume).Decimals;
  case ukRainIntensity:
    return 1;
  default:
    return 0;
  }
}

void TUnits::SetAll(std::uint8_t length, std::uint8_t velocity, std::uint8_t flowVol,
                    std::uint8_t flowPer, std::uint8_t volume) {
  Length = length;
  Velocity = velocity;
  FlowVol = flowVol;
  FlowPer = flowPer;
  Volume = volume;
}

std::array<std::uint8_t, 5> TUnits::GetAll() const {
  return {Length, Velocity, FlowVol, FlowPer, Volume};
}

void TUnits::ListLabels(std::vector<std::string>& list, int selector) {
  list.clear();
  const TTableRef table = TableOf(selector);
  for (std::size_t i = 0; i < table.Count; ++i)
    list.emplace_back(table.Items[i].Label);
}

int TUnits::IndexOfLabel(std::string_view label, int selector) {
  const TTableRef table = TableOf(selector);
  label = label.substr(0, 16);
  for (std::size_t i = table.Count; i-- > 1;)
    if (label == table.Items[i].Label) return static_cast<int>(i);
  return 0;
}

long double TUnits::ToDisplay(TUnitKind kind, long double value) const {
  switch (kind) {
  case ukLength:
    return value * Entry(LengthTable, Length).Factor;
  case ukVelocity:
    return value * Entry(VelocityTable, Velocity).Factor;
  case ukFlow:
    return value * Entry(VolumeTable, FlowVol).Factor * Entry(TimeTable, FlowPer).Factor;
  case ukVolume:
    return value * Entry(VolumeTable, Volume).Factor;
  default:
    return value;
  }
}

long double TUnits::FromDisplay(TUnitKind kind, long double value) const {
  switch (kind) {
  case ukLength:
    return value / Entry(LengthTable, Length).Factor;
  case ukVelocity:
    return value / Entry(VelocityTable, Velocity).Factor;
  case ukFlow:
    return value / Entry(VolumeTable, FlowVol).Factor / Entry(TimeTable, FlowPer).Factor;
  case ukVolume:
    return value / Entry(VolumeTable, Volume).Factor;
  default:
    return value;
  }
}

std::size_t FormatDisplayNumberTo(char* out, double value, int decimals, char decimalSeparator) {
  auto put = [out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return text.size();
  };
  if (std::isnan(value)) return put("NAN");
  if (std::isinf(value)) return put(value < 0 ? "-INF" : "INF");
  decimals = std::clamp(decimals, 0, 40);

  // Fixed notation. A text of at most 8 characters holds at most 8 digits, so the limit
  // of 12 significant digits never cuts one here; from 1e8 up the text is too long.
  if (decimals <= 3 && std::fabs(value) < 1e8) {
    // Scaling a double by 10^decimals in the 64-bit significand of a long double is
    // exact, so rint rounds the true binary value once: halves go to the even
    // neighbour, as a correctly rounded conversion does.
    static constexpr long double Scale[] = {1.0L, 10.0L, 100.0L, 1000.0L};
    const long double scaled = std::rint(static_cast<long double>(value) * Scale[decimals]);
    const bool negative = scaled < 0;
    auto magnitude = static_cast<std::uint64_t>(negative ? -scaled : scaled);
    // Digits from the right, the separator after `decimals` of them, at least one digit
    // before it; a value that rounds to zero has no sign.
    char buf[24];
    char* p = buf + sizeof buf;
    int written = 0;
    do {
      if (decimals > 0 && written == decimals) *--p = decimalSeparator;
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
      ++written;
    } while (magnitude != 0 || written <= decimals);
    if (negative && scaled != 0) *--p = '-';
    const auto length = static_cast<std::size_t>(buf + sizeof buf - p);
    if (length <= 8) return put(std::string_view(p, length));
  } else if (std::fabs(value) < 1e8) {
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    if (text.size() <= 8) {
      if (text[0] == '-' && text.find_first_not_of("-0.") == std::string_view::npos)
        text.remove_prefix(1);
      const std::size_t n = put(text);
      for (std::size_t i = 0; i < n; ++i)
        if (out[i] == '.') out[i] = decimalSeparator;
      return n;
    }
  }

  const auto res =
      std::to_chars(out, out + DisplayNumberMaxLength, value, std::chars_format::scientific, 3);
  const auto n = static_cast<std::size_t>(res.ptr - out);
  for (std::size_t i = 0; i < n; ++i) {
    if (out[i] == 'e')
      out[i] = 'E';
    else if (out[i] == '.')
      out[i] = decimalSeparator;
  }
  return n;
}

double ShownDisplayNumber(double value, int decimals) {
  if (!std::isfinite(value)) return 0;
  decimals = std::clamp(decimals, 0, 40);
  if (decimals <= 3 && std::fabs(value) < 1e8) {
    // The fixed form of FormatDisplayNumberTo: the same rounding, then the decimal
    // scaled / 10^decimals to the nearest double (one correctly rounded division of two
    // exact doubles), which is what reading the text gives.
    static constexpr long double Scale[] = {1.0L, 10.0L, 100.0L, 1000.0L};
    const long double scaled = std::rint(static_cast<long double>(value) * Scale[decimals]);
    const long double magnitude = std::fabs(scaled);
    int digits = 1;
    for (long double m = 10; m <= magnitude; m *= 10)
      ++digits;
    const int length = std::max(digits, decimals + 1) + (decimals > 0) + (scaled < 0);
    if (length <= 8)
      return scaled == 0 ? 0.0 : static_cast<double>(scaled) / static_cast<double>(Scale[decimals]);
  }
  // Longer texts (scientific form, more decimals): read the text itself.
  char buf[DisplayNumberMaxLength];
  const std::size_t n = FormatDisplayNumberTo(buf, value, decimals, '.');
  double v = 0;
  const auto res = std::from_chars(buf, buf + n, v);
  return res.ec == std::errc() && std::isfinite(v) ? v : 0;
}

std::string FormatDisplayNumber(double value, int decimals, char decimalSeparator) {
  char buf[DisplayNumberMaxLength];
  return std::string(buf, FormatDisplayNumberTo(buf, value, decimals, decimalSeparator));
}

std::string TUnits::FormatValue(TUnitKind kind, long double value) const {
  const int decimals = kind <= ukVolume ? Decimals(kind) : 3;
  return FormatDisplayNumber(static_cast<double>(ToDisplay(kind, value)), decimals,
                             CurrentLocale().DecimalSeparator);
}

double TUnits::ShownValue(TUnitKind kind, long double value) const {
  const int decimals = kind <= ukVolume ? Decimals(kind) : 3;
  return ShownDisplayNumber(static_cast<double>(ToDisplay(kind, value)), decimals);
}

std::size_t TUnits::FormatValueTo(char* out, TUnitKind kind, long double value,
                                  char decimalSeparator) const {
  const int decimals = kind <= ukVolume ? Decimals(kind) : 3;
  return FormatDisplayNumberTo(out, static_cast<double>(ToDisplay(kind, value)), decimals,
                               decimalSeparator);
}

long double TUnits::ParseValue(std::string_view text, TUnitKind kind) const {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  if (text.empty()) return 0;

  const char separator = CurrentLocale().DecimalSeparator;
  std::string number;
  number.reserve(text.size());
  std::size_t start = 0;
  if (text[0] == '+') start = 1; // from_chars takes "-" but not "+"
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == separator)
      number.push_back('.');
    else if (c == '.' || (c == '+' && i == start))
      return 0; // another separator, or "++1"
    else
      number.push_back(c);
  }
  if (number.empty() || number[0] == '+') return 0;

  long double value = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec != std::errc() || res.ptr != number.data() + number.size() || !std::isfinite(value))
    return 0;
  return FromDisplay(kind, value);
}

long double TUnits::FlowPeriodDays() const {
  return TimeDays[FlowPer < std::size(TimeDays) ? FlowPer : 0];
}

void TUnits::NotifyUnitsChanged() const { MessageBus().PostToAll(UM_UNITSCHANGED); }

TUnits& CurrentUnits() { return UnitsSlot.Get(); }

TUnits* SetCurrentUnits(TUnits* units) { return UnitsSlot.Install(units); }

} // namespace vorn
