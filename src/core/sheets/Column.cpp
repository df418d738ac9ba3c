/*
 * Each sheet column reads its data file's readings one by one, with corrections, and computes
 * averages and flow volumes over time windows and cached whole-file figures. It also makes the
 * texts shown for a column: names, numbers, time offsets, and print and CSV descriptions.
 * Sequential reading walks SetIndex and ReadingIndex across the source's sets and skips empty
 * ones. A rain total keeps a running sum that StepBack can restore for one step. Window values
 * shift the window back by TimeOffset before asking the file.
 */
#include "core/sheets/Column.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/files/LocaleDateText.h"
#include "core/files/Statistics.h"
#include "core/platform/Locale.h"
#include "core/platform/Paths.h"

namespace vorn {

namespace {

// The order matches ColumnColours: ColourIndex, ColourName and SetColourByName all use the same
// index i in both tables, so both must hold the same 16 colours in the same order.
constexpr const char* ColourKeys[16] = {"ASTR_BLACK",   "ASTR_BLUE",   "ASTR_RED",    "ASTR_GREEN",
                                        "ASTR_YELLOW",  "ASTR_AQUA",   "ASTR_NAVY",   "ASTR_DKGRAY",
                                        "ASTR_FUSCHIA", "ASTR_LIME",   "ASTR_MAROON", "ASTR_OLIVE",
                                        "ASTR_PURPLE",  "ASTR_SILVER", "ASTR_TEAL",   "ASTR_WHITE"};

// The first of count readings for which below(i) is false, where below holds for every
// reading before some point and for none from it on. The search gallops out from guess,
// where the point most likely is (two tests when it is right), and bisects what remains.
template <typename Below>
std::int64_t PartitionFrom(std::int64_t count, std::int64_t guess, Below below) {
  // The answer always lies in lo..hi. The galloping narrows that range, and the bisection below
  // finishes it. For example, with count 10, the point at 4 and a guess of 4: below(4) is false,
  // below(3) is true, so lo = hi = 4 after two tests.
  std::int64_t lo = 0, hi = count;
  guess = std::clamp<std::int64_t>(guess, 0, count);
  // The guess is below the point, so the answer lies after it. Probes go forward at distances that
  // double (lo, then 1, 3, 7 ... past the start) until one is not below.
  if (guess < count && below(guess)) {
    lo = guess + 1;
    for (std::int64_t step = 1;; step *= 2) {
      const std::int64_t probe = lo + step - 1;
      // Running off the end leaves hi at count, and the bisection covers the rest.
      if (probe >= count) break;
      if (!below(probe)) {
        hi = probe;
        break;
      }
      lo = probe + 1;
    }
  } else {
    // The guess is not below the point, or it equals count, so the answer is at or before it.
    // Probes go backward at doubling distances.
    hi = guess;
    for (std::int64_t step = 1;; step *= 2) {
      const std::int64_t probe = hi - step;
      // Passing index 0 leaves lo at 0.
      if (probe < 0) break;
      if (below(probe)) {
        lo = probe + 1;
        break;
      }
      hi = probe;
    }
  }
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (below(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// The reading index of an offset from a set's first reading (whole intervals, rounded
// down) kept within 0 to count; 0 without a usable interval.
std::int64_t ReadingIndexGuess(double offset, double interval, std::int64_t count) {
  // The negated test also treats a NaN interval as unusable.
  if (!(interval > 0)) return 0;
  const double k = std::floor(offset / interval);
  // A negative or NaN offset gives 0. For example, an offset of 2.5 intervals gives 2, and an
  // offset past the last reading gives count.
  if (!(k > 0)) return 0;
  return k < static_cast<double>(count) ? static_cast<std::int64_t>(k) : count;
}

// Nearest whole number, halves to the even neighbour (as nearbyint, without its cost of
// saving and restoring the floating-point environment on every call).
long double Near(long double v) {
  // NaN, infinities and magnitudes that cannot fit an int64 are returned unchanged.
  if (!(std::fabs(v) < 9.0e18L)) return v;
  const auto whole = static_cast<std::int64_t>(v);
  // Truncation goes toward zero, so frac has the sign of v. For example, 2.5 gives 2, 3.5 gives 4,
  // and -2.5 (whole -2, frac -0.5) stays -2.
  const long double frac = v - static_cast<long double>(whole); // exact
  std::int64_t n = whole;
  if (frac > 0.5L || (frac == 0.5L && (whole & 1) != 0))
    ++n;
  else if (frac < -0.5L || (frac == -0.5L && (whole & 1) != 0))
    --n;
  return static_cast<long double>(n);
}

// The depth and velocity corrections of a flow computation, with the referenced columns'
// offsets converted to base units once.
struct TFlowCorrection {
  bool HasDepth = false, HasVelocity = false;
  long double DepthScale = 1, DepthOffset = 0, VelocityScale = 1, VelocityOffset = 0;

  // Scaling is used as stored. Offsets are stored in display units and converted to base units
  // here, once per correction object.
  explicit TFlowCorrection(const TColumn& c) {
    if (c.DepthSource) {
      HasDepth = true;
      DepthScale = c.DepthSource->Scaling;
      DepthOffset = CurrentUnits().FromDisplay(ukLength, c.DepthSource->Offset);
    }
    if (c.VelocitySource) {
      HasVelocity = true;
      VelocityScale = c.VelocitySource->Scaling;
      VelocityOffset = CurrentUnits().FromDisplay(ukVelocity, c.VelocitySource->Offset);
    }
  }
  // Whole millimetres, clamped to 0..65535: a negative offset must not wrap a shallow
  // depth round to a huge one.
  std::uint16_t Depth(long double raw) const {
    // The cast below truncates any fraction left when no depth correction applies. For example,
    // raw 100 with offset -150 gives -50, which becomes 0; 70000 becomes 65535.
    const long double v = HasDepth ? Near(raw * DepthScale + DepthOffset) : raw;
    if (!(v > 0)) return 0;
    if (v > 65535) return 65535;
    return static_cast<std::uint16_t>(v);
  }
  long double Velocity(long double raw) const {
    // Velocity is rounded but not clamped and may be negative.
    return HasVelocity ? Near(raw * VelocityScale + VelocityOffset) : raw;
  }
};

char Separator() { return CurrentLocale().DecimalSeparator; }

} // namespace

std::vector<std::string> ColumnKindNames() {
  return {LanguageFileText("ASTR_READING"), LanguageFileText("ASTR_FLOWRATE"),
          LanguageFileText("ASTR_FLOWVOL"), LanguageFileText("ASTR_FORMULA")};
}
std::vector<std::string> YesNoNames() {
  return {LanguageFileText("ASTR_NO"), LanguageFileText("ASTR_YES")};
}
std::vector<std::string> ColourNames() {
  std::vector<std::string> names;
  for (const char* k : ColourKeys)
    names.push_back(LanguageFileText(k));
  return names;
}

std::string FixedText12(long double value, int decimals) {
  // Non-finite values are spelled out, since to_chars output would not match these texts.
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
  // Round to 12 significant digits first, then show the decimals.
  char buf[64];
  // Scientific with 11 decimals is 12 significant digits. Parsing it back lets the fixed format
  // show the rounded value; for example, 0.30000000000000004 becomes 0.3, and with 3 decimals,
  // "0.300".
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                         std::chars_format::scientific, 11);
  double rounded = 0;
  std::from_chars(buf, r.ptr, rounded);
  // From 1e15 up, the value is shown as 12-digit scientific instead of fixed.
  if (std::fabs(rounded) >= 1e15) {
    r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::scientific, 11);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
  }
  std::string text(buf, r.ptr);
  // A negative value that rounds to zero loses its minus sign; for example, -0.0004 with 3
  // decimals gives "0.000". Scientific text keeps its sign because it contains 'e'.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  for (char& c : text) {
    if (c == '.')
      c = Separator();
    else if (c == 'e')
      c = 'E';
  }
  return text;
}

std::string GeneralText15(long double value) {
  // This turns negative zero into positive zero, so "-0" is never shown.
  if (value == 0) value = 0;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                               std::chars_format::general, 15);
  std::string text(buf, r.ptr);
  const auto e = text.find('e');
  if (e != std::string::npos) {
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent[0] == '-';
    // The exponent loses its sign character and leading zeros, and the minus is put back; for
    // example, "1.5e-07" becomes "1.5E-7" and "1e+20" becomes "1E20".
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    if (exponent.empty()) exponent = "0";
    text = text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
  }
  for (char& c : text)
    if (c == '.') c = Separator();
  return text;
}

