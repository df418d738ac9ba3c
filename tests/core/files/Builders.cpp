#include "Builders.h"

#include <fstream>
#include <stdexcept>

namespace vorn::test {

namespace {

void Put16Le(TBytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put16Be(TBytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// text cut or padded with 0 bytes to n.
void PutFixed(TBytes& b, const std::string& text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    b.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

std::string DirJoin(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// One reading in the LOG coding: a high byte when the upper part of the channel changes,
// then the value byte.
void PutLogReading(TBytes& b, std::uint16_t& upper, std::uint16_t value) {
  const std::uint16_t up = value & 0x1F80;
  if (up != upper) {
    const int h = ((value >> 8) & 31) * 2 + ((value >> 7) & 1);
    b.push_back(static_cast<std::uint8_t>(0x80 + h));
    upper = up;
  }
  b.push_back(static_cast<std::uint8_t>(value & 0x7F));
}

} // namespace

void WriteBytes(const std::string& path, const TBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// ---- HED flow.

TBytes THedBuilder::Header() const {
  TBytes b;
  PutFixed(b, LoggerId, 3);
  b.insert(b.end(), {0xFF, 0xFF, 0xFF});
  PutFixed(b, DataName, 10);
  for (const auto& s : Sets) {
    b.insert(b.end(), {s.Second, s.Minute, s.Hour, s.Day, s.Month, s.YearByte, s.IntervalCode,
                       s.Mode, s.TripLevel, 0});
    Put16Le(b, s.Site);
    b.push_back(s.HeaderFlags);
    b.insert(b.end(), {0, 0, 0});
  }
  return b;
}

TBytes THedBuilder::Data() const {
  TBytes b;
  PutFixed(b, DataLoggerId.empty() ? LoggerId : DataLoggerId, 3);
  b.push_back(0xFF);
  for (std::size_t i = 0; i < Sets.size(); ++i) {
    const auto& s = Sets[i];
    if (i > 0) b.insert(b.end(), {0xFF, 0xFF});
    if (s.RawData) {
      b.insert(b.end(), s.RawData->begin(), s.RawData->end());
      continue;
    }
    const std::size_t n = s.Mode == 1 ? s.Velocities.size() : s.Depths.size();
    for (std::size_t k = 0; k < n; ++k) {
      if (s.Mode == 1) {
        Put16Le(b, s.Velocities[k]);
      } else if (s.Mode == 2) {
        Put16Le(b, s.Depths[k]);
      } else if (s.Mode == 3) {
        Put16Le(b, s.Depths[k]);
        Put16Le(b, k < s.Velocities.size() ? s.Velocities[k] : 0);
      }
    }
  }
  return b;
}

namespace {
// The header and data file of a HED pair in dir; returns the header's path.
std::string WriteHedPair(const std::string& dir, const std::string& headerName,
                         const std::string& dataName, const TBytes& header, const TBytes& data) {
  const std::string path = DirJoin(dir, headerName);
  WriteBytes(path, header);
  WriteBytes(DirJoin(dir, dataName), data);
  return path;
}
} // namespace

std::string THedBuilder::Write(const std::string& dir, const std::string& headerName) const {
  return WriteHedPair(dir, headerName, DataName, Header(), Data());
}

// ---- HED rain.

TBytes THedRainBuilder::Header() const {
  TBytes b;
  PutFixed(b, LoggerId, 3);
  b.push_back(0xFF);
  Put16Le(b, Site);
  PutFixed(b, DataName, 10);
  for (const auto& s : Sets)
    b.insert(b.end(), {s.Minute, s.Hour, s.Day, s.MonthNumber, 0, 0, 0, 0});
  return b;
}

TBytes THedRainBuilder::Data() const {
  TBytes b;
  PutFixed(b, DataLoggerId, 3);
  for (const auto& s : Sets) {
    b.insert(b.end(), {0xFF, 0, 0});
    for (const auto& r : s.Records)
      b.insert(b.end(), {r.B0, r.B1, r.B2});
  }
  return b;
}

std::string THedRainBuilder::Write(const std::string& dir, const std::string& headerName) const {
  return WriteHedPair(dir, headerName, DataName, Header(), Data());
}

// ---- LOG and FLO.

TBytes LogFlowSetBytes(const TFlowSetSpec& s) {
  TBytes b;
  b.insert(b.end(), {static_cast<std::uint8_t>(s.ShortHeader ? 0xFE : 0xFF), s.YearByte, s.Month,
                     s.Day, s.Second, s.Minute, s.Hour, s.IntervalCode});
  if (!s.ShortHeader) {
    b.insert(b.end(), {s.Mode, s.TripLevel, 0});
    Put16Be(b, s.Site);
  }
  if (s.RawData) {
    b.insert(b.end(), s.RawData->begin(), s.RawData->end());
    return b;
  }
  std::uint16_t upper[2] = {0, 0};
  if (s.Mode == 1) {
    for (auto v : s.Velocities)
      PutLogReading(b, upper[1], v);
  } else if (s.Mode == 2) {
    for (auto d : s.Depths)
      PutLogReading(b, upper[0], d);
  } else if (s.Mode == 3) {
    for (std::size_t k = 0; k < s.Depths.size(); ++k) {
      PutLogReading(b, upper[0], s.Depths[k]);
      PutLogReading(b, upper[1], k < s.Velocities.size() ? s.Velocities[k] : 0);
    }
  }
  return b;
}

TBytes LogRainSetBytes(const TLogRainSetSpec& s) {
  TBytes b{0xFF, s.Month, s.Day, s.Hour, s.Minute};
  b.insert(b.end(), s.Records.begin(), s.Records.end());
  return b;
}

TBytes TLogBuilder::Bytes() const {
  TBytes b{0, 0};
  PutFixed(b, LoggerId, 3);
  for (const auto& s : Sets) {
    const TBytes set = LogFlowSetBytes(s);
    b.insert(b.end(), set.begin(), set.end());
  }
  return b;
}

TBytes TLogRainBuilder::Bytes() const {
  TBytes b{0, 0};
  PutFixed(b, LoggerId, 3);
  Put16Be(b, Site);
  for (const auto& s : Sets) {
    const TBytes set = LogRainSetBytes(s);
    b.insert(b.end(), set.begin(), set.end());
  }
  return b;
}

namespace {

TBytes FloTextArea(const std::vector<std::string>& lines) {
  TBytes b;
  for (const auto& l : lines) {
    b.insert(b.end(), l.begin(), l.end());
    b.push_back(0x0D);
  }
  b.resize(128, 0);
  return b;
}

} // namespace

TBytes TFloBuilder::Bytes() const {
  TBytes sets;
  for (const auto& s : Sets) {
    const TBytes set = LogFlowSetBytes(s);
    sets.insert(sets.end(), set.begin(), set.end());
  }
  TBytes b = FloTextArea(Lines);
  Put16Be(b, Length ? *Length : static_cast<std::uint16_t>(3 + sets.size()));
  PutFixed(b, LoggerId, 3);
  b.insert(b.end(), sets.begin(), sets.end());
  return b;
}

TBytes TFloRainBuilder::Bytes() const {
  TBytes b = FloTextArea(Lines);
  Put16Be(b, 0);
  PutFixed(b, LoggerId, 3);
  Put16Be(b, Site);
  for (const auto& s : Sets) {
    const TBytes set = LogRainSetBytes(s);
    b.insert(b.end(), set.begin(), set.end());
  }
  return b;
}

} // namespace vorn::test
