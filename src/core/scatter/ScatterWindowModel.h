#pragma once
// The logic of the scattergraph window: the readings of one depth/velocity file, the
// choices the user makes (curves and their parameters, silt, view, colours, excluded
// periods and rectangles, the time slider), the analysis and the plot they give, what the
// pointer points at, the table of fits and diagnostics, and the choices remembered per
// file in the settings. The Qt window only shows this and forwards events.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/measure/Channel.h"
#include "core/platform/RowProvider.h"
#include "core/scatter/ScatterAnalysis.h"
#include "core/scatter/ScatterPlot.h"

namespace vorn {

class SettingsFile;

// The velocity models the window offers, in the order it lists them.
constexpr std::array<TCurveKind, 4> WindowModels{TCurveKind::Manning, TCurveKind::ColebrookWhite,
                                                 TCurveKind::LanfearColl,
                                                 TCurveKind::StevensSchutzbach};

// Lengths of the time slider's period, in days (0: every reading at once).
constexpr std::array<double, 5> SliderPeriods{0, 1, 7, 14, 28};

class TScatterWindowModel {
public:
  // The readings (ScatterReadingsOf) of the file fileName in its channel.
  TScatterWindowModel(std::vector<TScatterReading> readings, TChannel channel,
                      std::string fileName);

  const std::string& FileName() const { return FFileName; }
  const std::vector<TScatterReading>& Readings() const { return FReadings; }
  const TChannel& Channel() const { return FChannel; }
  // A new channel (changed elsewhere): everything is computed again.
  void SetChannel(const TChannel& channel);
  // The file's channel, when it differs from the one shown (changed in the table window
  // since), is taken as SetChannel takes it; true then.
  bool FollowChannel(const TChannel& fileChannel);

  // The analysis of the current choices (computed again after every change).
  const TScatterOptions& Options() const { return FOptions; }
  const TScatterResult& Result() const { return FResult; }

  // Curve and section choices. Slope as a fraction (0: not known); n and ks 0 for their
  // defaults; silt none for the channel's.
  void SetSlope(double slope);
  void SetN(double n);
  void SetKs(double ks);
  void SetCamp(bool camp);
  void SetSilt(std::optional<double> silt);
  void SetDepthBins(int bins);
  // A velocity model switched on or off (the analysis computes only those switched on).
  void SetModel(TCurveKind kind, bool on);
  bool ModelOn(TCurveKind kind) const;
  void SetFroude(std::vector<double> numbers);
  void SetIsoQ(std::vector<double> flows);
  // Rain tip times for colouring by rain (RainTipTimes of a rain file).
  void SetRainTips(std::vector<TDateTime> tips, std::string rainFile);
  const std::string& RainFile() const { return FRainFile; }
  void SetColour(TColourMode mode);
  void SetView(TScatterView view);
  TScatterView View() const { return FPlotOptions.View; }

  // Excluded periods and rectangles. EndDrag turns the rectangle dragged from BeginDrag's
  // point into depths and x values of the current view and adds it (only readings of the
  // slider's period when the slider is on); false for a drag of fewer than 3 pixels
  // either way, which adds nothing.
  void SetExcludedPeriods(std::vector<TTimeRange> periods);
  void BeginDrag(TPoint p);
  void DragTo(TPoint p);
  // The rectangle being dragged, in pixels; none outside a drag.
  std::optional<TRect> DragRect() const;
  bool EndDrag(TPoint p, bool include);
  void CancelDrag() { FDragging = false; }
  const std::vector<TPointRect>& Rectangles() const { return FOptions.Rectangles; }
  // Removes the last rectangle; false when there was none.
  bool UndoRectangle();
  void ClearRectangles();

  // The time slider: a period length from SliderPeriods (index; 0 turns it off) and the
  // period shown, 0 .. SliderSteps() - 1 from the first reading on.
  void SetSliderPeriod(int index);
  int SliderPeriod() const { return FSliderPeriod; }
  int SliderSteps() const;
  void SetSliderPosition(int step);
  int SliderPosition() const { return FSliderPosition; }
  // The period shown; none when the slider is off.
  std::optional<TTimeRange> SliderRange() const;

