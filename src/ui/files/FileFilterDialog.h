#pragma once
// TfrmFileFilter: the file filter dialog ("File Filter") over a TFileFilterModel: the new
// name with its save dialog, start and stop with date pickers, the limits of each
// quantity (enabled by the file's logging mode) and the unit choices.
#include <QDialog>

#include "core/files/FileFilterModel.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vorn {

class TfrmFileFilter : public QDialog {
  Q_OBJECT
public:
  TfrmFileFilter(TReadingFile& file, QWidget* parent = nullptr);

  TFileFilterModel& Model() { return Filter; }
  // The fields by name: "edName", "edStartDate", "edStartTime", "edStopDate",
  // "edStopTime", "edDepthMin" ... "edTipsMax"; lists "cbLength", "cbVelocity",
  // "cbFlowVolume", "cbFlowTime".
  QLineEdit* Field(const char* name) const;
  QPushButton* SaveButton() const { return Save; }

  // "Save": the fields into the model, then the filtered copy; the dialog closes when it
  // was written.
  void SaveCopy();

private:
  void ToFields();
  void FromFields();
  void ApplyDecimals();
  void PickDate(QLineEdit* field);

  TFileFilterModel Filter;
  QPushButton* Save = nullptr;
  QComboBox* LengthList = nullptr;
  QComboBox* VelocityList = nullptr;
  QComboBox* FlowVolumeList = nullptr;
  QComboBox* FlowTimeList = nullptr;
};

} // namespace vorn
