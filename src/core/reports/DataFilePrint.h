#pragma once
// The command rows of a data-file print (the print button of the data table window and
// of the graph window): a summary, a table and one graph per quantity of the file's
// logging mode.
#include <string>

#include "core/platform/TextGrid.h"

namespace vorn {

class TReadingFile;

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

} // namespace vorn
