#pragma once
// TfrmPrintOptions: the print options of a data file ("Print"): "Print summary (stats)",
// "Print entire table" and "Print graph(s)", set by the caller before showing and read
// after "Print".
#include <QDialog>
#include <optional>

#include "core/reports/DataFilePrint.h"

class QCheckBox;
class QPushButton;

namespace vorn {

class TfrmPrintOptions : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPrintOptions(const TDataFilePrintChoice& choice, QWidget* parent = nullptr);
  TDataFilePrintChoice Choice() const;
  QCheckBox* SummaryBox() const { return Summary; }
  QCheckBox* TableBox() const { return Table; }
  QCheckBox* GraphsBox() const { return Graphs; }
  QPushButton* PrintButton() const { return Print; }

private:
  QCheckBox* Summary = nullptr;
  QCheckBox* Table = nullptr;
  QCheckBox* Graphs = nullptr;
  QPushButton* Print = nullptr;
};

// Runs the dialog with the boxes of choice ticked (the data-file windows tick the summary
// and the graphs); the choice to print, or nothing when cancelled.
std::optional<TDataFilePrintChoice> RunPrintOptions(const TDataFilePrintChoice& choice,
                                                    QWidget* parent);

} // namespace vorn
