#pragma once
// Windows metafiles (.wmf): a canvas that records drawing as a placeable metafile, which
// office suites open, and a player that draws such a file onto any canvas. The player
// understands the records the writer makes (and the common simple ones of other
// programs); it skips records it does not know.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/platform/Canvas.h"

namespace vorn {

class TMetafileCanvas : public TCanvas {
public:
  // A picture of width x height logical units at 96 units per inch.
  TMetafileCanvas(int width, int height);
  ~TMetafileCanvas() override;

  // Text extents: by default an estimate from Arial's character widths; the Qt layers
  // pass the real font metrics.
  std::function<TTextExtent(const TFont&, std::string_view)> Measure;

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(const TRect& r) override;
  void FillRect(const TRect& r) override;
  void TextOut(int x, int y, std::string_view text) override;
  TTextExtent TextExtent(std::string_view text) override;
  void SetClipRect(const TRect* r) override;

  // The whole file: placeable header, metafile header, records, end record.
  std::vector<std::uint8_t> Bytes() const;
  // Writes Bytes() crash-safely; false with a reason in *error.
  bool SaveToFile(const std::filesystem::path& path, std::string* error = nullptr) const;

private:
  struct TObjects;
  void Record(std::uint16_t function, std::initializer_list<std::int16_t> params);
  void RecordWords(std::uint16_t function, const std::vector<std::uint16_t>& words);
  void SelectPen(bool nullPen);
  void SelectBrush(bool nullBrush);
  void SelectFont();
  void SetTextState();
  int CreateObject(std::uint16_t function, const std::vector<std::uint16_t>& words);
  void Replace(int& current, int created);
  void Invalidate();

  int Width, Height;
  std::vector<std::uint16_t> Words; // records after the headers
  std::uint32_t MaxRecord = 3;
  std::vector<bool> Slots;
  int PenSlot = -1, BrushSlot = -1, FontSlot = -1;
  std::string PenKey, BrushKey, FontKey;
  std::int64_t TextColour = -1, BackColour = -1;
  int BackMode = -1;
  bool Clipped = false;
};

// Arial-like advance widths, for text extents without a font engine.
TTextExtent EstimateTextExtent(const TFont& font, std::string_view text);

struct TPlayResult {
  bool Ok = false;
  std::string Error; // why the file could not be drawn
};

// Draws the metafile in bytes (placeable or not) onto canvas, its picture frame mapped
// onto dest. A file that is not a metafile, or is cut short, draws nothing more and
// reports the reason; it never reads outside the bytes. The canvas's pen, brush and font
// are as before when it returns.
TPlayResult PlayMetafile(std::span<const std::uint8_t> bytes, TCanvas& canvas, const TRect& dest);

} // namespace vorn
