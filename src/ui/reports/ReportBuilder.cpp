#include "ui/reports/ReportBuilder.h"

#include <QCheckBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <filesystem>

#include "core/app/Projects.h"
#include "core/app/StringTable.h"
#include "core/files/FileBrowser.h"
#include "core/platform/Paths.h"
#include "core/reports/CommandGrid.h"
#include "render/QtCanvas.h"
#include "ui/app/HelpWindow.h"
#include "ui/platform/Metrics.h"
#include "ui/platform/RememberGeometry.h"
#include "ui/platform/TableModel.h"
#include "ui/reports/PageSetupDialog.h"
#include "ui/reports/Preview.h"
#include "ui/reports/ReportTexts.h"

namespace vorn {

namespace {

constexpr int BuilderHelpTopic = 3007;
constexpr int ItemRowHeight = 32; // design pixels
constexpr int CaptionLeft = 60;

// The icon of an item kind, drawn: kinds 7 and 8 share the table and graph icons.
QPixmap KindIcon(int kind, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size / 24.0;
  p.scale(s, s);
  const QRectF sheet(4, 2, 16, 20);
  p.setPen(QPen(QColor(60, 60, 60), 1.2));
  p.setBrush(Qt::white);
  p.drawRect(sheet);
  if (kind == rkScatterTable) kind = rkTable;
  if (kind == rkScatterGraph) kind = rkGraph;
  switch (kind) {
  case rkHeader:
    p.fillRect(QRectF(4.5, 2.5, 15, 5), QColor(0, 0, 128));
    break;
  case rkFooter:
    p.fillRect(QRectF(4.5, 16.5, 15, 5), QColor(0, 0, 128));
    break;
  case rkSummary:
    p.setPen(QPen(QColor(0, 0, 128), 1.4));
    p.drawText(sheet, Qt::AlignCenter, QString::fromUtf8("\u03A3"));
    break;
  case rkGraph: {
    p.setPen(QPen(QColor(0, 0, 255), 1.5));
    const QPointF line[] = {{6, 18}, {9, 11}, {12, 14}, {15, 6}, {18, 9}};
    p.drawPolyline(line, 5);
    break;
  }
  case rkTable:
    p.setPen(QPen(QColor(90, 90, 90), 0.8));
    for (double y = 6; y < 21; y += 4)
      p.drawLine(QPointF(5, y), QPointF(19, y));
    p.drawLine(QPointF(10, 3), QPointF(10, 21));
    break;
  case rkImage:
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    p.drawPolygon(QPolygonF(
        {QPointF(5, 20), QPointF(10, 11), QPointF(14, 16), QPointF(16, 13), QPointF(19, 20)}));
    p.setBrush(QColor(255, 200, 0));
    p.drawEllipse(QPointF(15, 7), 2, 2);
    break;
  case rkFreeText:
    p.setPen(QPen(QColor(60, 60, 60), 1));
    for (double y = 6; y < 20; y += 3)
      p.drawLine(QPointF(7, y), QPointF(17, y));
    break;
  default:
    p.drawText(sheet, Qt::AlignCenter, "?");
    break;
  }
  return pm;
}

} // namespace

// ---------------------------------------------------------------------------------------

TReportItemDelegate::TReportItemDelegate(const TReportBuilder& builder, QObject* parent)
    : QStyledItemDelegate(parent), Builder(builder) {}

QSize TReportItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  const int h =
      std::max(DesignPixels(option.widget, ItemRowHeight), 2 * option.fontMetrics.height() + 4);
  return {DesignPixels(option.widget, 300), h};
}

void TReportItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const int row = index.row();
  if (row < 0 || row >= Builder.Report().Count()) return;
  const TReportItem& item = Builder.Report().Item(row);
  const bool selected = option.state & QStyle::State_Selected;
  painter->save();
  painter->fillRect(option.rect, selected ? QColor(0, 0, 128) : QColor(Qt::white));
  const int icon = std::min(option.rect.height() - 4, DesignPixels(option.widget, 24));
  painter->drawPixmap(option.rect.left() + 4, option.rect.top() + (option.rect.height() - icon) / 2,
                      KindIcon(item.Kind, icon));
  const QColor ink = selected ? QColor(Qt::white) : QColor(Qt::black);
  painter->setPen(ink);
  QFont bold = option.font;
  bold.setBold(true);
  const int left = option.rect.left() + DesignPixels(option.widget, CaptionLeft);
  const int lineHeight = option.fontMetrics.height();
  const std::vector<std::string> lines = TReportBuilder::ItemLines(item);
  painter->setFont(bold);
  const QRect captionRect(left, option.rect.top() + 1, option.rect.right() - left, lineHeight);
  painter->drawText(
      captionRect, Qt::AlignLeft | Qt::AlignVCenter,
      QFontMetrics(bold).elidedText(Q(lines.front()), Qt::ElideRight, captionRect.width()));
  painter->setFont(option.font);
  const QRect sourceRect(left, captionRect.bottom() + 1, captionRect.width(), lineHeight);
  painter->drawText(
      sourceRect, Qt::AlignLeft | Qt::AlignVCenter,
      option.fontMetrics.elidedText(Q(item.Source), Qt::ElideMiddle, sourceRect.width()));
  painter->restore();
}

// ---------------------------------------------------------------------------------------

TReportItemList::TReportItemList(TReportBuilder& builder, QWidget* parent)
    : QListWidget(parent), Builder(builder) {
  setObjectName("lbReport");
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
}

int TReportItemList::DropRow(const QPoint& pos) const {
  const QModelIndex at = indexAt(pos);
  return at.isValid() ? at.row() : count() - 1;
}

