#include "ui/graphs/GraphWindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/graphs/FastGraph.h"
#include "core/platform/Prompts.h"
#include "ui/files/DataWindows.h"
#include "ui/graphs/FastGraphWidget.h"
#include "ui/platform/QtText.h"

namespace vorn {

TfrmViewGraph::TfrmViewGraph(const TReadingFileRef& file, QWidget* parent) : QWidget(parent) {
  setObjectName("frmViewGraph");
  setAttribute(Qt::WA_DeleteOnClose);
  Graph = new ui::TFastGraphWidget(this, this);
  Graph->setObjectName("graph");
  Graph->setAccessibleName(Q(Text("UI_VG_CAPTION")));
  View = std::make_unique<TGraphWindowModel>(file, Graph->Graph(), *this);

  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  tools->setObjectName("toolBar");
  const auto tool = [&](const QString& text, const char* name, auto action) {
    QAction* a = tools->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, action);
    return a;
  };
  tool(Q(Text("UI_VG_TABLE")), "actViewTable", [this] { View->ViewTable(); });
  tool(Q(Text("UI_SCATTER_OPEN")), "actScatter", [this] {
    View->ShowScatter();
  })->setEnabled(View->ScatterEnabled());
  tool(Q(Text("UI_VG_SAVEDATA")), "actSaveData", [this] { View->SaveData(); });
  tool(Q(Text("UI_VG_SAVEGRAPH")), "actSaveGraph", [this] { SaveGraph(); });
  tool(Q(Text("UI_VG_PRINT")), "actPrintGraph", [this] { View->PrintGraph(); });
  tool(Q(Text("UI_DF_HELP")), "actHelp", [this] { View->Help(); });
  layout->addWidget(tools);

