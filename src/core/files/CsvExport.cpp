#include "core/files/CsvExport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/app/StringTable.h"
#include "core/files/LocaleDateText.h"
#include "core/files/SetArrays.h"
#include "core/measure/Units.h"
#include "core/platform/Format.h"
#include "core/platform/Locale.h"
#include "core/platform/Paths.h"

namespace vorn {

namespace {

constexpr const char* Eol = "\r\n";

// A field that holds a comma or a quote is quoted, inner quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

const char* const ShortModeKeys[8] = {"_4UNKNOWN",       "_4SHORTVELONLY",   "_4SHORTDEPTHONLY",
                                      "_4SHORTDPANDVEL", "_4LONGTIPS",       "_4SHORTSPOTINST",
                                      "_4SHORTSPOTAVGE", "_4SHORTVELANDFLOW"};

std::string ShortModeName(int mode) {
  return mode >= 0 && mode < 8 ? Text(ShortModeKeys[mode]) : "";
}

char* PutInt(char* p, std::int64_t v) {
  char buf[24];
  int n = 0;
  const bool neg = v < 0;
  std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  do {
    buf[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (neg) *p++ = '-';
  while (n)
    *p++ = buf[--n];
  return p;
}

void AppendInt(std::string& out, std::int64_t v) {
  char buf[24];
  out.append(buf, PutInt(buf, v));
}

std::string Fixed1(long double v) {
  return FormatDisplayNumber(static_cast<double>(v), 1, CurrentLocale().DecimalSeparator);
}

void Header(const TReadingFile& f, std::string& out, TLocaleDateWriter& dates) {
  const TUnits& u = CurrentUnits();
  out += LanguageFileText("ASTR_SOURCE") + "," + CsvField(f.FileName) + Eol;
  out += Text("PP_SITEID") + "," + f.SiteId + Eol;
  out += Text("PP_LOGGERID") + "," + (!f.LoggerId.empty() ? f.LoggerId : f.AltLoggerId) + Eol;
  out += Text("PP_LOGGINGSTARTED") + ",";
  dates.AppendDate(out, f.StartTime);
  out += ',';
  dates.AppendTime(out, f.StartTime);
  out += Eol;
  out += Text("PP_LOGGINGENDED") + ",";
  dates.AppendDate(out, f.EndTime);
  out += ',';
  dates.AppendTime(out, f.EndTime);
  out += Eol;
  out += Text("PP_LOGGINGMODE") + "," + ShortModeName(f.Mode) + Eol;
  if (f.IsRain()) {
    out += Text("BUCKET") + "," + Fixed1(f.BucketSize) + Eol;
  } else {
    const auto dims = f.Channel().Dims();
    out += Text("CP_CHAN_SECT") + "," + f.Channel().ShapeName();
    for (auto d : dims) {
      out += ',';
      AppendInt(out, d);
    }
    out += Eol;
  }
  out += Text("FL_SET") + "," + Text("FL_RDG") + "," + Text("FL_DATETIME") + ",";
  if (f.Mode != 4) out += Text("CSV_INTERVAL") + ",";
  const std::string vel = Text("_VDVEL") + " (" + u.UnitLabel(ukVelocity) + ")";
  const std::string dep = Text("_VDHT") + " (" + u.UnitLabel(ukLength) + ")";
  const std::string flow = Text("_VDFLOWRATE") + " (" + u.UnitLabel(ukFlow) + ")";
  switch (f.Mode) {
  case 1:
  case 5:
    out += vel;
    break;
  case 2:
    out += dep;
    break;
  case 3:
    out += dep + ", " + vel;
    if (f.Channel().IsDefined()) out += ", " + flow;
    break;
  case 4:
    out += Text("_4LONGTIPS") + ", " + Text("VD_RAIN_INTENS") + ", " + Text("VD_CUM_RAINFALL");
    break;
  case 7:
    out += vel + ", " + flow;
    break;
  default:
    break;
  }
  out += Eol;
}

// Flow rows are written through a cursor into the text, which grows in large steps: one
// room check per row instead of one per piece, and values formatted in place.
class TRowWriter {
public:
  TRowWriter(std::string& out, std::size_t expected) : Out(out), Used(out.size()) {
    Out.resize(Used + expected);
  }
  ~TRowWriter() { Out.resize(Used); }
  TRowWriter(const TRowWriter&) = delete;
  TRowWriter& operator=(const TRowWriter&) = delete;

  // Room for n characters at the cursor.
  char* Room(std::size_t n) {
    if (Out.size() - Used < n) Out.resize(std::max(Out.size() * 2, Used + n));
    return Out.data() + Used;
  }
  void Done(const char* end) { Used = static_cast<std::size_t>(end - Out.data()); }

private:
  std::string& Out;
  std::size_t Used;
};

char* PutText(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// ,"value" (,"" without the array).
char* PutQuotedValue(char* p, const TUnits& u, TUnitKind kind, const void* array, bool isDepth,
                     int i, char separator) {
  *p++ = ',';
  *p++ = '"';
  if (array) {
    const long double v = isDepth ? static_cast<const std::uint16_t*>(array)[i]
                                  : static_cast<const double*>(array)[i];
    p += u.FormatValueTo(p, kind, v, separator);
  }
  *p++ = '"';
  return p;
}

// done counts the rows written before the set and goes on counting them.
void FlowRows(const TReadingSet& set, int setNumber, int fileMode, TRowWriter& out,
              TLocaleDateWriter& dates, TProgressTicker& ticker, std::int64_t& done) {
  const TUnits& u = CurrentUnits();
  const char separator = CurrentLocale().DecimalSeparator;
  std::string interval;
  dates.AppendTime(interval, set.Interval);
  const int mode = fileMode;
  const std::uint16_t* depths = DepthsOf(set);
  const double* velocities = VelocitiesOf(set);
  const double* flows = FlowsOf(set);
  const int count = set.Count();
  // Two numbers, punctuation and three values at most besides the texts.
  constexpr std::size_t Fixed = 2 * 24 + 16 + 3 * (3 + DisplayNumberMaxLength);
  for (int i = 0; i < count; ++i) {
    ticker.Tick(done++);
    const std::string_view when = dates.DateTimeView(set.Time(i));
    char* p = out.Room(Fixed + when.size() + interval.size());
    p = PutInt(p, setNumber);
    *p++ = ',';
    p = PutInt(p, i + 1);
    p = PutText(p, ",\"");
    p = PutText(p, when);
    p = PutText(p, "\",\"");
    p = PutText(p, interval);
    *p++ = '"';
    switch (mode) {
    case 1:
    case 5:
      p = PutQuotedValue(p, u, ukVelocity, velocities, false, i, separator);
      break;
    case 2:
      p = PutQuotedValue(p, u, ukLength, depths, true, i, separator);
      break;
    case 3:
      p = PutQuotedValue(p, u, ukLength, depths, true, i, separator);
      p = PutQuotedValue(p, u, ukVelocity, velocities, false, i, separator);
      if (flows) p = PutQuotedValue(p, u, ukFlow, flows, false, i, separator);
      break;
    case 7:
      p = PutQuotedValue(p, u, ukVelocity, velocities, false, i, separator);
      p = PutQuotedValue(p, u, ukFlow, flows, false, i, separator);
      break;
    default:
      break; // no values: the row ends after the interval
    }
    *p++ = '\r';
    *p++ = '\n';
    out.Done(p);
  }
}

// Rain: tips gathered into windows of two minutes, carried over from set to set.
struct TRainWindows {
  const TReadingFile& File;
  std::string& Out;
  TLocaleDateWriter& Dates;
  bool Open = false;
  double Start = 0, End = 0;
  std::int64_t Pending = 0;
  long double Cumulative = 0;

  void Write(const TReadingSet& set, int setNumber, int& counter) {
    AppendInt(Out, setNumber);
    Out += ',';
    AppendInt(Out, counter++);
    Out += ",\"";
    Dates.AppendDateTime(Out, Start);
    Out += "\",\"";
    AppendInt(Out, Pending);
    Out += "\",\"";
    const long double bucket = File.BucketSize;
    const long double rain = Pending * bucket;
    if (bucket != 0) Cumulative += rain;
    if (bucket != 0 && set.Interval != 0) Out += Fixed1(rain / (set.Interval * 24));
    Out += "\",\"";
    if (bucket != 0) Out += Fixed1(Cumulative);
    Out += '"';
    Out += Eol;
  }
};

} // namespace

std::string CsvText(const TReadingFile& file, TProgress& progress, const std::string& name) {
  std::string out;
  out.reserve(1 << 16);
  TLocaleDateWriter dates;
  Header(file, out, dates);
  const int sets = file.SetCount();
  std::size_t rows = 0;
  for (int s = 0; s < sets; ++s)
    rows += static_cast<std::size_t>(std::max(file.SetAt(s)->Count(), 0));
  // One step per reading.
  TProgressTicker ticker(
      progress,
      Format(Text("UI_PROGRESS_CSV"),
             std::filesystem::path(name.empty() ? file.FileName : name).filename().string()),
      static_cast<std::int64_t>(rows));
  std::int64_t done = 0;
  if (file.Mode != 4) {
    {
      TRowWriter writer(out, rows * 72);
      for (int s = 0; s < sets; ++s)
        FlowRows(*file.SetAt(s), s + 1, file.Mode, writer, dates, ticker, done);
    }
    ticker.Finish();
    return out;
  }
  constexpr double TwoMinutes = 2.0 / 1440.0;
  TRainWindows w{file, out, dates};
  const TReadingSet* lastSet = nullptr;
  int lastNumber = 0, lastCounter = 0;
  for (int s = 0; s < sets; ++s) {
    const TReadingSet& set = *file.SetAt(s);
    int counter = 0;
    lastSet = &set;
    lastNumber = s + 1;
    const TTipRecord* tips = TipRecordsOf(set);
    if (tips) {
      for (int i = 0; i < set.Count(); ++i) {
        ticker.Tick(done++);
        const double t = tips[i].Time;
        if (!w.Open) {
          w.Open = true;
          w.Start = t;
          w.End = t + TwoMinutes;
          w.Pending = 0;
        }
        if (t >= w.Start && t < w.End) {
          w.Pending += tips[i].Tips;
        } else {
          w.Write(set, s + 1, counter);
          w.Start = t > w.End ? t : w.End;
          w.End = w.Start + TwoMinutes;
          w.Pending = tips[i].Tips;
        }
      }
    }
    lastCounter = counter;
  }
  if (w.Open && lastSet) w.Write(*lastSet, lastNumber, lastCounter);
  ticker.Finish();
  return out;
}

int ExportCsv(TReadingFile& file, const std::string& path, TProgress& progress) {
  const std::filesystem::path p(path);
  const auto dir = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
  if (!DirectoryExists(dir)) return 3;
  if (!IsWritableDirectory(dir)) return 5;
  const std::string text = CsvText(file, progress, path);
  if (!WriteFileAtomic(p, text)) return 101;
  file.Modified = 0;
  return 0;
}

} // namespace vorn
