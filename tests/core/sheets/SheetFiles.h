#pragma once
// Small data files for the sheet window tests, written as .ads datasets into a temporary
// directory: depth files, depth-and-velocity files (with or without a channel) and rain
// files, all on 5 March 2024 unless told.
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/AdsFile.h"
#include "core/files/AdsTestSupport.h"
#include "core/files/Builders.h"
#include "support/TempDir.h"

namespace vorn::test {

class TSheetFiles {
public:
  std::string Ads(const std::string& name, TReadingFile& f) {
    const std::string path = (Dir / name).string();
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(BuildAdsBytes(f, path, bytes));
    WriteBytes(path, bytes);
    return path;
  }
  static TChannel Rect(std::uint16_t width) {
    TChannel ch;
    ch.SetShape(csRectangular);
    ch.SetDims(width, 2000, 0);
    return ch;
  }
  // n depth-and-velocity readings every 2 minutes from start: depths 100, 110, ... mm,
  // velocities 50, 51, ... cm/s.
  std::string FlowFile(const std::string& name, int n, bool channel, TDateTime start = At(10, 0)) {
    auto f = test::FlowFile(3);
    std::vector<std::uint16_t> d;
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
      d.push_back(static_cast<std::uint16_t>(100 + 10 * i));
      v.push_back(50 + i);
    }
    AddFlowSet(*f, 3, start, Minutes(2), d, v);
    f->UpdateSummary();
    if (channel) f->SetChannel(Rect(1000));
    return Ads(name, *f);
  }
  // n depths 200, 201, ... mm every interval minutes from start.
  std::string DepthFile(const std::string& name, int n, TDateTime start = At(10, 0),
                        double interval = 2) {
    auto f = test::FlowFile(2);
    std::vector<std::uint16_t> d;
    for (int i = 0; i < n; ++i)
      d.push_back(static_cast<std::uint16_t>(200 + i));
    AddFlowSet(*f, 2, start, Minutes(interval), d, {});
    f->UpdateSummary();
    return Ads(name, *f);
  }

  TTempDir Dir;
};

} // namespace vorn::test
