// The command rows of the data-file print per logging mode.
#include <gtest/gtest.h>

#include "ReportsFixture.h"
#include "core/files/ReadingFile.h"
#include "core/reports/CommandGrid.h"
#include "core/reports/DataFilePrint.h"

namespace vorn::test {
namespace {

using DataFilePrintTest = TReportsFixture;

// "band|caption|column|units|kind|colour" per command row.
std::vector<std::string> Rows(const TextGrid& g) {
  std::vector<std::string> out;
  for (int r = 1; r < g.RowCount(); ++r)
    out.push_back(g.Cell(ccBand, r) + "|" + g.Cell(ccCaption, r) + "|" + g.Cell(ccActiveCol, r) +
                  "|" + g.Cell(ccUnits, r) + "|" + g.Cell(ccGraphType, r) + "|" +
                  g.Cell(ccColour, r));
  return out;
}

TEST_F(DataFilePrintTest, RowsPerMode) {
  struct TCase {
    std::uint8_t Mode;
    bool Rain;
    std::vector<std::string> Rows;
  };
  const TCase cases[] = {
      {4,
       true,
       {"BAND_SUMMARY|Summary: r.ads||||", "BAND_TABLE|Table - r.ads||||",
        "BAND_GRAPH|Depths - |3|Units m|4|16711680",
        "BAND_GRAPH|Cumulative rainfall|4|Units m|8|255",
        "BAND_GRAPH|Rain intensity|5|Units Hour|4|32768"}},
      {3,
       false,
       {"BAND_SUMMARY|Summary: r.ads||||", "BAND_TABLE|Table - r.ads||||",
        "BAND_GRAPH|Depths - r.ads|2|Units m|0|16711680",
        "BAND_GRAPH|Velocities - r.ads|3|Units m/s|1|255"}},
      {5,
       false,
       {"BAND_SUMMARY|Summary: r.ads||||", "BAND_TABLE|Table - r.ads||||",
        "BAND_GRAPH|Velocities - r.ads|2|Units m/s|0|16711680"}},
      {7,
       false,
       {"BAND_SUMMARY|Summary: r.ads||||", "BAND_TABLE|Table - r.ads||||",
        "BAND_GRAPH|Velocities - r.ads|2|Units m/s|1|255",
        "BAND_GRAPH|Flow rates - r.ads|3|Units m3/sec|2|32768"}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TReadingFile> f;
    if (c.Rain)
      f = std::make_unique<TRainFile>();
    else
      f = std::make_unique<TFlowFile>();
    f->Mode = c.Mode;
    f->FileName = "r.ads";
    TextGrid g;
    DataFileCommandRows(g, *f, "$00000001", {true, true, true});
    EXPECT_EQ(Rows(g), c.Rows) << int(c.Mode);
    for (int r = 1; r < g.RowCount(); ++r) {
      EXPECT_EQ(g.Cell(ccGridRef, r), "$00000001");
      EXPECT_EQ(g.Cell(ccFile, r), "r.ads");
    }
  }
}

TEST_F(DataFilePrintTest, OnlyTheChosenParts) {
  TFlowFile f;
  f.Mode = 2;
  TextGrid g;
  DataFileCommandRows(g, f, "$00000001", {false, false, true});
  ASSERT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cell(ccBand, 1), "BAND_GRAPH");
  DataFileCommandRows(g, f, "$00000001", {false, false, false});
  EXPECT_EQ(g.RowCount(), 1);
}

} // namespace
} // namespace vorn::test
