#pragma once
// TPdfDocument: a PDF file written directly from canvas calls, page by page, for report
// pages (tables of thousands of cells a page, where a general painter spends most of its
// time shaping text). Texts are drawn in the standard Helvetica family (Helvetica, -Bold,
// -Oblique, -BoldOblique) in WinAnsiEncoding, which has the metrics of the report font, so
// no font is embedded; pictures become image objects, each file stored once; page
// contents are compressed with zlib.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/Canvas.h"

namespace vorn {

// Whether every character of the UTF-8 text has a WinAnsiEncoding code (the texts the
// standard fonts can draw). Control characters and malformed UTF-8 have none.
bool IsWinAnsiText(std::string_view text);

class TPdfCanvas;

class TPdfDocument {
public:
  // level: the zlib level of the page contents (1 fastest .. 9 smallest).
  explicit TPdfDocument(int level = 6);
  ~TPdfDocument();
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  // Starts a page of width x height page pixels (96 per inch); the canvas draws on it
  // until EndPage. A4-sized pages get A4's exact size in points.
  TCanvas& BeginPage(int width, int height);
  void EndPage();
  // The whole file (a document without pages gets one blank A4 page). Ends a page still
  // open. The document is finished afterwards.
  std::string Finish();

private:
  friend class TPdfCanvas;
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

} // namespace vorn