TColumn::TColumn(TColumnInspector* sheet, std::uint8_t dataType, std::int32_t columnNumber)
    : ColumnNumber(columnNumber), Sheet(sheet), DataType(dataType) {}

void TColumn::Clear() {
  Source = nullptr;
  SourceFile.clear();
  // The defaults here for ShowOnGraph, GraphStyle and Colour are the same as SetOnGraph(false).
  SetIndex = ReadingIndex = 0;
  StartCache = EndCache = 0;
  UnitKind = ukNone;
  Reserved.clear();
  DataType = ckEmpty;
  Heading.clear();
  ReadingKind = rkNone;
  Scaling = 1;
  Offset = 0;
  TimeOffset = 0;
  Channel.Clear();
  Formula.clear();
  DecimalPlaces = 2;
  ShowOnGraph = 2;
  Reserved2.clear();
  GraphStyle = 3;
  Colour = NoColour;
  RainSum = RainSumBeforeLast = 0;
  RainSumValid = true;
  CanRestoreRain = false;
}

bool TColumn::IsFlowReady() const {
  return !SourceFile.empty() && Source != nullptr && Channel.IsDefined();
}

// ---- Sequential reading.

void TColumn::Rewind() {
  // A zero sum marked valid is exact at the first reading, so no recount is needed after a rewind.
  SetIndex = ReadingIndex = 0;
  RainSum = RainSumBeforeLast = 0;
  RainSumValid = true;
  CanRestoreRain = false;
}

