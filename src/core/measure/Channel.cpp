#include "core/measure/Channel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>

#include "core/app/General.h"
#include "core/app/MessageBoxes.h"
#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/measure/InOutError.h"
#include "core/platform/Cp1252.h"
#include "core/platform/Format.h"
#include "core/platform/LittleEndian.h"
#include "core/platform/Paths.h"

namespace vorn {
namespace {

using Real = long double;
constexpr Real Pi = std::numbers::pi_v<long double>;

// Halves go to the even neighbour (the default rounding mode).
std::int64_t Near(Real x) { return static_cast<std::int64_t>(std::rint(x)); }

// Area of a circular segment of height h in a circle of diameter d.
std::int64_t Segment(std::int64_t d, std::int64_t h) {
  h = std::min(h, d);
  if (h <= 0 || d == 0) return 0;
  const Real r = static_cast<Real>(d) / 2;
  const Real theta = 2 * std::acos((r - static_cast<Real>(h)) / r);
  return Near(r * r / 2 * (theta - std::sin(theta)));
}

// Egg sections of height h: an invert circle, two side arcs of radius sideRadius whose
// centres lie at height 2h/3 and sideOffset beyond the centre line on the opposite side,
// and a crown circle of radius h/3 centred at height 2h/3. The side arcs touch the invert
// circle internally at the angle alpha below the horizontal, seen from their centres.
//
// Between the heights where the arcs make the angles alpha and beta (beta <= alpha), the
// width is 2 (R cos phi - c) at height 2h/3 - R sin phi, so the strip's area is
//   integral of 2 (R cos phi - c) R cos phi over [beta, alpha]
//   = R^2 ((alpha - beta) + (sin 2alpha - sin 2beta) / 2) - 2 c (R sin alpha - e)
// with e = R sin beta, the distance of that height below 2h/3.
struct TEggShape {
  Real InvertDiameterPerH; // invert circle diameter / h
  Real SwitchPerH;         // depth / h below which the invert circle is used alone
  Real SideRadiusPerH;     // R / h
  Real SideOffsetPerH;     // c / h
  Real Alpha;              // meeting angle of the side arcs and the invert circle
};

// Egg-form 1: invert radius h/6, side arcs of radius h offset 2h/3: the centre distance
// to the invert centre is sqrt((2h/3)^2 + (h/2)^2) = 5h/6 = h - h/6, so the arcs touch
// at tan alpha = (h/2) / (2h/3) = 0.75, at height 2h/3 - h sin alpha = h/15.
const TEggShape Egg1{1.0L / 3, 1.0L / 15, 1.0L, 2.0L / 3, std::atan(0.75L)};

// Egg-form 2: invert radius h/12 centred at h/12, side arcs of radius 8h/9 offset 5h/9.
// The side centre lies 5h/9 across and 2h/3 - h/12 = 7h/12 above the invert centre, at
// the distance sqrt(25/81 + 49/144) h = 29h/36 = 8h/9 - h/12: the arcs touch the invert
// circle internally, at tan alpha = (7/12) / (5/9) = 21/20 (sin alpha = 21/29), at height
// 2h/3 - (8h/9)(21/29) = 2h/87 = 0.0229885 h. The switch depth keeps the rounded
// 0.022998 h. At height 2h/3 the arcs reach -5h/9 + 8h/9 = h/3, the crown radius, with a
// vertical tangent, so the crown joins them smoothly.
const TEggShape Egg2{1.0L / 6, 0.022998L, 8.0L / 9, 5.0L / 9, std::atan(21.0L / 20)};

// The area of an egg section of one height at any depth, with the terms that do not
// depend on the depth worked out once.
class TEggArea {
public:
  TEggArea(const TEggShape& egg, std::int64_t height)
      : Height(height), H(static_cast<Real>(height)), Radius(H * egg.SideRadiusPerH),
        Offset(H * egg.SideOffsetPerH), Alpha(egg.Alpha), Sin2Alpha(std::sin(2 * Alpha)),
        RSinAlpha(Radius * std::sin(Alpha)), Dt(Near(2 * H / 3)), H1(Near(H * egg.SwitchPerH)),
        H2(Near(2 * H / 3)), Db(Near(H * egg.InvertDiameterPerH)), InvertZone(Segment(Db, H1)),
        FullSides(Side(0, 0)), HalfCrown(Pi * static_cast<Real>(Dt) * static_cast<Real>(Dt) / 8) {}

