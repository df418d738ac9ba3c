// The DUV export of an analysis sheet: the columns choose the fields and correct the
// values; the data file is read afresh from disk.
#include <gtest/gtest.h>

#include "DuvCheck.h"
#include "core/files/AdsFile.h"
#include "core/files/AdsTestSupport.h"
#include "core/files/Builders.h"
#include "core/files/Filer.h"
#include "core/files/ReaderErrors.h"
#include "core/platform/Paths.h"
#include "core/sheets/ColumnInspector.h"
#include "core/sheets/WRC.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

using test::At;
using test::Minutes;

class DuvSheetTest : public ::testing::Test {
protected:
  test::TFilesEnvironment Env;
  test::TTempDir Dir;
  TColumnInspector Sheet;

  void SetUp() override {
    // cm, m/s, ltr/sec, m3.
    Env.Units.SetAll(1, 0, 1, 0, 0);
  }
  // A depth-and-velocity dataset of n readings every 2 minutes from 09:00 (depth 200 + i
  // mm, velocity 40 + i cm/s), without a channel.
  std::string Dataset(const std::string& name, int n) {
    auto f = test::FlowFile(3, "N7");
    std::vector<std::uint16_t> d;
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
      d.push_back(static_cast<std::uint16_t>(200 + i));
      v.push_back(40 + i);
    }
    test::AddFlowSet(*f, 3, At(9, 0), Minutes(2), d, v);
    f->UpdateSummary();
    const std::string path = (Dir / name).string();
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(BuildAdsBytes(*f, path, bytes));
    test::WriteBytes(path, bytes);
    return path;
  }
  TColumn& Use(int slot, TReadingFile* file, std::uint8_t dataType, std::uint8_t kind) {
    TColumn& c = Sheet.Column(slot);
    c.DataType = dataType;
    c.ReadingKind = kind;
    c.Source = file;
    c.SourceFile = file ? file->FileName : "";
    return c;
  }
  // Reads the export back and compares it with the data file as read afresh (with the
  // sheet's channel), corrected by the slots' type records.
  void ReadBack(const std::string& duv, const std::string& source, TDateTime start, TDateTime end,
                const TChannel* channel = nullptr) {
    std::vector<const TColumn*> columns;
    for (int slot = 1; slot <= TColumnInspector::SlotCount; ++slot)
      columns.push_back(&Sheet.Column(slot));
    const auto records = TWRC::TypeRecords(columns, TWRC::SourceName(columns));
    TReadingFileRef file = Filer().CreateReadingFile(source);
    ASSERT_TRUE(file);
    if (channel) file->SetChannel(*channel);
    const auto text = ReadTextFile(Dir / duv);
    ASSERT_TRUE(text);
    test::ExpectDuvReadsBack(*text, *file, &records, start, end, duv);
  }
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> out;
    const auto text = ReadTextFile(Dir / name);
    if (!text) return out;
    std::size_t at = 0;
    while (at < text->size()) {
      const auto end = text->find("\r\n", at);
      out.push_back(text->substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 2;
    }
    return out;
  }
};

TEST_F(DuvSheetTest, VelocityColumnAloneGivesFifteenRecordsALine) {
  TReadingFile* file = Sheet.FindOrLoadFile(Dataset("site.ads", 16));
  ASSERT_NE(file, nullptr);
  Use(2, file, ckReading, 1);
  // The sheet's own copy is not what is exported: the file is read again.
  file->SetAt(0)->Velocities[0] = 99;
  Env.Script.Box(0);
  const auto out = (Dir / "site.duv").string();
  EXPECT_EQ(WRC().ExportSheet(out, Sheet, At(9, 0), At(10, 0)), TDuvResult::Written);
  const auto l = Lines("site.duv");
  ASSERT_EQ(l.size(), 17u);
  EXPECT_EQ(l[1], "**IDENTIFIER:                 1,N7");
  EXPECT_EQ(l[2], "**FIELD:                      1,VELOCITY");
  EXPECT_EQ(l[4], "**FORMAT:                     1,F5,[15]");
  EXPECT_EQ(l[12], "2403050900 2403050930  2"); // the first and last records
  EXPECT_EQ(l[14], " 0.40 0.41 0.42 0.43 0.44 0.45 0.46 0.47 0.48 0.49 0.50 0.51 0.52 0.53 0.54");
  EXPECT_EQ(l[15], " 0.55");
  EXPECT_EQ(Env.Units.GetAll(), (std::array<std::uint8_t, 5>{1, 0, 1, 0, 0}));
  ReadBack("site.duv", (Dir / "site.ads").string(), At(9, 0), At(10, 0));
}

