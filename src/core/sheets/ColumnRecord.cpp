#include "core/sheets/ColumnRecord.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/app/StringTable.h"
#include "core/platform/Cp1252.h"
#include "core/platform/Extended.h"
#include "core/platform/LittleEndian.h"
#include "core/sheets/Column.h"

namespace vorn {

void WriteSheetHeader(const TSheetHeader& header, std::vector<std::uint8_t>& out) {
  out.insert(out.end(), {'A', 'A', 'S', header.AutoStart});
  PutLEDouble(out, header.TimebaseStart);
  out.push_back(header.AutoEnd);
  PutLEDouble(out, header.TimebaseEnd);
  PutLEDouble(out, header.TimebaseInterval);
}

std::optional<TSheetHeader> ReadSheetHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < SheetHeaderSize) return std::nullopt;
  const std::uint8_t* p = bytes.data();
  TSheetHeader h;
  h.AutoStart = p[3];
  h.TimebaseStart = GetLEDouble(p + 4);
  h.AutoEnd = p[12];
  h.TimebaseEnd = GetLEDouble(p + 13);
  h.TimebaseInterval = GetLEDouble(p + 21);
  return h;
}

namespace {

std::string ColumnName(const TColumn& c) {
  return LanguageFileText("ASTR_COLUMN") + " " + std::string(1, c.Letter());
}

[[noreturn]] void RecordError(const char* key, const TColumn& c) {
  throw EColumnRecordError(key, Text(key) + ": " + ColumnName(c));
}

// ---- Record encoding.
void PutByte(std::vector<std::uint8_t>& out, std::uint8_t b) { out.push_back(b); }
void PutExtended(std::vector<std::uint8_t>& out, long double v) {
  std::uint8_t b[10];
  EncodeExtended(v, std::span<std::uint8_t, 10>(b, 10));
  out.insert(out.end(), b, b + 10);
}

class TRecordReader {
public:
  TRecordReader(std::span<const std::uint8_t> b, std::size_t& c, const TColumn& col)
      : Bytes(b), Cursor(c), Column(col) {}
  const std::uint8_t* Take(std::size_t n) {
    if (Cursor > Bytes.size() || Bytes.size() - Cursor < n)
      RecordError("ASTR_ERR_READCOLSTR", Column);
    const std::uint8_t* p = Bytes.data() + Cursor;
    Cursor += n;
    return p;
  }
  std::uint8_t Byte() { return *Take(1); }
  std::uint64_t LE(int n) { return GetLE(Take(static_cast<std::size_t>(n)), n); }
  long double Extended() {
    const std::uint8_t* p = Take(10);
    return DecodeExtended(std::span<const std::uint8_t, 10>(p, 10));
  }
  double Double() { return GetLEDouble(Take(8)); }
  // 32-bit length n, then n characters and a zero byte when n > 0.
  std::string Text() {
    const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(LE(4)));
    if (n < 0 || n > 255) RecordError("ASTR_ERR_READCOLSTR", Column);
    if (n == 0) return {};
    const std::uint8_t* p = Take(static_cast<std::size_t>(n) + 1);
    return Cp1252ToUtf8(
        std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)));
  }

private:
  std::span<const std::uint8_t> Bytes;
  std::size_t& Cursor;
  const TColumn& Column;
};

std::string Encode(const std::string& text, std::size_t limit, const TColumn& c) {
  auto bytes = Utf8ToCp1252(text);
  if (!bytes || bytes->size() > limit) RecordError("ASTR_ERR_WRITECOLSTR", c);
  return *bytes;
}
void PutText(std::vector<std::uint8_t>& out, const std::string& encoded) {
  PutLE(out, encoded.size(), 4);
  if (encoded.empty()) return;
  out.insert(out.end(), encoded.begin(), encoded.end());
  out.push_back(0);
}

} // namespace