void TColumn::SkipEmptySets() {
  // This also passes sets with no readings. Afterwards the position is a real reading or SetIndex
  // equals SetCount.
  while (Source && SetIndex < Source->SetCount() &&
         ReadingIndex >= Source->SetAt(SetIndex)->Count()) {
    ++SetIndex;
    ReadingIndex = 0;
  }
}

long double TColumn::FlowAt(const TReadingSet& set, std::int64_t i) const {
  return FlowOf(Source->Channel(), Source->Mode, set.PipeDiameter,
                CorrectedVelocity(set.Velocity(i)), CorrectedDepth(set.Depth(i)));
}

// This adds the corrected rain of every reading before the given position, across all earlier
// sets. Its cost grows with the position, so it runs only when the running total was invalidated.
long double TColumn::RainSumBefore(std::int32_t setIndex, std::int32_t readingIndex) const {
  long double sum = 0;
  for (std::int32_t s = 0; s <= setIndex && s < Source->SetCount(); ++s) {
    const TReadingSet& set = *Source->SetAt(s);
    const std::int32_t n = s < setIndex ? set.Count() : std::min(readingIndex, set.Count());
    for (std::int32_t j = 0; j < n; ++j)
      sum += CorrectedRain(set.RainDepth(j));
  }
  return sum;
}

