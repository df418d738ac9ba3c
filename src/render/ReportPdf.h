#pragma once
// Report pages on Qt: the font family reports print in, a measuring canvas for laying
// out pages with real font metrics, painting recorded pages on any QPainter (screen,
// printer), and PDF output of recorded pages.
#include <memory>
#include <span>
#include <string>
#include <vector>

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
// the renderer's Pages()).
void LayOutReport(TReportRenderer& renderer);
// LayOutReport, then the pages written to a PDF file (A4, each page in its own
// orientation). False with *error set when the file cannot be written.
bool RenderReportPdf(TReportRenderer& renderer, const std::string& path, std::string* error);

// Writes already recorded pages as PDF.
bool SaveReportPdf(std::span<const TPage> pages, const std::string& path, std::string* error);

} // namespace vorn
