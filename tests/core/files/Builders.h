#pragma once
// Small writers of the logger file formats, from readings: the tests build their inputs
// with them, the fuzz targets their seeds, and the demo project its sample files. Every
// field of a set header is given as the byte the logger writes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::test {

using TBytes = std::vector<std::uint8_t>;

// A flow set of any of the flow formats.
struct TFlowSetSpec {
  std::uint8_t YearByte = 24; // 24 is 2024
  std::uint8_t Month = 3, Day = 15;
  std::uint8_t Hour = 10, Minute = 0, Second = 0;
  std::uint8_t IntervalCode = 15; // 15 minutes
  std::uint8_t Mode = 3;
  std::uint8_t TripLevel = 0;
  std::uint16_t Site = 0;
  std::uint8_t HeaderFlags = 0;          // HED only
  bool ShortHeader = false;              // LOG/FLO: the 8-byte 0xFE form
  std::vector<std::uint16_t> Depths;     // mm
  std::vector<std::uint16_t> Velocities; // cm/s
  std::optional<TBytes> RawData;         // replaces the coded readings when given
};

// HED flow pair: header and data file.
class THedBuilder {
public:
  std::string LoggerId = "ABC";
  std::string DataLoggerId; // empty: the same as LoggerId
  std::string DataName = "DATA.DAT";
  std::vector<TFlowSetSpec> Sets;

  THedBuilder& Add(TFlowSetSpec set) {
    Sets.push_back(std::move(set));
    return *this;
  }
  TBytes Header() const;
  TBytes Data() const;
  // Writes the header as dir/headerName and the data as dir/DataName; returns the
  // header's path.
  std::string Write(const std::string& dir, const std::string& headerName = "SITE.HED") const;
};

// A rain record of the HED format (3 bytes).
struct THedRainRecord {
  std::uint8_t B0, B1, B2;
  static THedRainRecord Tip(std::uint8_t hour, std::uint8_t minute, std::uint8_t tips) {
    return {minute, hour, tips};
  }
  static THedRainRecord DayChange(std::uint8_t day, std::uint8_t month) {
    return {0xFE, day, month};
  }
};

struct THedRainSetSpec {
  std::uint8_t Minute = 0, Hour = 8, Day = 1;
  std::uint8_t MonthNumber = 1; // 1 is January 1984
  std::vector<THedRainRecord> Records;
};

class THedRainBuilder {
public:
  std::string LoggerId = "RGA";
  std::string DataLoggerId = "RGA";
  std::uint16_t Site = 42;
  std::string DataName = "RAIN.DAT";
  std::vector<THedRainSetSpec> Sets;

  THedRainBuilder& Add(THedRainSetSpec set) {
    Sets.push_back(std::move(set));
    return *this;
  }
  TBytes Header() const;
  TBytes Data() const;
  std::string Write(const std::string& dir, const std::string& headerName = "RAIN.HED") const;
};

// The coded reading stream and header of one LOG/FLO flow set.
TBytes LogFlowSetBytes(const TFlowSetSpec& set);

// LOG flow file.
class TLogBuilder {
public:
  std::string LoggerId = "LGA";
  std::vector<TFlowSetSpec> Sets;

  TLogBuilder& Add(TFlowSetSpec set) {
    Sets.push_back(std::move(set));
    return *this;
  }
  TBytes Bytes() const;
};

// A rain set of the LOG and FLO formats: records are tip minutes (hour, minute) and day
// changes.
struct TLogRainSetSpec {
  std::uint8_t Month = 6, Day = 1, Hour = 8, Minute = 0;
  TBytes Records;
  TLogRainSetSpec& Tip(std::uint8_t hour, std::uint8_t minute) {
    Records.push_back(hour);
    Records.push_back(minute);
    return *this;
  }
  TLogRainSetSpec& NextDay() {
    Records.push_back(0xFE);
    return *this;
  }
};
TBytes LogRainSetBytes(const TLogRainSetSpec& set);

class TLogRainBuilder {
public:
  std::string LoggerId = "LGR";
  std::uint16_t Site = 77;
  std::vector<TLogRainSetSpec> Sets;

  TLogRainBuilder& Add(TLogRainSetSpec set) {
    Sets.push_back(std::move(set));
    return *this;
  }
  TBytes Bytes() const;
};

// FLO flow file: text lines, the logger-area length (default: exactly the sets) and the
// sets of a LOG file.
class TFloBuilder {
public:
  std::vector<std::string> Lines = {"Site 1", "Survey"};
  std::string LoggerId = "FLA";
  std::optional<std::uint16_t> Length;
  std::vector<TFlowSetSpec> Sets;

  TFloBuilder& Add(TFlowSetSpec set) {
    Sets.push_back(std::move(set));
    return *this;
  }
  TBytes Bytes() const;
};

class TFloRainBuilder {
public:
  std::vector<std::string> Lines = {"Rain gauge"};
  std::string LoggerId = "FLR";
  std::uint16_t Site = 9;
  std::vector<TLogRainSetSpec> Sets;

  TFloRainBuilder& Add(TLogRainSetSpec set) {
    Sets.push_back(std::move(set));
    return *this;
  }
  TBytes Bytes() const;
};

// Writes bytes to path (raises std::runtime_error when it cannot).
void WriteBytes(const std::string& path, const TBytes& bytes);

} // namespace vorn::test
