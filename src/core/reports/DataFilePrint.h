#pragma once
// The command rows of a data-file print (the print button of the data table window and
// of the graph window): a summary, a table and one graph per quantity of the file's
// logging mode.
#include <string>

#include "core/platform/TextGrid.h"

namespace vorn {

class TReadingFile;
class TReportRenderer;

struct TDataFilePrintChoice {
  bool Summary = true;
  bool Table = false;
  bool Graphs = true;
};

// Writes the command rows from row 1 (titles in row 0) and sets the row count. gridRef is
// the reference of the readings grid ("$" + eight hex digits) written into column 1 of
// every row; column 2 holds the file's FileName.
void DataFileCommandRows(TextGrid& grid, const TReadingFile& file, const std::string& gridRef,
                         const TDataFilePrintChoice& choice);

// Everything a renderer needs for the data-file print of file: readings receives the
// printed readings grid (FillDataGrid from the first reading), commands the command rows
// referring to it; both are registered with or handed to the renderer, and must outlive
// the rendering, as the file must. A rain file without a rain interval gets one hour.
void PrepareDataFilePrint(TReportRenderer& renderer, TReadingFile& file, TextGrid& readings,
                          TextGrid& commands, const TDataFilePrintChoice& choice);

} // namespace vorn
