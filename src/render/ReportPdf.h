#pragma once
// Report pages on Qt: the font family reports print in, a measuring canvas for laying
// out pages with real font metrics, painting recorded pages on any QPainter (screen,
// printer), and PDF output of recorded pages.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/platform/Progress.h"
#include "core/reports/PageCanvas.h"

class QPainter;

namespace vorn {

class TReportRenderer;

// "Arial" where present, else "Liberation Sans" (metric-compatible), else the default
// sans-serif family.
std::string ReportFontFamily();

// Measures texts in the report font at page resolution (96 pixels per inch), so that pages
// laid out with it print as they were measured. Give its Canvas() to the renderer's
// Measurer before laying out.
class TReportMeasurer {
public:
  TReportMeasurer();
  ~TReportMeasurer();
  TReportMeasurer(const TReportMeasurer&) = delete;
  TReportMeasurer& operator=(const TReportMeasurer&) = delete;
  TCanvas& Canvas();

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

// Draws a recorded page on painter in page pixels (the caller scales the painter from 96
// pixels per inch to its device), in the report font.
void PaintReportPage(QPainter& painter, const TPage& page);

// Lays out the renderer's report with the metrics of the report font (its pages are then
// the renderer's Pages()). progress hears each finished page; once it is cancelled the
// layout stops and ECancelled is thrown (the pages laid out so far are not a report).
void LayOutReport(TReportRenderer& renderer, TProgress& progress = NoProgress());
// LayOutReport, then the pages written to a PDF file (A4, each page in its own
// orientation). False with *error set when the file cannot be written.
bool RenderReportPdf(TReportRenderer& renderer, const std::string& path, std::string* error,
                     TProgress& progress = NoProgress());

// Writes already recorded pages as PDF. progress hears each page drawn; once it is
// cancelled ECancelled is thrown and the file at path is left as it was (the PDF is
// written in one piece only when every page is drawn).
bool SaveReportPdf(std::span<const TPage> pages, const std::string& path, std::string* error,
                   TProgress& progress = NoProgress());

} // namespace vorn
