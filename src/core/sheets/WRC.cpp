#include "core/sheets/WRC.h"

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
#include "core/platform/Format.h"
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
  int Width;      // counted for the records per line
  int FieldWidth; // of the format statement: what a reader takes
  int Decimals;   // -1: an integer field (I); otherwise at most this many (F)
  std::uint8_t ReadingKind;
  TUnitKind UnitKind;
};

constexpr std::array<TFieldInfo, FieldCount> Fields = {{
    {"INTENSITY", "MM/HR", "F8", 9, 8, 1, rkRainTips, ukRainIntensity},
    {"FLOW", "L/S", "I5", 5, 5, -1, rkFlowRate, ukFlow},
    {"DEPTH", "MM", "I5", 5, 5, -1, rkDepth, ukLength},
    {"VELOCITY", "M/S", "F5", 5, 5, 2, rkVelocity, ukVelocity},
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

bool InRange(TDateTime t, TDateTime start, TDateTime end) {
  if (!std::isfinite(t)) return false;
  const auto ms = TimeMs(t);
  return TimeMs(start) <= ms && ms <= TimeMs(end);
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

// The largest value of the value's sign that a field of width characters holds.
std::string FieldLimit(long double value, int width) {
  return value < 0 ? "-" + std::string(static_cast<std::size_t>(width - 1), '9')
                   : std::string(static_cast<std::size_t>(width), '9');
}

// An integer field (Iw): Trunc of the value, right-aligned in width characters.
std::string IntField(long double value, int width, TDuvNotes& notes) {
  std::string text = Truncated(value);
  if (static_cast<int>(text.size()) > width) {
    text = FieldLimit(value, width);
    ++notes.Clamped;
  }
  return RightAligned(text, static_cast<std::size_t>(width));
}

// A real field (Fw): the value with up to decimals decimals, fewer when that is what fits
// (a reader of Fw takes the point where it stands), right-aligned in width characters.
std::string RealField(long double value, int width, int decimals, TDuvNotes& notes) {
  for (int d = decimals; d >= 0; --d) {
    const std::string text = Fixed(value, d);
    if (static_cast<int>(text.size()) <= width)
      return RightAligned(text, static_cast<std::size_t>(width));
  }
  ++notes.Clamped;
  return FieldLimit(value, width);
}

// The missing value in a field.
std::string MissingField(int width) {
  return RightAligned(std::to_string(MissingValue), static_cast<std::size_t>(width));
}

std::string FieldText(int field, long double value, TDuvNotes& notes) {
  const TFieldInfo& f = Fields[static_cast<std::size_t>(field)];
  if (!std::isfinite(value)) return MissingField(f.FieldWidth);
  return f.Decimals < 0 ? IntField(value, f.FieldWidth, notes)
                        : RealField(value, f.FieldWidth, f.Decimals, notes);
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
    fields[fiFlow].Present = mode == lmVelocityAndFlow || file.Channel().IsDefined();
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
  // A field the records cannot hold is not declared: a reader would take its width from
  // every record. Rain files write intensities only, flow files no intensity.
  const bool rain = file.Mode == lmRainTips;
  for (int k = 0; k < FieldCount; ++k)
    if ((k == fiIntensity) != rain) fields[k].Present = false;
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

// The times of the first and last records written.
struct TWritten {
  bool Any = false;
  TDateTime First = 0, Last = 0;
};

// Flow records on the grid a reader dates them by: record k at START + k x the interval
// of the constants (minutes; without one, one record per reading). A reading takes the
// slot nearest its time; a slot already written (readings closer than the interval) keeps
// its first reading; slots without a reading hold the missing value.
TWritten WriteFlowData(std::string& out, const TReadingFile& file,
                       const std::array<TField, FieldCount>& fields, int perLine, TDateTime start,
                       TDateTime end, int minutes, TDuvNotes& notes, TProgressTicker& ticker) {
  const TUnits& units = CurrentUnits();
  TLineWriter lines(out, perLine, "");
  const TField& flow = fields[fiFlow];
  const TField& depth = fields[fiDepth];
  const TField& velocity = fields[fiVelocity];
  const bool any = flow.Present || depth.Present || velocity.Present;
  const std::int64_t stepMs = static_cast<std::int64_t>(minutes) * 60000;
  TWritten written;
  std::int64_t firstMs = 0, slot = -1;
  const auto missing = [&] {
    for (int k = fiFlow; k <= fiVelocity; ++k)
      if (fields[static_cast<std::size_t>(k)].Present)
        lines.Add(MissingField(Fields[static_cast<std::size_t>(k)].FieldWidth));
    lines.EndRecord();
  };
  std::int64_t done = 0;
  for (std::int32_t s = 0; any && s < file.SetCount(); ++s) {
    const TReadingSet& set = *file.SetAt(s);
    for (std::int32_t i = 0; i < set.Count(); ++i) {
      ticker.Tick(done++);
      const TDateTime t = set.Time(i);
      if (!InRange(t, start, end)) continue;
      const std::int64_t tMs = TimeMs(t);
      std::int64_t k = slot + 1;
      if (!written.Any) {
        written = {true, t, t};
        firstMs = tMs;
        k = 0;
      } else if (stepMs > 0) {
        if (tMs - firstMs + stepMs / 2 < (slot + 1) * stepMs) { // a slot written
          ++notes.Dropped;
          continue;
        }
        k = (tMs - firstMs + stepMs / 2) / stepMs;
        for (; slot + 1 < k; ++slot)
          missing();
      }
      if (flow.Present)
        lines.Add(FieldText(fiFlow, flow.Scale * units.ToDisplay(ukFlow, set.Flow(i)) + flow.Offset,
                            notes));
      if (depth.Present)
        lines.Add(FieldText(
            fiDepth, depth.Scale * units.ToDisplay(ukLength, set.Depth(i)) + depth.Offset, notes));
      if (velocity.Present)
        lines.Add(FieldText(fiVelocity,
                            velocity.Scale * units.ToDisplay(ukVelocity, set.Velocity(i)) +
                                velocity.Offset,
                            notes));
      lines.EndRecord();
      slot = k;
      written.Last =
          stepMs > 0 ? written.First + static_cast<double>(slot * minutes) / MinsPerDay : t;
    }
  }
  if (!lines.Empty()) lines.Flush();
  return written;
}

// Rain as one intensity in mm/hr per 2-minute interval from the first tip in the range:
// the depth that fell in the interval over its two minutes (scaled and offset as the
// field says), 0 for a dry interval, the missing value for one that no set logged (a gap
// between sets).
TWritten WriteRainData(std::string& out, const TReadingFile& file, const TField& field, int perLine,
                       TDateTime start, TDateTime end, TDuvNotes& notes, TProgressTicker& ticker) {
  const TUnits& units = CurrentUnits();
  constexpr std::int64_t IntervalMs = 120000;
  struct TTip {
    std::int64_t Ms;
    long double Depth;
  };
  std::vector<TTip> tips;
  std::int64_t done = 0;
  for (std::int32_t s = 0; s < file.SetCount(); ++s) {
    const TReadingSet& set = *file.SetAt(s);
    for (std::int32_t i = 0; i < set.Count(); ++i) {
      ticker.Tick(done++);
      const TDateTime t = set.Time(i);
      if (!InRange(t, start, end) || !(t < RainTimeLimit)) continue;
      tips.push_back({TimeMs(t), units.ToDisplay(ukLength, set.RainDepth(i))});
    }
  }
  TWritten written;
  if (tips.empty()) return written;
  std::stable_sort(tips.begin(), tips.end(),
                   [](const TTip& a, const TTip& b) { return a.Ms < b.Ms; });
  const std::int64_t firstMs = tips.front().Ms;
  TLineWriter lines(out, perLine, "");
  std::size_t next = 0;
  const std::int64_t intervals = (tips.back().Ms - firstMs) / IntervalMs + 1;
  for (std::int64_t k = 0; k < intervals; ++k) {
    ticker.Tick(done); // the intervals are the last part of the work: no further steps
    const std::int64_t from = firstMs + k * IntervalMs, to = from + IntervalMs;
    long double depth = 0;
    for (; next < tips.size() && tips[next].Ms < to; ++next)
      depth += tips[next].Depth;
    bool logged = false;
    for (std::int32_t s = 0; s < file.SetCount() && !logged; ++s) {
      const TReadingSet& set = *file.SetAt(s);
      logged = set.Count() > 0 && TimeMs(set.StartTime) < to && TimeMs(set.EndTime) >= from;
    }
    const int width = Fields[fiIntensity].FieldWidth;
    lines.Add(logged ? FieldText(fiIntensity, field.Scale * depth * 30 + field.Offset, notes)
                     : MissingField(width));
    lines.EndRecord();
  }
  if (!lines.Empty()) lines.Flush();
  written.Any = true;
  written.First = tips.front().Ms / MSecsPerDay;
  written.Last = written.First + static_cast<double>((intervals - 1) * 2) / MinsPerDay;
  return written;
}

} // namespace

std::optional<std::string> TWRC::DuvText(const TReadingFile& file,
                                         const std::vector<TWRCTypeRec>* typeRecords,
                                         TDateTime start, TDateTime end, TDuvNotes* notesOut,
                                         TProgress& progress, const std::string& name) const {
  const TExportUnits exportUnits;
  TDuvNotes notes;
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

  // The data first: the constants give the times of the first and last records.
  const double interval = file.RainInterval != 0 ? file.RainInterval
                          : file.SetCount() > 0  ? file.SetAt(0)->Interval
                                                 : 0;
  int minutes = rain ? 2 : IntervalMinutes(interval);
  std::int64_t readings = 0;
  for (std::int32_t s = 0; s < file.SetCount(); ++s)
    readings += std::max(file.SetAt(s)->Count(), 0);
  // One step per reading.
  TProgressTicker ticker(
      progress,
      Format(Text("UI_PROGRESS_DUV"),
             std::filesystem::path(name.empty() ? file.FileName : name).filename().string()),
      readings);
  std::string data;
  const TWritten written =
      rain ? WriteRainData(data, file, fields[fiIntensity], perLine, start, end, notes, ticker)
           : WriteFlowData(data, file, fields, perLine, start, end, minutes, notes, ticker);
  ticker.Finish();
  const TDateTime first = written.Any ? written.First : start;
  const TDateTime last = written.Any ? written.Last : end;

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
    line(Keyword("**C_FORMAT:") + "5,D10,1X,D10,1X,I2");
  } else {
    line(Keyword("**CONSTANTS:") + "6,HEIGHT,MIN_VEL,MANHOLE_NO,");
    line("*+START,END,INTERVAL");
    line(Keyword("**C_UNITS:") + "6,MM,M/S,,GMT,GMT,MIN");
    line(Keyword("**C_FORMAT:") + "10,I5,1X,F5,1X,A20/D10,1X,D10,1X,I2");
  }
  line("*CSTART");
  if (!rain) {
    const int height = file.Channel().IsDefined() ? file.Channel().MaxDepth() : 0;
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
    line(IntField(height, 5, notes) + " " +
         RealField(units.ToDisplay(ukVelocity, minVelocity), 5, 2, notes) + " UNKNOWN");
  }
  line(DuvDateTime(first) + " " + DuvDateTime(last) + " " + IntField(minutes, 2, notes));
  line("*CEND");
  out += data;
  line("*END");
  if (notesOut) *notesOut = notes;
  return out;
}

TDuvResult TWRC::Export(const std::string& fileName, const TReadingFile& file,
                        const std::vector<TWRCTypeRec>* typeRecords, TDateTime start, TDateTime end,
                        TProgress& progress) const {
  TDuvNotes notes;
  const auto text = DuvText(file, typeRecords, start, end, &notes, progress, fileName);
  if (!text) {
    Warn(Text("ASTR_DUVNOFIELDS"));
    return TDuvResult::NoFields;
  }
  WriteDuvFile(fileName, *text);
  if (notes.Clamped > 0) Warn(Text("DUV_CLAMPED"));
  if (notes.Dropped > 0) Warn(Text("DUV_DROPPED"));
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
    case rkDepth:
      kind = ukLength;
      break;
    case rkVelocity:
      kind = ukVelocity;
      break;
    case rkFlowRate:
      kind = ukFlow;
      break;
    case rkRainTips:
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
                                TDateTime end, std::string& text, TDuvNotes* notes,
                                TProgress& progress, const std::string& name) const {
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
  TReadingFileRef file = Filer().OpenReadingFile(source, read, progress);
  if (!read.Ok()) RaiseReadResult(read);
  // A logger file does not store its channel or bucket: the fresh copy takes those the
  // sheet gave its own copy, so that flows and rain depths are the sheet's.
  if (sheetCopy) {
    if (sheetCopy->Channel().IsDefined()) file->SetChannel(sheetCopy->Channel());
    file->BucketSize = sheetCopy->BucketSize;
  }
  auto duv = DuvText(*file, &records, start, end, notes, progress, name);
  if (!duv) return TDuvResult::NoFields;
  text = std::move(*duv);
  return TDuvResult::Written;
}

TDuvResult TWRC::SheetDuvText(const TColumnInspector& sheet, TDateTime start, TDateTime end,
                              std::string& text, TDuvNotes* notes, TProgress& progress,
                              const std::string& name) const {
  std::vector<const TColumn*> columns;
  for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot)
    columns.push_back(&sheet.Column(slot));
  return ColumnsDuvText(columns, start, end, text, notes, progress, name);
}

TDuvResult TWRC::ExportColumns(const std::string& fileName, std::span<const TColumn* const> columns,
                               TDateTime start, TDateTime end, TProgress& progress) const {
  std::string text;
  TDuvNotes notes;
  const TDuvResult result = ColumnsDuvText(columns, start, end, text, &notes, progress, fileName);
  if (result == TDuvResult::NoFields) Warn(Text("ASTR_DUVNOFIELDS"));
  if (result == TDuvResult::Written) {
    WriteDuvFile(fileName, text);
    if (notes.Clamped > 0) Warn(Text("DUV_CLAMPED"));
    if (notes.Dropped > 0) Warn(Text("DUV_DROPPED"));
  }
  return result;
}

TDuvResult TWRC::ExportSheet(const std::string& fileName, const TColumnInspector& sheet,
                             TDateTime start, TDateTime end, TProgress& progress) const {
  std::vector<const TColumn*> columns;
  for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot)
    columns.push_back(&sheet.Column(slot));
  return ExportColumns(fileName, columns, start, end, progress);
}

namespace {
constinit TProgramWide<TWRC> WRCSlot;
} // namespace

TWRC& WRC() { return WRCSlot.Get(); }

TWRC* SetWRC(TWRC* object) { return WRCSlot.Install(object); }

} // namespace vorn
