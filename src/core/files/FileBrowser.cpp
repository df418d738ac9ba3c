#include "core/files/FileBrowser.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "core/app/StringTable.h"
#include "core/files/AdsFileStream.h"
#include "core/files/HedFile.h"
#include "core/files/LocaleDateText.h"
#include "core/files/ReadingFile.h"
#include "core/measure/Channel.h"
#include "core/measure/DatesLib.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/platform/Prompts.h"
#include "core/platform/TextGrid.h"

namespace vorn {

namespace {

// The first count bytes of a file, zero-filled behind its end; false when it cannot be
// opened.
bool ReadHead(const std::filesystem::path& path, std::vector<std::uint8_t>& head, std::size_t count,
              std::int64_t& fileSize) {
  head.assign(count, 0);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(count));
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  fileSize = ec ? static_cast<std::int64_t>(in.gcount()) : static_cast<std::int64_t>(size);
  return true;
}

std::string ExtensionLower(const std::filesystem::path& path) {
  return LowerAscii(path.extension().string());
}

// The logging mode of an ".ads" header as the recogniser reads it: the value of the first
// tag 310 met among the first records; -1 when there is none.
int AdsModeOf(std::span<const std::uint8_t> bytes) {
  TAdsFileStream s(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  int mode = -1;
  try {
    s.Skip(3);
    int steps = 0;
    std::uint16_t tag = s.ReadTag();
    while (!s.AtEnd() && steps <= 10) {
      const std::int32_t length = s.ReadLength();
      if (tag == ads::Mode) {
        mode = s.IntegerData(length) & 0xFF;
        ++steps;
      } else if (tag == ads::ChannelShape) {
        s.Skip(length);
        steps += 10;
      } else {
        s.Skip(length);
      }
      tag = s.ReadTag();
    }
  } catch (const EAdsStream&) {
  }
  return mode;
}

int AdsKindOfMode(int mode) {
  if (mode < 0) return 0;
  return mode == 4 ? 11 : mode == 5 ? 12 : mode == 7 ? 10 : 9;
}

// Up to 64 KiB of an ".ads" file: enough for any header the program writes.
constexpr std::size_t AdsHeadSize = 65536;

std::string ModeOfByte(std::uint8_t b) {
  return b == 1 ? "V" : b == 2 ? "D" : b == 3 ? "DV" : "???";
}

} // namespace

int FileKindOfHead(const std::filesystem::path& path, std::span<const std::uint8_t> head) {
  std::array<std::uint8_t, DescribeHeadSize> h{};
  std::copy_n(head.begin(), std::min(head.size(), h.size()), h.begin());
  const std::string ext = ExtensionLower(path);
  if (ext != ".ads" && ext != ".hed" && ext != ".log" && ext != ".flo") return 0;
  if (ext == ".hed" && h[3] == 0xFF && h[4] == 0xFF && h[5] == 0xFF) {
    std::filesystem::path dat = path;
    dat.replace_extension(".dat");
    if (FileExists(dat) || FindInDirNoCase(path.parent_path().empty() ? "." : path.parent_path(),
                                           dat.filename().string()))
      return 1;
  }
  if (ext == ".hed" && h[3] == 0xFF && h[16] < 60 && h[17] <= 23) return 2;
  if (ext == ".log" && h[5] == 0xFF) return 4;
  if (ext == ".log" && h[7] == 0xFF && h[8] >= 1 && h[8] <= 12 && h[9] >= 1 && h[9] <= 31 &&
      h[10] <= 23 && h[11] < 60)
    return 6;
  if (ext == ".flo" && h[133] == 0xFF) return 3;
  if (ext == ".flo" && h[135] == 0xFF && h[136] >= 1 && h[136] <= 12 && h[137] >= 1 &&
      h[137] <= 31 && h[138] <= 23 && h[139] < 60)
    return 5;
  if (ext == ".ads" && h[0] == 'A' && h[1] == 'D' && h[2] == 'S') {
    std::vector<std::uint8_t> bytes;
    std::int64_t size = 0;
    if (!ReadHead(path, bytes, AdsHeadSize, size)) return 0;
    bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(size, AdsHeadSize)));
    return AdsKindOfMode(AdsModeOf(bytes));
  }
  return 0;
}

std::string ModeLetters(int mode) {
  switch (mode) {
  case 1:
    return "V";
  case 2:
    return "D";
  case 3:
    return "DV";
  case 4:
    return "R";
  case 5:
    return "V*";
  case 7:
    return "V+F";
  default:
    return "???";
  }
}

