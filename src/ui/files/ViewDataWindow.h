#pragma once
// TfrmViewData: the data table window ("View data file") of one reading file, showing
// its model (TViewDataModel): the reading sets, every reading in display units, the
// controls of the logging mode (channel shape, interval, bucket size) and the buttons.
#include <QWidget>
#include <memory>

#include "core/app/DocumentWindow.h"
#include "core/files/DataFileWindows.h"
#include "core/files/FileWindow.h"
#include "core/files/ViewDataModel.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vorn {

class TTableView;

class TfrmViewData : public QWidget, public TDocumentWindow, public TFileTableWindow {
  Q_OBJECT
public:
  // Holds the file (the model takes a holder and links the file to this window) and
  // shows it.
  explicit TfrmViewData(const TReadingFileRef& file, QWidget* parent = nullptr);
  ~TfrmViewData() override;

  TViewDataModel& Model() { return *Data; }
  TReadingFile& File() const { return Data->File(); }
  TTableView* SetTable() const { return Sets; }
  TTableView* ReadingsTable() const { return Readings; }
  QComboBox* BucketList() const { return Bucket; }
  QPushButton* ChannelButton() const { return Channel; }

  // Selects the row of the first reading at or after t and shows it.
  void ScrollToTime(TDateTime t) override;
  void BringToFront() override;
  // The data changed (channel, bucket size, units): the readings and labels afresh.
  void Refresh();
  // The selected cells of the table with the focus (the readings table when neither
  // has it) as clipboard text.
  void CopySelection();
  // The window became the active child window: a channel changed elsewhere shows.
  void Activated();
  // The main window's commands: Save, Save as, Export CSV, File filter, Print.
  bool Handles(TDocCommand command) const override;
  void RunCommand(TDocCommand command) override;
  int HelpTopic() const override { return HelpTopicTable; }
  // A modified file asks whether to save it, unless its graph window stays open.
  bool QueryClose() override { return Data->CloseQuery(); }
  bool HasUnsavedWork() const override;
  // Units changed: the readings in the new units.
  void Notify(int message) override;

private:
  void ShowLabels();
  void SelectReadingRow(int row);

  std::unique_ptr<TViewDataModel> Data;
  TTableView* Sets = nullptr;
  TTableView* Readings = nullptr;
  QLabel* FileName = nullptr;
  QLabel* Site = nullptr;
  QLabel* Logger = nullptr;
  QLabel* Mode = nullptr;
  QLabel* IntervalCaption = nullptr;
  QLabel* Interval = nullptr;
  QLabel* ChannelCaption = nullptr;
  QLabel* ChannelText = nullptr;
  QPushButton* Channel = nullptr;
  QLabel* BucketCaption = nullptr;
  QComboBox* Bucket = nullptr;
};

} // namespace vorn
