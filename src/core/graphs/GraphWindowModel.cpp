#include "core/graphs/GraphWindowModel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/app/StringTable.h"
#include "core/files/DataFileCommands.h"
#include "core/files/DataFileWindows.h"
#include "core/files/FileWindow.h"
#include "core/files/ViewDataModel.h"
#include "core/graphs/DataGraph.h"
#include "core/graphs/FastGraph.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "core/platform/MessageBus.h"
#include "core/platform/Prompts.h"

namespace vorn {

TGraphWindowModel::TGraphWindowModel(TReadingFileRef file, TFastGraph& graph,
                                     TFileGraphWindow& window)
    : FastGraph(graph) {
  if (file->Mode == 4 && file->RainInterval == 0) file->SetRainInterval(1.0 / 24);
  Hold.Take(std::move(file), window);
  StartField = DateTimeText(File().Start());
  EndField = DateTimeText(File().End());
  FlowCheck.Enabled = false;
  Caption = File().DisplayName();
}

void TGraphWindowModel::BuildAndShow() {
  BuildSeries();
  FastGraph.SetXRange(File().Start(), File().End());
  UpdateRangeLabels();
}

bool TGraphWindowModel::BuildSeries() {
  std::string error;
  const bool ok = vorn::BuildSeries(FastGraph, File(), &error);
  // The value ranges were written at the current level: the levels a zoom-previous
  // returns to get them too, so that no earlier view is left with ranges of the old
  // units or none at all.
  const int level = FastGraph.CurrentLevel();
  for (int i = 0; i < FastGraph.SeriesCount(); ++i) {
    TFastSeries& s = *FastGraph.Series(i);
    for (int l = 0; l < level; ++l) {
      s.SetYMin(l, s.YMin(level));
      s.SetYMax(l, s.YMax(level));
    }
  }
  ApplyChecks();
  if (!ok) Prompts().PlainMessage(error);
  return ok;
}

void TGraphWindowModel::ApplyChecks() {
  const int mode = File().Mode;
  if (DepthCheck.Shown) FastGraph.SetSeriesVisible(0, DepthCheck.Checked);
  if (VelocityCheck.Shown) FastGraph.SetSeriesVisible(mode == 3 ? 1 : 0, VelocityCheck.Checked);
  if (FlowCheck.Shown && FlowCheck.Enabled)
    FastGraph.SetSeriesVisible(mode == 7 ? 1 : 2, FlowCheck.Checked);
}

void TGraphWindowModel::UpdateRangeLabels() {
  const TRangeLabels r = vorn::UpdateRangeLabels(FastGraph, File());
  StartField = r.Start;
  EndField = r.End;
  SpanLabel = r.Span;
  DepthStats = r.Depths;
  VelocityStats = r.Velocities;
  FlowStats = r.Flows;
}

void TGraphWindowModel::Show() {
  const int mode = File().Mode;
  const bool defined = File().Channel().IsDefined();
  DepthStatsShown = !(mode == 4 || mode == 5 || mode == 7);
  VelocityStatsShown = mode != 4;
  DepthCheck.Shown = mode == 2 || mode == 3;
  VelocityCheck.Shown = mode == 1 || mode == 3 || mode == 5 || mode == 7;
  FlowCheck.Shown = mode == 3 || mode == 7;
  ChannelShown = mode == 3;
  FlowCheck.Checked = mode == 7 || defined;
  FlowCheck.Enabled = defined || !ChannelShown;
  ChannelText = ChannelShown && FlowCheck.Enabled ? File().Channel().Description() : std::string();
  FlowStatsShown = mode == 3 || mode == 7;
  ShownDescription = File().Channel().Description();
  Caption = File().DisplayName();
  ApplyChecks();
}

void TGraphWindowModel::Activate() {
  Caption = File().DisplayName();
  const std::string description = File().Channel().Description();
  if (description == ShownDescription) return;
  // The channel was changed elsewhere.
  Show();
  BuildSeries();
  UpdateRangeLabels();
}

void TGraphWindowModel::PanLeft() {
  FastGraph.PanX(-0.5);
  UpdateRangeLabels();
}
void TGraphWindowModel::PanRight() {
  FastGraph.PanX(0.5);
  UpdateRangeLabels();
}
// The range labels and statistics follow the time axis only: a vertical pan leaves them.
void TGraphWindowModel::PanDown() { FastGraph.PanY(-0.5); }
void TGraphWindowModel::PanUp() { FastGraph.PanY(0.5); }
void TGraphWindowModel::ZoomAll() {
  FastGraph.ZoomAll();
  UpdateRangeLabels();
}
void TGraphWindowModel::ZoomPrevious() {
  FastGraph.ZoomPrevious();
  UpdateRangeLabels();
}
void TGraphWindowModel::ZoomOut() {
  FastGraph.ZoomOut(0.25);
  UpdateRangeLabels();
}

void TGraphWindowModel::CheckDepth(bool checked) {
  DepthCheck.Checked = checked;
  FastGraph.SetSeriesVisible(0, checked);
}

void TGraphWindowModel::CheckVelocity(bool checked) {
  VelocityCheck.Checked = checked;
  FastGraph.SetSeriesVisible(File().Mode == 3 ? 1 : 0, checked);
}

void TGraphWindowModel::CheckFlow(bool checked) {
  FlowCheck.Checked = checked;
  FastGraph.SetSeriesVisible(File().Mode == 7 ? 1 : 2, checked);
}

void TGraphWindowModel::ViewTable() {
  DataFileWindows().ShowTableAt(Handle(), FastGraph.CurrentXMin());
}

bool TGraphWindowModel::ScatterEnabled() const { return HasDepthAndVelocity(File()); }

void TGraphWindowModel::ShowScatter() {
  if (ScatterEnabled()) DataFileWindows().ShowScatter(Handle());
}

void TGraphWindowModel::CentreOn(TDateTime t) {
  const double lo = FastGraph.CurrentXMin(), hi = FastGraph.CurrentXMax();
  const int width = FastGraph.Plot().Right - FastGraph.Plot().Left;
  if (!(hi > lo) || !std::isfinite(t)) return;
  const double fraction = (t - (lo + hi) / 2) / (hi - lo);
  // Within a pixel of the middle already (or exactly there before the plot has a size).
  if (width > 0 ? std::abs(fraction) * width < 1 : fraction == 0) return;
  FastGraph.PanX(fraction);
  UpdateRangeLabels();
}

void TGraphWindowModel::SaveData() { SaveDataFile(File()); }

std::string TGraphWindowModel::ChooseGraphPicture() const {
  std::string name = NameWithExtension(File().FileName, ".wmf");
  if (!Prompts().ChooseSaveFile(name, TFileKind::GraphPicture)) return {};
  return name;
}

void TGraphWindowModel::PrintGraph() { DataFileWindows().PrintDataFile(Handle()); }
void TGraphWindowModel::Help() { DataFileWindows().ShowHelp(HelpTopicGraph); }

void TGraphWindowModel::HandleMessage(int message) {
  switch (message) {
  case UM_UNITSCHANGED:
    BuildSeries();
    // The statistics are shown in display units as well.
    UpdateRangeLabels();
    break;
  case UM_GRAPHZOOMED:
    UpdateRangeLabels();
    break;
  case UM_EXPORTDUV: {
    const std::string bare = std::filesystem::path(File().FileName).filename().string();
    std::string name = NameWithExtension(bare, ".duv");
    if (Prompts().ChooseSaveFile(name, TFileKind::Duv))
      DataFileWindows().ExportDuv(name, File(), FastGraph.CurrentXMin(), FastGraph.CurrentXMax());
    break;
  }
  default:
    RunDataFileCommand(File(), message);
    break;
  }
}

double TGraphWindowModel::TimeAt(int x) const {
  const TRect p = FastGraph.Plot();
  const double lo = FastGraph.CurrentXMin(), hi = FastGraph.CurrentXMax();
  if (p.Right <= p.Left || !(hi > lo) || lo == 0) return 0;
  return lo + (x - p.Left) * (hi - lo) / (p.Right - p.Left);
}

TGraphWindowModel::TReadout TGraphWindowModel::ReadoutAt(int x, int y) const {
  TReadout r;
  const TRect p = FastGraph.Plot();
  if (x < p.Left || x > p.Right || y < p.Top || y > p.Bottom || FastGraph.ScatterMode()) return r;
  const double t = TimeAt(x);
  if (t <= 0) return r;
  r.Time = DateTimeText(t);
  const TReadingFile& f = File();
  // The set covering t, and its reading nearest to t.
  for (int s = 0; s < f.SetCount(); ++s) {
    const TReadingSet& set = *f.SetAt(s);
    const int n = set.Count();
    constexpr double oneSecond = 1.0 / 86400;
    if (n <= 0 || t < set.Time(0) - oneSecond || t > set.Time(n - 1) + oneSecond) continue;
    int lo = 0, hi = n - 1;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (set.Time(mid) < t)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo > 0 && t - set.Time(lo - 1) < set.Time(lo) - t) --lo;
    const TUnits& u = CurrentUnits();
    const auto value = [&](const std::string& name, TUnitKind kind, long double v) {
      r.Values.push_back(name + " " + u.FormatValue(kind, v) + " " + u.UnitLabel(kind));
    };
    if (f.Mode == 4) {
      r.Values.push_back(Text("_4SHORTTIPS") + " " + std::to_string(set.Tips(lo)));
      value(Text("_LGDEPTH"), ukLength, set.RainDepth(lo));
    } else {
      if (ShowsDepth(f)) value(Text("_LGDEPTH"), ukLength, set.Depth(lo));
      if (ShowsVelocity(f)) value(Text("_LGVELOCITY"), ukVelocity, set.Velocity(lo));
      if (ShowsFlow(f)) value(Text("_VDFLOWRATE"), ukFlow, set.Flow(lo));
    }
    r.Time = DateTimeText(set.Time(lo));
    break;
  }
  return r;
}

void TGraphWindowModel::ClickAt(int x, int y) {
  const TRect p = FastGraph.Plot();
  if (x < p.Left || x > p.Right || y < p.Top || y > p.Bottom) return;
  const double t = TimeAt(x);
  if (t <= 0) return;
  if (TFileTableWindow* table = File().TableWindow()) table->ScrollToTime(t);
}

bool TGraphWindowModel::CloseQuery() {
  if (!File().Modified) return true;
  return ConfirmCloseModified(File());
}

} // namespace vorn
