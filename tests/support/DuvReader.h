#pragma once
// A reader of DUV files written from the format's own header lines, as another program
// reads them: the fields and their widths come from "**FIELD:" and "**FORMAT:" (Iw and Fw
// items, "[r]" records to a line), the constants from "**CONSTANTS:" and "**C_FORMAT:"
// (Iw, Fw, Aw, Dw and nX items, "/" for the next line), and record k of the data lines is
// dated START + k x INTERVAL minutes. It knows nothing of the writer.
#include <map>
#include <string>
#include <vector>

namespace vorn::test {

struct TDuvRecord {
  double Time = 0; // days since 30 December 1899
  std::vector<double> Values;
};

struct TDuvRead {
  std::vector<std::string> Fields, Units;
  std::vector<std::string> Formats; // one per field: "I5", "F5", "F8"
  int PerLine = 0;
  std::map<std::string, std::string> Constants; // each as its field's text
  double Start = 0, End = 0;
  int Interval = 0; // minutes
  std::vector<TDuvRecord> Records;
  // What could not be read: a header line missing, a field that is no number, a line
  // longer than its records.
  std::vector<std::string> Errors;
};

TDuvRead ReadDuv(const std::string& text);

// "yymmddhhnn" as days since 30 December 1899 (years 00 to 79 are 2000 to 2079); -1 when
// the text is no date.
double DuvDate(const std::string& text);

} // namespace vorn::test
