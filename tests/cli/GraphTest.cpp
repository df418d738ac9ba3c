// vorn graph: a data file's graph as PNG, SVG, PDF and Windows metafile pictures; the
// metafile opened by LibreOffice when it is installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/files/AdsFile.h"
#include "core/files/ReadingFile.h"
#include "core/graphs/Metafile.h"
#include "core/platform/Paths.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vorn::test {
namespace {

TProcessResult Vorn(const std::vector<std::string>& args) {
  static TTempDir config;
  return RunProcess(VORN_EXE, args, {{"XDG_CONFIG_HOME", config.Path().string()}});
}

// A depth and velocity survey of two days in two sets, saved as an analysis dataset.
std::string DemoFile(const TTempDir& dir) {
  TFlowFile f;
  f.Mode = 3;
  f.SiteId = "DEMO";
  f.LoggerId = "L1";
  for (int k = 0; k < 2; ++k) {
    auto s = std::make_unique<TFlowSet>(&f);
    s->Mode = 3;
    s->StartTime = 45350.0 + k * 1.25;
    s->Interval = 2.0 / 1440;
    s->FCount = 700;
    for (int i = 0; i < s->FCount; ++i) {
      s->Depths.push_back(
          static_cast<std::uint16_t>(300 + 200 * std::sin(i / 60.0) + (i % 97 == 0 ? 600 : 0)));
      s->Velocities.push_back(40 + 30 * std::cos(i / 45.0));
    }
    s->EndTime = s->StartTime + (s->FCount - 1) * s->Interval;
    f.AddSet(std::move(s));
  }
  f.UpdateSummary();
  const std::string path = (dir / "DEMO.ads").string();
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(BuildAdsBytes(f, path, bytes));
  EXPECT_TRUE(WriteFileAtomic(path, std::span<const std::uint8_t>(bytes)));
  return path;
}

std::string Read(const std::filesystem::path& p) {
  const auto b = ReadWholeFile(p);
  return b ? std::string(b->begin(), b->end()) : std::string();
}

std::uint32_t BigEndian32(const std::string& s, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<unsigned char>(s[at + 3]);
}

TEST(VornGraph, WritesEveryPictureKind) {
  TTempDir dir;
  const std::string data = DemoFile(dir);

  auto r = Vorn({"graph", data, "-o", (dir / "g.png").string(), "--size", "1200x0"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string png = Read(dir / "g.png");
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian32(png, 16), 1200u);
  EXPECT_GE(BigEndian32(png, 20), 30u + 2 * 287); // two series: depth and velocity

  r = Vorn({"graph", data, "-o", (dir / "g.svg").string()});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string svg = Read(dir / "g.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_NE(svg.find("width=\"1024"), std::string::npos);

  r = Vorn({"graph", data, "-o", (dir / "g.pdf").string()});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string pdf = Read(dir / "g.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);

  r = Vorn({"graph", data, "-o", (dir / "g.wmf").string(), "--from", "2024-03-01T06:00", "--to",
            "02/03/2024 06:00"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const auto wmf = ReadWholeFile(dir / "g.wmf");
  ASSERT_TRUE(wmf);
  TRecordingCanvas c;
  const TPlayResult played = PlayMetafile(*wmf, c, {0, 0, 1024, 700});
  ASSERT_TRUE(played.Ok) << played.Error;
  EXPECT_GT(c.CallsStartingWith("LineTo").size(), 500u);
  // The view starts at 06:00 on 1 March: the first time label is a whole hour after it.
  const auto texts = c.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "01/03/2024"), texts.end());
}

TEST(VornGraph, ReportsBadInput) {
  TTempDir dir;
  auto r = Vorn({"graph", (dir / "none.ads").string(), "-o", (dir / "g.png").string()});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("none.ads"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "g.png"));

  const std::string data = DemoFile(dir);
  EXPECT_EQ(Vorn({"graph", data, "-o", (dir / "g.gif").string()}).Status, 2);
  EXPECT_EQ(Vorn({"graph", data}).Status, 2);
  EXPECT_EQ(Vorn({"graph", data, "-o", (dir / "g.png").string(), "--from", "yesterday"}).Status, 2);
  EXPECT_EQ(Vorn({"graph", data, "-o", (dir / "g.png").string(), "--size", "12"}).Status, 2);
  r = Vorn({"graph", data, "-o", (dir / "no-such-dir" / "g.png").string()});
  EXPECT_EQ(r.Status, 1);
  EXPECT_FALSE(r.Err.empty());
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "";
  std::size_t start = 0;
  while (start <= all.size()) {
    const auto end = all.find(':', start);
    const std::string dir =
        all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const auto candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    if (FileExists(candidate)) return candidate.string();
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

TEST(VornGraph, LibreOfficeConvertsTheMetafile) {
  std::string office = FindInPath("soffice");
  if (office.empty()) office = FindInPath("libreoffice");
  if (office.empty())
    GTEST_SKIP() << "LibreOffice is not installed: the metafile interoperability check did not run";
  TTempDir dir;
  const std::string data = DemoFile(dir);
  ASSERT_EQ(Vorn({"graph", data, "-o", (dir / "g.wmf").string()}).Status, 0);
  const auto r = RunProcess(office,
                            {"--headless", "--convert-to", "png", "--outdir", dir.Path().string(),
                             (dir / "g.wmf").string()},
                            {{"HOME", dir.Path().string()}}, 180);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string png = Read(dir / "g.png");
  ASSERT_GT(png.size(), 1000u) << r.Out << r.Err;
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_GT(BigEndian32(png, 16), 500u);
}

} // namespace
} // namespace vorn::test