void TReportItemList::dragEnterEvent(QDragEnterEvent* event) {
  if (Builder.CanEdit(currentRow()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TReportItemList::dragMoveEvent(QDragMoveEvent* event) {
  if (Builder.CanDrop(currentRow(), DropRow(event->position().toPoint()))) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TReportItemList::dropEvent(QDropEvent* event) {
  const int from = currentRow(), to = DropRow(event->position().toPoint());
  // The list is redrawn from the report: Qt moves no row itself.
  event->setDropAction(Qt::IgnoreAction);
  if (!Builder.CanDrop(from, to)) {
    event->ignore();
    return;
  }
  event->accept();
  emit ItemDropped(from, to);
}

// ---------------------------------------------------------------------------------------

TfrmItemCaption::TfrmItemCaption(const TReportItem& item, QWidget* parent) : QDialog(parent) {
  setObjectName("frmItemCaption");
  setWindowTitle(Q(Text("UI_IC_CAPTION")));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  CaptionText = new QPlainTextEdit(this);
  CaptionText->setObjectName("mmCaption");
  CaptionText->setAccessibleName(Q(Text("UI_IC_TEXT")));
  CaptionText->setTabChangesFocus(true);
  CaptionText->setPlainText(Q(item.Caption));
  top->addWidget(CaptionText, 1);
  const bool graph = item.Kind == rkGraph;
  if (graph) {
    // The colour grid narrows the caption field.
    auto* colours = new QGridLayout;
    const int cell = DesignPixels(this, 20);
    for (int i = 0; i < 16; ++i) {
      auto* b = new QPushButton(this);
      b->setObjectName(QString("btnColour%1").arg(i));
      b->setFixedSize(cell, cell);
      b->setAccessibleName(Q(Text("UI_IC_COLOUR")) + QString(" %1").arg(i + 1));
      b->setStyleSheet(QString("background-color: %1; border: 1px solid gray;")
                           .arg(ToQColor(ColourTable[static_cast<std::size_t>(i)]).name()));
      connect(b, &QPushButton::clicked, this, [this, i] { ChooseColour(i); });
      colours->addWidget(b, i / 4, i % 4);
      Colours[static_cast<std::size_t>(i)] = b;
    }
    Panel = new QFrame(this);
    Panel->setObjectName("pnlColour");
    Panel->setFrameShape(QFrame::Box);
    Panel->setAutoFillBackground(true);
    Panel->setMinimumHeight(cell);
    colours->addWidget(Panel, 4, 0, 1, 4);
    top->addLayout(colours);
    CaptionText->setMinimumWidth(DesignPixels(this, 220));
  } else {
    CaptionText->setMinimumWidth(DesignPixels(this, 320));
  }
  layout->addLayout(top);
  NewPageCheck = new QCheckBox(Q(Text("UI_IC_NEWPAGE")), this);
  NewPageCheck->setObjectName("cbNewPage");
  NewPageCheck->setChecked(item.StartOnNewPage);
  layout->addWidget(NewPageCheck);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton(Q(Text("_4OK")), this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(Q(Text("_4CANCEL")), this);
  cancel->setObjectName("btnCancel");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ChooseColour(item.GraphColour);
}

void TfrmItemCaption::ChooseColour(int index) {
  Chosen = std::clamp(index, 0, 15);
  if (!Panel) return;
  QPalette pal = Panel->palette();
  pal.setColor(QPalette::Window, ToQColor(ColourTable[static_cast<std::size_t>(Chosen)]));
  Panel->setPalette(pal);
}

std::string TfrmItemCaption::Caption() const { return CaptionText->toPlainText().toStdString(); }
bool TfrmItemCaption::NewPage() const { return NewPageCheck->isChecked(); }

// ---------------------------------------------------------------------------------------

std::function<bool(TfrmItemCaption&)>& TfrmRptSetup::CaptionDialogForTesting() {
  static std::function<bool(TfrmItemCaption&)> script;
  return script;
}

TfrmRptSetup::TfrmRptSetup(const std::string& path, QWidget* parent)
    : QDialog(parent), Model(path) {
  setObjectName("frmRptSetup");
  setModal(true);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setWindowTitle(Q(Model.Title()));
  auto* layout = new QVBoxLayout(this);

  // Tool bar.
  auto* bar = new QHBoxLayout;
  auto tool = [&](const std::string& text, const char* name, void (TfrmRptSetup::*run)()) {
    auto* b = new QPushButton(Q(text), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setAccessibleName(Q(text).remove('&').trimmed());
    connect(b, &QPushButton::clicked, this, run);
    bar->addWidget(b);
    return b;
  };
  tool(Text("UI_RB_NEW"), "btnNew", &TfrmRptSetup::NewReport);
  tool(Text("UI_RB_OPEN"), "btnOpen", &TfrmRptSetup::OpenReport);
  tool(Text("UI_RB_SAVE"), "btnSave", &TfrmRptSetup::SaveReport);
  tool(Text("UI_RB_COVER"), "btnCover", &TfrmRptSetup::CoverSetup);
  tool(Text("UI_RB_PREVIEW"), "btnPreview", &TfrmRptSetup::Preview);
  auto* close = new QPushButton(Q(Text("UI_RB_CLOSE")), this);
  close->setObjectName("btnClose");
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  bar->addWidget(close);
  auto* help = new QPushButton(Q(Text("UI_RB_HELP")), this);
  help->setObjectName("btnHelp");
  help->setAutoDefault(false);
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(BuilderHelpTopic); });
  bar->addWidget(help);
  bar->addStretch(1);
  layout->addLayout(bar);

  auto* split = new QSplitter(this);
  split->setObjectName("splBuilder");
  split->setChildrenCollapsible(false);

  // The file browser: directories, then the ".aas" and ".ads" files of the chosen one.
  auto* browser = new QWidget(split);
  auto* browserLayout = new QVBoxLayout(browser);
  browserLayout->setContentsMargins(0, 0, 0, 0);
  Dirs = new QFileSystemModel(this);
  Dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  Dirs->setRootPath("/");
  DirTree = new QTreeView(browser);
  DirTree->setObjectName("tvDirectories");
  DirTree->setAccessibleName(Q(Text("UI_RB_DIRECTORIES")));
  DirTree->setModel(Dirs);
  for (int c = 1; c < Dirs->columnCount(); ++c)
    DirTree->hideColumn(c);
  DirTree->setHeaderHidden(true);
  connect(DirTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            const std::string dir = Dirs->filePath(index).toStdString();
            if (!dir.empty() && dir != Model.Directory) SetDirectory(dir);
          });
  // Folders are read in the background, and their entries come in (and are sorted) above
  // the chosen one: keep it in sight until the user scrolls the tree.
  const auto keepInSight = [this] {
    if (KeepFolderInSight)
      DirTree->scrollTo(DirTree->currentIndex(), QAbstractItemView::PositionAtCenter);
  };
  connect(Dirs, &QAbstractItemModel::rowsInserted, this, keepInSight);
  connect(Dirs, &QAbstractItemModel::layoutChanged, this, keepInSight);
  connect(DirTree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this] { KeepFolderInSight = false; });
  connect(DirTree, &QAbstractItemView::pressed, this, [this] { KeepFolderInSight = false; });
  browserLayout->addWidget(DirTree, 1);
  FileRows = std::make_unique<TGridRows>(FileList);
  FileRows->Sorter = [](TextGrid& g, int col) { SortGridByColumn(g, col); };
  FileList.ColWidths = {80, 40, 40, 60, 40};
  FillFileGrid({}, std::vector<std::string>{}, FileList);
  Files = new TTableView(browser);
  Files->setObjectName("grdFiles");
  Files->setAccessibleName(Q(Text("UI_RB_FILES")));
  Files->setSelectionBehavior(QAbstractItemView::SelectRows);
  Files->setSelectionMode(QAbstractItemView::SingleSelection);
  Files->SetProvider(FileRows.get());
  connect(Files->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { FileChosen(); });
  connect(Files, &TTableView::TitleClicked, this, [this] { FileChosen(); });
  browserLayout->addWidget(Files, 2);
  browser->setMinimumWidth(DesignPixels(this, 80 + 40 + 40 + 60 + 40 + 24));

  // The Add buttons.
  auto* middle = new QWidget(split);
  auto* buttons = new QVBoxLayout(middle);
  auto action = [&](const std::string& text, const char* name, void (TfrmRptSetup::*run)()) {
    auto* b = new QPushButton(Q(text), middle);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setAccessibleName(Q(text).trimmed());
    connect(b, &QPushButton::clicked, this, run);
    buttons->addWidget(b);
    return b;
  };
  action(Text("UI_RB_ADDTABLE"), "btnAddTable", &TfrmRptSetup::AddTable);
  action(Text("UI_RB_ADDGRAPHS"), "btnAddGraphs", &TfrmRptSetup::AddGraphs);
  action(Text("UI_RB_ADDSUMMARY"), "btnAddSummary", &TfrmRptSetup::AddSummary);
  action(Text("UI_RB_ADDIMAGE"), "btnAddImage", &TfrmRptSetup::AddImage);
  action(Text("UI_RB_ADDTEXT"), "btnAddText", &TfrmRptSetup::AddTextFile);
  buttons->addSpacing(DesignPixels(this, 12));
  action(Text("UI_RB_DELETE"), "btnDelete", &TfrmRptSetup::DeleteItem);
  action(Text("UI_RB_CHANGECAPTION"), "btnCaption", &TfrmRptSetup::ChangeCaption);
  buttons->addSpacing(DesignPixels(this, 12));
  Cover = new QCheckBox(Q(Text("UI_RB_COVERSHEET")), middle);
  Cover->setObjectName("cbCoverSheet");
  buttons->addWidget(Cover);
  buttons->addStretch(1);

  // The finished report.
  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(Q(Text("UI_RB_FINISHED")), right);
  rightLayout->addWidget(title);
  Items = new TReportItemList(Model, right);
  Items->setAccessibleName(title->text());
  title->setBuddy(Items);
  Items->setItemDelegate(new TReportItemDelegate(Model, Items));
  Items->setMinimumWidth(DesignPixels(this, 300));
  connect(Items, &QListWidget::currentRowChanged, this, [this] { ShowState(); });
  connect(Items, &QListWidget::itemDoubleClicked, this, [this] { ChangeCaption(); });
  connect(Items, &TReportItemList::ItemDropped, this, [this](int from, int to) {
    if (Model.Drop(from, to)) ShowItems(to);
  });
  rightLayout->addWidget(Items, 1);

  split->addWidget(browser);
  split->addWidget(middle);
  split->addWidget(right);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(2, 3);
  layout->addWidget(split, 1);

  auto* debug = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9), this);
  connect(debug, &QShortcut::activated, this, &TfrmRptSetup::ShowDebugWindow);

  setTabOrder(DirTree, Files);
  setTabOrder(Files, Items);
  resize(DesignPixels(this, 900), DesignPixels(this, 520));
  RememberGeometry(this, "frmRptSetup");
  RememberSplitter(split, "frmRptSetup.splitter");
  ShowItems(0);
}