long double TColumn::NextValue(double& runningVolume, TDateTime& time) {
  // The time is 0 whenever no reading is returned.
  time = 0;
  if (!Source) return MissingValue;
  SkipEmptySets();
  if (SetIndex >= Source->SetCount()) return MissingValue;
  const TReadingSet& set = *Source->SetAt(SetIndex);
  const std::int32_t n = ReadingIndex;
  time = set.Time(n) + TimeOffset;
  long double value = MissingValue;
  switch (ReadingKind) {
  case rkDepth:
    value = set.Depth(n);
    break;
  case rkVelocity:
    value = set.Velocity(n);
    break;
  case rkFlowRate:
    value = FlowAt(set, n);
    break;
  case rkFlowVolume:
    // The caller's runningVolume carries across calls. Each reading adds its flow times the set
    // interval in seconds; for example, a flow of 0.5 with an interval of 2/1440 days (120 s) adds
    // 60.
    runningVolume = static_cast<double>(FlowAt(set, n) * set.Interval * 86400.0L + runningVolume);
    value = runningVolume;
    break;
  case rkRainTips:
    value = set.Tips(n);
    break;
  case rkRainDepth:
    value = CorrectedRain(set.RainDepth(n));
    break;
  case rkRainTotal:
    // The sum is rebuilt from the start after a StepBack that could not restore it.
    if (!RainSumValid) {
      RainSum = RainSumBefore(SetIndex, n);
      RainSumValid = true;
    }
    // The value is the total before this reading, so a file's first reading shows 0. This
    // reading's rain is added afterwards.
    value = RainSum;
    RainSumBeforeLast = RainSum;
    CanRestoreRain = true;
    RainSum += CorrectedRain(set.RainDepth(n));
    break;
  case rkRainIntensity:
    // The first reading of every set gives 0, since there is no earlier time in that set.
    value =
        n == 0 ? 0.0L : HourlyRate(CorrectedRain(set.RainDepth(n)), set.Time(n - 1), set.Time(n));
    break;
  default:
    break;
  }
  if (++ReadingIndex >= set.Count()) {
    ++SetIndex;
    ReadingIndex = 0;
  }
  return value;
}

bool TColumn::AtEnd() {
  if (!Source) return true;
  SkipEmptySets();
  return SetIndex >= Source->SetCount();
}

// If the position had already moved on to the next set, ReadingIndex becomes -1 and the loop goes
// to the previous set's last reading. An empty set gives Count() - 1 = -1 and is passed over.
// Stepping back before the first reading stays at 0, 0.
void TColumn::StepBack() {
  --ReadingIndex;
  while (ReadingIndex < 0) {
    --SetIndex;
    if (SetIndex < 0 || !Source) {
      SetIndex = ReadingIndex = 0;
      break;
    }
    ReadingIndex = Source->SetAt(SetIndex)->Count() - 1;
  }
  // Only one step can be restored, and only after a rain-total reading. A second StepBack marks
  // the sum invalid, and NextValue then recounts it with RainSumBefore.
  if (CanRestoreRain) {
    RainSum = RainSumBeforeLast;
    CanRestoreRain = false;
  } else {
    RainSumValid = false; // recomputed at the next reading
  }
}

// ---- Window values.
// A window of the sheet's time base lies TimeOffset later than the same span of the data
// file (every value the column takes is moved by it): the file is asked for the window
// moved back.

long double TColumn::ReadingWindowValue(TDateTime end, TDateTime start) const {
  if (!Source) return MissingValue;
  switch (ReadingKind) {
  case rkDepth:
  case rkVelocity:
  case rkFlowRate:
  case rkRainTips:
  case rkRainDepth:
  case rkRainTotal:
  case rkRainIntensity: {
    ReadingStats stats;
    // For example, with TimeOffset one hour, the sheet window 10:00 to 11:00 asks the file for
    // 09:00 to 10:00. Statistics takes the end before the start.
    Statistics(*Source, ReadingKind, stats, end - TimeOffset, start - TimeOffset);
    return stats.Avg;
  }
  default:
    return MissingValue;
  }
}

long double TColumn::FlowWindowValue(TDateTime end, TDateTime start) const {
  if (!Source) return MissingValue;
  // A column of another kind gives a flow only when its channel is defined.
  if (ReadingKind != rkFlowRate && !Channel.IsDefined()) return MissingValue;
  ReadingStats stats;
  Statistics(*Source, rkFlowRate, stats, end - TimeOffset, start - TimeOffset);
  return stats.Avg;
}

