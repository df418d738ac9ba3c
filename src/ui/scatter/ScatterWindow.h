#pragma once
// TfrmScatter: the scattergraph window of one depth/velocity file, showing its model
// (TScatterWindowModel): the plot with the section sketch, the curves and their
// parameters, the time slider, and the tables of fits and diagnostics. A drag over the
// plot excludes readings (with Shift, or the right button, includes them); the pointer
// names the reading under it; a click on a reading asks the file's table and graph
// windows to show its time (ReadingClicked). The choices are remembered per file.
#include <QImage>
#include <QWidget>
#include <memory>

#include "core/app/DocumentWindow.h"
#include "core/files/ReadingFile.h"
#include "core/scatter/ScatterWindowModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QSlider;
class QSpinBox;

namespace vorn {

class TTableView;

// The plot: paints the model through the QPainter canvas and forwards the mouse to it.
class TScatterPlotWidget : public QWidget {
  Q_OBJECT
public:
  TScatterPlotWidget(TScatterWindowModel& model, QWidget* parent = nullptr);
  // Lays the model's plot out for the widget's size now (after every change of the
  // analysis or the view), so that the pointer finds readings before the next paint.
  void LayOut();

signals:
  // A rectangle was added (the analysis changed).
  void RectangleAdded();
  // A click on a reading: its time.
  void ReadingClicked(double time);

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

protected:
  void resizeEvent(QResizeEvent* e) override;

private:
  TScatterWindowModel& Model;
  QImage Picture; // the plot without highlight and rectangle; null when out of date
  QPoint PressAt;
  bool Pressed = false;
  bool Including = false;
};

class TfrmScatter : public QWidget, public TDocumentWindow {
  Q_OBJECT
public:
  // The scattergraph of file (held while the window is open), with the choices
  // remembered for it.
  explicit TfrmScatter(TReadingFileRef file, QWidget* parent = nullptr);
  ~TfrmScatter() override;

  TScatterWindowModel& Model() { return *View; }
  TReadingFile& File() const { return *Held; }
  TScatterPlotWidget* PlotWidget() const { return Plot; }
  TTableView* FitTable() const { return Fits; }
  TTableView* DiagnosticTable() const { return Diagnostics; }
  QSlider* Slider() const { return TimeSlider; }

  // The main window's Print reaches the window; the rest are not a scattergraph's.
  bool Handles(TDocCommand command) const override { return command == TDocCommand::Print; }
  void RunCommand(TDocCommand command) override;
  int HelpTopic() const override { return HelpTopicScatter; }
  bool QueryClose() override { return true; }
  bool HasUnsavedWork() const override { return false; }
  // Units changed: the axes, table and fields are shown anew.
  void Notify(int message) override;
  // The window became the active child window: a channel changed elsewhere (in the
  // file's table window) is shown.
  void Activated();

  // Save picture: the save dialog, then the plot in the format of the name chosen.
  void SavePicture();
  // Draws the plot on a page of device (a printer or a PDF writer), filling it.
  void PrintTo(QPagedPaintDevice& device);
  // Print: the system's print dialog, then the plot on one page.
  void Print();

  // The model was changed from outside the window: the plot, tables and fields show it
  // and the choices are remembered.
  void ShowModel() { Changed(); }

  static constexpr int HelpTopicScatter = 3350;

signals:
  // A reading was clicked: the file's table and graph windows should show this time.
  void ReadingClicked(double time);

private:
  // The model changed: the plot, tables and fields show it, the choices are remembered.
  void Changed();
  void ShowFields();
  void ShowSlider();
  double ReadNumber(QLineEdit* edit, double fallback) const;

  TReadingFileRef Held;
  std::unique_ptr<TScatterWindowModel> View;
  std::unique_ptr<TScatterFitRows> FitRows;
  std::unique_ptr<TScatterDiagnosticRows> DiagnosticRows;
  TScatterPlotWidget* Plot = nullptr;
  TTableView* Fits = nullptr;
  TTableView* Diagnostics = nullptr;
  QCheckBox* Models[4] = {};
  QLineEdit* Slope = nullptr;
  QLineEdit* ManningN = nullptr;
  QCheckBox* Camp = nullptr;
  QLineEdit* Ks = nullptr;
  QLineEdit* Silt = nullptr;
  QSpinBox* Bins = nullptr;
  QLineEdit* Froude = nullptr;
  QLineEdit* IsoQ = nullptr;
  QComboBox* ViewChoice = nullptr;
  QComboBox* Colour = nullptr;
  QLabel* RainName = nullptr;
  QComboBox* Period = nullptr;
  QSlider* TimeSlider = nullptr;
  QLabel* PeriodText = nullptr;
  bool Showing = false;
};

} // namespace vorn
