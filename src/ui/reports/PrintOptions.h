#pragma once
// TfrmPrintOptions: the print options of a data file ("Print"): the summary, the whole
// table and the graphs, ticked by the caller, read after "Print".
#include <QDialog>

#include "core/reports/DataFilePrint.h"

class QCheckBox;

namespace vorn {

class TfrmPrintOptions : public QDialog {
  Q_OBJECT
public:
  TfrmPrintOptions(const TDataFilePrintChoice& choice, QWidget* parent = nullptr);
  TDataFilePrintChoice Choice() const;
  QCheckBox* SummaryBox() const { return Summary; }
  QCheckBox* TableBox() const { return Table; }
  QCheckBox* GraphsBox() const { return Graphs; }

private:
  QCheckBox* Summary = nullptr;
  QCheckBox* Table = nullptr;
  QCheckBox* Graphs = nullptr;
};

} // namespace vorn