  std::int64_t operator()(std::int64_t depth) const {
    const std::int64_t d = std::min(depth, Height);
    std::int64_t area;
    if (d < H1) {
      area = Segment(Db, d);
    } else if (d < H2) {
      const Real e = 2 * H / 3 - static_cast<Real>(d);
      area = Side(std::asin(e / Radius), e) + InvertZone;
    } else {
      // The full sides, the full invert zone, and the wet part of the crown circle's upper
      // half: the half disc less the dry segment above the water.
      area = FullSides + InvertZone + Near(HalfCrown - static_cast<Real>(Segment(Dt, Height - d)));
    }
    // In small sections (the switch depth rounding to 0) the strip below the meeting
    // height comes out as a sliver of negative area at depth 0; a wetted area is never
    // negative.
    return std::max<std::int64_t>(area, 0);
  }

private:
  // The strip between the side arcs from the meeting height up to the height where they
  // make the angle beta (e below 2h/3):
  //   R^2 ((alpha - beta) + (sin 2alpha - sin 2beta) / 2) - 2 c (R sin alpha - e).
  std::int64_t Side(Real beta, Real e) const {
    return Near(Radius * Radius * ((Alpha - beta) + (Sin2Alpha - std::sin(2 * beta)) / 2) -
                2 * Offset * (RSinAlpha - e));
  }

  std::int64_t Height;
  Real H, Radius, Offset, Alpha, Sin2Alpha, RSinAlpha;
  std::int64_t Dt, H1, H2, Db, InvertZone, FullSides;
  Real HalfCrown;
};

// The low 16 bits of a point field, as a signed number.
std::int64_t Low16(std::int32_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v)));
}

std::string FirstChars(std::string_view text, std::size_t count) {
  // UTF-8: count code points, never cutting one.
  std::size_t i = 0, chars = 0;
  while (i < text.size() && chars < count) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
      ++i;
    ++chars;
  }
  return std::string(text.substr(0, i));
}

std::vector<std::string>& ShapeNameList() {
  static std::vector<std::string> names;
  return names;
}

constexpr const char* ShapeKeys[] = {"_4UNKNOWN", "ML_RECT", "ML_TRAP", "ML_CIRC",
                                     "ML_USHP",   "ML_EGG1", "ML_EGG2", "ML_CUST"};

fs::path ResolveForSave(const std::string& path) {
  fs::path p(path);
  if (p.is_relative()) p = WorkingDirectory() / p;
  return p;
}

std::optional<fs::path> ResolveSection(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const fs::path work = WorkingDirectory();
  auto found = ResolveName(path, work, work);
  if (found && !FileExists(*found)) return std::nullopt; // a directory is no section file
  return found;
}

} // namespace

const std::vector<std::string>& ShapeNames() {
  if (ShapeNameList().empty()) RebuildShapeNames();
  return ShapeNameList();
}

void RebuildShapeNames() {
  auto& names = ShapeNameList();
  names.clear();
  for (const char* key : ShapeKeys)
    names.push_back(Text(key));
}

TChannel::TChannel() { RebuildShapeNames(); }

TChannel::TChannel(std::uint8_t shape, std::int16_t siltLevel)
    : FShape(shape), FSiltLevel(siltLevel) {
  RebuildShapeNames();
}

void TChannel::Clear() {
  FShape = csUnknown;
  FDims = {};
  FSiltLevel = 0;
  FFlowMethod = fmNotSet;
  FFileName.clear();
  FTitle.clear();
  FPointCount = 0;
  FFileFound = false;
  Changed();
}

void TChannel::SetShape(std::uint8_t shape) {
  FShape = shape;
  Changed();
}

void TChannel::SetDim(int index, std::uint16_t value) {
  if (FShape < csRectangular || FShape > csEgg2 || index < 0 || index > 2) return;
  FDims[static_cast<std::size_t>(index)] = value;
  Changed();
}

std::uint16_t TChannel::GetDim(int index) const {
  if (FShape < csRectangular || FShape > csEgg2 || index < 0 || index > 2) return 0;
  return FDims[static_cast<std::size_t>(index)];
}

void TChannel::SetDims(std::uint16_t dim1, std::uint16_t dim2, std::uint16_t dim3) {
  FDims = {dim1, dim2, dim3};
  Changed();
}

void TChannel::SetTitle(std::string_view text) { FTitle = FirstChars(text, 32); }

void TChannel::SetPoint(int index, const TSectionPoint& point) {
  if (index < 0 || index >= MaxSectionPoints) return;
  FPoints[static_cast<std::size_t>(index)] = point;
  Changed();
}

