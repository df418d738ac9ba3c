// Writes seed inputs of the reader fuzz targets, made by the test builders:
//   make_seeds DIR   creates DIR/hed, DIR/log and DIR/flo.
#include <filesystem>
#include <string>

#include "core/files/Builders.h"

using namespace vorn::test;

namespace {

TFlowSetSpec Flow(std::uint8_t mode, bool shortHeader = false) {
  TFlowSetSpec s;
  s.Mode = mode;
  s.ShortHeader = shortHeader;
  s.Depths = {10, 300, 8193, 129, 8192};
  s.Velocities = {5, 4000, 0, 255, 77};
  return s;
}

TLogRainSetSpec Rain(std::uint8_t hour) {
  TLogRainSetSpec r;
  r.Hour = hour;
  r.Tip(hour, 5).Tip(hour, 5).NextDay().Tip(hour, 7).Tip(0, 0);
  return r;
}

// A HED pair as one fuzz input: two bytes of header length, header, data.
TBytes Pair(const TBytes& header, const TBytes& data) {
  TBytes b{static_cast<std::uint8_t>(header.size() & 0xFF),
           static_cast<std::uint8_t>(header.size() >> 8)};
  b.insert(b.end(), header.begin(), header.end());
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path dir = argv[1];
  for (const char* sub : {"hed", "log", "flo"})
    std::filesystem::create_directories(dir / sub);
  auto put = [&](const char* sub, const std::string& name, const TBytes& b) {
    WriteBytes((dir / sub / name).string(), b);
  };
  THedBuilder hed;
  hed.Add(Flow(3)).Add(Flow(2)).Add(Flow(1)).Add(Flow(0));
  put("hed", "flow", Pair(hed.Header(), hed.Data()));
  THedRainBuilder hr;
  using R = THedRainRecord;
  hr.Add(THedRainSetSpec{0, 8, 1, 5, {R::Tip(8, 1, 2), R::DayChange(2, 5), R::Tip(9, 0, 1)}});
  hr.Add(THedRainSetSpec{0, 14, 3, 5, {R::Tip(14, 30, 1)}});
  hr.Add(THedRainSetSpec{0, 9, 1, 5, {R::Tip(9, 30, 1)}});
  put("hed", "rain", Pair(hr.Header(), hr.Data()));
  TLogBuilder log;
  log.Add(Flow(3)).Add(Flow(3, true)).Add(Flow(2)).Add(Flow(1));
  put("log", "flow", log.Bytes());
  TLogRainBuilder lr;
  lr.Add(Rain(8)).Add(Rain(9)).Add(Rain(20));
  put("log", "rain", lr.Bytes());
  TFloBuilder flo;
  flo.Add(Flow(3)).Add(Flow(2)).Add(Flow(2, true));
  put("flo", "flow", flo.Bytes());
  TFloRainBuilder fr;
  fr.Add(Rain(8)).Add(Rain(20));
  put("flo", "rain", fr.Bytes());
  return 0;
}