TfrmRptSetup::~TfrmRptSetup() {
  // The tables read their rows until they are gone, and the base class hides (and so lays
  // out) a window still shown: the debugging window and the file table go before the rows.
  delete Debug.data();
  delete Files;
  Files = nullptr;
}

QPushButton* TfrmRptSetup::Button(const char* objectName) const {
  return findChild<QPushButton*>(objectName);
}

TfrmPreview* TfrmRptSetup::LastPreview() const { return qobject_cast<TfrmPreview*>(Previewed); }

void TfrmRptSetup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (ShownOnce) return;
  ShownOnce = true;
  // The working directory, unless a folder was chosen before the window showed.
  SetDirectory(Model.Directory.empty() ? WorkingDirectory().string() : Model.Directory);
  ShowChosenFolder();
}

void TfrmRptSetup::ShowChosenFolder() {
  DirTree->scrollTo(DirTree->currentIndex(), QAbstractItemView::PositionAtCenter);
  KeepFolderInSight = true;
}

void TfrmRptSetup::SetDirectory(const std::string& directory) {
  Model.Directory = directory;
  FillFileGrid(directory, "*.aas;*.ads", FileList);
  FileList.ColWidths = {80, 40, 40, 60, 40};
  Files->Refresh();
  const QModelIndex dirIndex = Dirs->index(Q(directory));
  if (dirIndex.isValid() && DirTree->currentIndex() != dirIndex) {
    QSignalBlocker block(DirTree->selectionModel());
    DirTree->setCurrentIndex(dirIndex);
    ShowChosenFolder();
  }
  if (FileRows->RowCount() > 0 && !FileList.Cell(0, 1).empty()) Files->SelectCell(0, 0);
  FileChosen();
}