TSectionPoint TChannel::GetPoint(int index) const {
  if (index < 0 || index >= MaxSectionPoints) return {};
  return FPoints[static_cast<std::size_t>(index)];
}

void TChannel::SetPointCount(int count) {
  FPointCount = static_cast<std::uint16_t>(std::clamp(count, 0, MaxSectionPoints));
  Changed();
}

void TChannel::PointsFromRows(std::string_view title, std::int16_t siltLevel,
                              std::span<const TSectionInputRow> rows) {
  SetTitle(title);
  FSiltLevel = siltLevel;
  int count = 0;
  for (const auto& row : rows) {
    if (count >= MaxSectionPoints) break;
    const int depth = TGeneral::IntOrDefault(row[0], -1);
    const int left = TGeneral::IntOrDefault(row[1], -1);
    const int right = TGeneral::IntOrDefault(row[2], -1);
    if (depth < 0 || left < 0 || right < 0) break;
    FPoints[static_cast<std::size_t>(count++)] = {depth, left, right};
  }
  FPointCount = static_cast<std::uint16_t>(count);
  Changed();
}

std::vector<TSectionOutputRow> TChannel::PointsToRows() const {
  std::vector<TSectionOutputRow> rows;
  rows.reserve(FPointCount);
  for (int i = 0; i < FPointCount; ++i) {
    const auto& p = FPoints[static_cast<std::size_t>(i)];
    rows.push_back({std::to_string(i), std::to_string(p.Depth), std::to_string(p.Left),
                    std::to_string(p.Right)});
  }
  return rows;
}

void TChannel::RefreshFileFound() { FFileFound = ResolveSection(FFileName).has_value(); }

void TChannel::SetFileName(const std::string& path) {
  if (path != FFileName) {
    FFileName = path;
    try {
      LoadSection(path);
    } catch (...) {
      RefreshFileFound();
      throw;
    }
  } else {
    RefreshFileFound();
  }
}

std::vector<std::uint8_t> TChannel::SectionBytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(SectionHeaderSize + SectionPointSize * FPointCount);
  auto title = Utf8ToCp1252(FTitle);
  std::string t = title ? title->substr(0, 31) : std::string();
  out.push_back(static_cast<std::uint8_t>(t.size()));
  out.insert(out.end(), t.begin(), t.end());
  out.resize(32, 0);
  PutLE(out, static_cast<std::uint16_t>(FSiltLevel), 2);
  out.push_back(FFlowMethod);
  out.push_back(0);
  for (int i = 0; i < FPointCount; ++i) {
    const auto& p = FPoints[static_cast<std::size_t>(i)];
    PutLE(out, static_cast<std::uint32_t>(p.Depth), 4);
    PutLE(out, static_cast<std::uint32_t>(p.Left), 4);
    PutLE(out, static_cast<std::uint32_t>(p.Right), 4);
  }
  return out;
}

bool TChannel::ReadSectionBytes(std::span<const std::uint8_t> bytes, bool* truncated) {
  if (bytes.size() < SectionHeaderSize) return false;
  // A length byte above 31 would run into the silt level; only 31 title bytes exist.
  const std::size_t titleLength = std::min<std::size_t>(bytes[0], 31);
  FTitle =
      Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()) + 1, titleLength));
  FSiltLevel = static_cast<std::int16_t>(GetLE16(bytes.data() + 32));
  FFlowMethod = bytes[34];
  // The count is not stored: whole 12-byte records up to the end of the file.
  const std::size_t records = (bytes.size() - SectionHeaderSize) / SectionPointSize;
  const std::size_t kept = std::min<std::size_t>(records, MaxSectionPoints);
  for (std::size_t i = 0; i < kept; ++i) {
    const std::size_t at = SectionHeaderSize + i * SectionPointSize;
    FPoints[i] = {static_cast<std::int32_t>(GetLE32(bytes.data() + at)),
                  static_cast<std::int32_t>(GetLE32(bytes.data() + at + 4)),
                  static_cast<std::int32_t>(GetLE32(bytes.data() + at + 8))};
  }
  FPointCount = static_cast<std::uint16_t>(kept);
  if (truncated) *truncated = records > kept;
  Changed();
  return true;
}

