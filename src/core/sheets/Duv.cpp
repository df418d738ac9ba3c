#include "core/sheets/Duv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/files/Filer.h"
#include "core/files/ReaderErrors.h"
#include "core/files/ReadingFile.h"
#include "core/measure/InOutError.h"
#include "core/measure/Units.h"
#include "core/platform/Paths.h"
#include "core/sheets/Column.h"
#include "core/sheets/ColumnInspector.h"

namespace vorn {
namespace {

constexpr const char* Eol = "\r\n";
constexpr double TwoMinutes = 2.0 / MinsPerDay;
// Rain readings at or after this date-time are taken for damaged time stamps.
constexpr double RainTimeLimit = 50000;
constexpr int RecordLength = 75;

enum TFieldIndex { fiIntensity, fiFlow, fiDepth, fiVelocity, FieldCount };

struct TFieldInfo {
  const char* Name;
  const char* Unit;
  const char* Format;
  int Width;
  std::uint8_t ReadingKind;
  TUnitKind UnitKind;
};

constexpr std::array<TFieldInfo, FieldCount> Fields = {{
    {"INTENSITY", "MM/HR", "F8", 9, 4, ukRainIntensity},
    {"FLOW", "L/S", "I5", 5, 2, ukFlow},
    {"DEPTH", "MM", "I5", 5, 0, ukLength},
    {"VELOCITY", "M/S", "F5", 5, 1, ukVelocity},
}};

struct TField {
  bool Present = false;
  long double Scale = 1;
  long double Offset = 0;
};

// Switches the program-wide display units to the ones the DUV format is written in and
// puts the user's choice back when it goes out of scope, whatever happens in between.
class TExportUnits {
public:
  TExportUnits() : Saved(CurrentUnits().GetAll()) {
    CurrentUnits().SetAll(static_cast<std::uint8_t>(TUnits::IndexOfLabel("mm", ulsLength)),
                          static_cast<std::uint8_t>(TUnits::IndexOfLabel("m/s", ulsVelocity)),
                          static_cast<std::uint8_t>(TUnits::IndexOfLabel("ltr", ulsVolume)),
                          static_cast<std::uint8_t>(TUnits::IndexOfLabel("sec", ulsTime)),
                          static_cast<std::uint8_t>(TUnits::IndexOfLabel("ltr", ulsVolume)));
  }
  ~TExportUnits() { CurrentUnits().SetAll(Saved[0], Saved[1], Saved[2], Saved[3], Saved[4]); }
  TExportUnits(const TExportUnits&) = delete;
  TExportUnits& operator=(const TExportUnits&) = delete;

private:
  std::array<std::uint8_t, 5> Saved;
};

// Times are compared to the millisecond, so that a reading time made up as start + i x
// interval (10:01:59.9999999) is the same instant as 10:02 typed or stepped to.
std::int64_t Ms(TDateTime t) {
  constexpr double Limit = 1e7; // days, far beyond any date; holds infinities and NaN
  if (!(t > -Limit)) t = -Limit;
  if (!(t < Limit)) t = Limit;
  return std::llround(t * MSecsPerDay);
}

bool InRange(TDateTime t, TDateTime start, TDateTime end) {
  if (!std::isfinite(t)) return false;
  const auto ms = Ms(t);
  return Ms(start) <= ms && ms <= Ms(end);
}

std::string Keyword(const char* keyword) {
  std::string s = keyword;
  if (s.size() < 30) s.append(30 - s.size(), ' ');
  return s;
}

std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Fixed notation with "." whatever the locale; the value is rounded once, at double
// precision, as the program's other number texts are.
std::string Fixed(long double value, int decimals) {
  double v = static_cast<double>(value);
  if (!std::isfinite(v)) v = MissingValue;
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  // A value that rounds to zero shows without a minus sign.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// Trunc of the value as a decimal integer. A value that is not a number at all is written
// as the missing-value number; one beyond 64 bits is held at the limit.
std::string Truncated(long double value) {
  if (!std::isfinite(value)) return std::to_string(MissingValue);
  constexpr long double Limit = 9.0e18L;
  const long double t = std::trunc(std::clamp(value, -Limit, Limit));
  return std::to_string(static_cast<long long>(t));
}

std::string Two(int n) {
  std::string s = std::to_string(n % 100);
  return s.size() < 2 ? "0" + s : s;
}

// "yymmddhhnn"; zeros for a value that makes no date.
std::string DuvDateTime(TDateTime t) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(t, f)) return "0000000000";
  return Two(f.Year) + Two(f.Month) + Two(f.Day) + Two(f.Hour) + Two(f.Minute);
}

// Hours x 60 + minutes of the interval's time of day; whole days and seconds are dropped.
int IntervalMinutes(double interval) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(interval, f)) return 0;
  return f.Hour * 60 + f.Minute;
}

