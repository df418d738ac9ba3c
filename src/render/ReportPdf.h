#pragma once
// Report pages on Qt: the font family reports print in, a measuring canvas for laying
// out pages with real font metrics, and PDF output of recorded pages.
#include <string>
#include <vector>

#include "core/reports/PageCanvas.h"

namespace vorn {

class TReportRenderer;

// "Arial" where present, else "Liberation Sans" (metric-compatible), else the default
// sans-serif family.
std::string ReportFontFamily();

// Lays out the renderer's report with the metrics of the report font (its pages are then
// the renderer's Pages()).
void LayOutReport(TReportRenderer& renderer);
// LayOutReport, then the pages written to a PDF file (A4, each page in its own
// orientation). False with *error set when the file cannot be written.
bool RenderReportPdf(TReportRenderer& renderer, const std::string& path, std::string* error);

// Writes already recorded pages as PDF.
bool SaveReportPdf(const std::vector<TPage>& pages, const std::string& path, std::string* error);

} // namespace vorn
