/*
 * Builds the scattergraph window around one TScatterWindowModel and keeps the widgets and the
 * model in step. Each field's signal writes its value into the model and calls Changed. Changed
 * refreshes the row providers, the tables, the fields and the plot layout, then saves the choices.
 * ShowFields copies the model back into the widgets with Showing set, so the signals it fires are
 * ignored instead of writing back. The plot widget keeps the expensive base drawing as a cached
 * image and draws only the hover highlight and drag rectangle on each paint. Saving a picture and
 * printing lay the model out at another size, so both lay it out for the widget again afterwards.
 */
#include "ui/scatter/ScatterWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "core/app/MessageBoxes.h"
#include "core/app/SettingsFile.h"
#include "core/app/StringTable.h"
#include "core/measure/DatesLib.h"
#include "core/measure/Units.h"
#include "core/platform/IniFile.h"
#include "core/platform/Locale.h"
#include "core/platform/MessageBus.h"
#include "core/scatter/Hydraulics.h"
#include "render/GraphPictures.h"
#include "render/QtCanvas.h"
#include "ui/platform/QtText.h"
#include "ui/platform/TableModel.h"

namespace vorn {

namespace {

// A number typed with the locale's decimal separator or a point.
std::optional<double> TypedNumber(const QString& text) {
  QString t = text.trimmed();
  t.replace(QChar(CurrentLocale().DecimalSeparator), QChar('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  // Unreadable text and infinities or NaN give no value, and each caller then uses its own
  // fallback.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "0.5, 1, 1.5": the numbers above 0, each converted from display units by kind.
std::vector<double> TypedList(const QString& text, TUnitKind kind) {
  // Parts are split at runs of semicolons or whitespace and at every comma. For "0.5, 1, -2, x",
  // 0.5 and 1 are kept, while -2 (not above 0) and x (unreadable) are dropped.
  std::vector<double> values;
  for (const QString& part :
       text.split(QRegularExpression("[;\\s]+|,\\s+|,(?=\\S)"), Qt::SkipEmptyParts))
    if (const auto v = TypedNumber(part); v && *v > 0)
      values.push_back(static_cast<double>(CurrentUnits().FromDisplay(kind, *v)));
  return values;
}

// Joins with "; " so the text can be typed back through TypedList; unitless values (Froude
// numbers) get two decimals with the locale's separator, the others the unit formatting of their
// kind.
QString ListText(const std::vector<double>& values, TUnitKind kind) {
  QStringList parts;
  for (const double v : values)
    parts << (kind == ukNone ? Q(FormatDisplayNumber(v, 2, CurrentLocale().DecimalSeparator))
                             : Q(CurrentUnits().FormatValue(kind, v)));
  return parts.join("; ");
}

} // namespace

// ----- The plot

TScatterPlotWidget::TScatterPlotWidget(TScatterWindowModel& model, QWidget* parent)
    : QWidget(parent), Model(model) {
  // Hover tooltips and highlights need move events while no button is held.
  setMouseTracking(true);
  // At least 50 digit widths by 20 text lines.
  setMinimumSize(fontMetrics().horizontalAdvance('0') * 50, fontMetrics().height() * 20);
  // The cached picture covers every pixel, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TScatterPlotWidget::LayOut() {
  // The 1x1 image exists only to give the model a canvas with font metrics to measure against; the
  // real drawing happens in paintEvent.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  TQtCanvas canvas(painter);
  Model.Layout(canvas, {0, 0, width(), height()});
  Picture = QImage(); // drawn afresh at the next paint
}

void TScatterPlotWidget::resizeEvent(QResizeEvent*) { LayOut(); }

// A year of readings takes longer to draw than a frame lasts: the plot is kept as a
// picture until the analysis, the view or the size changes (LayOut), and the pointer's
// highlight and dragged rectangle are drawn over it.
void TScatterPlotWidget::paintEvent(QPaintEvent*) {
  // The cache is kept in device pixels: an 800x600 widget at ratio 1.5 needs a 1200x900 image. A
  // null Picture (after LayOut) never matches, so it is redrawn.
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (Picture.size() != pixels) {
    Picture = QImage(pixels, QImage::Format_RGB32);
    // With the ratio set, PaintBase draws in the widget's logical coordinates.
    Picture.setDevicePixelRatio(ratio);
    QPainter painter(&Picture);
    TQtCanvas canvas(painter);
    Model.PaintBase(canvas); // laid out by LayOut, at every change and resize
  }
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), Picture);
  TQtCanvas canvas(painter);
  // The highlight and drag rectangle are drawn afresh over the cached picture on every paint.
  Model.PaintOverlay(canvas);
}

void TScatterPlotWidget::mousePressEvent(QMouseEvent* e) {
  // Only the left and right buttons start a drag; the others leave Pressed false, so their release
  // is ignored too.
  if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
  Pressed = true;
  Including = e->button() == Qt::RightButton || (e->modifiers() & Qt::ShiftModifier);
  // Kept to tell a click from a drag at release.
  PressAt = e->position().toPoint();
  Model.BeginDrag({PressAt.x(), PressAt.y()});
}

void TScatterPlotWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // While dragging, only the rectangle follows the pointer; hover is not checked.
  if (Pressed) {
    Model.DragTo({p.x(), p.y()});
    update();
    return;
  }
  // Repaints only when the highlighted reading changes, so plain pointer moves over empty space
  // cost no paint.
  const int before = Model.Highlight();
  const int reading = Model.HoverAt({p.x(), p.y()});
  if (reading >= 0)
    QToolTip::showText(e->globalPosition().toPoint(), Q(Model.HoverText(reading)), this);
  else
    QToolTip::hideText();
  if (reading != before) update();
}

void TScatterPlotWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!Pressed) return;
  Pressed = false;
  const QPoint p = e->position().toPoint();
  // Under 3 pixels of travel counts as a click: moving 1 right and 1 down gives 2.
  if ((p - PressAt).manhattanLength() < 3) {
    // A click, not a drag.
    Model.CancelDrag();
    if (const auto t = Model.ClickAt({p.x(), p.y()})) emit ReadingClicked(*t);
    update();
    return;
  }
  // RectangleAdded goes out only when EndDrag reports a rectangle, and Changed (connected in
  // TfrmScatter) then recomputes and saves.
  if (Model.EndDrag({p.x(), p.y()}, Including)) emit RectangleAdded();
  update();
}

