#include "ui/files/ViewDataWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/app/StringTable.h"
#include "ui/files/DataWindows.h"
#include "ui/platform/QtText.h"
#include "ui/platform/TableModel.h"

namespace vorn {

TfrmViewData::TfrmViewData(const TReadingFileRef& file, QWidget* parent)
    : QWidget(parent), Data(std::make_unique<TViewDataModel>(file, *this)) {
  setObjectName("frmViewData");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Q(Text("UI_VD_CAPTION")));

  auto* layout = new QVBoxLayout(this);
  auto* info = new QGridLayout;
  const auto caption = [&](const QString& text, int col) {
    auto* l = new QLabel(text, this);
    info->addWidget(l, 0, col);
    return l;
  };
  const auto value = [&](const char* name, int col) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    info->addWidget(l, 1, col);
    return l;
  };
  caption(Q(Text("UI_VD_FILE")), 0);
  FileName = value("lblFileName", 0);
  caption(Q(Text("UI_VD_SITE")), 1);
  Site = value("lblSite", 1);
  caption(Q(Text("UI_VD_LOGGER")), 2);
  Logger = value("lblLogger", 2);
  caption(Q(Text("UI_VD_MODE")), 3);
  Mode = value("lblMode", 3);
  IntervalCaption = caption(Q(Text("UI_VD_INTERVAL")), 4);
  Interval = value("lblInterval", 4);
  ChannelCaption = caption(Q(Text("UI_VD_CHANNEL")), 4);
  ChannelText = value("lblChannel", 4);
  Channel = new QPushButton(Q(Text("UI_VD_SHAPE")), this);
  Channel->setObjectName("btnChannel");
  info->addWidget(Channel, 1, 5);
  BucketCaption = caption(Q(Text("UI_VD_BUCKET")), 6);
  Bucket = new QComboBox(this);
  Bucket->setObjectName("cbBucket");
  for (const std::string& t : TViewDataModel::BucketTexts())
    Bucket->addItem(QString::fromStdString(t));
  Bucket->setAccessibleName(BucketCaption->text());
  BucketCaption->setBuddy(Bucket);
  info->addWidget(Bucket, 1, 6);
  info->setColumnStretch(7, 1);
  layout->addLayout(info);

  auto* split = new QSplitter(Qt::Vertical, this);
  Sets = new TTableView(split);
  Sets->setObjectName("gridSets");
  Sets->setAccessibleName(Q(Text("UI_VD_SETS")));
  Sets->SetProvider(&Data->SetRows());
  Sets->SetGridColours(true);
  Sets->setSelectionBehavior(QAbstractItemView::SelectRows);
  Sets->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Readings = new TTableView(split);
  Readings->setObjectName("gridReadings");
  Readings->setAccessibleName(Q(Text("UI_VD_READINGS")));
  Readings->SetProvider(&Data->Readings());
  Readings->SetGridColours(true);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 4);
  layout->addWidget(split, 1);

  auto* buttons = new QHBoxLayout;
  const auto button = [&](const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* save = button(Q(Text("UI_VD_SAVE")), "btnSave");
  QPushButton* print = button(Q(Text("UI_VD_PRINT")), "btnPrint");
  QPushButton* graph = button(Q(Text("UI_VD_GRAPH")), "btnGraph");
  QPushButton* scatter = button(Q(Text("UI_SCATTER_OPEN")), "btnScatter");
  scatter->setEnabled(Data->ScatterEnabled());
  buttons->addStretch(1);
  QPushButton* help = button(Q(Text("UI_DF_HELP")), "btnHelp");
  layout->addLayout(buttons);

  connect(save, &QPushButton::clicked, this, [this] { Data->SaveButton(); });
  connect(print, &QPushButton::clicked, this, [this] { Data->Print(); });
  connect(graph, &QPushButton::clicked, this, [this] { Data->ShowGraph(); });
  connect(scatter, &QPushButton::clicked, this, [this] { Data->ShowScatter(); });
  connect(help, &QPushButton::clicked, this, [this] { Data->Help(); });
  connect(Channel, &QPushButton::clicked, this, [this] {
    if (Data->EditChannel()) Refresh();
  });
  connect(Bucket, &QComboBox::activated, this, [this](int index) {
    Data->ChooseBucket(index);
    Refresh();
  });
  connect(Sets->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid()) return;
            Data->SelectSet(current.row() + 1);
            SelectReadingRow(Data->SelectedRow);
            Interval->setText(QString::fromStdString(Data->IntervalLabel));
          });

  // Controls of the logging mode.
  IntervalCaption->setVisible(Data->ShowsIntervalCaption());
  Interval->setVisible(Data->ShowsInterval());
  ChannelCaption->setVisible(Data->ShowsChannel());
  ChannelText->setVisible(Data->ShowsChannel());
  Channel->setVisible(Data->ShowsChannel());
  BucketCaption->setVisible(Data->ShowsBucketList());
  Bucket->setVisible(Data->ShowsBucketList());

  Data->Show();
  Sets->Refresh();
  Readings->Refresh();
  ShowLabels();
  SelectReadingRow(Data->SelectedRow);

  // Wide enough for every column of the readings, about twenty rows high.
  const QMargins margins = layout->contentsMargins();
  const int readings = Readings->horizontalHeader()->length() +
                       Readings->verticalScrollBar()->sizeHint().width() +
                       2 * Readings->frameWidth() + margins.left() + margins.right();
  resize(std::max(readings, 600), fontMetrics().height() * 30);
}

