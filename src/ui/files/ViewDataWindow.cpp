#include "ui/files/ViewDataWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "core/app/StringTable.h"
#include "ui/files/GridModels.h"
#include "ui/files/WindowTexts.h"
#include "ui/platform/Clipboard.h"

namespace vorn {

namespace {

// The grids of the data table: the selected cell yellow with dark blue text on white.
void StyleGrid(QTableView* view) {
  QPalette p = view->palette();
  p.setColor(QPalette::Highlight, QColor(255, 255, 0));
  p.setColor(QPalette::HighlightedText, QColor(0, 0, 128));
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  view->setPalette(p);
  view->setSelectionMode(QAbstractItemView::ContiguousSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->setVisible(false);
  const int line = view->fontMetrics().height() + 4;
  view->verticalHeader()->setDefaultSectionSize(line);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

TGridRect RectOf(const QTableView* view, int fixedRows) {
  const QModelIndexList cells = view->selectionModel()->selectedIndexes();
  if (cells.isEmpty()) {
    const QModelIndex c = view->currentIndex();
    if (!c.isValid()) return {};
    return {c.column(), c.row() + fixedRows, c.column(), c.row() + fixedRows};
  }
  TGridRect r{cells[0].column(), cells[0].row(), cells[0].column(), cells[0].row()};
  for (const QModelIndex& i : cells) {
    r.Left = std::min(r.Left, i.column());
    r.Right = std::max(r.Right, i.column());
    r.Top = std::min(r.Top, i.row());
    r.Bottom = std::max(r.Bottom, i.row());
  }
  r.Top += fixedRows;
  r.Bottom += fixedRows;
  return r;
}

} // namespace

TfrmViewData::TfrmViewData(TReadingFile& file, QWidget* parent)
    : QWidget(parent), Data(std::make_unique<TViewDataModel>(file)) {
  setObjectName("frmViewData");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QText(Text("UI_VD_CAPTION")));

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
  caption("UI_VD_FILE", 0);
  FileName = value("lblFileName", 0);
  caption("UI_VD_SITE", 1);
  Site = value("lblSite", 1);
  caption("UI_VD_LOGGER", 2);
  Logger = value("lblLogger", 2);
  caption("UI_VD_MODE", 3);
  Mode = value("lblMode", 3);
  IntervalCaption = caption("UI_VD_INTERVAL", 4);
  Interval = value("lblInterval", 4);
  ChannelCaption = caption("UI_VD_CHANNEL", 4);
  ChannelText = value("lblChannel", 4);
  Channel = new QPushButton(QText(Text("UI_VD_SHAPE")), this);
  Channel->setObjectName("btnChannel");
  info->addWidget(Channel, 1, 5);
  BucketCaption = caption("UI_VD_BUCKET", 6);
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
  Sets = new QTableView(split);
  Sets->setObjectName("gridSets");
  Sets->setAccessibleName(QText(Text("UI_VD_SETS")));
  SetModel = new TTextGridModel(Data->SetGrid(), this);
  SetModel->RightAlignedFrom = 1;
  Sets->setModel(SetModel);
  StyleGrid(Sets);
  Sets->setSelectionBehavior(QAbstractItemView::SelectRows);
  Sets->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Readings = new QTableView(split);
  Readings->setObjectName("gridReadings");
  Readings->setAccessibleName(QText(Text("UI_VD_READINGS")));
  ReadingModel = new TReadingsModel(Data->Readings(), this);
  Readings->setModel(ReadingModel);
  StyleGrid(Readings);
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
  QPushButton* save = button("UI_VD_SAVE", "btnSave");
  QPushButton* print = button("UI_VD_PRINT", "btnPrint");
  QPushButton* graph = button("UI_VD_GRAPH", "btnGraph");
  buttons->addStretch(1);
  QPushButton* help = button("UI_DF_HELP", "btnHelp");
  layout->addLayout(buttons);

  connect(save, &QPushButton::clicked, this, [this] { Data->SaveButton(); });
  connect(print, &QPushButton::clicked, this, [this] { Data->Print(); });
  connect(graph, &QPushButton::clicked, this, [this] { Data->ShowGraph(); });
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
  for (const QKeySequence& keys : {QKeySequence(QKeySequence::Copy), QKeySequence("Ctrl+Ins")}) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, [this] { CopySelection(); });
  }

  // Controls of the logging mode.
  IntervalCaption->setVisible(Data->ShowsIntervalCaption());
  Interval->setVisible(Data->ShowsInterval());
  ChannelCaption->setVisible(Data->ShowsChannel());
  ChannelText->setVisible(Data->ShowsChannel());
  Channel->setVisible(Data->ShowsChannel());
  BucketCaption->setVisible(Data->ShowsBucketList());
  Bucket->setVisible(Data->ShowsBucketList());

  Data->Show();
  SetModel->Reload();
  ReadingModel->Reload();
  ShowLabels();
  SelectReadingRow(Data->SelectedRow);

  // Size from the font: the readings' columns and about twenty rows.
  const QFontMetrics fm = fontMetrics();
  resize(std::max(fm.horizontalAdvance('0') * 100, 600), fm.height() * 30);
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
  setWindowTitle(QText(Text("UI_VD_CAPTION")) + " - " + FileName->text());
  // Column widths as the table lays them out for the window's width.
  const std::vector<int> widths =
      Data->Readings().ColWidths(std::max(Readings->viewport()->width(), 600),
                                 Readings->verticalScrollBar()->sizeHint().width());
  for (std::size_t c = 0; c < widths.size(); ++c)
    Readings->setColumnWidth(
        static_cast<int>(c),
        std::max(widths[c], fontMetrics().horizontalAdvance("00-Mmm-00 00:00:00") + 8));
}

void TfrmViewData::SelectReadingRow(int row) {
  const int r = row - TReadingsTable::FixedRows;
  if (r < 0 || r >= ReadingModel->rowCount()) return;
  const QModelIndex index = ReadingModel->index(r, 0);
  Readings->setCurrentIndex(index);
  Readings->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  Readings->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void TfrmViewData::ScrollToTime(TDateTime t) {
  Data->ScrollToTime(t);
  SelectReadingRow(Data->SelectedRow);
}

void TfrmViewData::Refresh() {
  const int row = Readings->currentIndex().row();
  Data->Refill();
  ReadingModel->Reload();
  ShowLabels();
  if (row >= 0) SelectReadingRow(row + TReadingsTable::FixedRows);
}

void TfrmViewData::CopySelection() {
  if (Sets->hasFocus())
    CopyTextToClipboard(Data->SetsText(RectOf(Sets, 1)));
  else
    CopyTextToClipboard(Data->ReadingsText(RectOf(Readings, TReadingsTable::FixedRows)));
}

bool TfrmViewData::Handles(TDocCommand command) const { return command != TDocCommand::ExportDuv; }

void TfrmViewData::RunCommand(TDocCommand command) {
  if (command == TDocCommand::Print)
    Data->Print();
  else
    Data->HandleMessage(MessageOfCommand(command));
}

bool TfrmViewData::HasUnsavedWork() const {
  return Data->File().Modified && !Data->File().GraphWindow;
}

void TfrmViewData::Notify(int message) {
  Data->HandleMessage(message);
  if (message == UM_UNITSCHANGED) {
    ReadingModel->Reload();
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
