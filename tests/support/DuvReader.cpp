#include "support/DuvReader.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace vorn::test {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(s);
  while (std::getline(in, item, by))
    out.push_back(item);
  if (!s.empty() && s.back() == by) out.emplace_back();
  return out;
}

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Days since 30 December 1899 of a civil date (proleptic Gregorian).
double DaysOf(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days1970 = static_cast<long>(era) * 146097 + doe - 719468;
  return static_cast<double>(days1970 + 25569);
}

// The width of a format item ("I5" 5, "F8" 8, "3X" 3); 0 when it has none.
int WidthOf(const std::string& item) {
  if (item.empty()) return 0;
  if (item.back() == 'X' || item.back() == 'x') return std::atoi(item.c_str());
  return std::atoi(item.c_str() + 1);
}

// A number field as a Fortran reader of Iw or Fw takes it (blanks ignored); false when
// the text is no number.
bool Number(const std::string& field, double& value) {
  std::string s;
  for (char c : field)
    if (c != ' ') s += c;
  if (s.empty()) {
    value = 0;
    return true;
  }
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

} // namespace

double DuvDate(const std::string& text) {
  if (text.size() != 10) return -1;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  const auto two = [&](int at) {
    return std::atoi(text.substr(static_cast<std::size_t>(at), 2).c_str());
  };
  const int yy = two(0), month = two(2), day = two(4), hour = two(6), minute = two(8);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return -1;
  const int year = yy < 80 ? 2000 + yy : 1900 + yy;
  return DaysOf(year, month, day) + (hour * 60 + minute) / 1440.0;
}

TDuvRead ReadDuv(const std::string& text) {
  TDuvRead r;
  const auto lines = SplitLines(text);
  std::map<std::string, std::string> header;
  std::string lastKey;
  std::size_t at = 0;
  for (; at < lines.size(); ++at) {
    const std::string& l = lines[at];
    if (l == "*CSTART") break;
    if (l.rfind("*+", 0) == 0) {
      header[lastKey] += Trim(l.substr(2));
      continue;
    }
    if (l.rfind("**", 0) != 0) continue;
    const auto colon = l.find(':');
    if (colon == std::string::npos) continue;
    lastKey = l.substr(2, colon - 2);
    header[lastKey] = Trim(l.substr(colon + 1));
  }
  for (const char* key : {"FIELD", "FORMAT", "CONSTANTS", "C_FORMAT"})
    if (!header.count(key)) r.Errors.push_back(std::string("no **") + key + ": line");
  if (!r.Errors.empty()) return r;

  // Fields and their formats.
  auto fields = Split(header["FIELD"], ',');
  if (!fields.empty()) fields.erase(fields.begin()); // the count
  r.Fields = fields;
  auto units = Split(header["UNITS"], ',');
  if (!units.empty()) units.erase(units.begin());
  r.Units = units;
  for (const std::string& item : Split(header["FORMAT"], ',')) {
    if (item.empty()) continue;
    if (item.front() == '[')
      r.PerLine = std::atoi(item.c_str() + 1);
    else if (item.front() == 'I' || item.front() == 'F')
      r.Formats.push_back(item);
  }
  if (r.Formats.size() != r.Fields.size())
    r.Errors.push_back("**FORMAT: does not give one format per field");

  // Constants by their format statement.
  std::vector<std::string> names;
  {
    auto all = Split(header["CONSTANTS"], ',');
    for (std::size_t i = 1; i < all.size(); ++i)
      if (!all[i].empty()) names.push_back(all[i]);
  }
  std::vector<std::string> items;
  {
    auto all = Split(header["C_FORMAT"], ',');
    for (std::size_t i = 1; i < all.size(); ++i) {
      const auto parts = Split(all[i], '/');
      for (std::size_t p = 0; p < parts.size(); ++p) {
        if (p > 0) items.emplace_back("/");
        items.push_back(parts[p]);
      }
    }
  }
  ++at; // past *CSTART
  std::size_t line = at, pos = 0, name = 0;
  for (const std::string& item : items) {
    if (item == "/") {
      ++line;
      pos = 0;
      continue;
    }
    const int w = WidthOf(item);
    if (item.back() == 'X' || item.back() == 'x') {
      pos += static_cast<std::size_t>(w);
      continue;
    }
    const std::string& l = line < lines.size() ? lines[line] : std::string();
    std::string field = pos < l.size() ? l.substr(pos, static_cast<std::size_t>(w)) : "";
    field.resize(static_cast<std::size_t>(w), ' ');
    pos += static_cast<std::size_t>(w);
    if (name < names.size()) r.Constants[names[name++]] = field;
  }
  const std::string endOfConstants = line + 1 < lines.size() ? lines[line + 1] : "";
  if (endOfConstants != "*CEND") r.Errors.push_back("the constants do not end where *CEND is");
  r.Start = DuvDate(Trim(r.Constants["START"]));
  r.End = DuvDate(Trim(r.Constants["END"]));
  double interval = 0;
  if (!Number(r.Constants["INTERVAL"], interval) || r.Start < 0 || r.End < 0)
    r.Errors.push_back("START, END or INTERVAL cannot be read");
  r.Interval = static_cast<int>(interval);

  // Data lines: records of the fields' widths in sequence, r to a line.
  std::size_t k = 0;
  for (std::size_t i = line + 2; i < lines.size() && lines[i] != "*END"; ++i) {
    const std::string& l = lines[i];
    std::size_t p = 0;
    for (int n = 0; n < r.PerLine && p < l.size(); ++n) {
      TDuvRecord rec;
      rec.Time = r.Start + static_cast<double>(k) * r.Interval / 1440.0;
      for (const std::string& format : r.Formats) {
        const auto w = static_cast<std::size_t>(WidthOf(format));
        std::string field = p < l.size() ? l.substr(p, w) : "";
        field.resize(w, ' ');
        p += w;
        double v = 0;
        if (!Number(field, v))
          r.Errors.push_back("record " + std::to_string(k) + ": \"" + field + "\"");
        rec.Values.push_back(v);
      }
      r.Records.push_back(rec);
      ++k;
    }
    if (p < l.size() && Trim(l.substr(p)).size() > 0)
      r.Errors.push_back("line " + std::to_string(i + 1) + " runs past its records: " + l);
  }
  return r;
}

} // namespace vorn::test
