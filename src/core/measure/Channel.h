#pragma once
// The cross-section of a pipe or channel, by one of six standard shapes or by measured
// points kept in a section file (.pip), and the wetted area and flow computed from it.
// Geometry is in whole millimetres, areas in whole square millimetres (handed out in
// square metres by AreaAt), velocities in cm/s and flows in l/s.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Shape codes.
constexpr std::uint8_t csUnknown = 0;
constexpr std::uint8_t csRectangular = 1; // Dim1 width W, Dim2 height H
constexpr std::uint8_t csTrapezoidal = 2; // Dim1 top width T, Dim2 base width B, Dim3 height H
constexpr std::uint8_t csCircular = 3;    // Dim1 diameter D
constexpr std::uint8_t csUShaped = 4;     // Dim1 diameter D of the invert, Dim2 height H
constexpr std::uint8_t csEgg1 = 5;        // Dim1 height H
constexpr std::uint8_t csEgg2 = 6;        // Dim1 height H
constexpr std::uint8_t csCustom = 7;      // points of the section file FileName

// Flow method codes (stored and copied, never used in a calculation).
constexpr std::uint8_t fmNotSet = 0;
constexpr std::uint8_t fmVelocityArea = 1;

constexpr int MaxSectionPoints = 256;
// Bytes of a section file before its points, and of one point.
constexpr std::size_t SectionHeaderSize = 36;
constexpr std::size_t SectionPointSize = 12;

// A point of a custom section, in millimetres: height above the invert and the distances
// from the centre line to the left and right walls. The area uses the low 16 bits of each
// field as a signed number, so values are meaningful from 0 to 32767.
struct TSectionPoint {
  std::int32_t Depth = 0;
  std::int32_t Left = 0;
  std::int32_t Right = 0;
  bool operator==(const TSectionPoint&) const = default;
};

// Rows of the section editor: depth, left, right as texts (in), and the point's
// zero-based number, depth, left, right (out).
using TSectionInputRow = std::array<std::string, 3>;
using TSectionOutputRow = std::array<std::string, 4>;

class TChannel {
public:
  // An empty channel (as Clear).
  TChannel();
  // Shape and silt level as given, the rest empty (the section editor: csCustom, 0).
  TChannel(std::uint8_t shape, std::int16_t siltLevel);

  // Shape 0, dimensions 0, silt level 0, flow method 0, no file, no title, no points.
  void Clear();

  std::uint8_t Shape() const { return FShape; }
  void SetShape(std::uint8_t shape);
  std::int16_t SiltLevel() const { return FSiltLevel; }
  void SetSiltLevel(std::int16_t siltLevel) { FSiltLevel = siltLevel; }
  std::uint8_t FlowMethod() const { return FFlowMethod; }
  void SetFlowMethod(std::uint8_t method) { FFlowMethod = method; }

  // Dim1..Dim3 by index 0..2, only for shapes 1 to 6: SetDim does nothing for other
  // shapes or indices, GetDim returns 0 for them.
  void SetDim(int index, std::uint16_t value);
  std::uint16_t GetDim(int index) const;
  // The three stored dimensions whatever the shape (file readers and writers set them
  // directly, as the files hold them).
  std::array<std::uint16_t, 3> Dims() const { return FDims; }
  void SetDims(std::uint16_t dim1, std::uint16_t dim2, std::uint16_t dim3);

  // The first 32 characters of text.
  void SetTitle(std::string_view text);
  const std::string& GetTitle() const { return FTitle; }

  // Zero-based index 0..255; SetPoint ignores other indices, GetPoint gives zeros for
  // them. Points past PointCount are kept but take no part in the area.
  void SetPoint(int index, const TSectionPoint& point);
  TSectionPoint GetPoint(int index) const;
  std::uint16_t PointCount() const { return FPointCount; }
  // Clamped to 0..256.
  void SetPointCount(int count);

  // Title (first 32 characters) and silt level, then one point per row from the first
  // on, each text read as a whole number of digits (anything else counts as -1); stops
  // at the first row holding a negative value, after the last row, or after 256 rows.
  void PointsFromRows(std::string_view title, std::int16_t siltLevel,
                      std::span<const TSectionInputRow> rows);
  // PointCount rows: number from 0, depth, left, right.
  std::vector<TSectionOutputRow> PointsToRows() const;

