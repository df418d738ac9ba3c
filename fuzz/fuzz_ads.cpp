// Analysis datasets (.ads): the reader over arbitrary bytes into a flow and a rain file,
// then everything that walks a loaded file (statistics, CSV, the readings grid) and a
// save of it to memory, which must read back.
//
// scripts/fuzz ads [SECONDS] builds and runs it; the test suite replays its seeds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzCommon.h"
#include "core/files/AdsFile.h"
#include "core/files/CsvExport.h"
#include "core/files/ReadingFile.h"
#include "core/files/ReadingsGrid.h"
#include "core/files/Statistics.h"
#include "core/platform/Prompts.h"
#include "core/platform/TextGrid.h"

namespace {

using namespace vorn;

// Messages are expected on bad input; nobody answers them.
class TSilentPrompts : public TDefaultPrompts {
public:
  void PlainMessage(const std::string&) override {}
  int MessageBox(const std::string&, const std::string&, const std::vector<std::string>&,
                 int cancelIndex, int, TBoxIcon) override {
    return cancelIndex;
  }
};

// The readers' checks, and a saved file's sets never end before they start.
void Check(const TReadingFile& f) {
  fuzz::CheckFile(f);
  for (int i = 0; i < f.SetCount(); ++i)
    if (f.SetAt(i)->EndTime < f.SetAt(i)->StartTime) std::abort();
}

template <class T> void Exercise(const std::vector<std::uint8_t>& bytes) {
  T file;
  ReadAdsBytes(file, bytes, "X.ADS");
  Check(file);
  for (int kind : {0, 1, 2, 4, 7, 8, 9}) {
    ReadingStats st;
    (void)Statistics(file, kind, st, file.EndTime, file.StartTime);
  }
  TextGrid grid;
  FillStatisticsGrid(file, grid, 0, 0);
  (void)FillDataGrid(file, grid, 0, 0);
  (void)CsvText(file);
  std::vector<std::uint8_t> saved;
  if (BuildAdsBytes(file, "X.ADS", saved)) {
    T again;
    ReadAdsBytes(again, saved, "X.ADS");
    Check(again);
    if (again.SetCount() > file.SetCount()) std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TSilentPrompts prompts;
  static const bool installed = (SetPrompts(&prompts), true);
  (void)installed;
  const std::vector<std::uint8_t> bytes(data, data + size);
  Exercise<TFlowFile>(bytes);
  Exercise<TRainFile>(bytes);
  return 0;
}