std::array<TField, FieldCount> ChooseFields(const TReadingFile& file,
                                            const std::vector<TWRCTypeRec>* typeRecords) {
  std::array<TField, FieldCount> fields{};
  if (!typeRecords) {
    const int mode = file.Mode;
    fields[fiIntensity].Present = mode == lmRainTips;
    fields[fiFlow].Present = mode == lmVelocityAndFlow || file.Channel.IsDefined();
    fields[fiDepth].Present = mode == lmDepthOnly || mode == lmDepthAndVelocity;
    fields[fiVelocity].Present =
        mode == lmVelocityOnly || mode == lmDepthAndVelocity || mode == lmVelocityAndFlow;
    return fields;
  }
  const TUnits& units = CurrentUnits();
  for (int k = 0; k < FieldCount; ++k) {
    const auto it = std::find_if(typeRecords->begin(), typeRecords->end(), [&](const auto& r) {
      return r.ReadingKind == Fields[k].ReadingKind;
    });
    if (it == typeRecords->end()) continue;
    fields[k].Present = true;
    fields[k].Scale = it->Scale;
    fields[k].Offset = units.ToDisplay(Fields[k].UnitKind, it->Offset);
  }
  return fields;
}

// Collects data values into lines of a fixed number of entries.
class TLineWriter {
public:
  TLineWriter(std::string& out, int perLine, std::string lineStart)
      : Out(out), PerLine(perLine), LineStart(std::move(lineStart)), Line(LineStart) {}
  void Add(const std::string& entry) { Line += entry; }
  // Ends one record; the line is written when it holds PerLine of them.
  void EndRecord() {
    if (++InLine < PerLine) return;
    Flush();
  }
  void Flush() {
    Out += Line;
    Out += Eol;
    Line = LineStart;
    InLine = 0;
  }
  bool Empty() const { return Line == LineStart; }

private:
  std::string& Out;
  int PerLine;
  std::string LineStart;
  std::string Line;
  int InLine = 0;
};

void WriteFlowData(std::string& out, const TReadingFile& file,
                   const std::array<TField, FieldCount>& fields, int perLine, TDateTime start,
                   TDateTime end) {
  const TUnits& units = CurrentUnits();
  TLineWriter lines(out, perLine, "");
  const TField& flow = fields[fiFlow];
  const TField& depth = fields[fiDepth];
  const TField& velocity = fields[fiVelocity];
  const bool any = flow.Present || depth.Present || velocity.Present;
  for (std::int32_t s = 0; any && s < file.SetCount(); ++s) {
    const TReadingSet& set = *file.SetAt(s);
    for (std::int32_t i = 0; i < set.Count(); ++i) {
      const TDateTime t = set.Time(i);
      if (!InRange(t, start, end)) continue;
      if (flow.Present)
        lines.Add(RightAligned(
            Truncated(flow.Scale * units.ToDisplay(ukFlow, set.Flow(i)) + flow.Offset), 5));
      if (depth.Present)
        lines.Add(RightAligned(
            Truncated(depth.Scale * units.ToDisplay(ukLength, set.Depth(i)) + depth.Offset), 5));
      if (velocity.Present)
        lines.Add(RightAligned(
            Fixed(velocity.Scale * units.ToDisplay(ukVelocity, set.Velocity(i)) + velocity.Offset,
                  2),
            5));
      lines.EndRecord();
    }
  }
  if (!lines.Empty()) lines.Flush();
}

// Rain depths gathered over 2-minute intervals: the first interval's total as it is, then
// the intensity in mm/hr of each interval that follows a wet one.
void WriteRainData(std::string& out, const TReadingFile& file, const TField& field, int perLine,
                   TDateTime start, TDateTime end) {
  const TUnits& units = CurrentUnits();
  TDateTime intervalStart = 0;
  if (file.SetCount() > 0 && file.SetAt(0)->Count() > 0) intervalStart = file.SetAt(0)->Time(0);
  TDateTime intervalEnd = intervalStart + TwoMinutes;
  long double running = 0, previous = 0;
  TLineWriter lines(out, perLine, " ");
  const auto close = [&] {
    const long double value =
        previous != 0 && running != 0 ? HourlyRate(running, intervalStart, intervalEnd) : running;
    lines.Add(RightAligned(Fixed(value, 1), 6) + " ");
    lines.EndRecord();
  };
  for (std::int32_t s = 0; s < file.SetCount(); ++s) {
    const TReadingSet& set = *file.SetAt(s);
    for (std::int32_t i = 0; i < set.Count(); ++i) {
      const TDateTime t = set.Time(i);
      if (!InRange(t, start, end) || !(t < RainTimeLimit)) continue;
      if (Ms(intervalStart) <= Ms(t) && Ms(t) < Ms(intervalEnd)) {
        running += field.Scale * units.ToDisplay(ukLength, set.RainDepth(i)) + field.Offset;
        continue;
      }
      close();
      previous = running;
      intervalStart = intervalEnd;
      intervalEnd += TwoMinutes;
      if (Ms(t) > Ms(intervalEnd)) intervalEnd = t + TwoMinutes;
      running = field.Scale * set.RainDepth(i) + field.Offset;
    }
  }
  close();
  // A line that would hold only its leading blank (the last one was full) is left out:
  // a reader would take its blanks for values.
  if (!lines.Empty()) lines.Flush();
}

} // namespace