void TScatterPlotWidget::leaveEvent(QEvent*) {
  // A point far outside the plot clears the highlight; during a drag the model is left as it is.
  if (Model.Highlight() >= 0 && !Pressed) {
    Model.HoverAt({-1000, -1000});
    update();
  }
}

// ----- The window

TfrmScatter::TfrmScatter(TReadingFileRef held, QWidget* parent)
    : QWidget(parent), Held(std::move(held)) {
  setObjectName("frmScatter");
  // Closing destroys the window and with it the model, while Held keeps the reading file open for
  // the window's lifetime.
  setAttribute(Qt::WA_DeleteOnClose);
  TReadingFile& file = *Held;
  View =
      std::make_unique<TScatterWindowModel>(ScatterReadingsOf(file), file.Channel(), file.FileName);
  // A settings file that cannot be read leaves the model's defaults.
  try {
    View->Load(SettingsFile());
  } catch (const std::exception&) {
    // Unreadable settings leave the defaults.
  }
  // A remembered rain colouring needs its rain file loaded again; with any other colouring the
  // file is only remembered.
  if (!View->RainFile().empty() && View->Options().Colour == TColourMode::Rain)
    View->LoadRainFile(View->RainFile());
  // Both row providers hold a reference to *View, so they are made after it and destroyed before
  // it.
  FitRows = std::make_unique<TScatterFitRows>(*View);
  DiagnosticRows = std::make_unique<TScatterDiagnosticRows>(*View);
  setWindowTitle(Q(Text("UI_SCATTER_CAPTION")) + " - " + Q(file.DisplayName()));

  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  tools->setObjectName("toolBar");
  const auto tool = [&](const QString& text, const char* name, auto action) {
    QAction* a = tools->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, action);
  };
  tool(Q(Text("UI_SCATTER_SAVEPICTURE")), "actSavePicture", [this] { SavePicture(); });
  tool(Q(Text("UI_SCATTER_PRINT")), "actPrint", [this] { Print(); });
  // Changed runs only when there was a rectangle to undo.
  tool(Q(Text("UI_SCATTER_UNDO")), "actUndo", [this] {
    if (View->UndoRectangle()) Changed();
  });
  tool(Q(Text("UI_SCATTER_CLEAR")), "actClear", [this] {
    View->ClearRectangles();
    Changed();
  });
  layout->addWidget(tools);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName("splitter");
  layout->addWidget(split, 1);

  // Left: the plot, the hint and the time slider.
  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  Plot = new TScatterPlotWidget(*View, left);
  Plot->setObjectName("plot");
  Plot->setAccessibleName(Q(Text("UI_SCATTER_CAPTION")));
  leftLayout->addWidget(Plot, 1);
  auto* hint = new QLabel(Q(Text("UI_SCATTER_DRAG_HINT")), left);
  hint->setWordWrap(true);
  leftLayout->addWidget(hint);
  auto* sliderRow = new QHBoxLayout;
  auto* periodCaption = new QLabel(Q(Text("UI_SCATTER_PERIOD")), left);
  Period = new QComboBox(left);
  Period->setObjectName("cbPeriod");
  Period->addItems({Q(Text("UI_SCATTER_PERIOD_ALL")), Q(Text("UI_SCATTER_PERIOD_DAY")),
                    Q(Text("UI_SCATTER_PERIOD_WEEK")), Q(Text("UI_SCATTER_PERIOD_2WEEKS")),
                    Q(Text("UI_SCATTER_PERIOD_4WEEKS"))});
  Period->setAccessibleName(periodCaption->text());
  periodCaption->setBuddy(Period);
  TimeSlider = new QSlider(Qt::Horizontal, left);
  TimeSlider->setObjectName("slider");
  TimeSlider->setAccessibleName(Q(Text("UI_SCATTER_SLIDER")));
  PeriodText = new QLabel(left);
  PeriodText->setObjectName("lblPeriod");
  // Sized for the widest date range text, so the slider does not shift as the text changes.
  PeriodText->setMinimumWidth(fontMetrics().horizontalAdvance("00-Mmm-00 00:00 - 00-Mmm-00 00:00"));
  sliderRow->addWidget(periodCaption);
  sliderRow->addWidget(Period);
  sliderRow->addWidget(TimeSlider, 1);
  sliderRow->addWidget(PeriodText);
  leftLayout->addLayout(sliderRow);

  // Right: the choices and the two tables.
  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* curves = new QGroupBox(Q(Text("UI_SCATTER_CURVES")), right);
  auto* form = new QFormLayout(curves);
  const auto check = [&](const QString& text, const char* name) {
    auto* c = new QCheckBox(text, curves);
    c->setObjectName(name);
    return c;
  };
  // Index k pairs with WindowModels[k] in the toggled connections and in ShowFields, so this order
  // must match that array.
  Models[0] = check(Q(Text("UI_SCATTER_MANNING")), "cbManning");
  Models[1] = check(Q(Text("UI_SCATTER_CW")), "cbColebrook");
  Models[2] = check(Q(Text("UI_SCATTER_LC")), "cbLanfearColl");
  Models[3] = check(Q(Text("UI_SCATTER_SS")), "cbStevensSchutzbach");
  auto* modelRow = new QHBoxLayout;
  for (QCheckBox* c : Models)
    modelRow->addWidget(c);
  form->addRow(modelRow);
  const auto edit = [&](const QString& caption, const char* name) {
    auto* e = new QLineEdit(curves);
    e->setObjectName(name);
    e->setAccessibleName(caption);
    form->addRow(caption, e);
    return e;
  };
  Slope = edit(Q(Text("UI_SCATTER_SLOPE")), "edSlope");
  ManningN = edit(Q(Text("UI_SCATTER_N")), "edN");
  Camp = check(Q(Text("UI_SCATTER_CAMP")), "cbCamp");
  form->addRow(Camp);
  Ks = edit(Q(Text("UI_SCATTER_KS")), "edKs");
  Silt = edit(Q(Text("UI_SCATTER_SILT_EDIT")), "edSilt");
  Bins = new QSpinBox(curves);
  Bins->setObjectName("spBins");
  // 0 shows the "none" text instead of a number.
  Bins->setRange(0, 200);
  Bins->setSpecialValueText(Q(Text("UI_SCATTER_BINS_NONE")));
  Bins->setAccessibleName(Q(Text("UI_SCATTER_BINS")));
  form->addRow(Q(Text("UI_SCATTER_BINS")), Bins);
  Froude = edit(Q(Text("UI_SCATTER_FROUDE_LINES")), "edFroude");
  IsoQ = edit(Q(Text("UI_SCATTER_ISOQ_LINES")), "edIsoQ");
  ViewChoice = new QComboBox(curves);
  ViewChoice->setObjectName("cbView");
  ViewChoice->addItems({Q(Text("UI_SCATTER_VIEW_VELOCITY")), Q(Text("UI_SCATTER_VIEW_FLOW"))});
  ViewChoice->setAccessibleName(Q(Text("UI_SCATTER_VIEW")));
  form->addRow(Q(Text("UI_SCATTER_VIEW")), ViewChoice);
  Colour = new QComboBox(curves);
  Colour->setObjectName("cbColour");
  Colour->addItems({Q(Text("UI_SCATTER_COLOUR_NONE")), Q(Text("UI_SCATTER_COLOUR_TIME")),
                    Q(Text("UI_SCATTER_COLOUR_DAYTYPE")), Q(Text("UI_SCATTER_COLOUR_RAIN"))});
  Colour->setAccessibleName(Q(Text("UI_SCATTER_COLOUR")));
  form->addRow(Q(Text("UI_SCATTER_COLOUR")), Colour);
  auto* rainRow = new QHBoxLayout;
  auto* rainButton = new QPushButton(Q(Text("UI_SCATTER_RAINFILE")), curves);
  rainButton->setObjectName("btnRainFile");
  RainName = new QLabel(curves);
  RainName->setObjectName("lblRainFile");
  rainRow->addWidget(rainButton);
  rainRow->addWidget(RainName, 1);
  form->addRow(rainRow);
  rightLayout->addWidget(curves);

  Fits = new TTableView(right);
  Fits->setObjectName("tblFits");
  Fits->setAccessibleName(Q(Text("UI_SCATTER_FITS")));
  Fits->SetProvider(FitRows.get());
  rightLayout->addWidget(new QLabel(Q(Text("UI_SCATTER_FITS")), right));
  rightLayout->addWidget(Fits, 1);
  Diagnostics = new TTableView(right);
  Diagnostics->setObjectName("tblDiagnostics");
  Diagnostics->setAccessibleName(Q(Text("UI_SCATTER_DIAGNOSTICS")));
  Diagnostics->SetProvider(DiagnosticRows.get());
  Diagnostics->horizontalHeader()->hide();
  Diagnostics->horizontalHeader()->setStretchLastSection(true);
  rightLayout->addWidget(new QLabel(Q(Text("UI_SCATTER_DIAGNOSTICS")), right));
  rightLayout->addWidget(Diagnostics, 1);
  // The plot side takes three parts of extra width for every two given to the choices.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  // Events to the model.
  for (std::size_t k = 0; k < WindowModels.size(); ++k)
    connect(Models[k], &QCheckBox::toggled, this, [this, k](bool on) {
      // ShowFields sets these widgets and so fires their signals; without this guard each would
      // write back into the model and start Changed again partway through the update.
      if (Showing) return;
      View->SetModel(WindowModels[k], on);
      Changed();
    });
  connect(Slope, &QLineEdit::editingFinished, this, [this] {
    if (Showing) return;
    const std::string t = Slope->text().trimmed().toStdString();
    const auto s = ParseSlope(t);
    // Empty or unreadable slope text sets 0, which ShowFields shows as an empty field.
    View->SetSlope(t.empty() || !s ? 0 : *s);
    Changed();
  });
  connect(ManningN, &QLineEdit::editingFinished, this, [this] {
    if (Showing) return;
    // A missing, unreadable or non-positive n sets 0, and ShowFields then shows the default n in
    // the field.
    View->SetN(ReadNumber(ManningN, 0));
    Changed();
  });
  connect(Camp, &QCheckBox::toggled, this, [this](bool on) {
    if (Showing) return;
    View->SetCamp(on);
    Changed();
  });
  connect(Ks, &QLineEdit::editingFinished, this, [this] {
    if (Showing) return;
    View->SetKs(ReadNumber(Ks, 0));
    Changed();
  });
  connect(Silt, &QLineEdit::editingFinished, this, [this] {
    if (Showing) return;
    const auto v = TypedNumber(Silt->text());
    // An empty or unreadable silt depth clears it, and the placeholder then shows the channel's
    // own silt level; a typed value is converted from display length units.
    View->SetSilt(
        v ? std::optional<double>(static_cast<double>(CurrentUnits().FromDisplay(ukLength, *v)))
          : std::nullopt);
    Changed();
  });
  connect(Bins, &QSpinBox::valueChanged, this, [this](int bins) {
    if (Showing) return;
    View->SetDepthBins(bins);
    Changed();
  });
  connect(Froude, &QLineEdit::editingFinished, this, [this] {
    if (Showing) return;
    View->SetFroude(TypedList(Froude->text(), ukNone));
    Changed();
  });
  connect(IsoQ, &QLineEdit::editingFinished, this, [this] {
    if (Showing) return;
    View->SetIsoQ(TypedList(IsoQ->text(), ukFlow));
    Changed();
  });
  connect(ViewChoice, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (Showing) return;
    View->SetView(i == 1 ? TScatterView::DepthFlow : TScatterView::DepthVelocity);
    Changed();
  });
  connect(Colour, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (Showing) return;
    // The combo's item order (none, time, day type, rain) must match the TColourMode values for
    // this cast.
    const auto mode = static_cast<TColourMode>(i);
    // Colouring by rain needs a rain file: without one the choice is not taken.
    if (mode == TColourMode::Rain && View->RainFile().empty() && !View->ChooseRainFile()) {
      // Puts the combo back on the colouring still in the model.
      ShowFields();
      return;
    }
    View->SetColour(mode);
    Changed();
  });
  connect(rainButton, &QPushButton::clicked, this, [this] {
    // No Showing check is needed here: a button click is never caused by ShowFields.
    if (View->ChooseRainFile()) {
      View->SetColour(TColourMode::Rain);
      Changed();
    }
  });
  connect(Period, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (Showing) return;
    // Index 0 is the whole period, for which ShowSlider disables the slider.
    View->SetSliderPeriod(i);
    Changed();
  });
  connect(TimeSlider, &QSlider::valueChanged, this, [this](int step) {
    if (Showing) return;
    View->SetSliderPosition(step);
    Changed();
  });
  connect(Plot, &TScatterPlotWidget::RectangleAdded, this, &TfrmScatter::Changed);
  connect(Plot, &TScatterPlotWidget::ReadingClicked, this, &TfrmScatter::ReadingClicked);

  setTabOrder(Plot, Period);
  setTabOrder(Period, TimeSlider);
  setTabOrder(TimeSlider, Models[0]);
  ShowFields();
  const QFontMetrics fm = fontMetrics();
  // At least 900 pixels wide even with small fonts.
  resize(std::max(fm.horizontalAdvance('0') * 160, 900), fm.height() * 44);
}

