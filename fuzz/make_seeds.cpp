// Writes seed inputs of the fuzz targets, made by the test builders and the core writers:
//   make_seeds DIR   creates DIR/TARGET for hed, log, flo, ads, pip, column and expression.
#include <filesystem>
#include <span>
#include <string>

#include "core/files/AdsFile.h"
#include "core/files/Builders.h"
#include "core/files/LogFile.h"
#include "core/measure/Channel.h"
#include "core/measure/DateTime.h"
#include "core/sheets/Column.h"

using namespace vorn::test;
using vorn::BuildAdsBytes;
using vorn::TLogFile;
using vorn::TLogFile_Rain;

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
  for (const char* sub : {"hed", "log", "flo", "ads", "pip", "column", "expression"})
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

  // Datasets saved from the LOG files read above.
  TLogFile flowFile;
  flowFile.Parse(log.Bytes(), "FLOW.LOG");
  TBytes ads;
  if (!BuildAdsBytes(flowFile, "FLOW.ADS", ads)) return 1;
  put("ads", "flow", ads);
  TLogFile_Rain rainFile;
  rainFile.Parse(lr.Bytes(), "RAIN.LOG", vorn::EncodeDateTime(2020, 2, 29, 12, 0, 0));
  if (!BuildAdsBytes(rainFile, "RAIN.ADS", ads)) return 1;
  put("ads", "rain", ads);

  // A custom section of a few points.
  vorn::TChannel section(vorn::csCustom, 20);
  section.SetTitle("Egg culvert");
  const vorn::TSectionPoint points[] = {{0, 100, 300}, {150, 40, 360}, {400, 0, 400}};
  for (int i = 0; i < 3; ++i)
    section.SetPoint(i, points[i]);
  section.SetPointCount(3);
  put("pip", "custom", section.SectionBytes());

  // Column records: a reading, a flow-rate and a formula column.
  auto column = [&](const std::string& name, auto fill) {
    vorn::TColumn c(nullptr, vorn::ckEmpty, 3);
    fill(c);
    TBytes b;
    c.WriteRecord(b);
    put("column", name, b);
  };
  column("reading", [](vorn::TColumn& c) {
    c.DataType = vorn::ckReading;
    c.Heading = "Depth";
    c.SourceFile = "FLOW.LOG";
    c.ReadingKind = 0;
    c.Scaling = 2.5L;
  });
  column("flow", [&](vorn::TColumn& c) {
    c.DataType = vorn::ckFlowRate;
    c.Heading = "Flow";
    c.SourceFile = "FLOW.LOG";
    c.Channel.SetShape(1);
    c.Channel.SetDim(0, 600);
  });
  column("formula", [](vorn::TColumn& c) {
    c.DataType = vorn::ckFormula;
    c.Heading = "Mean";
    c.Formula = "(A+B)/2";
    c.DecimalPlaces = 3;
  });

  // Formulas: a settings byte, the formula, a newline and bytes choosing row values.
  auto formula = [&](const std::string& name, std::uint8_t settings, const std::string& text) {
    TBytes b{settings};
    b.insert(b.end(), text.begin(), text.end());
    b.push_back('\n');
    for (std::uint8_t v = 0; v < 30; ++v)
      b.push_back(static_cast<std::uint8_t>(v * 37));
    put("expression", name, b);
  };
  formula("arithmetic", 0x02, "(A+B)*C/2-D^2");
  formula("functions", 0x13, "SQRT(ABS(C))+LN(D+1)*SIN(E)-INT(F)/ARCTAN(B)");
  formula("comma", 0x82, "A*1,5+X");
  return 0;
}