bool TfrmRptSetup::ChooseFile(const std::string& fileName) {
  const std::filesystem::path p(fileName);
  for (int r = FileList.FixedRows; r < FileList.RowCount(); ++r)
    if (EqualsNoCase(FileList.Cell(0, r) + FileList.Cell(1, r), p.filename().string())) {
      Files->SelectCell(0, r - FileList.FixedRows);
      FileChosen();
      return true;
    }
  return false;
}

void TfrmRptSetup::FileChosen() {
  const TGridRect sel = Files->SelectionRect();
  const int row = sel.Top + FileList.FixedRows;
  if (sel.Right < sel.Left || row < FileList.FixedRows || row >= FileList.RowCount())
    Model.ChooseFile({}, {});
  else
    Model.ChooseFile(FileList.Cell(0, row), FileList.Cell(1, row));
  ShowState();
}

void TfrmRptSetup::ShowItems(int current) {
  const int keep = current >= 0 ? current : Items->currentRow();
  QSignalBlocker block(Items);
  Items->clear();
  for (int i = 0; i < Model.Report().Count(); ++i) {
    auto* item = new QListWidgetItem(Items);
    const TReportItem& r = Model.Report().Item(i);
    item->setText(Q(r.Caption));
    item->setToolTip(Q(r.Source));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Model.CanEdit(i)) flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    item->setFlags(flags);
  }
  Items->setCurrentRow(std::clamp(keep, 0, Items->count() - 1));
  ShowState();
}