TfrmScatter::~TfrmScatter() {
  // The tables read their rows until they are gone; the rows and the model go before the
  // base class, which hides (and so lays out) a window still shown.
  delete Fits;
  delete Diagnostics;
}

double TfrmScatter::ReadNumber(QLineEdit* edit, double fallback) const {
  const auto v = TypedNumber(edit->text());
  // Only a positive number is taken: "-1", "0" and "abc" all give fallback.
  return v && *v > 0 ? *v : fallback;
}

void TfrmScatter::Changed() {
  // The providers refresh before the views so the views read the new rows; LayOut comes before
  // update so hover hit tests match the new plot before it is painted.
  FitRows->Refresh();
  DiagnosticRows->Refresh();
  Fits->Refresh();
  Diagnostics->Refresh();
  ShowFields();
  Plot->LayOut();
  Plot->update();
  // A failed write is only reported; the change stays in force for this window.
  try {
    SettingsFile settings;
    View->Save(settings);
  } catch (const EIniWriteError& e) {
    Warn(e.what());
  }
}

void TfrmScatter::ShowFields() {
  Showing = true;
  const TScatterOptions& o = View->Options();
  for (std::size_t k = 0; k < WindowModels.size(); ++k)
    Models[k]->setChecked(View->ModelOn(WindowModels[k]));
  const char sep = CurrentLocale().DecimalSeparator;
  // A slope of 0 (none set) is shown empty rather than as a value.
  Slope->setText(o.Slope > 0 ? Q(SlopeText(o.Slope)) : QString());
  // An unset n or ks is shown as its default, so the field is never empty.
  ManningN->setText(Q(FormatDisplayNumber(o.N > 0 ? o.N : DefaultManningN, 4, sep)));
  Camp->setChecked(o.Camp);
  Ks->setText(Q(FormatDisplayNumber(o.Ks > 0 ? o.Ks : DefaultKs, 2, sep)));
  Silt->setText(o.Silt ? Q(CurrentUnits().FormatValue(ukLength, *o.Silt)) : QString());
  Silt->setPlaceholderText(Q(CurrentUnits().FormatValue(ukLength, View->Channel().SiltLevel())));
  Bins->setValue(o.DepthBins);
  Froude->setText(ListText(o.Froude, ukNone));
  IsoQ->setText(ListText(o.IsoQ, ukFlow));
  ViewChoice->setCurrentIndex(View->View() == TScatterView::DepthFlow ? 1 : 0);
  Colour->setCurrentIndex(static_cast<int>(o.Colour));
  // The rain file's name; its whole path in the tool tip.
  RainName->setText(QFileInfo(Q(View->RainFile())).fileName());
  RainName->setToolTip(Q(View->RainFile()));
  ShowSlider();
  Showing = false;
}