TEST_F(DuvSheetTest, ColumnsOfTheFirstSourceGiveScalesAndOffsetsInDisplayUnits) {
  TReadingFile* file = Sheet.FindOrLoadFile(Dataset("site.ads", 2));
  TReadingFile* other = Sheet.FindOrLoadFile(Dataset("other.ads", 2));
  ASSERT_TRUE(file && other);
  // Slot 1 is a formula without a source; slot 3 is the first with a data file, so the
  // other file of slot 4 takes no part.
  Use(1, nullptr, ckFormula, 6);
  TColumn& depth = Use(3, file, ckReading, 0);
  depth.Scaling = 2;
  depth.Offset = 1.5; // cm
  Use(4, other, ckReading, 1);
  TColumn& velocity = Use(5, file, ckReading, 1);
  velocity.Offset = -0.1; // m/s
  const std::vector<const TColumn*> columns = {&Sheet.Column(1), &Sheet.Column(3), &Sheet.Column(4),
                                               &Sheet.Column(5)};
  EXPECT_EQ(TWRC::SourceName(columns), file->FileName);
  const auto records = TWRC::TypeRecords(columns, file->FileName);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].ReadingKind, 0);
  EXPECT_EQ(records[0].Scale, 2);
  EXPECT_NEAR(static_cast<double>(records[0].Offset), 15, 1e-12);
  EXPECT_NEAR(static_cast<double>(records[1].Offset), -10, 1e-12);

  Env.Script.Box(0);
  ASSERT_EQ(WRC().ExportSheet((Dir / "s.duv").string(), Sheet, At(9, 0), At(9, 2)),
            TDuvResult::Written);
  const auto l = Lines("s.duv");
  ASSERT_EQ(l.size(), 16u);
  // The text alone, as batch runs take it: the same bytes, and no box shown.
  std::string text;
  const auto shown = Env.Script.Log.size();
  EXPECT_EQ(WRC().SheetDuvText(Sheet, At(9, 0), At(9, 2), text), TDuvResult::Written);
  EXPECT_EQ(text, *ReadTextFile(Dir / "s.duv"));
  EXPECT_EQ(Env.Script.Log.size(), shown);
  EXPECT_EQ(l[2], "**FIELD:                      2,DEPTH,VELOCITY");
  // 2 x 200 + 15 mm, 0.40 - 0.10 m/s.
  EXPECT_EQ(l[14], "  415 0.30  417 0.31");
  ReadBack("s.duv", (Dir / "site.ads").string(), At(9, 0), At(9, 2));
}

TEST_F(DuvSheetTest, FreshCopyTakesTheSheetsChannel) {
  TReadingFile* file = Sheet.FindOrLoadFile(Dataset("site.ads", 1));
  ASSERT_NE(file, nullptr);
  TChannel rect;
  rect.SetShape(csRectangular);
  rect.SetDims(1000, 2000, 0);
  file->SetChannel(rect);
  Use(1, file, ckFlowRate, 2);
  Env.Script.Box(0);
  ASSERT_EQ(WRC().ExportSheet((Dir / "f.duv").string(), Sheet, At(9, 0), At(9, 0)),
            TDuvResult::Written);
  const auto l = Lines("f.duv");
  ASSERT_EQ(l.size(), 16u);
  EXPECT_EQ(l[2], "**FIELD:                      1,FLOW");
  EXPECT_EQ(l[11], " 2000  0.40 UNKNOWN");
  // 200 mm x 1000 mm at 40 cm/s: 80 l/s.
  EXPECT_EQ(l[14], "   80");
  ReadBack("f.duv", (Dir / "site.ads").string(), At(9, 0), At(9, 0), &rect);
}

TEST_F(DuvSheetTest, NothingToExport) {
  // No column with a named source: nothing happens.
  Use(1, nullptr, ckFormula, 6);
  EXPECT_EQ(WRC().ExportSheet((Dir / "x.duv").string(), Sheet, 0, 1), TDuvResult::NoSource);
  EXPECT_FALSE(FileExists(Dir / "x.duv"));
  EXPECT_TRUE(Env.Script.Log.empty());

  // Columns of kinds that are no DUV field: the warning, no file.
  TReadingFile* file = Sheet.FindOrLoadFile(Dataset("site.ads", 2));
  Use(2, file, ckFlowVolume, 3);
  Env.Script.Box(0);
  EXPECT_EQ(WRC().ExportSheet((Dir / "x.duv").string(), Sheet, 0, 99999), TDuvResult::NoFields);
  EXPECT_FALSE(FileExists(Dir / "x.duv"));
  ASSERT_EQ(Env.Script.Log.size(), 1u);
  EXPECT_NE(Env.Script.Log[0].find("No exportable fields"), std::string::npos);

  // The data file has gone since the sheet read it: the reader's error, units restored.
  std::filesystem::remove(Dir / "site.ads");
  Use(2, file, ckReading, 0);
  EXPECT_THROW(WRC().ExportSheet((Dir / "x.duv").string(), Sheet, 0, 99999), EFileNotExists);
  EXPECT_EQ(Env.Units.GetAll(), (std::array<std::uint8_t, 5>{1, 0, 1, 0, 0}));
}

} // namespace
} // namespace vorn