void TColumn::WriteRecord(std::vector<std::uint8_t>& out) const {
  // Every text is encoded and checked before a byte is appended.
  const std::string heading = Encode(Heading, 255, *this);
  const std::string source = Encode(SourceFile, 255, *this);
  const std::string section = Encode(Channel.FileName(), 255, *this);
  const std::string formula = Encode(Formula, 255, *this);
  const std::string reserved2 = Encode(Reserved2, 255, *this);
  const std::string reserved = Encode(Reserved, 254, *this);

  std::vector<std::uint8_t> r;
  r.reserve(330 + heading.size() + source.size() + section.size() + formula.size());
  PutByte(r, DataType);
  PutText(r, heading);
  PutByte(r, ReadingKind);
  PutExtended(r, Scaling);
  PutExtended(r, Offset);
  PutLEDouble(r, TimeOffset);
  PutText(r, source);
  PutByte(r, Channel.FlowMethod());
  PutByte(r, Channel.Shape());
  const auto dims = Channel.Dims();
  for (const auto d : dims)
    PutLE(r, d, 2);
  PutText(r, section);
  PutText(r, formula);
  PutByte(r, DecimalPlaces);
  PutText(r, {});
  PutText(r, reserved2);
  PutByte(r, ShowOnGraph);
  PutByte(r, GraphStyle);
  PutByte(r, 0);
  PutByte(r, 0);
  PutLE(r, Colour, 4);
  PutByte(r, UnitKind);
  std::uint8_t shortString[255] = {};
  shortString[0] = static_cast<std::uint8_t>(reserved.size());
  std::memcpy(shortString + 1, reserved.data(), reserved.size());
  r.insert(r.end(), shortString, shortString + 255);
  PutByte(r, DepthSource ? static_cast<std::uint8_t>(DepthSource->ColumnNumber) : 0);
  PutByte(r, VelocitySource ? static_cast<std::uint8_t>(VelocitySource->ColumnNumber) : 0);
  PutByte(r, RainSource ? static_cast<std::uint8_t>(RainSource->ColumnNumber) : 0);
  out.insert(out.end(), r.begin(), r.end());
}

void TColumn::ReadRecord(std::span<const std::uint8_t> bytes, std::size_t& cursor) {
  TRecordReader in(bytes, cursor, *this);
  DataType = in.Byte();
  Heading = in.Text();
  ReadingKind = in.Byte();
  Scaling = in.Extended();
  Offset = in.Extended();
  TimeOffset = in.Double();
  SourceFile = in.Text();
  Channel.SetFlowMethod(in.Byte());
  Channel.SetShape(in.Byte());
  const auto d1 = static_cast<std::uint16_t>(in.LE(2));
  const auto d2 = static_cast<std::uint16_t>(in.LE(2));
  const auto d3 = static_cast<std::uint16_t>(in.LE(2));
  Channel.SetDims(d1, d2, d3);
  const std::string section = in.Text();
  Formula = in.Text();
  DecimalPlaces = in.Byte();
  in.Text();
  Reserved2 = in.Text();
  ShowOnGraph = in.Byte();
  GraphStyle = in.Byte();
  in.Byte();
  in.Byte();
  Colour = static_cast<std::uint32_t>(in.LE(4));
  UnitKind = in.Byte();
  const std::uint8_t* shortString = in.Take(255);
  Reserved = Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(shortString + 1),
                                           std::min<std::size_t>(shortString[0], 254)));
  DepthSourceNumber = in.Byte();
  VelocitySourceNumber = in.Byte();
  RainSourceNumber = in.Byte();
  // The section file is loaded last, so that a damaged record never loads one. A
  // section file that cannot be read leaves the channel as the record gave it.
  if (!section.empty()) {
    try {
      Channel.SetFileName(section);
    } catch (const std::exception&) {
    }
  }
  UnitKind = KindUnit();
  RefreshUnitsInHeading();
}

} // namespace vorn