void TfrmScatter::ShowSlider() {
  // ShowFields calls this with Showing already set; restoring the old value keeps the guard up
  // until ShowFields ends, while a direct call still clears it.
  const bool was = Showing;
  Showing = true;
  Period->setCurrentIndex(View->SliderPeriod());
  TimeSlider->setEnabled(View->SliderPeriod() > 0);
  // Positions run from 0 to steps minus 1: 7 steps give 0 to 6.
  TimeSlider->setRange(0, View->SliderSteps() - 1);
  TimeSlider->setValue(View->SliderPosition());
  const auto range = View->SliderRange();
  // With no range to show (such as the whole period), the label is empty.
  PeriodText->setText(range ? Q(DateTimeText(range->From)) + " - " + Q(DateTimeText(range->To))
                            : QString());
  Showing = was;
}

void TfrmScatter::RunCommand(TDocCommand command) {
  if (command == TDocCommand::Print) Print();
}

void TfrmScatter::Notify(int message) {
  // The same refresh as Changed, without saving: the choices are unchanged, only their display
  // units differ.
  if (message == UM_UNITSCHANGED) {
    FitRows->Refresh();
    DiagnosticRows->Refresh();
    Fits->Refresh();
    Diagnostics->Refresh();
    ShowFields();
    Plot->LayOut();
    Plot->update();
  }
}

