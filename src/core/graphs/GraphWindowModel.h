#pragma once
// The graph window of a data file ("Data graph") as a model: the series of the file on
// the window's fast graph, the start, end and span of the view, the statistics of the
// view, the check boxes by logging mode, the pan and zoom buttons, the cursor readout,
// the messages of the main window and the closing question.
#include <string>
#include <vector>

#include "core/files/FileWindow.h"
#include "core/files/ReadingFile.h"

namespace vorn {

class TFastGraph;

class TGraphWindowModel {
public:
  // Holds the file and records window as its graph window (both given back when the
  // model goes); a rain file without a rain interval gets one hour. graph is the window's
  // graph control (it must outlive the model). The start and end fields show the file's
  // range; the statistics are empty.
  TGraphWindowModel(TReadingFileRef file, TFastGraph& graph, TFileGraphWindow& window);
  TGraphWindowModel(const TGraphWindowModel&) = delete;
  TGraphWindowModel& operator=(const TGraphWindowModel&) = delete;

  TReadingFile& File() const { return *Hold.File(); }
  const TReadingFileRef& Handle() const { return Hold.File(); }
  TFastGraph& Graph() const { return FastGraph; }

  // Texts: the window caption, the view's start and end fields and span, the statistics
  // ("min ( avg ) max unit") of depth, velocity and flow over the view, the channel.
  std::string Caption, StartField, EndField, SpanLabel;
  std::string DepthStats, VelocityStats, FlowStats;
  std::string ChannelText;

  struct TCheck {
    bool Shown = false;
    bool Enabled = true;
    bool Checked = true;
  };
  TCheck DepthCheck, VelocityCheck, FlowCheck;
  // Captions and frames shown by the logging mode.
  bool DepthStatsShown = false, VelocityStatsShown = false, FlowStatsShown = false;
  bool ChannelShown = false;

  // The series afresh, the whole file in view, the labels.
  void BuildAndShow();
  // Replaces the series (units, data or channel changed). The view stays; every level up
  // to the current one gets the new value ranges; the check boxes' choices apply again. A
  // reading that cannot be added ends the build with a message. False then.
  bool BuildSeries();
  void UpdateRangeLabels();
  // Each time the window is shown: which captions and check boxes the mode shows.
  void Show();
  // The window became active: the caption, and a channel changed elsewhere rebuilds.
  void Activate();

  // Buttons.
  void PanLeft();
  void PanRight();
  void PanDown();
  void PanUp();
  void ZoomAll();
  void ZoomPrevious();
  void ZoomOut();
  void CheckDepth(bool checked);
  void CheckVelocity(bool checked);
  void CheckFlow(bool checked);
  // "View table": the table window scrolled to the start of the view.
  void ViewTable();
  // "Scattergraph": the file's scattergraph window; offered (enabled) only for a file
  // with depth and velocity readings, and doing nothing for any other.
  bool ScatterEnabled() const;
  void ShowScatter();
  // A reading picked elsewhere: the view moves (keeping its span) so that t is in its
  // middle, as a step that Zoom previous undoes; a view already centred within a pixel
  // stays.
  void CentreOn(TDateTime t);
  void SaveData();
  // "Save graph": the save dialog for graph pictures starting at FileName with ".wmf";
  // the chosen path, or empty when cancelled. The window writes the picture.
  std::string ChooseGraphPicture() const;
  void PrintGraph();
  void Help();
  // UM_UNITSCHANGED, UM_SAVE, UM_SAVEAS, UM_EXPORTCSV, UM_GRAPHZOOMED, UM_EXPORTDUV,
  // UM_FILEFILTER.
  void HandleMessage(int message);

  // The cursor readout at a point of the graph control: the time under x and the file's
  // values of the reading nearest to it (within the set that covers that time); empty
  // outside the plot or the view.
  struct TReadout {
    std::string Time;
    std::vector<std::string> Values; // "Depth 123 mm" per quantity shown
  };
  TReadout ReadoutAt(int x, int y) const;
  // The date-time under pixel x of the plot (0 when there is no view).
  double TimeAt(int x) const;
  // A click in the graph: the file's table window, when open, selects that time's row.
  void ClickAt(int x, int y);

  // Closing: a modified file asks "Save changes to ... ?" (Yes saves, No closes, Cancel
  // and a cancelled or failed save keep the window open). True when it may close.
  bool CloseQuery();

private:
  void ApplyChecks();

  TFileWindowHold Hold;
  TFastGraph& FastGraph;
  std::string ShownDescription;
};

} // namespace vorn
