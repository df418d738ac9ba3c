// Results of reading and saving: what the recogniser says for each way a file can fail,
// the one-line texts, and the save modes of datasets.
#include "core/files/ReadResult.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "AdsTestSupport.h"
#include "Builders.h"
#include "core/files/AdsFile.h"
#include "core/files/Filer.h"
#include "core/files/ReaderErrors.h"
#include "core/platform/Paths.h"
#include "support/TempDir.h"

namespace vorn {
namespace {

std::string DatasetBytes(const std::string& site, int sets) {
  auto f = test::FlowFile(2, site.c_str());
  for (int i = 0; i < sets; ++i)
    test::AddFlowSet(*f, 2, test::At(8 + i, 0), test::Minutes(15), {100, 200, 300}, {});
  f->UpdateSummary();
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(BuildAdsBytes(*f, "x.ads", bytes));
  return std::string(bytes.begin(), bytes.end());
}

TEST(ReadResult, TheRecogniserSaysHowReadingWent) {
  test::TFilesEnvironment env;
  test::TTempDir dir;
  const std::string good = DatasetBytes("101", 2);
  dir.Write("good.ads", good);
  dir.Write("cut.ads", good.substr(0, good.size() - 4));
  dir.Write("text.txt", "no data");
  std::filesystem::create_directory(dir / "folder.ads");
  test::TFlowSetSpec set;
  set.Depths = {1, 2};
  set.Velocities = {3, 4};
  test::THedBuilder wrong;
  wrong.DataLoggerId = "XYZ"; // the data file belongs to another logger
  wrong.DataName = "WRONG.DAT";
  wrong.Add(set).Write(dir.Path().string(), "WRONG.HED");
  struct Case {
    const char* Name;
    TReadStatus Status;
    std::string Key;
    bool FileBack;
    int SetsKept;
    const char* Concerned; // the file the result names, when not the one opened
  } cases[] = {
      {"good.ads", TReadStatus::Read, "", true, 0, nullptr},
      {"cut.ads", TReadStatus::Damaged, "FL_READSTREAMPROBLEM", true, 1, nullptr},
      {"missing.ads", TReadStatus::NotFound, "FL_FILENOTFOUND", false, 0, nullptr},
      {"folder.ads", TReadStatus::NotAFile, "FL_NOTAFILE", false, 0, nullptr},
      {"text.txt", TReadStatus::UnknownKind, "FL_INVALIDFILE", false, 0, nullptr},
      {"WRONG.HED", TReadStatus::Invalid, "FL_INVALIDFILE", false, 0, "WRONG.DAT"},
  };
  for (const Case& c : cases) {
    TReadResult r;
    const std::string path = (dir / c.Name).string();
    TReadingFileRef f = Filer().OpenReadingFile(path, r);
    EXPECT_EQ(r.Status, c.Status) << c.Name << ": " << r.Description();
    EXPECT_EQ(r.Key, c.Key) << c.Name;
    EXPECT_EQ(static_cast<bool>(f), c.FileBack) << c.Name;
    EXPECT_EQ(r.Path, c.Concerned ? (dir / c.Concerned).string() : path) << c.Name;
    EXPECT_EQ(r.SetsKept, c.SetsKept) << c.Name;
    if (c.Status != TReadStatus::Read) {
      EXPECT_NE(r.Message().find(r.Path), std::string::npos);
    }
    if (f && c.Status == TReadStatus::Damaged) {
      EXPECT_EQ(f->SetCount(), 1) << c.Name;
    }
  }
  EXPECT_TRUE(env.Script.Log.empty()) << "reading showed a message";
}

TEST(ReadResult, SystemErrorsAndTexts) {
  test::TFilesEnvironment env;
  struct Case {
    int Error;
    TReadStatus Status;
    std::string Line;
  } cases[] = {
      {ENOENT, TReadStatus::NotFound, "File not found: /d/f.ads (No such file or directory)"},
      {EACCES, TReadStatus::NoAccess, "Permission denied: /d/f.ads"},
      {EPERM, TReadStatus::NoAccess, "Permission denied: /d/f.ads (Operation not permitted)"},
      {EISDIR, TReadStatus::NotAFile, "Not a file: /d/f.ads (Is a directory)"},
      {EIO, TReadStatus::ReadError, "Cannot read the file: /d/f.ads (Input/output error)"},
  };
  for (const Case& c : cases) {
    const TReadResult r = TReadResult::SystemError("/d/f.ads", c.Error);
    EXPECT_EQ(r.Status, c.Status) << c.Line;
    EXPECT_EQ(r.Description(), c.Line);
    EXPECT_FALSE(r.Ok());
  }
  EXPECT_FALSE(TReadResult().Ok()); // the default counts as failed
  EXPECT_EQ(TReadResult::Success("x").Description(), "");
  // A reader's exception becomes a result with its key and offset, and back.
  const TReadResult r =
      TReadResult::FromException(EInvalidFileFormat("FL_MISSINGSTART", "/a.hed", 77), "/a.hed");
  EXPECT_EQ(r.Status, TReadStatus::Invalid);
  EXPECT_EQ(r.Description(), "Missing data start flag: /a.hed (at byte 77)");
  try {
    RaiseReadResult(r);
    FAIL();
  } catch (const EInvalidFileFormat& e) {
    EXPECT_EQ(e.Key, "FL_MISSINGSTART");
    EXPECT_EQ(e.Offset, 77);
  }
}

TEST(SaveAds, TheModeIsAnArgumentAndTheResultSaysWhatHappened) {
  test::TFilesEnvironment env;
  test::TTempDir dir;
  const std::string path = (dir / "out.ads").string();
  auto early = test::FlowFile(2, "101");
  test::AddFlowSet(*early, 2, test::At(8, 0), test::Minutes(15), {1, 2, 3}, {});
  early->UpdateSummary();
  auto later = test::FlowFile(2, "101");
  test::AddFlowSet(*later, 2, test::At(8, 0), test::Minutes(15), {1, 2, 3, 4, 5}, {});
  later->UpdateSummary();
  auto other = test::FlowFile(2, "999");
  test::AddFlowSet(*other, 2, test::At(9, 0), test::Minutes(15), {7}, {});
  other->UpdateSummary();

  TSaveResult r = SaveAds(*early, path, TAdsSaveMode::Append); // nothing there: written anew
  EXPECT_EQ(r.Status, TSaveStatus::Saved);
  EXPECT_EQ(r.ReadingsWritten, 3);
  r = SaveAds(*later, path, TAdsSaveMode::Append);
  EXPECT_EQ(r.Status, TSaveStatus::Saved);
  EXPECT_EQ(r.ReadingsWritten, 2); // only the readings after the dataset's end
  const auto appended = ReadWholeFile(path);
  r = SaveAds(*other, path, TAdsSaveMode::Append);
  EXPECT_EQ(r.Status, TSaveStatus::Refused);
  EXPECT_EQ(r.Description(), "This data cannot be appended to this file: " + path);
  EXPECT_EQ(ReadWholeFile(path), appended);
  r = SaveAds(*other, path, TAdsSaveMode::Overwrite);
  EXPECT_EQ(r.Status, TSaveStatus::Saved);
  EXPECT_EQ(r.ReadingsWritten, 1);

  // A set that cannot be encoded is left out, and the result says so.
  auto odd = test::FlowFile(2, "101");
  test::AddFlowSet(*odd, 2, test::At(8, 0), test::Minutes(15), {1}, {});
  test::AddFlowSet(*odd, 2, test::At(9, 0), test::Minutes(15), {2}, {}).LoggerId = "\xE2\x98\x83";
  odd->UpdateSummary();
  r = SaveAds(*odd, path, TAdsSaveMode::Overwrite);
  EXPECT_EQ(r.Status, TSaveStatus::Partial);
  EXPECT_EQ(r.SetsLeftOut, 1);
  EXPECT_EQ(r.Key, "FL_STREAMPROBLEM");
  // Nothing was asked or shown: the window does that.
  EXPECT_TRUE(env.Script.Log.empty());
}

} // namespace
} // namespace vorn