TfrmViewData::~TfrmViewData() {
  // The tables read the model until they are gone; the model goes before the base class.
  delete Sets;
  delete Readings;
}

void TfrmViewData::ShowLabels() {
  FileName->setText(QString::fromStdString(Data->FileNameLabel));
  Site->setText(QString::fromStdString(Data->SiteLabel));
  Logger->setText(QString::fromStdString(Data->LoggerLabel));
  Mode->setText(QString::fromStdString(Data->ModeLabel));
  Interval->setText(QString::fromStdString(Data->IntervalLabel));
  ChannelText->setText(QString::fromStdString(Data->ChannelLabel));
  Bucket->setCurrentIndex(Data->BucketIndex);
  setWindowTitle(Q(Text("UI_VD_CAPTION")) + " - " + FileName->text());
}

void TfrmViewData::SelectReadingRow(int row) {
  const QModelIndex index = Readings->TableModel()->index(row, 0);
  if (!index.isValid()) return;
  Readings->setCurrentIndex(index);
  Readings->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  Readings->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void TfrmViewData::ScrollToTime(TDateTime t) {
  Data->ScrollToTime(t);
  SelectReadingRow(Data->SelectedRow);
}

void TfrmViewData::BringToFront() { BringWindowForward(this); }

void TfrmViewData::Refresh() {
  Data->Refill();
  Readings->Refresh();
  ShowLabels();
}

void TfrmViewData::CopySelection() {
  if (Sets->hasFocus())
    Sets->CopySelection();
  else
    Readings->CopySelection();
}

bool TfrmViewData::Handles(TDocCommand command) const { return command != TDocCommand::ExportDuv; }

void TfrmViewData::RunCommand(TDocCommand command) {
  if (command == TDocCommand::Print)
    Data->Print();
  else
    Data->HandleMessage(MessageOfCommand(command));
}

bool TfrmViewData::HasUnsavedWork() const {
  return Data->File().Modified && !Data->File().GraphWindow();
}

void TfrmViewData::Notify(int message) {
  Data->HandleMessage(message);
  if (message == UM_UNITSCHANGED) {
    Readings->Refresh();
    ShowLabels();
  }
}

void TfrmViewData::Activated() {
  if (Data->Activate()) {
    Refresh();
    return;
  }
  ShowLabels();
}

} // namespace vorn