std::optional<std::string> TWRC::DuvText(const TReadingFile& file,
                                         const std::vector<TWRCTypeRec>* typeRecords,
                                         TDateTime start, TDateTime end) const {
  const TExportUnits exportUnits;
  const TUnits& units = CurrentUnits();
  const auto fields = ChooseFields(file, typeRecords);

  std::string names, unitNames, formats;
  int count = 0, width = 0;
  for (int k = 0; k < FieldCount; ++k) {
    if (!fields[k].Present) continue;
    ++count;
    width += Fields[k].Width;
    names += std::string(",") + Fields[k].Name;
    unitNames += std::string(",") + Fields[k].Unit;
    formats += std::string(",") + Fields[k].Format;
  }
  // Without a field there is no record length to divide by: no file.
  if (count == 0) return std::nullopt;
  const int perLine = RecordLength / width;
  const bool rain = file.Mode == lmRainTips;

  std::string out;
  const auto line = [&](const std::string& text) {
    out += text;
    out += Eol;
  };
  line(Keyword("**DATA_FORMAT:") + "1,ASCII");
  line(Keyword("**IDENTIFIER:") + "1," + file.SiteId);
  line(Keyword("**FIELD:") + std::to_string(count) + names);
  line(Keyword("**UNITS:") + std::to_string(count) + unitNames);
  line(Keyword("**FORMAT:") + std::to_string(count) + formats + ",[" + std::to_string(perLine) +
       "]");
  line(Keyword("**RECORD_LENGTH:") + "I2,75");
  if (rain) {
    line(Keyword("**CONSTANTS:") + "3,START,END,INTERVAL");
    line(Keyword("**C_UNITS:") + "3,GMT,GMT,MIN");
    line(Keyword("**C_FORMAT:") + "3,D10,D10,I2");
  } else {
    line(Keyword("**CONSTANTS:") + "6,HEIGHT,MIN_VEL,MANHOLE_NO,");
    line("*+START,END,INTERVAL");
    line(Keyword("**C_UNITS:") + "6,MM,M/S,,GMT,GMT,MIN");
    line(Keyword("**C_FORMAT:") + "10,I5,1X,F5,1X,A20/D10,1X,D10,1X,I2");
  }
  line("*CSTART");
  if (rain) {
    line(DuvDateTime(start) + " " + DuvDateTime(end) + " 2");
  } else {
    const int height = file.Channel.IsDefined() ? file.Channel.MaxDepth() : 0;
    // The smallest velocity logged; a missing reading is no velocity.
    double minVelocity = 999999;
    for (std::int32_t s = 0; s < file.SetCount(); ++s) {
      const TReadingSet& set = *file.SetAt(s);
      for (std::int32_t i = 0; i < set.Count(); ++i) {
        const double v = set.Velocity(i);
        if (v != MissingValue && v < minVelocity) minVelocity = v;
      }
    }
    if (minVelocity == 999999) minVelocity = 0;
    line(RightAligned(std::to_string(height), 5) + " " +
         RightAligned(Fixed(units.ToDisplay(ukVelocity, minVelocity), 2), 5) + " UNKNOWN");
    const double interval = file.RainInterval != 0 ? file.RainInterval
                            : file.SetCount() > 0  ? file.SetAt(0)->Interval
                                                   : 0;
    line(DuvDateTime(start) + " " + DuvDateTime(end) + " " +
         std::to_string(IntervalMinutes(interval)));
  }
  line("*CEND");
  if (rain)
    WriteRainData(out, file, fields[fiIntensity], perLine, start, end);
  else
    WriteFlowData(out, file, fields, perLine, start, end);
  line("*END");
  return out;
}