void TChannel::LoadSection(const std::string& path) {
  const auto found = ResolveSection(path);
  if (!found) {
    Clear();
    return;
  }
  const auto bytes = ReadWholeFile(*found);
  if (!bytes) throw EInOutError("File access denied", path, EInOutError::AccessDenied);
  TChannel loaded = *this;
  bool truncated = false;
  if (!loaded.ReadSectionBytes(*bytes, &truncated))
    throw EInOutError("Read beyond end of file", path, EInOutError::ReadBeyondEnd);
  loaded.FFileName = path;
  loaded.FFileFound = true;
  *this = std::move(loaded);
  if (truncated)
    Warn(Format(Text("ASTR_PIPTOOMANYPOINTS"), path, MaxSectionPoints, MaxSectionPoints));
}

void TChannel::SaveSection(const std::string& path) {
  if (!Utf8ToCp1252(FTitle))
    throw EInOutError("Disk write error", path, EInOutError::DiskWriteError);
  std::string error;
  if (!WriteFileAtomic(ResolveForSave(path), SectionBytes(), &error))
    throw EInOutError("Disk write error", path, EInOutError::DiskWriteError);
  FFileName = path;
  FFileFound = true;
}

std::string TChannel::FileTitle() const {
  const auto at = FFileName.find_last_of("/\\");
  return at == std::string::npos ? FFileName : FFileName.substr(at + 1);
}

std::string TChannel::ShapeName() const {
  return FShape <= csCustom ? Text(ShapeKeys[FShape]) : std::string();
}

void TChannel::SetShapeByName(std::string_view text) {
  const auto& names = ShapeNames();
  const auto it = std::find(names.begin(), names.end(), text);
  SetShape(it == names.end() ? csUnknown : static_cast<std::uint8_t>(it - names.begin()));
}

std::string TChannel::DimensionsLabel() const {
  switch (FShape) {
  case csRectangular:
    return "WxH";
  case csTrapezoidal:
    return "TopxBasexHt";
  case csCircular:
    return Text("ASTR_DIAMETER_SHORT");
  case csUShaped:
    return Text("ASTR_DIAMETER_SHORT") + "xH";
  case csEgg1:
  case csEgg2:
    return "H";
  default:
    return {};
  }
}

std::string TChannel::DimensionsText() const {
  const auto n = [this](int i) { return std::to_string(FDims[static_cast<std::size_t>(i)]); };
  switch (FShape) {
  case csRectangular:
    return n(0) + "x" + n(1) + "mm";
  case csTrapezoidal:
    return n(0) + "x" + n(1) + "x" + n(2) + "mm";
  case csCircular:
    return n(0) + "mm";
  case csUShaped:
    return n(0) + "x" + n(1) + "mm";
  case csEgg1:
  case csEgg2:
    return n(0) + "mm";
  case csCustom: {
    std::string text(1, '(');
    text += FileTitle();
    text += ')';
    return text;
  }
  default:
    return {};
  }
}

std::string TChannel::Description() const {
  if (FShape >= csRectangular && FShape <= csEgg2)
    return ShapeName() + ", " + DimensionsText() + " " + DimensionsLabel();
  if (FShape == csCustom) return ShapeName() + " (" + FileTitle() + ")";
  return ShapeName();
}

bool TChannel::IsDefined() const {
  if (FShape >= csRectangular && FShape <= csEgg2) return FDims[0] != 0;
  return FShape == csCustom && FFileFound;
}

int TChannel::MaxDepth() const {
  if (!IsDefined()) return 0;
  switch (FShape) {
  case csRectangular:
    return FDims[1];
  case csTrapezoidal:
    return FDims[2];
  case csCustom:
    return FPointCount ? static_cast<int>(Low16(FPoints[FPointCount - 1u].Depth)) : 0;
  case csUShaped:
    return FDims[1];
  default:
    return FDims[0];
  }
}

std::int64_t TChannel::CustomArea(std::int64_t depth) const {
  const int n = FPointCount;
  if (n == 0) return 0;
  const auto at = [this](int k) -> const TSectionPoint& {
    return FPoints[static_cast<std::size_t>(k - 1)]; // one-based
  };
  const auto dep = [&](int k) { return Low16(at(k).Depth); };
  const auto left = [&](int k) { return Low16(at(k).Left); };
  const auto right = [&](int k) { return Low16(at(k).Right); };
  const auto width = [&](int k) { return left(k) + right(k); };

  const std::int64_t d = std::min(depth, dep(n));
  std::int64_t sum = 0;
  int j = 1;
  while (j < n && d > dep(j + 1)) {
    sum += Near(static_cast<Real>(width(j) + width(j + 1)) *
                static_cast<Real>(dep(j + 1) - dep(j)) * 0.5L);
    ++j;
  }
  // Below the first point's depth nothing is wet; at the last point the slice above it
  // does not exist, so its edge terms are not read.
  const std::int64_t delta = std::max<std::int64_t>(d - dep(j), 0);
  std::int64_t area = sum + width(j) * delta;
  if (j < n) {
    area += Near(static_cast<Real>(left(j + 1) - left(j)) * static_cast<Real>(delta) * 0.5L);
    area += Near(static_cast<Real>(right(j + 1) - right(j)) * static_cast<Real>(delta) * 0.5L);
  }
  return area;
}

