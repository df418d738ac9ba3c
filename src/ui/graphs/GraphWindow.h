#pragma once
// TfrmViewGraph: the graph window ("Data graph") of one reading file, showing its model
// (TGraphWindowModel) on the fast graph control: the view's start, end and span, the
// check boxes of the series, the statistics of the view, the pan and zoom buttons, the
// tool bar and the cursor readout.
#include <QWidget>
#include <memory>

#include "core/app/DocumentWindow.h"
#include "core/files/DataFileWindows.h"
#include "core/files/FileWindow.h"
#include "core/graphs/GraphWindowModel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorn {

namespace ui {
class TFastGraphWidget;
}

class TfrmViewGraph : public QWidget, public TDocumentWindow, public TFileGraphWindow {
  Q_OBJECT
public:
  // Holds the file (linked to this window); the series are built by BuildAndShow.
  explicit TfrmViewGraph(const TReadingFileRef& file, QWidget* parent = nullptr);
  ~TfrmViewGraph() override;

  TGraphWindowModel& Model() { return *View; }
  TReadingFile& File() const { return View->File(); }
  ui::TFastGraphWidget* GraphControl() const { return Graph; }
  QLineEdit* StartField() const { return Start; }
  QLineEdit* EndField() const { return End; }
  QLabel* Readout() const { return Cursor; }

  // The whole file in view with fresh series (each time the window is brought forward).
  void BuildAndShow();
  // The data or the channel changed: the series afresh, the view kept.
  void RebuildSeries() override;
  // A reading picked in the scattergraph: the view centres on its time.
  void CentreOnTime(TDateTime t) override;
  void BringToFront() override;
  // The window became the active child window.
  void Activated();
  // The main window's commands: Save, Save as, Export CSV, Export DUV, File filter,
  // Print.
  bool Handles(TDocCommand) const override { return true; }
  void RunCommand(TDocCommand command) override;
  int HelpTopic() const override { return HelpTopicGraph; }
  // A modified file asks Save / Discard / Cancel; Cancel keeps the window open.
  bool QueryClose() override { return View->CloseQuery(); }
  bool HasUnsavedWork() const override { return View->File().Modified; }
  // Units changed, the graph zoomed.
  void Notify(int message) override;
  // Save graph: the picture dialog, then the stacked picture in the chosen format.
  void SaveGraph();

protected:
  void showEvent(QShowEvent* e) override;

private:
  void ShowState();
  void ShowReadout(int x, int y);

  ui::TFastGraphWidget* Graph = nullptr;
  std::unique_ptr<TGraphWindowModel> View;
  QLineEdit* Start = nullptr;
  QLineEdit* End = nullptr;
  QLabel* Span = nullptr;
  QCheckBox* Depth = nullptr;
  QCheckBox* Velocity = nullptr;
  QCheckBox* Flow = nullptr;
  QLabel* DepthCaption = nullptr;
  QLabel* DepthStats = nullptr;
  QLabel* VelocityCaption = nullptr;
  QLabel* VelocityStats = nullptr;
  QLabel* FlowCaption = nullptr;
  QLabel* FlowStats = nullptr;
  QLabel* ChannelCaption = nullptr;
  QLabel* ChannelText = nullptr;
  QWidget* StatsFrame = nullptr;
  QLabel* Cursor = nullptr;
};

} // namespace vorn