  // The section file of a custom section, as it was given (names written on Windows are
  // found through the name resolver when loaded).
  const std::string& FileName() const { return FFileName; }
  // Loads the section file when path differs from FileName (case counts); otherwise only
  // checks again whether the file exists.
  void SetFileName(const std::string& path);
  // When the file exists (relative names against the working directory): FileName :=
  // path, then title, silt level, flow method and points are read; a file of more than
  // 256 points keeps the first 256 and says so once in a warning box. When the file does
  // not exist the channel is cleared. Raises EInOutError, leaving the channel as it was,
  // when the file cannot be read or ends inside its 36-byte head.
  void LoadSection(const std::string& path);
  // FileName := path; writes title (cut to 31 characters), silt level, flow method, a pad
  // byte and the PointCount points, crash-safely: a failed save leaves the old file
  // whole. Raises EInOutError when the file cannot be written or the title holds a
  // character without a Windows-1252 code (nothing is written then).
  void SaveSection(const std::string& path);
  // The section file's bytes and their reading (tests, other containers).
  std::vector<std::uint8_t> SectionBytes() const;
  // Fills title, silt level, flow method and points from the bytes of a section file;
  // returns false (channel unchanged) when they end inside the head. truncated tells
  // whether points past the 256th were dropped.
  bool ReadSectionBytes(std::span<const std::uint8_t> bytes, bool* truncated = nullptr);
  // FileName without its directory ("/" and "\" both separate).
  std::string FileTitle() const;

  // The shape's name in the current language; empty for codes above 7.
  std::string ShapeName() const;
  // Shape := the index of text in ShapeNames(), or 0.
  void SetShapeByName(std::string_view text);
  // "WxH", "TopxBasexHt", the short diameter word (+ "xH" for U-shaped), "H"; empty for
  // the other shapes.
  std::string DimensionsLabel() const;
  // "1200x900mm" for the standard shapes, "(" file title ")" for a custom section.
  std::string DimensionsText() const;
  // "Rectangular, 1200x900mm WxH"; "Custom (pipe.pip)"; the name alone otherwise.
  std::string Description() const;

  // Shapes 1 to 6 with Dim1 not 0; a custom section whose file exists (checked when the
  // file is named or loaded, not at every call).
  bool IsDefined() const;
  // The section's height in millimetres (0 when not IsDefined); for a custom section the
  // depth of its last point.
  int MaxDepth() const;

  // Wetted area in square millimetres at depth millimetres. Depths above the section's
  // height give the full area; negative depths count as 0 and depths beyond 65535 as
  // 65535. Shapes 0 and above 7 give 0. Served from a table of the areas at every depth
  // up to the height, built at the first call after a change of the channel (a channel is
  // used from one thread at a time).
  std::int64_t SectionArea(std::int64_t depth) const;
  // The same in square metres.
  long double AreaAt(std::int64_t depth) const;
  // Flow in l/s for a velocity in cm/s: AreaAt(depth) * velocity * 10; 0 for shapes 0 and
  // above 7.
  long double FlowAt(std::int64_t depth, long double velocity) const;
  // The area computed from the formulas without the table (tests, one-off use).
  std::int64_t ComputeSectionArea(std::int64_t depth) const;

  // Same shape, dimensions, silt level, flow method, file, title and points.
  bool operator==(const TChannel& other) const;

private:
  void Changed() { FAreaTable.reset(); }
  int TableHeight() const;
  const std::vector<std::int64_t>& AreaTable() const;
  std::int64_t CustomArea(std::int64_t depth) const;
  void RefreshFileFound();

  std::uint8_t FShape = csUnknown;
  std::int16_t FSiltLevel = 0;
  std::uint8_t FFlowMethod = fmNotSet;
  std::array<std::uint16_t, 3> FDims{};
  std::string FFileName;
  std::string FTitle;
  std::array<TSectionPoint, MaxSectionPoints> FPoints{};
  std::uint16_t FPointCount = 0;
  bool FFileFound = false;
  mutable std::shared_ptr<const std::vector<std::int64_t>> FAreaTable;
};

// The names of shapes 0..7 in the current language, shared by every channel and the
// dialogs that offer a shape; rebuilt from the string table whenever a channel is made.
const std::vector<std::string>& ShapeNames();
void RebuildShapeNames();

} // namespace vorn