long double TColumn::VolumeWindowValue(TDateTime end, TDateTime start) const {
  if (!Source) return MissingValue;
  // Both ends belong to the window, to the millisecond: a reading on the boundary between
  // two windows counts in both.
  const std::int64_t startMs = TimeMs(start - TimeOffset), endMs = TimeMs(end - TimeOffset);
  long double sum = 0;
  for (std::int32_t s = 0; s < Source->SetCount(); ++s) {
    const TReadingSet& set = *Source->SetAt(s);
    // Sets that lie wholly outside the window are skipped.
    if (TimeMs(set.Start()) > endMs || TimeMs(set.End()) < startMs) continue;
    // Reading times rise through a set: the first reading at or after start and the first
    // after end bound the readings inside the window. Regular readings put each bound next
    // to where the interval says; a search settles it.
    const std::int64_t count = set.Count();
    const double t0 = set.Time(0);
    auto near = [&](double t) { return ReadingIndexGuess(t - t0, set.Interval, count); };
    // near gives the index at or before the target time, so the index after it is the likely first
    // reading at or after start. For example, start at 2.5 intervals after t0 guesses index 3.
    const std::int64_t first =
        PartitionFrom(count, near(start - TimeOffset) + 1,
                      [&](std::int64_t i) { return TimeMs(set.Time(i)) < startMs; });
    // lo is the first reading after end, so readings first to lo - 1 have start <= time <= end.
    const std::int64_t lo = PartitionFrom(count, near(end - TimeOffset) + 1, [&](std::int64_t i) {
      return TimeMs(set.Time(i)) <= endMs;
    });
    const long double seconds = set.Interval * 86400.0L;
    // Corrections are built once per set, not once per reading as CorrectedDepth and
    // CorrectedVelocity do.
    const TFlowCorrection k(*this);
    for (std::int64_t i = first; i < lo; ++i)
      sum += FlowOf(Source->Channel(), Source->Mode, set.PipeDiameter, k.Velocity(set.Velocity(i)),
                    k.Depth(set.Depth(i))) *
             seconds;
  }
  return sum;
}

// ---- Whole-file figures.

TDateTime TColumn::StartTime() {
  // Zero means not cached yet, so a start of 0 is fetched from the source again on each call.
  if (StartCache > 0) return StartCache;
  if (!Source) return 0;
  StartCache = Source->Start();
  return StartCache;
}

TDateTime TColumn::EndTime() {
  if (EndCache > 0) return EndCache;
  if (!Source) return 0;
  EndCache = Source->End();
  return EndCache;
}

namespace {
void FillStats(TColumn& c) {
  if (!c.Source) {
    // -1 in the caches marks missing figures; the getters return 0 while there is no source.
    c.MinCache = c.MaxCache = c.AvgCache = -1;
    c.ReadingCountCache = 0;
    return;
  }
  ReadingStats stats;
  // The end is the later of the file's end and WholeFileEnd, and the start is StartTime.
  Statistics(*c.Source, c.ReadingKind, stats, std::max(c.EndTime(), WholeFileEnd(*c.Source)),
             c.StartTime());
  c.MinCache = static_cast<double>(stats.Min);
  c.MaxCache = static_cast<double>(stats.Max);
  c.AvgCache = static_cast<double>(stats.Avg);
  c.ReadingCountCache = static_cast<std::int32_t>(c.Source->TotalReadings());
}
} // namespace

double TColumn::MinValue() {
  // A cache counts as filled only above -1, so a minimum at or below -1 is computed again on every
  // call.
  if (MinCache > -1) return MinCache;
  FillStats(*this);
  return Source ? MinCache : 0;
}
double TColumn::MaxValue() {
  if (MaxCache > -1) return MaxCache;
  FillStats(*this);
  return Source ? MaxCache : 0;
}
double TColumn::AvgValue() {
  if (AvgCache > -1) return AvgCache;
  FillStats(*this);
  return Source ? AvgCache : 0;
}
std::int32_t TColumn::ReadingCount() {
  if (ReadingCountCache >= 0 && Source) return ReadingCountCache;
  FillStats(*this);
  return Source ? ReadingCountCache : 0;
}

// ---- Corrections.

std::uint16_t TColumn::CorrectedDepth(long double raw) const {
  return TFlowCorrection(*this).Depth(raw);
}

long double TColumn::CorrectedVelocity(long double raw) const {
  return TFlowCorrection(*this).Velocity(raw);
}

long double TColumn::CorrectedRain(long double raw) const {
  // Here the offset is added before scaling, whereas depth and velocity scale first; for example,
  // raw 0.2 with offset 0.1 and scaling 2 gives 0.6.
  if (!RainSource) return raw;
  return (raw + RainSource->Offset) * RainSource->Scaling;
}

