/*
 * The model behind a scattergraph window. It keeps the readings, channel and analysis options,
 * reruns AnalyseScatter whenever an option changes, and rebuilds the TScatterPlot it draws with.
 * Every analysis setter takes the same path: it checks its input, then Recompute runs the
 * analysis, Replot builds a new plot from FResult, and ShowPeriod passes the time slider's period
 * to that plot. The model also tracks the drag rectangle and the hovered reading, fills the fits
 * and diagnostics tables, and saves or loads its settings in a section named after the data file.
 */
#include "core/scatter/ScatterWindowModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/app/MessageBoxes.h"
#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/files/Filer.h"
#include "core/files/ReaderErrors.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "core/platform/Format.h"
#include "core/platform/Locale.h"
#include "core/platform/Prompts.h"

namespace vorn {
namespace {

// A number for the settings file: the shortest text that reads back the same.
std::string Stored(double v) {
  // The default to_chars format gives the shortest text that reads back the same, so 0.1 is
  // written "0.1". Unlike Num, it always uses '.' whatever the locale.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Only text that is a whole finite number counts. "", "2.5mm", " 2" and "inf" all give nullopt,
// because from_chars takes no leading space or plus and must stop at the text's end.
std::optional<double> Number(std::string_view t) {
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// Empty text gives no parts; otherwise there is one part more than there are separators, and empty
// fields are kept. So "a,,b" gives "a", "", "b". The loop runs up to i == size so that the last
// field is closed.
std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == sep) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

// For example, {0.5, 2} gives "0.5,2", and an empty list gives "".
std::string JoinNumbers(const std::vector<double>& values) {
  std::string t;
  for (const double v : values)
    t += (t.empty() ? "" : ",") + Stored(v);
  return t;
}

// Fields that are not numbers, or are not positive, are dropped, so "1,,x,-2,3" gives {1, 3}. This
// matches the positive-only lists that SetFroude and SetIsoQ keep.
std::vector<double> NumbersOf(std::string_view text) {
  std::vector<double> values;
  for (const auto& part : Split(text, ','))
    if (const auto v = Number(part); v && *v > 0) values.push_back(*v);
  return values;
}

// Up to digits significant digits, the locale's decimal separator; "" for not a number.
std::string Num(double v, int digits) {
  if (!std::isfinite(v)) return {};
  // Values this small are round-off, so they print as "0" rather than something like "1e-13".
  if (std::fabs(v) < 1e-12) v = 0;
  char buf[64];
  // The general format with a precision counts significant digits. For example, 1234.5678 with 4
  // digits gives "1235", and 0.000012345 with 3 digits gives "1.23e-05".
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == '.') c = CurrentLocale().DecimalSeparator;
  return s;
}

std::string Percent(double share) {
  // The share is a fraction: 0.1234 gives "12.3 %". NaN gives empty text.
  return std::isfinite(share) ? Num(share * 100, 3) + " %" : std::string();
}

// Both Save and Load stop at this many Rect keys. Rectangles past the cap stay in memory but are
// not written.
constexpr int MaxStoredRectangles = 200;
// The save dialog's kind for pictures.
constexpr TFileKind PictureFileKind = TFileKind::Wmf;

} // namespace

TScatterWindowModel::TScatterWindowModel(std::vector<TScatterReading> readings, TChannel channel,
                                         std::string fileName)
    : FReadings(std::move(readings)), FChannel(std::move(channel)), FFileName(std::move(fileName)) {
  // These are the default models. Recompute puts them into WindowModels' order before the first
  // analysis.
  FOptions.Fits = {TCurveKind::LanfearColl, TCurveKind::StevensSchutzbach};
  Recompute();
}

void TScatterWindowModel::Recompute() {
  // The diagnostics measure against the first model switched on, in the window's order.
  std::vector<TCurveKind> fits;
  // The loop rebuilds the list in WindowModels' order, whatever order SetModel appended in. Any
  // kind that is not in WindowModels is dropped.
  for (const TCurveKind k : WindowModels)
    if (std::find(FOptions.Fits.begin(), FOptions.Fits.end(), k) != FOptions.Fits.end())
      fits.push_back(k);
  FOptions.Fits = fits;
  FOptions.Reference = 0;
  // FRainTips goes in with the options, so rain colouring uses the last loaded rain file.
  FResult = AnalyseScatter(FReadings, FChannel, FOptions, FRainTips);
  Replot();
}

void TScatterWindowModel::Replot() {
  // Keeps the hover index within the readings before the new plot receives it.
  if (FPlotOptions.Highlight >= static_cast<int>(FReadings.size())) FPlotOptions.Highlight = -1;
  // emplace replaces the old plot. The new plot refers to FResult and FReadings, which this model
  // holds, and it has no place until the next Layout call.
  FPlot.emplace(FResult, FReadings, FPlotOptions);
  ShowPeriod();
}

void TScatterWindowModel::ShowPeriod() {
  // With no slider period this gives 0 and 0, which the plot takes as "no period" because To is
  // not greater than From. Both the stored options and the live plot are updated, so a later
  // Replot keeps the period.
  const auto r = SliderRange();
  FPlotOptions.PeriodFrom = r ? r->From : 0;
  FPlotOptions.PeriodTo = r ? r->To : 0;
  FPlot->SetPeriod(FPlotOptions.PeriodFrom, FPlotOptions.PeriodTo);
}

void TScatterWindowModel::SetChannel(const TChannel& channel) {
  FChannel = channel;
  Recompute();
}

bool TScatterWindowModel::FollowChannel(const TChannel& fileChannel) {
  // Returns whether the channel changed. An equal channel costs no new analysis.
  if (fileChannel == FChannel) return false;
  SetChannel(fileChannel);
  return true;
}

void TScatterWindowModel::SetSlope(double slope) {
  // Zero, negative, NaN or infinite input is stored as 0. SetN and SetKs treat their input the
  // same way.
  FOptions.Slope = slope > 0 && std::isfinite(slope) ? slope : 0;
  Recompute();
}

void TScatterWindowModel::SetN(double n) {
  FOptions.N = n > 0 && std::isfinite(n) ? n : 0;
  Recompute();
}

void TScatterWindowModel::SetKs(double ks) {
  FOptions.Ks = ks > 0 && std::isfinite(ks) ? ks : 0;
  Recompute();
}

void TScatterWindowModel::SetCamp(bool camp) {
  FOptions.Camp = camp;
  Recompute();
}

void TScatterWindowModel::SetSilt(std::optional<double> silt) {
  // The negated test also clears NaN, since NaN >= 0 is false. A silt depth of 0 is kept.
  if (silt && !(*silt >= 0 && std::isfinite(*silt))) silt.reset();
  FOptions.Silt = silt;
  Recompute();
}

void TScatterWindowModel::SetDepthBins(int bins) {
  // The value is clamped to 0..1000 and then 1 becomes 0, so one bin counts as none. For example,
  // -5 gives 0, 1 gives 0 and 5000 gives 1000.
  FOptions.DepthBins = std::clamp(bins, 0, 1000);
  if (FOptions.DepthBins == 1) FOptions.DepthBins = 0;
  Recompute();
}

void TScatterWindowModel::SetModel(TCurveKind kind, bool on) {
  auto& fits = FOptions.Fits;
  const auto at = std::find(fits.begin(), fits.end(), kind);
  // A newly switched-on model is added at the end; Recompute then sorts it into place. The
  // analysis reruns even when nothing changed.
  if (on && at == fits.end()) fits.push_back(kind);
  if (!on && at != fits.end()) fits.erase(at);
  Recompute();
}

bool TScatterWindowModel::ModelOn(TCurveKind kind) const {
  return std::find(FOptions.Fits.begin(), FOptions.Fits.end(), kind) != FOptions.Fits.end();
}

void TScatterWindowModel::SetFroude(std::vector<double> numbers) {
  // !(v > 0) also drops NaN. SetIsoQ filters its flows the same way.
  std::erase_if(numbers, [](double v) { return !(v > 0) || !std::isfinite(v); });
  FOptions.Froude = std::move(numbers);
  Recompute();
}

void TScatterWindowModel::SetIsoQ(std::vector<double> flows) {
  std::erase_if(flows, [](double v) { return !(v > 0) || !std::isfinite(v); });
  FOptions.IsoQ = std::move(flows);
  Recompute();
}

void TScatterWindowModel::SetRainTips(std::vector<TDateTime> tips, std::string rainFile) {
  FRainTips = std::move(tips);
  FRainFile = std::move(rainFile);
  Recompute();
}

void TScatterWindowModel::SetColour(TColourMode mode) {
  FOptions.Colour = mode;
  Recompute();
}

// The view is a plot option and is not passed to AnalyseScatter, so only the plot is rebuilt.
void TScatterWindowModel::SetView(TScatterView view) {
  FPlotOptions.View = view;
  Replot();
}

void TScatterWindowModel::SetExcludedPeriods(std::vector<TTimeRange> periods) {
  // Drops ranges that end before they start or have a NaN end. A range whose two ends are equal is
  // kept.
  std::erase_if(periods, [](const TTimeRange& p) { return !(p.To >= p.From); });
  FOptions.Exclude = std::move(periods);
  Recompute();
}

void TScatterWindowModel::BeginDrag(TPoint p) {
  FDragging = true;
  FDragFrom = FDragTo = p;
}

void TScatterWindowModel::DragTo(TPoint p) {
  if (FDragging) FDragTo = p;
}

std::optional<TRect> TScatterWindowModel::DragRect() const {
  if (!FDragging) return std::nullopt;
  // Corners are turned into left, top, exclusive right and exclusive bottom. For example, a drag
  // from (10,20) to (5,30) gives {5, 20, 11, 31}.
  return TRect{std::min(FDragFrom.X, FDragTo.X), std::min(FDragFrom.Y, FDragTo.Y),
               std::max(FDragFrom.X, FDragTo.X) + 1, std::max(FDragFrom.Y, FDragTo.Y) + 1};
}

bool TScatterWindowModel::EndDrag(TPoint p, bool include) {
  if (!FDragging) return false;
  FDragTo = p;
  FDragging = false;
  // A drag of under 3 pixels in either direction counts as a click and adds no rectangle. For
  // example, (100,50) to (102,90) has dx = 2, so it returns false.
  if (std::abs(FDragTo.X - FDragFrom.X) < 3 || std::abs(FDragTo.Y - FDragFrom.Y) < 3) return false;
  // FPlot exists from construction onwards, through Recompute's Replot. The rectangle is stored in
  // values rather than pixels, so it still holds after a new layout.
  const TScatterPlot& plot = *FPlot;
  TPointRect r;
  // The view is kept with the rectangle because its x values are velocities or flows depending on
  // the view.
  r.View = FPlotOptions.View;
  r.XLo = plot.XAt(std::min(FDragFrom.X, FDragTo.X));
  r.XHi = plot.XAt(std::max(FDragFrom.X, FDragTo.X));
  // Pixels grow downward, depths upward.
  r.DepthLo = plot.DepthAt(std::max(FDragFrom.Y, FDragTo.Y));
  r.DepthHi = plot.DepthAt(std::min(FDragFrom.Y, FDragTo.Y));
  r.Include = include;
  // When the slider shows a period, the rectangle is limited to that period.
  if (const auto period = SliderRange()) {
    r.From = period->From;
    r.To = period->To;
  }
  FOptions.Rectangles.push_back(r);
  Recompute();
  return true;
}

bool TScatterWindowModel::UndoRectangle() {
  // With nothing to undo it returns false and the analysis does not rerun.
  if (FOptions.Rectangles.empty()) return false;
  FOptions.Rectangles.pop_back();
  Recompute();
  return true;
}

void TScatterWindowModel::ClearRectangles() {
  FOptions.Rectangles.clear();
  Recompute();
}

void TScatterWindowModel::SetSliderPeriod(int index) {
  // The period is set first because SliderSteps reads it. A different period length changes the
  // number of steps, so the position is clamped again.
  FSliderPeriod = std::clamp(index, 0, static_cast<int>(SliderPeriods.size()) - 1);
  FSliderPosition = std::clamp(FSliderPosition, 0, SliderSteps() - 1);
  ShowPeriod();
}

int TScatterWindowModel::SliderSteps() const {
  const double length = SliderPeriods[static_cast<std::size_t>(FSliderPeriod)];
  // A period length of 0 or less, or a Start and End that are NaN or reversed, gives a single
  // step.
  if (length <= 0 || !(FResult.End >= FResult.Start)) return 1;
  const double origin = std::floor(FResult.Start);
  // Counts whole periods from midnight of the first day up to the period that holds End. For
  // example, Start 10.5, End 13.2 and length 1 give origin 10 and floor(3.2) + 1 = 4 steps.
  return std::max(1, static_cast<int>(std::floor((FResult.End - origin) / length)) + 1);
}

void TScatterWindowModel::SetSliderPosition(int step) {
  FSliderPosition = std::clamp(step, 0, SliderSteps() - 1);
  ShowPeriod();
}

std::optional<TTimeRange> TScatterWindowModel::SliderRange() const {
  const double length = SliderPeriods[static_cast<std::size_t>(FSliderPeriod)];
  // A length of 0 or less means the whole record is shown, with no period.
  if (length <= 0) return std::nullopt;
  // Periods start at midnight of the first reading's day; a period holds its start and
  // not its end (less a millisecond).
  const double from = std::floor(FResult.Start) + FSliderPosition * length;
  return TTimeRange{from, from + length - 1.0 / MSecsPerDay};
}

void TScatterWindowModel::Layout(TCanvas& canvas, const TRect& bounds) {
  // Must follow each Replot before painting or hit-testing, because the plot's pixel mapping comes
  // only from Layout.
  FPlot->Layout(canvas, bounds);
}

void TScatterWindowModel::Paint(TCanvas& canvas) {
  // Paints everything in one pass, with the drag rectangle on top.
  FPlot->Draw(canvas);
  PaintDragRect(canvas);
}

void TScatterWindowModel::PaintBase(TCanvas& canvas) { FPlot->DrawWithoutHighlight(canvas); }

// The hover ring and the drag rectangle go in the overlay, so a window that caches PaintBase
// repaints only this layer while the pointer moves.
void TScatterWindowModel::PaintOverlay(TCanvas& canvas) {
  FPlot->DrawHighlight(canvas);
  PaintDragRect(canvas);
}

void TScatterWindowModel::PaintDragRect(TCanvas& canvas) {
  if (const auto r = DragRect()) {
    canvas.Pen = TPen{clBlack, 1, TPenStyle::Dot};
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.Rectangle(*r);
  }
}

int TScatterWindowModel::HoverAt(TPoint p) {
  // Searches a 4-pixel radius. The result, including -1 for none, goes into the stored options as
  // well, so it survives a Replot.
  const int reading = FPlot->ReadingAt(p, 4);
  FPlotOptions.Highlight = reading;
  FPlot->SetHighlight(reading);
  return reading;
}

std::string TScatterWindowModel::HoverText(int reading) const {
  // An index out of range gives empty text. Flow is read from FResult, at the same index as the
  // reading.
  if (reading < 0 || static_cast<std::size_t>(reading) >= FReadings.size()) return {};
  const auto i = static_cast<std::size_t>(reading);
  const TScatterReading& r = FReadings[i];
  const TUnits& u = CurrentUnits();
  std::string text = DateTimeText(r.Time) + "\n" + Text("_LGDEPTH") + " " +
                     u.FormatValue(ukLength, r.Depth) + " " + u.UnitLabel(ukLength) + "\n" +
                     Text("_VDVEL") + " " + u.FormatValue(ukVelocity, r.Velocity) + " " +
                     u.UnitLabel(ukVelocity) + "\n" + Text("_VDFLOWRATE") + " " +
                     u.FormatValue(ukFlow, FResult.Flow[i]) + " " + u.UnitLabel(ukFlow);
  // Indexed by the reading's TReadingStatus value. An empty key, or a status beyond the table,
  // adds no line.
  static constexpr const char* StatusKeys[] = {"",
                                               "UI_SCATTER_EXCLUDED",
                                               "UI_SCATTER_OUTSIDE_LIMITS",
                                               "UI_SCATTER_SURCHARGED",
                                               "UI_SCATTER_SILTED",
                                               "UI_SCATTER_NO_VELOCITY",
                                               ""};
  const auto status = static_cast<std::size_t>(FResult.Status[i]);
  if (status < std::size(StatusKeys) && *StatusKeys[status])
    text += "\n" + Text(StatusKeys[status]);
  return text;
}

std::optional<TDateTime> TScatterWindowModel::ClickAt(TPoint p) {
  // A click also highlights the reading. It returns that reading's time, or nullopt when no
  // reading lies within 4 pixels.
  const int reading = HoverAt(p);
  if (reading < 0) return std::nullopt;
  return FReadings[static_cast<std::size_t>(reading)].Time;
}

std::vector<std::string> TScatterWindowModel::FitTitles() const {
  // The titles must follow FitRows' column order. Units sit in the titles, so the cells hold only
  // numbers.
  return {Text("UI_SCATTER_COL_CURVE"),
          "C",
          Text("UI_SCATTER_COL_IMPLIED_N"),
          Text("UI_SCATTER_COL_IMPLIED_SLOPE"),
          Text("UI_SCATTER_COL_OFFSET") + " (" + CurrentUnits().UnitLabel(ukLength) + ")",
          Text("UI_SCATTER_COL_RMS") + " (" + CurrentUnits().UnitLabel(ukVelocity) + ")",
          "R²",
          Text("UI_SCATTER_COL_WITHIN"),
          Text("UI_SCATTER_COL_CAPACITY") + " (" + CurrentUnits().UnitLabel(ukFlow) + ")",
          Text("UI_SCATTER_COL_USED")};
}

std::vector<std::array<std::string, TScatterWindowModel::FitColumns>>
TScatterWindowModel::FitRows() const {
  const TUnits& u = CurrentUnits();
  std::vector<std::array<std::string, FitColumns>> rows;
  // There is one row per curve, in FResult.Curves order.
  for (const auto& c : FResult.Curves) {
    std::array<std::string, FitColumns> row;
    row[0] = CurveLabel(c.Spec);
    // An invalid curve shows its method name, with its problem text in column 1 and the other
    // cells blank.
    if (!c.Valid()) {
      row[0] = CurveMethodName(c.Spec.Kind);
      row[1] = c.Problem;
    } else if (c.Spec.IsVelocityModel()) {
      // C is left blank for ColebrookWhite. The offset is filled only for StevensSchutzbach, and
      // values that are not finite stay blank.
      if (c.Spec.Kind != TCurveKind::ColebrookWhite) row[1] = Num(c.Spec.C, 4);
      row[2] = Num(c.ImpliedN, 4);
      row[3] = std::isfinite(c.ImpliedSlope) ? SlopeText(c.ImpliedSlope) : std::string();
      if (c.Spec.Kind == TCurveKind::StevensSchutzbach)
        row[4] = u.FormatValue(ukLength, c.Spec.Offset);
      if (std::isfinite(c.Rms)) row[5] = u.FormatValue(ukVelocity, c.Rms);
      row[6] = Num(c.R2, 3);
      row[7] = Percent(c.Within10);
      if (std::isfinite(c.Capacity)) row[8] = u.FormatValue(ukFlow, c.Capacity);
      row[9] = std::to_string(c.Used);
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::array<std::string, 2>> TScatterWindowModel::DiagnosticRows() const {
  const TUnits& u = CurrentUnits();
  const TScatterDiagnostics& d = FResult.Diagnostics;
  // Each helper gives empty text when the value is not finite, so a missing figure shows as a
  // blank cell.
  const auto length = [&](double mm) {
    return std::isfinite(mm) ? u.FormatValue(ukLength, mm) + " " + u.UnitLabel(ukLength)
                             : std::string();
  };
  const auto flow = [&](double q) {
    return std::isfinite(q) ? u.FormatValue(ukFlow, q) + " " + u.UnitLabel(ukFlow) : std::string();
  };
  const auto yesNo = [](bool b) { return Text(b ? "UI_SCATTER_YES" : "UI_SCATTER_NO"); };
  std::vector<std::array<std::string, 2>> rows;
  rows.push_back(
      {Text("UI_SCATTER_D_REFERENCE"),
       d.Reference >= 0
           ? CurveMethodName(FResult.Curves[static_cast<std::size_t>(d.Reference)].Spec.Kind)
           : std::string()});
  rows.push_back({Text("UI_SCATTER_D_RMS"),
                  std::isfinite(d.Rms)
                      ? u.FormatValue(ukVelocity, d.Rms) + " " + u.UnitLabel(ukVelocity)
                      : std::string()});
  rows.push_back({Text("UI_SCATTER_D_WITHIN"), Percent(d.Within10)});
  rows.push_back(
      {Text("UI_SCATTER_D_OFFSET"), length(d.Days.empty() ? std::nan("") : d.OffsetMedian)});
  rows.push_back(
      {Text("UI_SCATTER_D_TREND"),
       d.Days.size() >= 2 ? length(d.DriftPerDay) + Text("UI_SCATTER_PER_DAY") : std::string()});
  rows.push_back({Text("UI_SCATTER_D_DRIFT"), yesNo(d.Drift)});
  rows.push_back({Text("UI_SCATTER_D_SILT"), yesNo(d.Silt)});
  rows.push_back({Text("UI_SCATTER_D_SURCHARGE"),
                  Num(d.SurchargedMinutes, 8) + " " + Text("UI_SCATTER_MINUTES")});
  rows.push_back({Text("UI_SCATTER_D_FROUDE"), Percent(d.FroudeShare)});
  rows.push_back({Text("UI_SCATTER_D_CAPACITY"), flow(d.Capacity)});
  rows.push_back(
      {Text("UI_SCATTER_D_PEAK"),
       d.PeakFlow > 0 ? flow(d.PeakFlow) + ", " + DateTimeText(d.PeakTime) : std::string()});
  // Used readings are counted out of the readings that are not missing. For example, 900 used of
  // 1000 readings with 40 missing gives "900 / 960".
  rows.push_back(
      {Text("UI_SCATTER_D_USED"), std::to_string(FResult.Count(TReadingStatus::Used)) + " / " +
                                      std::to_string(static_cast<std::int64_t>(FReadings.size()) -
                                                     FResult.Count(TReadingStatus::Missing))});
  return rows;
}

bool TScatterWindowModel::ChooseRainFile() {
  std::string name = FRainFile;
  // The dialog starts from the last rain file. Cancelling returns false and changes nothing.
  if (!Prompts().ChooseOpenFile(name, TFileKind::Any)) return false;
  return LoadRainFile(name);
}

bool TScatterWindowModel::LoadRainFile(const std::string& path) {
  TReadingFileRef rain;
  // An error thrown while opening the file becomes a warning and the call returns false.
  try {
    rain = Filer().CreateReadingFile(path);
  } catch (const std::exception& e) {
    Warn(e.what());
    return false;
  }
  // A null reference, or a file that is not a rain file, is rejected with the path in the warning.
  if (!rain || !rain->IsRain()) {
    Warn(Text("UI_SCATTER_NOT_RAIN") + " " + path);
    return false;
  }
  SetRainTips(RainTipTimes(*rain), path);
  return true;
}

std::string TScatterWindowModel::ChoosePicture() const {
  std::string name = FFileName;
  const auto slash = name.find_last_of("/\\");
  const auto dot = name.find_last_of('.');
  // The extension is cut only when its dot comes after the last slash, so folders whose names
  // contain dots are kept. For example, "C:\logs\mh12.dat" becomes "C:\logs\mh12-scatter.png".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
  name += "-scatter.png";
  // Cancelling gives empty text.
  if (!Prompts().ChooseSaveFile(name, PictureFileKind)) return {};
  return name;
}

std::string TScatterWindowModel::SettingsSection() const {
  // A section name ends at "]" and at the line's end.
  std::string name = FFileName;
  for (char& c : name)
    if (c == ']' || c == '\n' || c == '\r') c = '_';
  return "Scattergraph " + name;
}

void TScatterWindowModel::Save(SettingsFile& settings) const {
  const std::string section = SettingsSection();
  TIniDocument doc = settings.Load();
  // The section is cleared first so that keys no longer in use, such as an Exclude3 after a period
  // was removed, are not left behind.
  doc.ClearSection(section);
  const auto set = [&](const char* key, const std::string& value) { doc.Set(section, key, value); };
  set("Slope", Stored(FOptions.Slope));
  set("N", Stored(FOptions.N));
  set("Ks", Stored(FOptions.Ks));
  set("Camp", FOptions.Camp ? "1" : "0");
  set("Silt", FOptions.Silt ? Stored(*FOptions.Silt) : "");
  set("Bins", std::to_string(FOptions.DepthBins));
  std::string models;
  for (const TCurveKind k : FOptions.Fits)
    models += (models.empty() ? "" : ",") + std::string(CurveMethodKey(k));
  set("Curves", models);
  set("Froude", JoinNumbers(FOptions.Froude));
  set("IsoQ", JoinNumbers(FOptions.IsoQ));
  set("View", FPlotOptions.View == TScatterView::DepthFlow ? "flow" : "velocity");
  set("Colour", std::to_string(static_cast<int>(FOptions.Colour)));
  set("RainFile", FRainFile);
  set("SliderPeriod", std::to_string(FSliderPeriod));
  set("SliderPosition", std::to_string(FSliderPosition));
  // Exclude keys are numbered from 1 with no gaps, because Load stops at the first missing key.
  for (std::size_t k = 0; k < FOptions.Exclude.size(); ++k)
    set(("Exclude" + std::to_string(k + 1)).c_str(),
        Stored(FOptions.Exclude[k].From) + ";" + Stored(FOptions.Exclude[k].To));
  const std::size_t kept = std::min<std::size_t>(FOptions.Rectangles.size(), MaxStoredRectangles);
  for (std::size_t k = 0; k < kept; ++k) {
    const TPointRect& r = FOptions.Rectangles[k];
    set(("Rect" + std::to_string(k + 1)).c_str(),
        std::string(r.View == TScatterView::DepthFlow ? "flow" : "velocity") + ";" +
            Stored(r.DepthLo) + ";" + Stored(r.DepthHi) + ";" + Stored(r.XLo) + ";" +
            Stored(r.XHi) + ";" + (r.Include ? "include" : "exclude") + ";" + Stored(r.From) + ";" +
            Stored(r.To));
  }
  settings.Store(doc);
}

void TScatterWindowModel::Load(const SettingsFile& settings) {
  const std::string section = SettingsSection();
  // Without a saved section the current state stays as it is, and nothing is recomputed.
  if (!settings.SectionExists(section)) return;
  const TIniDocument doc = settings.Load();
  const auto get = [&](const std::string& key) { return doc.Get(section, key).value_or(""); };
  const auto number = [&](const char* key, double def) {
    const auto v = Number(get(key));
    // A missing, malformed or negative value falls back to the default.
    return v && *v >= 0 ? *v : def;
  };
  FOptions.Slope = number("Slope", 0);
  FOptions.N = number("N", 0);
  FOptions.Ks = number("Ks", 0);
  FOptions.Camp = get("Camp") == "1";
  const auto silt = Number(get("Silt"));
  FOptions.Silt = silt && *silt >= 0 ? silt : std::nullopt;
  FOptions.DepthBins = static_cast<int>(std::clamp(number("Bins", 0), 0.0, 1000.0));
  // The curve list is replaced only when the key exists, so a section without it keeps the
  // defaults. Unknown names are skipped.
  if (doc.Get(section, "Curves")) {
    FOptions.Fits.clear();
    for (const auto& name : Split(get("Curves"), ','))
      for (const TCurveKind k : WindowModels)
        if (name == CurveMethodKey(k)) FOptions.Fits.push_back(k);
  }
  FOptions.Froude = NumbersOf(get("Froude"));
  FOptions.IsoQ = NumbersOf(get("IsoQ"));
  FPlotOptions.View = get("View") == "flow" ? TScatterView::DepthFlow : TScatterView::DepthVelocity;
  const int colour = static_cast<int>(number("Colour", 0));
  // A colour outside the enum's range falls back to None.
  FOptions.Colour = colour >= 0 && colour <= static_cast<int>(TColourMode::Rain)
                        ? static_cast<TColourMode>(colour)
                        : TColourMode::None;
  FRainFile = get("RainFile");
  FOptions.Exclude.clear();
  for (int k = 1;; ++k) {
    const auto parts = Split(get("Exclude" + std::to_string(k)), ';');
    // A missing key gives "", which splits into zero parts and ends the loop. A two-part entry
    // with bad numbers is skipped without ending it.
    if (parts.size() != 2) break;
    const auto from = Number(parts[0]), to = Number(parts[1]);
    if (from && to && *to >= *from) FOptions.Exclude.push_back({*from, *to});
  }
  FOptions.Rectangles.clear();
  for (int k = 1; k <= MaxStoredRectangles; ++k) {
    const auto parts = Split(get("Rect" + std::to_string(k)), ';');
    // A wrong part count ends the loop. An entry with any bad number is skipped with continue.
    if (parts.size() != 8) break;
    std::array<std::optional<double>, 6> v{Number(parts[1]), Number(parts[2]), Number(parts[3]),
                                           Number(parts[4]), Number(parts[6]), Number(parts[7])};
    if (std::any_of(v.begin(), v.end(), [](const auto& x) { return !x; })) continue;
    TPointRect r;
    // Any view text other than "flow" is read as velocity.
    r.View = parts[0] == "flow" ? TScatterView::DepthFlow : TScatterView::DepthVelocity;
    r.DepthLo = *v[0];
    r.DepthHi = *v[1];
    r.XLo = *v[2];
    r.XHi = *v[3];
    r.Include = parts[5] == "include";
    r.From = *v[4];
    r.To = *v[5];
    FOptions.Rectangles.push_back(r);
  }
  FSliderPeriod = static_cast<int>(
      std::clamp(number("SliderPeriod", 0), 0.0, static_cast<double>(SliderPeriods.size() - 1)));
  // The position is left unclamped here because SliderSteps needs Start and End from the analysis
  // that Recompute makes.
  FSliderPosition = static_cast<int>(number("SliderPosition", 0));
  Recompute();
  FSliderPosition = std::clamp(FSliderPosition, 0, SliderSteps() - 1);
  ShowPeriod();
}

void TScatterFitRows::Refresh() {
  // Cell reads these cached copies, so Refresh has to run after each change to the model.
  Titles = Model.FitTitles();
  Rows = Model.FitRows();
}

std::string TScatterFitRows::Title(int col, int titleRow) const {
  // Only title row 0 has text.
  if (titleRow != 0 || col < 0 || col >= static_cast<int>(Titles.size())) return {};
  return Titles[static_cast<std::size_t>(col)];
}

std::string TScatterFitRows::Cell(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return {};
  return Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

TCellAlign TScatterFitRows::Align(int col) const {
  // The label column is aligned left and the number columns right.
  return col == 0 ? TCellAlign::Left : TCellAlign::Right;
}

std::string TScatterDiagnosticRows::Cell(int col, int row) const {
  // Diagnostic rows have two columns: the label and its value.
  if (row < 0 || row >= RowCount() || col < 0 || col >= 2) return {};
  return Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

} // namespace vorn