  auto* top = new QHBoxLayout;
  const auto field = [&](const QString& text, const char* name) {
    auto* caption = new QLabel(text, this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAccessibleName(caption->text());
    edit->setMinimumWidth(fontMetrics().horizontalAdvance("00-Mmm-00 00:00:00") + 16);
    caption->setBuddy(edit);
    top->addWidget(caption);
    top->addWidget(edit);
    return edit;
  };
  Start = field(Q(Text("UI_VG_START")), "edStart");
  End = field(Q(Text("UI_VG_END")), "edEnd");
  top->addWidget(new QLabel(Q(Text("UI_VG_SPAN")), this));
  Span = new QLabel(this);
  Span->setObjectName("lblSpan");
  top->addWidget(Span);
  top->addStretch(1);
  layout->addLayout(top);
  layout->addWidget(Graph, 1);

  StatsFrame = new QFrame(this);
  StatsFrame->setObjectName("frameStats");
  static_cast<QFrame*>(StatsFrame)->setFrameShape(QFrame::StyledPanel);
  auto* stats = new QGridLayout(StatsFrame);
  const auto stat = [&](const QString& text, const char* name, int row, QLabel*& caption) {
    caption = new QLabel(text, StatsFrame);
    auto* value = new QLabel(StatsFrame);
    value->setObjectName(name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stats->addWidget(caption, row, 0);
    stats->addWidget(value, row, 1);
    return value;
  };
  DepthStats = stat(Q(Text("UI_VG_DEPTHS")), "lblDepths", 0, DepthCaption);
  VelocityStats = stat(Q(Text("UI_VG_VELOCITIES")), "lblVelocities", 1, VelocityCaption);
  FlowStats = stat(Q(Text("UI_VG_FLOWS")), "lblFlows", 2, FlowCaption);
  ChannelText = stat(Q(Text("UI_VG_CHANNEL")), "lblChannel", 3, ChannelCaption);
  stats->setColumnStretch(1, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(StatsFrame, 1);
  // The series' check boxes stand in a column beside the statistics, so that the row of
  // start, end and span keeps to the width of a small window.
  auto* checks = new QVBoxLayout;
  const auto check = [&](const QString& text, const char* name) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(name);
    checks->addWidget(c);
    return c;
  };
  Depth = check(Q(Text("UI_VG_DEPTH")), "cbDepth");
  Velocity = check(Q(Text("UI_VG_VELOCITY")), "cbVelocity");
  Flow = check(Q(Text("UI_VG_FLOW")), "cbFlow");
  checks->addStretch(1);
  bottom->addLayout(checks);
  auto* pans = new QGridLayout;
  const auto pan = [&](const QString& text, const char* name, int row, int col, auto action) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    pans->addWidget(b, row, col);
    connect(b, &QPushButton::clicked, this, [this, action] {
      (View.get()->*action)();
      ShowState();
    });
  };
  pan(Q(Text("UI_VG_PANLEFT")), "btnPanLeft", 1, 0, &TGraphWindowModel::PanLeft);
  pan(Q(Text("UI_VG_PANUP")), "btnPanUp", 0, 1, &TGraphWindowModel::PanUp);
  pan(Q(Text("UI_VG_PANDOWN")), "btnPanDown", 2, 1, &TGraphWindowModel::PanDown);
  pan(Q(Text("UI_VG_PANRIGHT")), "btnPanRight", 1, 2, &TGraphWindowModel::PanRight);
  pan(Q(Text("UI_VG_ZOOMALL")), "btnZoomAll", 0, 3, &TGraphWindowModel::ZoomAll);
  pan(Q(Text("UI_VG_ZOOMPREV")), "btnZoomPrev", 1, 3, &TGraphWindowModel::ZoomPrevious);
  pan(Q(Text("UI_VG_ZOOMOUT")), "btnZoomOut", 2, 3, &TGraphWindowModel::ZoomOut);
  bottom->addLayout(pans);
  layout->addLayout(bottom);
  Cursor = new QLabel(this);
  Cursor->setObjectName("lblReadout");
  Cursor->setAccessibleName(Q(Text("UI_VG_READOUT")));
  layout->addWidget(Cursor);

  connect(Depth, &QCheckBox::toggled, this, [this](bool on) { View->CheckDepth(on); });
  connect(Velocity, &QCheckBox::toggled, this, [this](bool on) { View->CheckVelocity(on); });
  connect(Flow, &QCheckBox::toggled, this, [this](bool on) { View->CheckFlow(on); });
  connect(Graph, &ui::TFastGraphWidget::MouseMoved, this, &TfrmViewGraph::ShowReadout);
  connect(Graph, &ui::TFastGraphWidget::MouseLeft, Cursor, &QLabel::clear);
  Graph->Graph().OnClick = [this](int x, int y) { View->ClickAt(x, y); };

  View->Show();
  ShowState();
  const QFontMetrics fm = fontMetrics();
  resize(std::max(fm.horizontalAdvance('0') * 100, 640), fm.height() * 36);
}

TfrmViewGraph::~TfrmViewGraph() { Graph->Graph().OnClick = nullptr; }

void TfrmViewGraph::ShowState() {
  const TGraphWindowModel& m = *View;
  setWindowTitle(Q(m.Caption));
  Start->setText(Q(m.StartField));
  End->setText(Q(m.EndField));
  Span->setText(Q(m.SpanLabel));
  DepthStats->setText(Q(m.DepthStats));
  VelocityStats->setText(Q(m.VelocityStats));
  FlowStats->setText(Q(m.FlowStats));
  ChannelText->setText(Q(m.ChannelText));
  const auto apply = [](QCheckBox* box, const TGraphWindowModel::TCheck& c) {
    const QSignalBlocker quiet(box);
    box->setVisible(c.Shown);
    box->setEnabled(c.Enabled);
    box->setChecked(c.Checked);
  };
  apply(Depth, m.DepthCheck);
  apply(Velocity, m.VelocityCheck);
  apply(Flow, m.FlowCheck);
  DepthCaption->setVisible(m.DepthStatsShown);
  DepthStats->setVisible(m.DepthStatsShown);
  VelocityCaption->setVisible(m.VelocityStatsShown);
  VelocityStats->setVisible(m.VelocityStatsShown);
  StatsFrame->setVisible(m.VelocityStatsShown || m.DepthStatsShown || m.FlowStatsShown);
  FlowCaption->setVisible(m.FlowStatsShown);
  FlowStats->setVisible(m.FlowStatsShown);
  ChannelCaption->setVisible(m.ChannelShown);
  ChannelText->setVisible(m.ChannelShown);
}

void TfrmViewGraph::BuildAndShow() {
  View->BuildAndShow();
  ShowState();
}

void TfrmViewGraph::BringToFront() { BringWindowForward(this); }

void TfrmViewGraph::RebuildSeries() {
  View->BuildSeries();
  View->UpdateRangeLabels();
  ShowState();
}

void TfrmViewGraph::CentreOnTime(TDateTime t) {
  View->CentreOn(t);
  ShowState();
}

void TfrmViewGraph::Activated() {
  View->Activate();
  ShowState();
}

void TfrmViewGraph::RunCommand(TDocCommand command) {
  if (command == TDocCommand::Print)
    View->PrintGraph();
  else
    View->HandleMessage(MessageOfCommand(command));
  ShowState();
}

void TfrmViewGraph::Notify(int message) {
  View->HandleMessage(message);
  ShowState();
}

void TfrmViewGraph::SaveGraph() {
  const std::string path = View->ChooseGraphPicture();
  if (path.empty()) return;
  std::string error;
  if (!Graph->SavePicture(path, &error)) Warn(path + ": " + error);
}

void TfrmViewGraph::ShowReadout(int x, int y) {
  const TGraphWindowModel::TReadout r = View->ReadoutAt(x, y);
  QString text = Q(r.Time);
  for (const std::string& v : r.Values)
    text += "    " + Q(v);
  Cursor->setText(text);
}

void TfrmViewGraph::showEvent(QShowEvent* e) {
  View->Show();
  ShowState();
  QWidget::showEvent(e);
}

} // namespace vorn
