// Writes the logger files of the demo survey with the test builders: one week of
// 15-minute readings from 11 March 2024 at two flow sites with a dry-weather day pattern
// and the response to a storm on the 13th, the rain gauge that saw the storm, and a third
// site on a depth-only logger.
//   make-demo DIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/files/Builders.h"

using namespace vorn::test;

namespace {

constexpr int Days = 7;
constexpr int PerDay = 96;                   // 15-minute readings
constexpr double StormStart = 2 * 24 + 14.0; // hours from the start: 13 March, 14:00

// The dry-weather pattern of a sewer: night minimum at four, a morning peak at eight and
// a smaller evening peak at seven.
double DryWeather(double hourOfDay) {
  auto bump = [](double h, double at, double width) {
    const double d = std::remainder(h - at, 24.0);
    return std::exp(-d * d / (2 * width * width));
  };
  return 0.35 + 0.65 * bump(hourOfDay, 8.5, 2.0) + 0.45 * bump(hourOfDay, 19.5, 2.5) -
         0.2 * bump(hourOfDay, 4.0, 1.5);
}

// The storm's share of the flow, hours after the start: a quick rise 45 minutes after the
// rain and a recession over some hours.
double Storm(double hours, double lag) {
  const double t = hours - StormStart - lag;
  if (t < 0) return 0;
  return (t / 0.75) * std::exp(1 - t / 0.75) * 0.7 + 0.3 * std::exp(-t / 4.0) * (t > 0.5);
}

TFlowSetSpec FlowWeek(std::uint16_t site, double baseDepth, double baseVelocity, double lag,
                      std::uint8_t mode) {
  TFlowSetSpec s;
  s.YearByte = 24;
  s.Month = 3;
  s.Day = 11;
  s.Hour = 0;
  s.Minute = 0;
  s.IntervalCode = 15;
  s.Mode = mode;
  s.Site = site;
  s.TripLevel = 0;
  for (int i = 0; i < Days * PerDay; ++i) {
    const double hours = i * 0.25;
    const double day = DryWeather(std::fmod(hours, 24.0));
    const double storm = Storm(hours, lag);
    const double wobble = 0.03 * std::sin(i * 1.7) + 0.02 * std::sin(i * 0.37);
    const double depth = baseDepth * (0.45 + 0.55 * day + 1.6 * storm + wobble);
    const double velocity = baseVelocity * (0.55 + 0.45 * day + 0.9 * storm + wobble);
    s.Depths.push_back(static_cast<std::uint16_t>(std::lround(depth)));
    if (mode == 3) s.Velocities.push_back(static_cast<std::uint16_t>(std::lround(velocity)));
  }
  return s;
}

// Tips of the storm: 13 March from 14:00, heaviest around 14:30, about 15 mm in all at
// 0.2 mm a tip; a shower on the 15th.
TLogRainSetSpec RainWeek() {
  TLogRainSetSpec r;
  r.Month = 3;
  r.Day = 11;
  r.Hour = 0;
  r.Minute = 0;
  r.NextDay().NextDay(); // to the 13th
  for (int m = 0; m < 150; ++m) {
    const double t = m / 60.0;
    const double rate = std::exp(-(t - 0.5) * (t - 0.5) / 0.18); // up to two tips a minute
    const int tips = static_cast<int>(std::floor(rate * 1.6 + 0.5 + 0.3 * std::sin(m * 0.9)));
    for (int k = 0; k < tips; ++k)
      r.Tip(static_cast<std::uint8_t>(14 + m / 60), static_cast<std::uint8_t>(m % 60));
  }
  r.NextDay().NextDay(); // to the 15th
  for (int m : {5, 9, 12, 20, 31})
    r.Tip(17, static_cast<std::uint8_t>(m));
  return r;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-demo DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::filesystem::create_directories(dir);

  THedBuilder north;
  north.LoggerId = "N01";
  north.DataName = "NORTH.DAT";
  north.Add(FlowWeek(101, 160, 48, 0.75, 3));
  north.Write(dir, "NORTH.HED");

  TLogBuilder south;
  south.LoggerId = "S02";
  south.Add(FlowWeek(102, 230, 62, 1.25, 3));
  WriteBytes(dir + "/SOUTH.LOG", south.Bytes());

  TFloBuilder east;
  east.LoggerId = "E03";
  east.Lines = {"East Street outfall", "Demo survey March 2024"};
  east.Add(FlowWeek(103, 95, 0, 0.5, 2));
  WriteBytes(dir + "/EAST.FLO", east.Bytes());

  TLogRainBuilder rain;
  rain.LoggerId = "R01";
  rain.Site = 201;
  rain.Add(RainWeek());
  WriteBytes(dir + "/RAIN.LOG", rain.Bytes());
  return 0;
}
