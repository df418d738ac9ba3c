#pragma once
// TfrmAnalPrintOpt: the print options of an analysis sheet ("Print Options"): start and
// end as a date (short date format, date-picker button) and hour, minute and second
// fields, "Approx Page count" (table), "Daily" (graphs), "Print Scatter Numbers" and
// "Print Scatter Graph" (scatter page). The logic is TAnalPrintOptions'.
#include <QDialog>
#include <array>
#include <optional>

#include "core/reports/PrintOptions.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vorn {

class TZelEditBtn;

class TfrmAnalPrintOpt : public QDialog {
  Q_OBJECT
public:
  TfrmAnalPrintOpt(TTableTimes times, TAnalPrintMode mode, QWidget* parent = nullptr);
  TAnalPrintOptions& Options() { return Model; }

  // Start (0) and end (1): the date field, and hour, minute, second.
  TZelEditBtn* DateField(int end) const { return Dates[static_cast<std::size_t>(end)]; }
  QSpinBox* TimeField(int end, int part) const {
    return Times[static_cast<std::size_t>(end * 3 + part)];
  }
  QPushButton* PageCountButton() const { return PageCount; }
  QCheckBox* DailyBox() const { return Daily; }
  QCheckBox* ScatterNumbersBox() const { return ScatterNumbers; }
  QCheckBox* ScatterGraphBox() const { return ScatterGraph; }
  QPushButton* PrintButton() const { return Print; }

  // Chooses a date for the start (0) or end (1) with the date picker.
  void PickDate(int end);

public slots:
  void accept() override;

private:
  void ReadFields();
  void ShowDates();
  TAnalPrintOptions Model;
  std::array<QLabel*, 2> Labels{};
  std::array<TZelEditBtn*, 2> Dates{};
  std::array<QSpinBox*, 6> Times{};
  QPushButton* PageCount = nullptr;
  QCheckBox* Daily = nullptr;
  QCheckBox* ScatterNumbers = nullptr;
  QCheckBox* ScatterGraph = nullptr;
  QPushButton* Print = nullptr;
};

// The dialog over a sheet's value table; the choice to print, or nothing when cancelled.
std::optional<TSheetPrintChoice> RunAnalPrintOptions(TTableTimes times, TAnalPrintMode mode,
                                                     QWidget* parent);

} // namespace vorn
