#include "core/files/LocaleDateText.h"

#include <cmath>

#include "core/platform/Locale.h"

namespace vorn {

namespace {

void AppendNumber(std::string& out, int v, int width) {
  char buf[12];
  int n = 0;
  unsigned u = v < 0 ? 0u : static_cast<unsigned>(v);
  do {
    buf[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  for (int i = n; i < width; ++i)
    out += '0';
  while (n)
    out += buf[--n];
}

} // namespace

std::string FormatDatePattern(std::string_view p, const TDateTimeFields& f) {
  std::string out;
  std::size_t i = 0;
  const bool twelve =
      p.find_first_of("aA") != std::string_view::npos &&
      (p.find("AP") != std::string_view::npos || p.find("ap") != std::string_view::npos);
  while (i < p.size()) {
    const char c = p[i];
    std::size_t n = 1;
    while (i + n < p.size() && p[i + n] == c)
      ++n;
    switch (c) {
    case '\'': {
      const auto close = p.find('\'', i + 1);
      if (close == std::string_view::npos) {
        out.append(p.substr(i + 1));
        return out;
      }
      if (close == i + 1)
        out += '\'';
      else
        out.append(p.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    case 'd':
      AppendNumber(out, f.Day, n >= 2 ? 2 : 1);
      break;
    case 'M':
      if (n >= 3)
        out += CurrentLocale().ShortMonthNames[static_cast<std::size_t>((f.Month + 11) % 12)];
      else
        AppendNumber(out, f.Month, n);
      break;
    case 'y':
      if (n >= 3)
        AppendNumber(out, f.Year, 4);
      else
        AppendNumber(out, f.Year % 100, 2);
      break;
    case 'H':
      AppendNumber(out, f.Hour, n >= 2 ? 2 : 1);
      break;
    case 'h': {
      int h = f.Hour;
      if (twelve) {
        h %= 12;
        if (h == 0) h = 12;
      }
      AppendNumber(out, h, n >= 2 ? 2 : 1);
      break;
    }
    case 'm':
      AppendNumber(out, f.Minute, n >= 2 ? 2 : 1);
      break;
    case 's':
      AppendNumber(out, f.Second, n >= 2 ? 2 : 1);
      break;
    case 'A':
    case 'a':
      if (i + 1 < p.size() && (p[i + 1] == 'P' || p[i + 1] == 'p')) {
        const bool pm = f.Hour >= 12;
        out += c == 'A' ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
        i += 2;
        continue;
      }
      out.append(n, c);
      break;
    default:
      out.append(n, c);
      break;
    }
    i += n;
  }
  return out;
}

std::string LocaleDateText(TDateTime t) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(t, f)) return {};
  return FormatDatePattern(CurrentLocale().ShortDateFormat, f);
}

std::string LocaleTimeText(TDateTime t) {
  TDateTimeFields f;
  if (!TryDecodeDateTime(t, f)) return {};
  return FormatDatePattern(CurrentLocale().LongTimeFormat, f);
}

TLocaleDateWriter::TLocaleDateWriter()
    : DatePattern(CurrentLocale().ShortDateFormat), TimePattern(CurrentLocale().LongTimeFormat),
      PlainTime(TimePattern == "HH:mm:ss") {}

bool TLocaleDateWriter::Split(TDateTime t, std::int64_t& day, std::int64_t& msOfDay) {
  std::int64_t ms = 0;
  if (t < 0 || !TryRoundToMilliseconds(t, ms)) return false;
  day = ms / 86400000;
  msOfDay = ms % 86400000;
  return true;
}

void TLocaleDateWriter::AppendDate(std::string& out, TDateTime t) {
  std::int64_t day = 0, ms = 0;
  if (!Split(t, day, ms)) {
    out += LocaleDateText(t);
    return;
  }
  if (day != CachedDay) {
    CachedDate = LocaleDateText(static_cast<double>(day));
    CachedDay = day;
  }
  out += CachedDate;
}

void TLocaleDateWriter::AppendTime(std::string& out, TDateTime t) {
  std::int64_t day = 0, ms = 0;
  if (!Split(t, day, ms)) {
    out += LocaleTimeText(t);
    return;
  }
  const int secs = static_cast<int>(ms / 1000);
  TDateTimeFields f;
  f.Hour = secs / 3600;
  f.Minute = secs / 60 % 60;
  f.Second = secs % 60;
  if (PlainTime) {
    AppendNumber(out, f.Hour, 2);
    out += ':';
    AppendNumber(out, f.Minute, 2);
    out += ':';
    AppendNumber(out, f.Second, 2);
  } else {
    out += FormatDatePattern(TimePattern, f);
  }
}

std::string_view TLocaleDateWriter::DateTimeView(TDateTime t) {
  std::int64_t day = 0, ms = 0;
  if (!Split(t, day, ms) || !PlainTime) {
    ScratchDay = INT64_MIN;
    Scratch.clear();
    AppendDateTime(Scratch, t);
    return Scratch;
  }
  if (day != ScratchDay) {
    Scratch.clear();
    AppendDate(Scratch, t);
    Scratch += ' ';
    ScratchDay = day;
    ScratchPrefix = Scratch.size();
  }
  // "HH:mm:ss" in place after the date.
  const int secs = static_cast<int>(ms / 1000);
  const int h = secs / 3600, m = secs / 60 % 60, sec = secs % 60;
  const char time[8] = {static_cast<char>('0' + h / 10),   static_cast<char>('0' + h % 10),  ':',
                        static_cast<char>('0' + m / 10),   static_cast<char>('0' + m % 10),  ':',
                        static_cast<char>('0' + sec / 10), static_cast<char>('0' + sec % 10)};
  Scratch.resize(ScratchPrefix);
  Scratch.append(time, sizeof time);
  return Scratch;
}

void TLocaleDateWriter::AppendDateTime(std::string& out, TDateTime t) {
  AppendDate(out, t);
  out += ' ';
  AppendTime(out, t);
}

} // namespace vorn