TFileDescription AdsInfoOfBytes(std::span<const std::uint8_t> bytes, std::int64_t fileSize,
                                bool& failed) {
  TFileDescription d;
  failed = false;
  TChannel channel;
  const bool whole = static_cast<std::int64_t>(bytes.size()) >= fileSize;
  TAdsFileStream s(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  bool haveLogger = false;
  try {
    s.Skip(3);
    while (!s.AtEnd()) {
      const std::uint16_t tag = s.ReadTag();
      if (tag == ads::HeaderEnd || tag == 0) break;
      const std::int32_t length = s.ReadInteger();
      // A length beyond the whole file is damage; one beyond the bytes at hand only means
      // the head was cut short by the caller.
      if (length < 0 || length > fileSize - s.Position()) throw EAdsStream("record length");
      if (length > s.Remaining()) {
        if (!whole) break;
        throw EAdsStream("record length");
      }
      switch (tag) {
      case ads::SiteId:
        d.Site = s.ReadText(length);
        break;
      case ads::LoggerKind:
        if ((s.IntegerData(length) & 0xFF) == 3) d.Mode = "R";
        break;
      case ads::LoggerId:
        d.Logger = s.ReadText(length);
        haveLogger = !d.Logger.empty();
        break;
      case ads::AltLoggerId: {
        std::string alt = s.ReadText(length);
        if (!haveLogger) d.Logger = alt;
        break;
      }
      case ads::Mode: {
        const int m = s.IntegerData(length) & 0xFF;
        if (m >= 1 && m <= 7 && m != 6) d.Mode = ModeLetters(m);
        break;
      }
      case ads::ChannelShape: {
        const std::int32_t shape = s.IntegerData(length);
        if (shape >= 0 && shape <= 7) channel.SetShape(static_cast<std::uint8_t>(shape));
        break;
      }
      case ads::ChannelDims: {
        std::uint8_t b[6] = {};
        s.ReadBlock(b, std::min<std::int32_t>(length, 6));
        s.Skip(length - 6);
        channel.SetDims(static_cast<std::uint16_t>(b[0] | (b[1] << 8)),
                        static_cast<std::uint16_t>(b[2] | (b[3] << 8)),
                        static_cast<std::uint16_t>(b[4] | (b[5] << 8)));
        if (channel.IsDefined()) d.Mode = "DV+F";
        break;
      }
      default:
        s.Skip(length);
        break;
      }
    }
  } catch (const EAdsStream&) {
    if (whole || s.Remaining() > 0) failed = true;
  }
  return d;
}

TFileDescription AdsInfo(const std::filesystem::path& path, std::vector<TReadResult>* problems) {
  std::vector<std::uint8_t> bytes;
  std::int64_t size = 0;
  if (!ReadHead(path, bytes, AdsHeadSize, size)) return {};
  bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(size, AdsHeadSize)));
  bool failed = false;
  TFileDescription d = AdsInfoOfBytes(bytes, size, failed);
  if (failed && size > static_cast<std::int64_t>(bytes.size())) {
    // The head was too short for this header: read the whole file once more.
    if (auto all = ReadWholeFile(path)) d = AdsInfoOfBytes(*all, size, failed);
  }
  if (failed && problems)
    problems->push_back(TReadResult::Damage("FL_READSTREAMPROBLEM", path.string(), -1, 0));
  else if (failed)
    Prompts().PlainMessage(Text("FL_READSTREAMPROBLEM"));
  return d;
}

TFileDescription DescribeFile(const std::filesystem::path& path,
                              std::vector<TReadResult>* problems) {
  TFileDescription d{"???", "???", "???"};
  std::vector<std::uint8_t> head;
  std::int64_t size = 0;
  if (!FileExists(path) || !ReadHead(path, head, DescribeHeadSize, size)) return d;
  const int kind = FileKindOfHead(path, head);
  const std::size_t got = static_cast<std::size_t>(std::min<std::int64_t>(size, DescribeHeadSize));
  auto be16 = [&](std::size_t at) { return std::to_string((head[at] << 8) | head[at + 1]); };
  auto le16 = [&](std::size_t at) { return std::to_string(head[at] | (head[at + 1] << 8)); };
  auto logger = [&](std::size_t at) {
    if (got >= at + 3) d.Logger = IdText(head, at, 3);
  };
  switch (kind) {
  case 1:
    d.Site = le16(26);
    logger(0);
    d.Mode = ModeOfByte(head[23]);
    break;
  case 2:
    d.Site = le16(4);
    logger(0);
    d.Mode = "R";
    break;
  case 3:
    d.Site = be16(144);
    logger(130);
    d.Mode = ModeOfByte(head[141]);
    break;
  case 4:
    d.Site = be16(16);
    logger(2);
    d.Mode = ModeOfByte(head[13]);
    break;
  case 5:
    d.Site = be16(133);
    logger(130);
    d.Mode = "R";
    break;
  case 6:
    d.Site = be16(5);
    logger(2);
    d.Mode = "R";
    break;
  case 9:
  case 10:
  case 11:
  case 12:
    return AdsInfo(path, problems);
  default:
    break;
  }
  return d;
}