// ---- Texts.

std::string TColumn::DataTypeName() const {
  switch (DataType) {
  case ckReading:
    return LanguageFileText("ASTR_READING");
  case ckFlowRate:
    return LanguageFileText("ASTR_FLOWRATE");
  case ckFlowVolume:
    return LanguageFileText("ASTR_FLOWVOL");
  case ckFormula:
    return LanguageFileText("ASTR_FORMULA");
  case ckTimebase:
    return LanguageFileText("ASTR_TIMEBASE");
  default:
    return {};
  }
}

std::string TColumn::ReadingKindName() const {
  const auto& names = ReadingKindNames();
  // A kind past the end of the names list gives empty text.
  return ReadingKind < names.size() ? names[ReadingKind] : std::string();
}

std::string TColumn::SourceText() const {
  // Only the file name is shown when its folder matches the working directory, ignoring case,
  // after both are normalised. Otherwise the stored path is shown.
  const fs::path p(SourceFile);
  const std::string dir = p.parent_path().string();
  const std::string work = WorkingDirectory().string();
  if (!dir.empty() && !work.empty() &&
      EqualsNoCase(fs::path(dir).lexically_normal().string(),
                   fs::path(work).lexically_normal().string()))
    return p.filename().string();
  return SourceFile;
}

std::string TColumn::ScalingText() const { return FixedText12(Scaling, 3); }
std::string TColumn::OffsetText() const { return FixedText12(Offset, 3); }

std::string TColumn::TimeOffsetText() const {
  const double magnitude = std::fabs(TimeOffset);
  std::int64_t ms = 0;
  // The text is empty when the offset cannot be rounded to milliseconds.
  if (!TryRoundToMilliseconds(magnitude, ms)) return {};
  // For example, -1.5 days is 129600000 ms, giving 1 day and 0.5 of a day, so the text is "-01::"
  // plus the locale text for noon. Days below 10 get a leading zero.
  const std::int64_t days = ms / 86400000;
  const double timeOfDay = static_cast<double>(ms % 86400000) / MSecsPerDay;
  std::string text = TimeOffset >= 0 ? "+" : "-";
  if (days < 10) text += "0";
  text += std::to_string(days);
  text += "::";
  text += LocaleTimeText(timeOfDay);
  return text;
}

std::string TColumn::ShowOnGraphText() const {
  // 2 means unset and gives empty text; 0 and 1 index the No and Yes names.
  if (ShowOnGraph > 1) return {};
  return YesNoNames()[ShowOnGraph];
}

void TColumn::SetShowOnGraphByName(const std::string& text) {
  const auto names = YesNoNames();
  // Empty or unknown text leaves the unset value 2.
  ShowOnGraph = 2;
  if (text.empty()) return;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) ShowOnGraph = static_cast<std::uint8_t>(i);
}

int TColumn::ColourIndex() const {
  for (int i = 0; i < 16; ++i)
    if (ColumnColours[i] == Colour) return i;
  return -1;
}

std::string TColumn::ColourName() const {
  const int i = ColourIndex();
  return i < 0 ? std::string() : LanguageFileText(ColourKeys[i]);
}

void TColumn::SetColourByName(const std::string& text) {
  // Empty or unknown text leaves NoColour.
  Colour = NoColour;
  if (text.empty()) return;
  const auto names = ColourNames();
  for (int i = 0; i < 16; ++i)
    if (names[static_cast<std::size_t>(i)] == text) {
      Colour = ColumnColours[i];
      return;
    }
}

void TColumn::SetOnGraph(bool on) {
  if (on) {
    ShowOnGraph = 1;
    GraphStyle = 0;
    // Each of the first 16 columns gets the colour at its own number; later columns get none.
    Colour = ColumnNumber >= 0 && ColumnNumber < 16 ? ColumnColours[ColumnNumber] : NoColour;
  } else {
    ShowOnGraph = 2;
    GraphStyle = 3;
    Colour = NoColour;
  }
  Reserved2.clear();
}