  // Drawing: the plot laid out in bounds (again after every change of the analysis or the
  // view, before hit-testing), then painted with the dragged rectangle.
  void Layout(TCanvas& canvas, const TRect& bounds);
  void Paint(TCanvas& canvas);
  // Paint in two layers: what stays while the pointer moves (a window keeps it as a
  // picture until the next Layout), then the highlighted reading and the dragged
  // rectangle over it.
  void PaintBase(TCanvas& canvas);
  void PaintOverlay(TCanvas& canvas);
  const TScatterPlot& Plot() const { return *FPlot; }

  // The pointer at p: the reading under it (within 4 pixels) becomes the highlighted one;
  // returns its index or -1. HoverText is its time, depth, velocity and flow in display
  // units, and its status when it is not used.
  int HoverAt(TPoint p);
  int Highlight() const { return FPlotOptions.Highlight; }
  std::string HoverText(int reading) const;
  // A click at p: the time of the reading under it, to which the file's table and graph
  // windows scroll; none when no reading is there.
  std::optional<TDateTime> ClickAt(TPoint p);

  // The table beside the plot: one row per curve (name and parameters, C, implied n,
  // implied slope, offset, RMS error, R², within 10 %, capacity, readings used) in display
  // units, and the diagnostics as name and value.
  static constexpr int FitColumns = 10;
  std::vector<std::string> FitTitles() const;
  std::vector<std::array<std::string, FitColumns>> FitRows() const;
  std::vector<std::array<std::string, 2>> DiagnosticRows() const;

  // Colour by rain: asks for a rain file (the open dialog), reads it and takes its tips.
  // A file that cannot be read or is no rain file is reported in a message box and
  // changes nothing. False when nothing was taken.
  bool ChooseRainFile();
  bool LoadRainFile(const std::string& path);
  // The picture file to save, asked with the save dialog (empty when cancelled).
  std::string ChoosePicture() const;

  // The choices remembered for this file: section "Scattergraph " + the file name in the
  // settings file.
  void Save(SettingsFile& settings) const;
  // Restores them (missing keys keep the defaults) and computes again.
  void Load(const SettingsFile& settings);
  std::string SettingsSection() const;

private:
  void Recompute();
  void PaintDragRect(TCanvas& canvas);
  void Replot();
  void ShowPeriod();

  std::vector<TScatterReading> FReadings;
  TChannel FChannel;
  std::string FFileName;
  TScatterOptions FOptions;
  TScatterPlotOptions FPlotOptions;
  std::vector<TDateTime> FRainTips;
  std::string FRainFile;
  TScatterResult FResult;
  std::optional<TScatterPlot> FPlot;
  int FSliderPeriod = 0, FSliderPosition = 0;
  bool FDragging = false;
  TPoint FDragFrom, FDragTo;
};

// The table of fits and the table of diagnostics as rows of the window's table views: the
// texts of FitRows and DiagnosticRows, read again by Refresh after every change.
class TScatterFitRows : public TRowProvider {
public:
  explicit TScatterFitRows(const TScatterWindowModel& model) : Model(model) { Refresh(); }
  void Refresh();
  int ColCount() const override { return TScatterWindowModel::FitColumns; }
  int RowCount() const override { return static_cast<int>(Rows.size()); }
  int TitleRowCount() const override { return 1; }
  std::string Title(int col, int titleRow) const override;
  std::string Cell(int col, int row) const override;
  TCellAlign Align(int col) const override;
  int ColWidth(int col) const override { return col == 0 ? 260 : 80; }

private:
  const TScatterWindowModel& Model;
  std::vector<std::string> Titles;
  std::vector<std::array<std::string, TScatterWindowModel::FitColumns>> Rows;
};

class TScatterDiagnosticRows : public TRowProvider {
public:
  explicit TScatterDiagnosticRows(const TScatterWindowModel& model) : Model(model) { Refresh(); }
  void Refresh() { Rows = Model.DiagnosticRows(); }
  int ColCount() const override { return 2; }
  int RowCount() const override { return static_cast<int>(Rows.size()); }
  int TitleRowCount() const override { return 0; }
  std::string Title(int, int) const override { return {}; }
  std::string Cell(int col, int row) const override;
  int ColWidth(int col) const override { return col == 0 ? 220 : 200; }

private:
  const TScatterWindowModel& Model;
  std::vector<std::array<std::string, 2>> Rows;
};

} // namespace vorn