void FillFileGrid(const std::filesystem::path& directory, const std::vector<std::string>& names,
                  TextGrid& into, TProgress& progress, std::vector<TReadResult>* problems) {
  // The rows are made on a copy that replaces the grid only when every file was read.
  TextGrid grid = into;
  TProgressTicker ticker(progress, Format(Text("UI_PROGRESS_SCAN"), directory.string()),
                         static_cast<std::int64_t>(names.size()));
  grid.FixedRows = 1;
  grid.SetSize(5, static_cast<int>(std::max<std::size_t>(names.size() + 1, 2)));
  static const char* titles[] = {"OF_FILE", "OF_EXT", "OF_SITE", "OF_LGGR", "OF_MODE"};
  for (int c = 0; c < 5; ++c)
    grid.SetCell(c, 0, Text(titles[c]));
  int row = 1;
  for (const auto& name : names) {
    ticker.Step(row - 1);
    const std::filesystem::path p(name);
    const std::string ext = LowerAscii(p.extension().string());
    grid.SetCell(0, row, p.stem().string());
    grid.SetCell(1, row, ext);
    TFileDescription d;
    if (ext != ".aas") d = DescribeFile(directory / name, problems);
    grid.SetCell(2, row, d.Site);
    grid.SetCell(3, row, d.Logger);
    grid.SetCell(4, row, d.Mode);
    ++row;
  }
  if (names.empty())
    for (int c = 0; c < 5; ++c)
      grid.SetCell(c, 1, "");
  grid.Selection = TGridRect{0, 1, 0, 1};
  ticker.Finish();
  into = std::move(grid);
}

void FillFileGrid(const std::filesystem::path& directory, std::string_view masks, TextGrid& grid,
                  TProgress& progress) {
  FillFileGrid(directory, ListFiles(directory, masks), grid, progress);
}

void FillSetGrid(const TReadingFile* file, TextGrid& grid) {
  const int sets = file ? file->SetCount() : 0;
  grid.FixedRows = 1;
  grid.Clear();
  grid.SetSize(6, 1 + std::max(sets, 1));
  grid.SetCell(0, 0, Text("_VDNO"));
  grid.SetCell(1, 0, Text("_VDSTART"));
  grid.SetCell(3, 0, Text("_VDEND"));
  grid.SetCell(5, 0, Text("_VDNORDG"));
  if (sets == 0) {
    grid.SetCell(0, 1, "?");
    return;
  }
  for (int i = 0; i < sets; ++i) {
    const TReadingSet& s = *file->SetAt(i);
    grid.SetCell(0, i + 1, std::to_string(i + 1));
    grid.SetCell(1, i + 1, DateText(s.Start()));
    grid.SetCell(2, i + 1, LocaleTimeText(s.Start()));
    grid.SetCell(3, i + 1, DateText(s.End()));
    grid.SetCell(4, i + 1, LocaleTimeText(s.End()));
    grid.SetCell(5, i + 1, std::to_string(s.Count()));
  }
}

void SortGridByColumn(TextGrid& grid, int col) {
  const int first = std::max(grid.FixedRows, 0);
  if (col < 0 || col >= grid.ColCount() || grid.RowCount() - first < 2) return;
  std::vector<std::vector<std::string>> rows;
  for (int r = first; r < grid.RowCount(); ++r)
    rows.push_back(grid.Row(r));
  std::stable_sort(rows.begin(), rows.end(), [col](const auto& a, const auto& b) {
    const std::string la = LowerAscii(a[static_cast<std::size_t>(col)]);
    const std::string lb = LowerAscii(b[static_cast<std::size_t>(col)]);
    return la < lb;
  });
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (int c = 0; c < grid.ColCount(); ++c)
      grid.SetCell(c, first + static_cast<int>(i), rows[i][static_cast<std::size_t>(c)]);
}

const std::vector<std::string>& DataFileMasks() {
  static const std::vector<std::string> masks{"*.ads;*.hed;*.log;*.flo", "*.ads", "*.hed", "*.log",
                                              "*.flo"};
  return masks;
}

} // namespace vorn