void TColumn::RefreshUnitsInHeading() {
  // The text between the first '(' and the next ')' is replaced with the current unit label;
  // headings without both brackets are left alone.
  if (ReadingKind != rkDepth && ReadingKind != rkVelocity && ReadingKind != rkFlowRate) return;
  const auto open = Heading.find('(');
  if (open == std::string::npos) return;
  const auto close = Heading.find(')', open);
  if (close == std::string::npos) return;
  Heading =
      Heading.substr(0, open + 1) + CurrentUnits().UnitLabel(UnitKind) + Heading.substr(close);
}

TUnitKind TColumn::KindUnit() const {
  switch (DataType) {
  case ckReading:
    switch (ReadingKind) {
    case rkDepth:
      return ukLength;
    case rkVelocity:
      return ukVelocity;
    case rkRainIntensity:
      return ukRainIntensity;
    default:
      // Rain tips are a count; rain depths stay in millimetres whatever the display
      // length, as the statistics table shows a file's rain.
      return ukNone;
    }
  case ckFlowRate:
    return ukFlow;
  case ckFlowVolume:
    return ukVolume;
  default:
    return ukNone;
  }
}

namespace {
// The logger identification shown after the site: the first set's site number when it
// has no logger id, otherwise that logger id; the file's own id when it has no sets.
std::string DeviceId(const TReadingFile& f) {
  if (const TReadingSet* first = f.SetAt(0))
    return first->LoggerId.empty() ? first->SiteNumber : first->LoggerId;
  return f.LoggerId.empty() ? f.AltLoggerId : f.LoggerId;
}
} // namespace

std::string TColumn::PrintDescription() const {
  std::string text = LanguageFileText("ASTR_COLUMN") + " :" + Letter() + ", ";
  if (DataType == ckFormula) {
    text += LanguageFileText("ASTR_FORMULA_LBL") + " :" + Formula + ", ";
  } else if (Source) {
    if (!Source->FileName.empty()) text += Text("PP_FILENAME") + " :" + Source->FileName + ", ";
    text += Text("PP_SITEID") + " :" + Source->SiteId + ", ";
    const std::string device = DeviceId(*Source);
    if (!device.empty()) text += Text("CO_DEVICEID") + " :" + device + ", ";
  }
  if (Scaling != 1) text += Text("CO_SCALING") + " :" + GeneralText15(Scaling) + ", ";
  if (Offset != 0) text += Text("CP_OFFSET") + " :" + GeneralText15(Offset) + ", ";
  // Every part ends with ", ", and the column part is always there, so removing two characters
  // drops only the last separator.
  text.resize(text.size() - 2);
  return text;
}

std::string TColumn::CsvDescription() const {
  if (DataType == ckEmpty) return {};
  const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  // Labels are quoted and values are not, each followed by a comma. The line ends with a comma
  // unless a units label comes last.
  std::string line = quoted(LanguageFileText("ASTR_COLUMN") + " " + Letter()) + ",";
  if (DataType == ckFormula) {
    line += quoted(LanguageFileText("ASTR_FORMULA_LBL") + "," + Formula) + ",";
  } else if (Source) {
    if (!Source->FileName.empty())
      line += quoted(LanguageFileText("ASTR_FILENAME")) + "," + Source->FileName + ",";
    line += quoted(Text("_4SITENO")) + "," + Source->SiteId + ",";
    const std::string device = DeviceId(*Source);
    if (!device.empty()) line += quoted(Text("CO_DEVICEID")) + "," + device + ",";
  }
  if (Scaling != 1) line += quoted(Text("CO_SCALING")) + "," + GeneralText15(Scaling) + ",";
  if (Offset != 0) line += quoted(Text("CP_OFFSET")) + "," + GeneralText15(Offset) + ",";
  const std::string label = CurrentUnits().UnitLabel(KindUnit());
  if (!label.empty()) line += quoted(Text("_UNITS")) + "," + label;
  return line;
}

void TColumn::WriteCsvDescription(std::string& text) const {
  // An empty column adds nothing, not even the CRLF line break.
  if (DataType == ckEmpty) return;
  text += CsvDescription();
  text += "\r\n";
}

} // namespace vorn
