#pragma once
// Small makers of reading files for the dataset, statistics, CSV and grid tests.
#include <filesystem>
#include <memory>
#include <vector>

#include "core/app/StringTable.h"
#include "core/files/ReadingFile.h"
#include "core/measure/DateTime.h"
#include "core/measure/Units.h"
#include "core/platform/Prompts.h"

namespace vorn::test {

inline TDateTime At(int h, int m, int s = 0) { return EncodeDateTime(2024, 3, 5, h, m, s); }
inline double Minutes(double n) { return n / 1440.0; }

// A flow set of the mode, logged every interval from start; depths and velocities as given
// (an empty list leaves that array absent).
inline TFlowSet& AddFlowSet(TReadingFile& f, int mode, TDateTime start, double interval,
                            std::vector<std::uint16_t> depths, std::vector<double> velocities) {
  auto s = std::make_unique<TFlowSet>(&f);
  s->Mode = static_cast<std::uint8_t>(mode);
  s->StartTime = start;
  s->Interval = interval;
  s->FCount = static_cast<std::int32_t>(std::max(depths.size(), velocities.size()));
  s->EndTime = start + (s->FCount - 1) * interval;
  s->Depths = std::move(depths);
  s->Velocities = std::move(velocities);
  s->LoggerId = "LG1";
  s->TripLevel = 12;
  return f.AddSet(std::move(s));
}

struct TTip {
  TDateTime Time;
  std::uint16_t Tips;
};

inline TRainSet& AddRainSet(TReadingFile& f, const std::vector<TTip>& tips) {
  auto s = std::make_unique<TRainSet>(&f);
  s->Mode = 4;
  for (const auto& t : tips) {
    s->TipRecords.push_back({t.Time, t.Tips, 0});
    s->TimeStamps.push_back(t.Time);
  }
  s->FCount = static_cast<std::int32_t>(tips.size());
  s->TimeStamps.resize(tips.size() + 3, 0.0);
  if (!tips.empty()) {
    s->StartTime = tips.front().Time;
    s->EndTime = tips.back().Time;
  }
  return f.AddSet(std::move(s));
}

inline std::unique_ptr<TFlowFile> FlowFile(int mode, const char* site = "101") {
  auto f = std::make_unique<TFlowFile>();
  f->Mode = static_cast<std::uint8_t>(mode);
  f->SiteId = site;
  f->LoggerId = "LG1";
  return f;
}

inline std::unique_ptr<TRainFile> RainFile(const char* site = "7") {
  auto f = std::make_unique<TRainFile>();
  f->Mode = 4;
  f->SiteId = site;
  f->LoggerId = "RG1";
  return f;
}

// The same made to be shared through handles (the windows hold their files so).
inline TReadingFileRef FlowFileRef(int mode, const char* site = "101") {
  TReadingFileRef f = MakeReadingFile<TFlowFile>();
  f->Mode = static_cast<std::uint8_t>(mode);
  f->SiteId = site;
  f->LoggerId = "LG1";
  return f;
}

inline TReadingFileRef RainFileRef(const char* site = "7") {
  TReadingFileRef f = MakeReadingFile<TRainFile>();
  f->Mode = 4;
  f->SiteId = site;
  f->LoggerId = "RG1";
  return f;
}

// String tables from the source tree's language file, display units at their defaults
// (mm, m/s ... as index 0 of each table), and scripted prompts, for one test.
class TFilesEnvironment {
public:
  TFilesEnvironment() {
    InitStringTables(std::filesystem::path(VORN_SOURCE_DATA_DIR) / "vorn.lan");
  }
  ~TFilesEnvironment() { ResetStringTables(); }
  TUnits Units;
  TUnitsGuard UnitsGuard{Units};
  TScriptedPrompts Script;
  TPromptsGuard PromptsGuard{Script};
};

} // namespace vorn::test