TDuvResult TWRC::Export(const std::string& fileName, const TReadingFile& file,
                        const std::vector<TWRCTypeRec>* typeRecords, TDateTime start,
                        TDateTime end) const {
  const auto text = DuvText(file, typeRecords, start, end);
  if (!text) {
    Warn(Text("ASTR_DUVNOFIELDS"));
    return TDuvResult::NoFields;
  }
  WriteDuvFile(fileName, *text);
  return TDuvResult::Written;
}

void TWRC::WriteDuvFile(const std::string& fileName, const std::string& text) {
  const std::filesystem::path path(fileName);
  const auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  if (!DirectoryExists(dir)) throw EInOutError("Path not found", fileName, 3);
  if (!IsWritableDirectory(dir))
    throw EInOutError("File access denied", fileName, EInOutError::AccessDenied);
  if (!WriteFileAtomic(path, text))
    throw EInOutError("Disk write error", fileName, EInOutError::DiskWriteError);
  ShowMessageBox(Text("_4INFORMATION"), Text("_4SAVED"), {Text("_4OK")}, 0, 0,
                 TBoxIcon::Information);
}

std::string TWRC::SourceName(std::span<const TColumn* const> columns) {
  for (const TColumn* c : columns)
    if (c && c->Source && !c->Source->FileName.empty()) return c->Source->FileName;
  return {};
}

std::vector<TWRCTypeRec> TWRC::TypeRecords(std::span<const TColumn* const> columns,
                                           const std::string& sourceName) {
  std::vector<TWRCTypeRec> records;
  const TUnits& units = CurrentUnits();
  for (const TColumn* c : columns) {
    if (!c || !c->Source || c->Source->FileName != sourceName) continue;
    TUnitKind kind = ukNone;
    switch (c->ReadingKind) {
    case 0:
      kind = ukLength;
      break;
    case 1:
      kind = ukVelocity;
      break;
    case 2:
      kind = ukFlow;
      break;
    case 4:
      kind = ukRainIntensity;
      break;
    default:
      break;
    }
    records.push_back({c->ReadingKind, c->Scaling, units.FromDisplay(kind, c->Offset)});
  }
  return records;
}

TDuvResult TWRC::ColumnsDuvText(std::span<const TColumn* const> columns, TDateTime start,
                                TDateTime end, std::string& text) const {
  const std::string source = SourceName(columns);
  if (source.empty()) return TDuvResult::NoSource;
  const std::vector<TWRCTypeRec> records = TypeRecords(columns, source);
  const TReadingFile* sheetCopy = nullptr;
  for (const TColumn* c : columns)
    if (c && c->Source && c->Source->FileName == source) {
      sheetCopy = c->Source;
      break;
    }
  // The export reads the source afresh; one that cannot be read whole exports nothing.
  TReadResult read;
  TReadingFileRef file = Filer().OpenReadingFile(source, read);
  if (!read.Ok()) RaiseReadResult(read);
  // A logger file does not store its channel or bucket: the fresh copy takes those the
  // sheet gave its own copy, so that flows and rain depths are the sheet's.
  if (sheetCopy) {
    if (sheetCopy->Channel.IsDefined()) file->SetChannel(sheetCopy->Channel);
    file->BucketSize = sheetCopy->BucketSize;
  }
  auto duv = DuvText(*file, &records, start, end);
  if (!duv) return TDuvResult::NoFields;
  text = std::move(*duv);
  return TDuvResult::Written;
}

TDuvResult TWRC::SheetDuvText(const TColumnInspector& sheet, TDateTime start, TDateTime end,
                              std::string& text) const {
  std::vector<const TColumn*> columns;
  for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot)
    columns.push_back(&sheet.Column(slot));
  return ColumnsDuvText(columns, start, end, text);
}

TDuvResult TWRC::ExportColumns(const std::string& fileName, std::span<const TColumn* const> columns,
                               TDateTime start, TDateTime end) const {
  std::string text;
  const TDuvResult result = ColumnsDuvText(columns, start, end, text);
  if (result == TDuvResult::NoFields) Warn(Text("ASTR_DUVNOFIELDS"));
  if (result == TDuvResult::Written) WriteDuvFile(fileName, text);
  return result;
}

TDuvResult TWRC::ExportSheet(const std::string& fileName, const TColumnInspector& sheet,
                             TDateTime start, TDateTime end) const {
  std::vector<const TColumn*> columns;
  for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot)
    columns.push_back(&sheet.Column(slot));
  return ExportColumns(fileName, columns, start, end);
}

TWRC& WRC() {
  static TWRC instance;
  return instance;
}

} // namespace vorn