void TfrmScatter::Activated() {
  // Changed runs only when the model reports that it took up a different channel.
  if (View->FollowChannel(Held->Channel())) Changed();
}

void TfrmScatter::SavePicture() {
  const std::string path = View->ChoosePicture();
  if (path.empty()) return;
  // The picture is at least 640x480 even when the plot on screen is smaller.
  const int w = std::max(Plot->width(), 640), h = std::max(Plot->height(), 480);
  std::string error;
  TScatterWindowModel& model = *View;
  if (!vorn::SavePicture(
          path, w, h,
          [&](TCanvas& canvas) {
            model.Layout(canvas, {0, 0, w, h});
            model.Paint(canvas);
          },
          &error))
    Warn(path + ": " + error);
  // The model was just laid out at the picture's size, so it is laid out again for the widget so
  // that hover finds the right readings.
  Plot->LayOut();
  Plot->update();
}

void TfrmScatter::PrintTo(QPagedPaintDevice& device) {
  QPainter painter(&device);
  const QRect page = painter.viewport();
  // The plot at the screen's scale, as large as the page allows.
  const int w = std::max(page.width() * 96 / std::max(device.logicalDpiX(), 1), 320);
  const int h = std::max(page.height() * 96 / std::max(device.logicalDpiY(), 1), 240);
  // Maps the w by h logical area onto the whole page viewport.
  painter.setWindow(0, 0, w, h);
  TQtCanvas canvas(painter);
  View->Layout(canvas, {0, 0, w, h});
  View->Paint(canvas);
  // The painter is ended before relaying out, so the print job is finished before the widget's
  // layout is restored.
  painter.end();
  Plot->LayOut();
  Plot->update();
}

void TfrmScatter::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, this);
  // A cancelled dialog prints nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  PrintTo(printer);
}

} // namespace vorn
