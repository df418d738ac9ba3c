#pragma once
// The small dialogs of an analysis sheet's timebase and columns: the time offset of a
// column (TfrmTimeOffset), the date and time of the timebase's start or end
// (TfrmDateTimeOffset) and the averaging period (TfrmAveraging). Each shows the fields of
// its core logic (TTimeOffsetFields, TDateTimeEntry, TAveragingChoice) and hands them
// back; an entry that does not convert shows "ASTR_INVALIDENTRY" and keeps the dialog
// open.
#include <QDialog>
#include <array>

#include "core/measure/DateTime.h"
#include "core/sheets/Averaging.h"
#include "core/sheets/TimeOffset.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace vorn {

class TNumEdit;

// Help topic of the sheet's dialogs.
inline constexpr int SheetDialogsHelpTopic = 5000;

class TfrmTimeOffset : public QDialog {
  Q_OBJECT
public:
  // Opens with the fields of offset (days).
  explicit TfrmTimeOffset(double offset, QWidget* parent = nullptr);
  // The fields as the user left them.
  TTimeOffsetFields Fields() const;
  // The offset accepted by OK.
  double Offset() const { return Result; }

  QRadioButton* ForwardsButton() const { return Forwards; }
  QRadioButton* BackwardsButton() const { return Backwards; }
  // Day, hour, minute, second.
  QSpinBox* Field(int index) const { return Spins[static_cast<std::size_t>(index)]; }

public slots:
  void accept() override;

private:
  QRadioButton* Forwards = nullptr;
  QRadioButton* Backwards = nullptr;
  std::array<QSpinBox*, 4> Spins{};
  double Result = 0;
};

class TfrmDateTimeOffset : public QDialog {
  Q_OBJECT
public:
  TfrmDateTimeOffset(const std::string& title, bool automatic, TDateTime dateTime,
                     QWidget* parent = nullptr);
  TDateTimeEntry Entry() const;
  // What OK accepted.
  bool Automatic() const { return ResultAutomatic; }
  TDateTime DateTime() const { return ResultTime; }

  QCheckBox* AutomaticBox() const { return AutoBox; }
  // Year, month, day, hour, minute, second: number fields without decimals.
  TNumEdit* Field(int index) const { return Edits[static_cast<std::size_t>(index)]; }

public slots:
  void accept() override;

private:
  void FollowAutomatic();
  QCheckBox* AutoBox = nullptr;
  std::array<TNumEdit*, 6> Edits{};
  std::array<QLabel*, 6> Labels{};
  bool ResultAutomatic = true;
  TDateTime ResultTime = 0;
};

class TfrmAveraging : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAveraging(double period, QWidget* parent = nullptr);
  const TAveragingChoice& Choice() const { return Model; }

  QRadioButton* PeriodicButton() const { return Periodic; }
  QRadioButton* AveragedButton() const { return Averaged; }
  QListWidget* Periods() const { return List; }

private:
  void ShowChoice();
  TAveragingChoice Model;
  QRadioButton* Periodic = nullptr;
  QRadioButton* Averaged = nullptr;
  QListWidget* List = nullptr;
};

// The dialogs as the sheet calls them; each returns false for Cancel.
bool RunTimeOffsetDialog(double& offset, QWidget* parent);
bool RunDateTimeDialog(const std::string& title, bool& automatic, TDateTime& dateTime,
                       QWidget* parent);
// True when OK was pressed and the period changed.
bool RunAveragingDialog(double& period, QWidget* parent);

} // namespace vorn