void TfrmRptSetup::ShowState() {
  setWindowTitle(Q(Model.Title()));
  Button("btnAddTable")->setEnabled(Model.AddTableEnabled());
  Button("btnAddGraphs")->setEnabled(Model.AddGraphsEnabled());
  Button("btnAddSummary")->setEnabled(Model.AddSummaryEnabled());
  const bool editable = Model.CanEdit(Items->currentRow());
  Button("btnDelete")->setEnabled(editable);
  Button("btnCaption")->setEnabled(editable);
  Items->viewport()->update();
}

void TfrmRptSetup::AddTable() {
  if (!Model.AddTableEnabled()) return;
  ShowItems(Model.AddTable());
}

void TfrmRptSetup::AddGraphs() {
  if (!Model.AddGraphsEnabled()) return;
  ShowItems(Model.AddGraphs());
}

void TfrmRptSetup::AddSummary() {
  if (!Model.AddSummaryEnabled()) return;
  ShowItems(Model.AddSummary());
}

void TfrmRptSetup::AddImage() { ShowItems(Model.AddImage()); }

void TfrmRptSetup::AddTextFile() { ShowItems(Model.AddTextFile()); }

void TfrmRptSetup::DeleteItem() {
  const int row = Items->currentRow();
  if (Model.DeleteItem(row)) ShowItems(row);
}

void TfrmRptSetup::ChangeCaption() {
  const int row = Items->currentRow();
  if (row < 0 || row >= Model.Report().Count()) return;
  TfrmItemCaption dialog(Model.Report().Item(row), this);
  const bool ok = CaptionDialogForTesting() ? CaptionDialogForTesting()(dialog)
                                            : dialog.exec() == QDialog::Accepted;
  if (!ok) return;
  Model.SetItemCaption(row, dialog.Caption(), dialog.NewPage(), dialog.Colour());
  ShowItems(row);
}

void TfrmRptSetup::NewReport() {
  Model.New();
  ShowItems(0);
}

void TfrmRptSetup::OpenReport() {
  if (Model.Open()) ShowItems(0);
}

void TfrmRptSetup::SaveReport() {
  Model.Save();
  ShowState();
}

void TfrmRptSetup::CoverSetup() { RunPageSetupDialog(this); }

void TfrmRptSetup::Preview() {
  auto job = std::make_unique<TPrintJob>();
  Model.MakeCommands(Cover->isChecked(), Commands);
  job->Renderer().SetCommandGrid(Commands);
  const std::string& file = Model.Report().FileName;
  if (!file.empty()) {
    job->Renderer().BaseDir = std::filesystem::path(file).parent_path();
    job->DocumentName = std::filesystem::path(file).stem().string() + ".pdf";
  }
  // A child of the builder, so that it can be used while the builder is modal.
  auto* preview = new TfrmPreview(std::move(job), nullptr, this);
  preview->showMaximized();
  Previewed = preview;
}

void TfrmRptSetup::ShowDebugWindow() {
  Model.MakeCommands(Cover->isChecked(), Commands);
  if (!Debug) {
    Debug = new QDialog(this);
    Debug->setObjectName("frmDebug");
    Debug->setWindowTitle(Q(Text("UI_RB_DEBUGCAPTION")));
    auto* l = new QVBoxLayout(Debug);
    auto* view = new TTableView(Debug);
    view->setObjectName("grdCommands");
    view->setAccessibleName(Debug->windowTitle());
    l->addWidget(view);
    Debug->resize(DesignPixels(this, 760), DesignPixels(this, 300));
    DebugRows = std::make_unique<TGridRows>(Commands);
  }
  auto* view = Debug->findChild<TTableView*>("grdCommands");
  view->SetProvider(DebugRows.get());
  view->Refresh();
  view->resizeColumnsToContents();
  Debug->show();
  Debug->raise();
}

void TfrmRptSetup::done(int result) {
  if (!Model.QueryClose()) return;
  QDialog::done(result);
}

void RunReportBuilder(const std::string& path, QWidget* parent) {
  TfrmRptSetup builder(path, parent);
  builder.exec();
}

} // namespace vorn