std::int64_t TChannel::ComputeSectionArea(std::int64_t depth) const {
  const std::int64_t d = std::clamp<std::int64_t>(depth, 0, 65535);
  const std::int64_t dim1 = FDims[0], dim2 = FDims[1], dim3 = FDims[2];
  switch (FShape) {
  case csRectangular:
    return dim1 * std::min(d, dim2);
  case csTrapezoidal: {
    if (dim3 == 0) return 0;
    const Real dd = static_cast<Real>(std::min(d, dim3));
    return Near(dd *
                (static_cast<Real>(dim2) +
                 dd / static_cast<Real>(dim3) * static_cast<Real>(std::llabs(dim1 - dim2)) * 0.5L));
  }
  case csCircular:
    return Segment(dim1, d);
  case csUShaped: {
    const std::int64_t dd = std::min(d, dim2);
    const Real r = static_cast<Real>(dim1) / 2;
    if (r > static_cast<Real>(dd)) return Segment(dim1, dd);
    return Near(r * r * Pi / 2 + 2 * r * (static_cast<Real>(dd) - r));
  }
  case csEgg1:
    return TEggArea(Egg1, dim1)(d);
  case csEgg2:
    return TEggArea(Egg2, dim1)(d);
  case csCustom:
    return CustomArea(d);
  default:
    return 0;
  }
}

// The depth above which the area no longer changes (every formula first limits the
// depth to it).
int TChannel::TableHeight() const {
  switch (FShape) {
  case csRectangular:
  case csUShaped:
    return FDims[1];
  case csTrapezoidal:
    return FDims[2];
  case csCircular:
  case csEgg1:
  case csEgg2:
    return FDims[0];
  case csCustom:
    return FPointCount
               ? static_cast<int>(std::max<std::int64_t>(Low16(FPoints[FPointCount - 1u].Depth), 0))
               : 0;
  default:
    return 0;
  }
}

const std::vector<std::int64_t>& TChannel::AreaTable() const {
  if (!FAreaTable) {
    const int height = TableHeight();
    auto table = std::make_shared<std::vector<std::int64_t>>(static_cast<std::size_t>(height) + 1);
    if (FShape == csEgg1 || FShape == csEgg2) {
      const TEggArea egg(FShape == csEgg1 ? Egg1 : Egg2, FDims[0]);
      for (int d = 0; d <= height; ++d)
        (*table)[static_cast<std::size_t>(d)] = egg(d);
    } else {
      for (int d = 0; d <= height; ++d)
        (*table)[static_cast<std::size_t>(d)] = ComputeSectionArea(d);
    }
    FAreaTable = std::move(table);
  }
  return *FAreaTable;
}

std::int64_t TChannel::SectionArea(std::int64_t depth) const {
  if (FShape < csRectangular || FShape > csCustom) return 0;
  const auto& table = AreaTable();
  const auto last = static_cast<std::int64_t>(table.size()) - 1;
  return table[static_cast<std::size_t>(std::clamp<std::int64_t>(depth, 0, last))];
}

long double TChannel::AreaAt(std::int64_t depth) const {
  return static_cast<long double>(SectionArea(depth)) * 0.000001L;
}

long double TChannel::FlowAt(std::int64_t depth, long double velocity) const {
  if (FShape < csRectangular || FShape > csCustom) return 0;
  return AreaAt(depth) * velocity * 10;
}

bool TChannel::operator==(const TChannel& o) const {
  if (FShape != o.FShape || FSiltLevel != o.FSiltLevel || FFlowMethod != o.FFlowMethod ||
      FDims != o.FDims || FFileName != o.FFileName || FTitle != o.FTitle ||
      FPointCount != o.FPointCount)
    return false;
  return std::equal(FPoints.begin(), FPoints.begin() + FPointCount, o.FPoints.begin());
}

} // namespace vorn
